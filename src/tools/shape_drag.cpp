/*
 * Takes a shape from press to finished pixels along one path for all the shape tools. shapeTool
 * supplies what differs, a family, a preview fill and a drawing function, while ShapeDrag keeps
 * the press point, the armed families and the last preview. Moves write only to the view's
 * overlays, in canvas units; release converts the points to image pixels, draws into the document
 * and hides the overlay.
 */
#include "tools/shape_drag.h"

#include "tools/shape_tools.h"
#include "tools/smooth_shapes.h"

namespace vrem::tools {

// The drawing's answer becomes the release's history step: lines and boxes report true whatever
// they cover, while ellipses pass on the result of their drawing function.
std::optional<ShapeTool> shapeTool(core::Tool tool)
{
    switch (tool) {
    case core::Tool::Line:
        return ShapeTool{ShapeFamily::Line, false, [](core::Surface& picture, const ShapeStroke& s) {
                             if (s.smooth)
                                 drawSmoothLine(picture, s.start, s.end, s.brushWidth, s.colour);
                             else
                                 drawLine(picture, s.start, s.end, s.brushWidth, s.colour);
                             return true;
                         }};
    case core::Tool::Rect:
        // Rounded corners go through drawRoundedBox even without smoothing; it then paints whole
        // pixels only.
        return ShapeTool{ShapeFamily::Box, false, [](core::Surface& picture, const ShapeStroke& s) {
                             if (s.smooth || s.cornerRadius > 0)
                                 drawRoundedBox(picture, s.start, s.end, s.brushWidth, s.cornerRadius, false,
                                                s.smooth, s.colour);
                             else
                                 drawBox(picture, s.start, s.end, s.brushWidth, s.colour);
                             return true;
                         }};
    case core::Tool::FilledRect:
        return ShapeTool{ShapeFamily::Box, true, [](core::Surface& picture, const ShapeStroke& s) {
                             if (s.smooth || s.cornerRadius > 0)
                                 drawRoundedBox(picture, s.start, s.end, 0, s.cornerRadius, true, s.smooth, s.colour);
                             else
                                 drawFilledBox(picture, s.start, s.end, s.colour);
                             return true;
                         }};
    case core::Tool::Ellipse:
    case core::Tool::FilledEllipse: {
        // Captured by value, because the drawing outlives this call.
        const bool filled = tool == core::Tool::FilledEllipse;
        // Centred on the press; the release position is not used.
        return ShapeTool{ShapeFamily::Ellipse, filled, [filled](core::Surface& picture, const ShapeStroke& s) {
                             if (s.smooth)
                                 return drawSmoothEllipse(picture, s.start, s.previewSize.column, s.previewSize.row,
                                                          s.brushWidth, filled, s.colour);
                             return drawEllipse(picture, s.start, s.previewSize.column, s.previewSize.row, s.brushWidth,
                                                filled, s.colour);
                         }};
    }
    default: return std::nullopt;
    }
}

void ShapeDrag::press(ShapeFamily family, double x, double y)
{
    // The start point is shared by the families, so a press also moves the start of a drag still
    // armed in another family.
    m_armed[static_cast<int>(family)] = true;
    m_startX = x;
    m_startY = y;
}

bool ShapeDrag::move(const ShapeTool* chosen, double x, double y, core::Colour colour, core::CanvasView& view)
{
    core::CanvasOverlay* overlay = nullptr;
    // Tested before the chosen tool, so an armed line takes the move even while a box or an
    // ellipse is armed too.
    if (armed(ShapeFamily::Line)) {
        overlay = &view.lineOverlay;
        overlay->line = QLineF(m_startX, m_startY, x, y);
    } else if (chosen && chosen->family != ShapeFamily::Line && armed(chosen->family)) {
        // Kept beyond this move because release takes the ellipse's size from it.
        m_lastPreview = chosen->family == ShapeFamily::Box ? rectanglePreview(m_startX, m_startY, x, y)
                                                           : ellipsePreview(m_startX, m_startY, x, y);
        overlay = &view.shapeOverlay;
        overlay->rect = m_lastPreview;
        overlay->oval = chosen->family == ShapeFamily::Ellipse;
        overlay->solid = chosen->filled;
    } else {
        return false;
    }
    overlay->colour = colour;
    overlay->visible = true;
    return true;
}

ShapeRelease ShapeDrag::release(const ShapeTool& chosen, core::Document& doc, core::CanvasView& view, double x,
                                double y, core::Colour colour, const core::ShapeOptions& options)
{
    doc.modified = true;
    const bool line = chosen.family == ShapeFamily::Line;
    ShapeRelease result;
    if (!line || armed(ShapeFamily::Line)) {
        // The start and end come from the pointer, but the size comes from the last move's
        // preview. Smoothing is dropped when the image carries no alpha, since soft edges need
        // partial opacity.
        const ShapeStroke stroke{doc.pixelUnderPointer(m_startX, m_startY), doc.pixelUnderPointer(x, y),
                                 previewCells(m_lastPreview, doc), colour, doc.brushWidth,
                                 options.smooth && doc.image.carriesAlpha(), options.cornerRadius};
        result.historyStep = chosen.draw(doc.image, stroke);
    }
    // A line repaints even when it was not armed and drew nothing; an ellipse of width 0 gives
    // neither a history step nor a repaint.
    result.repaint = result.historyStep || line;
    (line ? view.lineOverlay : view.shapeOverlay).visible = false;
    // Only the released family is disarmed; the others still wait for their own release.
    m_armed[static_cast<int>(chosen.family)] = false;
    return result;
}

} // namespace vrem::tools
