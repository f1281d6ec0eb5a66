/*
 * Turns pointer presses, moves and releases into edits of the host's document. CanvasTools picks
 * the object that handles a chosen tool; that object reads colours and opacities from the host,
 * lets a helper change the pixels, then tells the host what to redraw. Flood and text finish
 * within the press, while strokes, shape drags, selections and gradients carry state on to the
 * release. The shape drag and the selection are held by reference and so outlive any one gesture.
 * A history step takes the document as it stands, so recordStep comes after the pixels have
 * changed.
 */
#include "tools/canvas_tools.h"


#include "tools/fill_region.h"
#include "tools/gradient_fill.h"
#include "tools/pixel_tools.h"
#include "tools/text_tool.h"

namespace vrem::tools {

namespace {

core::Colour pressColour(const ToolHost& host, int button)
{
    return colourByButton(button, host.leftColour(), host.rightColour());
}

} // namespace

std::vector<core::CellRef> StrokeTool::mirrored(core::CellRef cell, const core::Surface& picture) const
{
    // A pixel on a middle line is its own mirror: stamped twice, it is painted once all the same
    // (a stroke paints a pixel at most once), and each mirror keeps its place in the list.
    std::vector<core::CellRef> cells{cell};
    const auto add = [&](core::CellRef c) { cells.push_back(c); };
    // Columns and rows count from 0, hence the - 1: on a 10 by 8 picture, cell (2, 1) has right =
    // 7 and bottom = 6. With both mirrors on, the list is (2, 1), (7, 1), (2, 6), (7, 6).
    const int right = picture.width() - 1 - cell.column, bottom = picture.height() - 1 - cell.row;
    if (m_tools.mirrorLeftRight)
        add({right, cell.row});
    if (m_tools.mirrorTopBottom)
        add({cell.column, bottom});
    if (m_tools.mirrorLeftRight && m_tools.mirrorTopBottom)
        add({right, bottom});
    return cells;
}

void StrokeTool::press(const ToolEvent& event)
{
    m_stroking = true;
    m_last = event.pixel;
    core::Document& doc = m_host.document();
    doc.modified = true;
    // The stroke must begin before the first stamp, and it takes the brush as it is set now.
    m_stroke.begin(doc.image, m_tools.brush, doc.transparentColour);
    const bool erasing = m_tools.is(core::Tool::Eraser);
    const BrushPaint paint{erasing ? doc.transparentColour : pressColour(m_host, event.button),
                           erasing ? 255 : m_host.opacityByButton(event.button), erasing};
    // Starts as a null rectangle, which adds nothing to a union, so it ends as the bounds of the
    // stamped cells.
    QRect cells;
    for (const core::CellRef cell : mirrored(event.pixel, doc.image))
        cells |= m_stroke.stamp(doc.image, cell, paint);
    if (!cells.isEmpty())
        m_host.cellsChanged(cells);
}

void StrokeTool::move(const ToolEvent& event)
{
    if (!m_stroking)
        return;
    core::Document& doc = m_host.document();
    doc.modified = true;
    const bool erasing = m_tools.is(core::Tool::Eraser);
    // event.button holds the held buttons here, not one button: 1 is the left alone, and any other
    // value, such as 3 for left and right together, paints with the right colour and opacity.
    const BrushPaint paint{
        erasing ? doc.transparentColour : colourByHeldButtons(event.button, m_host.leftColour(), m_host.rightColour()),
        erasing ? 255 : m_host.opacityByButton(event.button == 1 ? 1 : 2), erasing};
    // The previous pixel has its stamp already: the line goes on from the next one. Each mirror
    // of the stroke goes from the mirror of the previous pixel to that of this one.
    const std::vector<core::CellRef> from = mirrored(m_last, doc.image), to = mirrored(event.pixel, doc.image);
    QRect cells;
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        cells |= m_stroke.line(doc.image, from[i], to[i], paint);
    m_last = event.pixel;
    if (!cells.isEmpty())
        m_host.cellsChanged(cells);
}

void StrokeTool::release(const ToolEvent&)
{
    // A release records a step even without a stroke before it.
    m_stroking = false;
    m_stroke.end();
    m_host.repaint();
    m_host.recordStep();
}

void FloodTool::press(const ToolEvent& event)
{
    core::Document& doc = m_host.document();
    doc.modified = true;
    floodFill(doc.image, event.pixel.column, event.pixel.row, pressColour(m_host, event.button),
              m_tools.shapeOptions.fillTolerance);
    m_host.recordStep();
    m_host.repaint();
}

std::optional<ShapeTool> ShapesTool::chosen() const
{
    // Empty when no tool is chosen, which the callers treat like a tool that is no shape.
    return m_tools.tool ? shapeTool(*m_tools.tool) : std::nullopt;
}

void ShapesTool::press(const ToolEvent& event)
{
    if (const auto shape = chosen())
        m_drag.press(shape->family, event.x, event.y);
}

void ShapesTool::move(const ToolEvent& event)
{
    if (!m_drag.armed())
        return;
    const auto shape = chosen();
    // The chosen tool may have stopped being a shape since the press, so the drag gets a null
    // shape then. The overlay is redrawn only when the drag reports a change.
    if (m_drag.move(shape ? &*shape : nullptr, event.x, event.y,
                    colourByHeldButtons(event.button, m_host.leftColour(), m_host.rightColour()), m_host.view()))
        m_host.overlayChanged();
}

void ShapesTool::release(const ToolEvent& event)
{
    const auto shape = chosen();
    // Without a shape chosen the drag is left as it is, still armed if it was.
    if (!shape)
        return;
    const ShapeRelease release = m_drag.release(*shape, m_host.document(), m_host.view(), event.x, event.y,
                                                pressColour(m_host, event.button), m_tools.shapeOptions);
    if (release.historyStep)
        m_host.recordStep();
    if (release.repaint)
        m_host.repaint();
    else
        m_host.overlayChanged(); // a zero-width ellipse: nothing drawn, nothing recorded
}

void TextTool::press(const ToolEvent& event)
{
    core::Document& doc = m_host.document();
    // Set before the dialog opens, so a cancelled text marks the document modified too.
    doc.modified = true;
    // The text's cell starts one pixel left of and two above the pressed pixel.
    if (const auto text = m_host.editText(pressColour(m_host, event.button)))
        drawText(doc.image, event.pixel.column - 1, event.pixel.row - 2, *text);
    // Recorded whether the dialog ended with OK or not.
    m_host.recordStep();
    m_host.repaint();
}

void RegionTool::press(const ToolEvent& event)
{
    m_selection.press(m_host.document(), event.x, event.y);
}

void RegionTool::move(const ToolEvent& event)
{
    m_selection.move(m_host.document(), event.x, event.y);
    if (m_selection.selecting())
        m_host.overlayChanged();
}

void RegionTool::release(const ToolEvent&)
{
    // The notice for a small selection comes first; the other two calls follow for every outcome.
    if (m_selection.release(m_host.document()) == RegionSelection::Release::TooSmall)
        m_host.selectionTooSmall();
    m_host.selectionChanged();
    m_host.overlayChanged();
}

void RegionTool::cancel()
{
    m_selection.reset();
}

void ChangerTool::press(const ToolEvent& event)
{
    core::Document& doc = m_host.document();
    doc.modified = true;
    // The colour the canvas shows there, a grid line's too.
    const core::Colour oldColour = m_host.view().colourAt(doc, event.x, event.y);
    // The new pixels are not shown until the release repaints. The returned flag is dropped
    // because the release records a step either way.
    changeColour(doc.image, oldColour, pressColour(m_host, event.button));
}

void ChangerTool::release(const ToolEvent&)
{
    // Recorded even when nothing changed.
    m_host.recordStep();
    m_host.repaint();
}

void PickerTool::press(const ToolEvent& event)
{
    const core::Colour picked = pickedColour(m_host.view(), m_host.document(), event.x, event.y);
    if (picked != core::kOutside) // no colour outside the canvas
        m_host.colourPicked(event.button, picked, m_host.alphaShownAt(event.x, event.y));
}

void GradientTool::press(const ToolEvent& event)
{
    m_dragging = true;
    // The whole event is kept: its canvas units anchor the preview line, its pixel anchors the
    // gradient and the fill region, and its button decides which colour comes first.
    m_start = event;
}

void GradientTool::move(const ToolEvent& event)
{
    if (!m_dragging)
        return;
    core::CanvasOverlay& line = m_host.view().lineOverlay;
    line.line = QLineF(m_start.x, m_start.y, event.x, event.y);
    line.colour = colourByHeldButtons(event.button, m_host.leftColour(), m_host.rightColour());
    line.widthUnits = 1;
    line.visible = true;
    m_host.overlayChanged();
}

void GradientTool::release(const ToolEvent& event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_host.view().lineOverlay.visible = false;
    core::Document& doc = m_host.document();
    doc.modified = true;
    const core::Surface& picture = doc.image;
    std::vector<bool> area;
    if (const std::optional<QRect> selected = m_host.selectedCells()) {
        area.assign(static_cast<std::size_t>(picture.width()) * picture.height(), false);
        // Clipped to the picture so that the indexes below stay inside area. A selection wholly
        // off the picture leaves an empty rectangle, whose bottom lies before its top, and the
        // loops do not run.
        const QRect cells = *selected & QRect(0, 0, picture.width(), picture.height());
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x)
                area[static_cast<std::size_t>(y) * picture.width() + x] = true;
    } else {
        // The region is worked out before any pixel is painted, so the gradient's own colours
        // cannot affect it.
        area = fillRegion(picture, m_start.pixel.column, m_start.pixel.row, m_tools.shapeOptions.fillTolerance);
    }
    GradientStop left{m_host.leftColour(), m_host.opacityByButton(1)};
    GradientStop right{m_host.rightColour(), m_host.opacityByButton(2)};
    // The button of the press counts, not that of the release: a drag begun with the right button
    // runs from the right colour to the left one.
    if (m_start.button != 1)
        std::swap(left, right);
    fillGradient(doc.image, area, m_start.pixel, event.pixel, left, right, m_tools.shapeOptions.gradient);
    m_host.recordStep();
    m_host.repaint();
}

