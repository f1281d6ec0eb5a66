/*
 * Turns a chosen tool into the settings the canvas handlers share: selecting looks the tool up in
 * a constant table and copies its shape kind and fill into the state. The gradient's entry stands
 * outside that table, so a walk over the table alone does not meet it, while the lookup by tool
 * does.
 */
#include "core/tool_state.h"

#include <stdexcept>

namespace vrem::core {

const std::vector<ToolSpec>& toolTable()
{
    using F = BrushWidthFrame;
    using P = Pointer;
    static const std::vector<ToolSpec> table = {
        {Tool::Pencil, F::Shown, P::Draw, {}, {}},
        {Tool::Eraser, F::Shown, P::Erase, {}, {}},
        {Tool::Line, F::Shown, P::Draw, {}, {}},
        {Tool::Flood, F::Hidden, P::Draw, {}, {}},
        {Tool::FilledRect, F::Hidden, P::Cross, ShapeKind::Rectangle, FillStyle::Solid},
        {Tool::Rect, F::Shown, P::Cross, ShapeKind::Rectangle, FillStyle::Transparent},
        {Tool::FilledEllipse, F::Hidden, P::Cross, ShapeKind::Oval, FillStyle::Solid},
        {Tool::Ellipse, F::Shown, P::Cross, ShapeKind::Oval, FillStyle::Transparent},
        {Tool::Text, F::Hidden, P::Text, {}, {}},
        {Tool::Region, F::Unchanged, P::Cross, {}, {}},
        {Tool::Changer, F::Hidden, P::Draw, {}, {}},
        {Tool::Picker, F::Hidden, P::Draw, {}, {}},
    };
    return table;
}

const ToolSpec& toolSpec(Tool tool)
{
    // The entries are function-local statics, so the returned reference stays valid.
    for (const ToolSpec& s : toolTable())
        if (s.tool == tool)
            return s;
    // The gradient is the tool box's newest tool, after the table's.
    static const ToolSpec gradient{Tool::Gradient, BrushWidthFrame::Hidden, Pointer::Cross, {}, {}};
    if (tool == Tool::Gradient)
        return gradient;
    throw std::logic_error("tool missing from the selection table");
}

void ToolState::clear()
{
    tool.reset();
    pastedPictureMovable = false;
}

void ToolState::select(Tool chosen)
{
    tool = chosen;
    const ToolSpec& spec = toolSpec(chosen);
    // The table sets shapeKind and fill together or not at all, so one test covers both. Choosing
    // Pencil after Ellipse leaves Oval and Transparent in place.
    if (spec.shapeKind) {
        shape1Kind = *spec.shapeKind;
        shape1Fill = *spec.fill;
        fillStyle = *spec.fill;
    }
}

} // namespace vrem::core
