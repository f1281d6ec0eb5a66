#include "core/tool_state.h"

#include <stdexcept>

namespace vrem::core {

const std::vector<ToolSpec>& toolTable()
{
    using F = BrushWidthFrame;
    using P = Pointer;
    static const std::vector<ToolSpec> table = {
        {Tool::Pencil, "cmdPencil_Click", "Pencil", F::Shown, P::Draw, {}, {}},
        {Tool::Eraser, "cmdErase_Click", "Eraser", F::Shown, P::Erase, {}, {}},
        {Tool::Line, "cmdLine_Click", "Line", F::Shown, P::Draw, {}, {}},
        {Tool::Flood, "cmdFlood_Click", "Flood", F::Hidden, P::Draw, {}, {}},
        {Tool::FilledRect, "cmdFillBox_Click", "FilledRect", F::Hidden, P::Cross, ShapeKind::Rectangle, FillStyle::Solid},
        {Tool::Rect, "cmdRect_Click", "Rect", F::Shown, P::Cross, ShapeKind::Rectangle, FillStyle::Transparent},
        {Tool::FilledEllipse, "cmdFillCircleDraw_Click", "FilledEllipse", F::Hidden, P::Cross, ShapeKind::Oval,
         FillStyle::Solid},
        {Tool::Ellipse, "cmdCircleDraw_Click", "Ellipse", F::Shown, P::Cross, ShapeKind::Oval, FillStyle::Transparent},
        {Tool::Text, "cmdText_Click", "Text", F::Hidden, P::Text, {}, {}},
        {Tool::Region, "cmdRegion_Click", "Region", F::Unchanged, P::Cross, {}, {}},
        {Tool::Changer, "cmdChanger_Click", "Changer", F::Hidden, P::Draw, {}, {}},
        {Tool::Picker, "cmdPicker_Click", "Picker", F::Hidden, P::Draw, {}, {}},
    };
    return table;
}

const ToolSpec& toolSpec(Tool tool)
{
    for (const ToolSpec& s : toolTable())
        if (s.tool == tool)
            return s;
    throw std::logic_error("tool missing from the selection table");
}

std::optional<Tool> toolBySkinName(const QString& name)
{
    for (const ToolSpec& s : toolTable())
        if (name == QLatin1String(s.skinName))
            return s.tool;
    return std::nullopt;
}

void ToolState::clearToolSwitches()
{
    okToMove = eraseIt = rectDraw = lineDraw = floodDraw = fillBoxDraw = circleDraw = fillCircleDraw = pixelDraw =
        textDraw = selRegion = changeColour = pickColor = false;
}

void ToolState::select(Tool tool)
{
    switch (tool) {
    case Tool::Pencil: pixelDraw = true; break;
    case Tool::Eraser: eraseIt = pixelDraw = true; break;
    case Tool::Line: lineDraw = true; break;
    case Tool::Flood: floodDraw = true; break;
    case Tool::FilledRect: fillBoxDraw = true; break;
    case Tool::Rect: rectDraw = true; break;
    case Tool::FilledEllipse: fillCircleDraw = true; break;
    case Tool::Ellipse: circleDraw = true; break;
    case Tool::Text: textDraw = true; break;
    case Tool::Region: selRegion = true; break;
    case Tool::Changer: changeColour = true; break;
    case Tool::Picker: pickColor = true; break;
    }
    const ToolSpec& spec = toolSpec(tool);
    if (spec.shapeKind) {
        shape1Kind = *spec.shapeKind;
        shape1Fill = *spec.fill;
        fillStyle = *spec.fill;
    }
}

std::optional<Tool> ToolState::current() const
{
    if (eraseIt && pixelDraw)
        return Tool::Eraser;
    const std::pair<bool, Tool> flags[] = {
        {pixelDraw, Tool::Pencil},      {lineDraw, Tool::Line},         {floodDraw, Tool::Flood},
        {fillBoxDraw, Tool::FilledRect}, {rectDraw, Tool::Rect},         {fillCircleDraw, Tool::FilledEllipse},
        {circleDraw, Tool::Ellipse},     {textDraw, Tool::Text},         {selRegion, Tool::Region},
        {changeColour, Tool::Changer},    {pickColor, Tool::Picker}};
    for (auto [set, tool] : flags)
        if (set)
            return tool;
    return std::nullopt;
}

} // namespace vrem::core