void GradientTool::cancel()
{
    // The line overlay belongs to the view, so it is hidden only when this tool's own drag is
    // under way.
    if (m_dragging)
        m_host.view().lineOverlay.visible = false;
    m_dragging = false;
}

CanvasTools::CanvasTools(ToolHost& host, const core::ToolState& tools, ShapeDrag& drag, RegionSelection& selection)
    : m_drag(drag)
{
    using core::Tool;
    // The map holds plain pointers and m_tools owns the objects. Moving the unique_ptr into the
    // vector, or the vector growing, leaves each object at its address, so the pointers stay
    // valid. A tool missing from these lists makes of() throw.
    const auto add = [this](std::unique_ptr<CanvasTool> tool, std::initializer_list<Tool> chosenAs) {
        for (Tool t : chosenAs)
            m_byTool[t] = tool.get();
        m_tools.push_back(std::move(tool));
    };
    add(std::make_unique<StrokeTool>(host, tools), {Tool::Pencil, Tool::Eraser});
    add(std::make_unique<FloodTool>(host, tools), {Tool::Flood});
    add(std::make_unique<ShapesTool>(host, tools, drag),
        {Tool::Line, Tool::FilledRect, Tool::Rect, Tool::FilledEllipse, Tool::Ellipse});
    add(std::make_unique<TextTool>(host), {Tool::Text});
    add(std::make_unique<RegionTool>(host, selection), {Tool::Region});
    add(std::make_unique<ChangerTool>(host), {Tool::Changer});
    add(std::make_unique<PickerTool>(host), {Tool::Picker});
    add(std::make_unique<GradientTool>(host, tools), {Tool::Gradient});
}

CanvasTool* CanvasTools::takingMoves(std::optional<core::Tool> chosen) const
{
    using core::Tool;
    const bool ownMoves =
        chosen == Tool::Region || chosen == Tool::Picker || chosen == Tool::Flood || chosen == Tool::Gradient;
    // Tool::Line stands for the one object all the shapes share. With a drag armed it gets the
    // moves even when no tool is chosen; the gradient is among those that keep their own.
    if (m_drag.armed() && !ownMoves)
        return &of(Tool::Line);
    return chosen ? &of(*chosen) : nullptr;
}

void CanvasTools::cancelAll()
{
    // Goes through the owning list, not the map, so an object shared by several tools is cancelled
    // once. Strokes and shape drags do not override cancel and so carry on.
    for (const auto& tool : m_tools)
        tool->cancel();
}

} // namespace vrem::tools
