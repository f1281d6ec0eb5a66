/*
 * Routes canvas presses, moves and releases to a floating pasted picture or to a drawing tool, and
 * answers the tools' calls back to the window. A press, move or release is wrapped with the cell
 * under the pointer before a tool gets it. The tools reach the document, view, colours and prompts
 * through the host methods, most of which forward to the window or to the editor state shared with
 * it. Finished work comes back as recorded steps and repaint requests.
 */
#include "canvas/tool_controller.h"

#include <QSpinBox>
#include <QTimer>

#include "canvas/canvas_widget.h"
#include "effects/colour_filters.h"
#include "mainwindow/colour_swatch.h"
#include "mainwindow/main_window.h"

namespace vrem::ui {

// The tools are built from references into m_state, so m_tools must stay declared after m_state in
// the class.
ToolController::ToolController(MainWindow& window)
    : m_window(window), m_state(window.state()),
      m_tools(*this, m_state.tools, m_state.shapeDrag, m_state.selection)
{
}

tools::ToolEvent ToolController::event(int button, double x, double y) const
{
    return {button, x, y, m_state.document.pixelUnderPointer(x, y)};
}

// Null when no tool is chosen; callers test for it, so the event is then dropped.
tools::CanvasTool* ToolController::chosen() const
{
    const std::optional<core::Tool> tool = m_state.tools.current();
    return tool ? &m_tools.of(*tool) : nullptr;
}

void ToolController::pressed(int button, double x, double y)
{
    // The pen object lives to the end of the method, so its opacity covers the whole press. The
    // preview width counts canvas units: brushWidth 2 at zoomX 10 gives (2 * 2 + 1) * 10 = 50.
    core::Document& doc = m_state.document;
    // Every tool paints with the opacity of the colour of its button.
    const core::PenAlphaScope pen(doc.image, opacityByButton(button));
    // The previews are about as thick as the outline the brush will draw.
    m_state.view.lineOverlay.widthUnits = m_state.view.shapeOverlay.widthUnits = (2 * doc.brushWidth + 1) * doc.zoomX;
    if (m_state.tools.pastedPictureMovable)
        m_state.floating.press(doc, x, y);
    else if (tools::CanvasTool* tool = chosen())
        tool->press(event(button, x, y));
}

void ToolController::moved(int buttons, double x, double y)
{
    if (m_state.tools.pastedPictureMovable && m_state.floating.inside(x, y))
        m_window.setPointer(core::Pointer::Hand);
    // A drag under way takes the move even outside the picture. The blink stops and the canvas
    // updates only when move() returns true.
    if (m_state.floating.dragging()) {
        if (m_state.floating.move(m_state.document, x, y)) {
            m_window.widgets().selectionBlink->stop();
            m_window.widgets().canvas->update();
        }
    } else if (tools::CanvasTool* tool = m_tools.takingMoves(m_state.tools.current())) {
        tool->move(event(buttons, x, y));
    }
    showBrushAt(x, y);
}

void ToolController::showBrushAt(double x, double y)
{
    const core::Document& doc = m_state.document;
    const core::Brush& brush = m_state.tools.brush;
    core::BrushOutline outline;
    outline.visible = (m_state.tools.is(core::Tool::Pencil) || m_state.tools.is(core::Tool::Eraser)) &&
                      !m_state.tools.pastedPictureMovable;
    // A hidden outline keeps its default cell and size, so further moves without a brush match the
    // stored one and return early.
    if (outline.visible) {
        const core::CellRef cell = doc.pixelUnderPointer(x, y);
        outline.cell = QPoint(cell.column, cell.row);
        outline.size = brush.size;
        outline.round = tools::BrushStroke::drawsRound(brush, doc.image);
    }
    if (outline == m_state.view.brushOutline)
        return;
    // The old outline is copied before it is overwritten: the canvas is handed only that one and
    // finds the new one in the view, so the view must be set first.
    const core::BrushOutline before = m_state.view.brushOutline;
    m_state.view.brushOutline = outline;
    m_window.widgets().canvas->brushOutlineMoved(before);
}

void ToolController::released(int button, double x, double y)
{
    core::Document& doc = m_state.document;
    const core::PenAlphaScope pen(doc.image, opacityByButton(button));
    // The picker and the flood fill are done with the press, even over a picture being dragged.
    if (m_state.tools.is(core::Tool::Picker) || m_state.tools.is(core::Tool::Flood))
        return;
    // The drop comes before recordStep, so the step is taken from the document after it.
    if (m_state.floating.dragging()) {
        doc.modified = true;
        m_state.floating.drop(doc);
        recordStep();
        repaint();
        m_window.selectRegion();
    } else if (tools::CanvasTool* tool = chosen()) {
        tool->release(event(button, x, y));
    }
}

void ToolController::cancel()
{
    m_tools.cancelAll();
    m_state.floating.clear();
}

core::Document& ToolController::document()
{
    return m_state.document;
}

std::optional<QRect> ToolController::selectedCells() const
{
    // The outline is in canvas units; the zoom factors let selectionArea turn it into cells.
    if (!m_state.selection.outlineVisible())
        return std::nullopt;
    const QRectF o = m_state.selection.outline();
    return effects::selectionArea(o.left(), o.top(), o.width(), o.height(), m_state.document.zoomX,
                                  m_state.document.zoomY);
}

core::CanvasView& ToolController::view()
{
    return m_state.view;
}

core::Colour ToolController::leftColour() const
{
    return m_window.leftColour();
}

core::Colour ToolController::rightColour() const
{
    return m_window.rightColour();
}

int ToolController::opacityByButton(int button) const
{
    return m_window.opacityByButton(button);
}

int ToolController::alphaShownAt(double x, double y) const
{
    return m_window.canvasAlphaAt(x, y);
}

std::optional<core::TextSettings> ToolController::editText(core::Colour colour)
{
    return m_window.prompts().editText(colour);
}

void ToolController::colourPicked(int button, core::Colour colour, int alpha)
{
    // Any button other than 1 sets the right colour and opacity, the middle one included.
    const MainWindowWidgets& w = m_window.widgets();
    (button == 1 ? w.leftSwatch : w.rightSwatch)->setColour(colour);
    (button == 1 ? w.leftOpacity : w.rightOpacity)->setValue(alpha);
}

void ToolController::recordStep()
{
    m_window.addSnapshot();
}

void ToolController::repaint()
{
    m_window.repaint();
}

void ToolController::cellsChanged(const QRect& cells)
{
    // Only the given cells are refreshed on the canvas, while the preview is updated whole.
    m_window.widgets().canvas->refreshCells(cells);
    m_window.widgets().preview->update();
    m_window.currentImageDrawn();
}

void ToolController::overlayChanged()
{
    // A plain update, without invalidate(), keeps the canvas's rendered image and redraws what
    // lies over it.
    m_window.widgets().canvas->update();
}

void ToolController::selectionChanged()
{
    m_window.updateEditCommands();
}

void ToolController::selectionTooSmall()
{
    m_window.prompts().message(m_window.message(i18n::Message::AreaTooSmall), QString(), core::Buttons::Ok,
                               core::Icon::None);
    m_window.selectRegion();
}

} // namespace vrem::ui
