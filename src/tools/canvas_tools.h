#pragma once
// The canvas tools, one class per family, and the set the window keeps of them.

#include <map>
#include <memory>
#include <vector>

#include "core/tool_state.h"
#include "tools/brush_stroke.h"
#include "tools/canvas_tool.h"
#include "tools/region_selection.h"
#include "tools/shape_drag.h"

namespace vrem::tools {

// The pencil and the eraser stamp the brush at the press and along the line from each move's
// pixel to the one before, so a fast drag stays unbroken, until the release. A stroke outlives a change of tool: it goes on while the pencil or eraser is chosen again, and
// erases or draws as the tool chosen at each step does.
// Mirrored strokes (ToolState's mirror settings) are drawn at the same time, in one step.
class StrokeTool : public CanvasTool {
public:
    StrokeTool(ToolHost& host, const core::ToolState& tools) : m_host(host), m_tools(tools) {}
    void press(const ToolEvent& event) override;
    void move(const ToolEvent& event) override;
    void release(const ToolEvent& event) override;

private:
    ToolHost& m_host;
    const core::ToolState& m_tools;
    // The pixel and its mirrors on `picture`, the pixel first, always in the same order.
    std::vector<core::CellRef> mirrored(core::CellRef cell, const core::Surface& picture) const;

    bool m_stroking = false;
    BrushStroke m_stroke;
    core::CellRef m_last; // the pixel of the stroke's latest press or move
};

// Fills the pixel's 4-connected region on the press, within the fill's tolerance: one history step.
class FloodTool : public CanvasTool {
public:
    FloodTool(ToolHost& host, const core::ToolState& tools) : m_host(host), m_tools(tools) {}
    void press(const ToolEvent& event) override;

private:
    ToolHost& m_host;
    const core::ToolState& m_tools;
};

// The line, the rectangles and the ellipses over one shape drag, which outlives a change of tool
// until a release of its own family.
class ShapesTool : public CanvasTool {
public:
    ShapesTool(ToolHost& host, const core::ToolState& tools, ShapeDrag& drag)
        : m_host(host), m_tools(tools), m_drag(drag)
    {
    }
    void press(const ToolEvent& event) override;
    // Previews while a drag of any family is armed, whatever tool is chosen.
    void move(const ToolEvent& event) override;
    void release(const ToolEvent& event) override;

private:
    std::optional<ShapeTool> chosen() const;

    ToolHost& m_host;
    const core::ToolState& m_tools;
    ShapeDrag& m_drag;
};

// Writes the text the dialog gives where pressed: one history step, OK or not.
class TextTool : public CanvasTool {
public:
    explicit TextTool(ToolHost& host) : m_host(host) {}
    void press(const ToolEvent& event) override;

private:
    ToolHost& m_host;
};

// Drags the selection rectangle; choosing another tool drops it.
class RegionTool : public CanvasTool {
public:
    RegionTool(ToolHost& host, RegionSelection& selection) : m_host(host), m_selection(selection) {}
    void press(const ToolEvent& event) override;
    void move(const ToolEvent& event) override;
    void release(const ToolEvent& event) override;
    void cancel() override;

private:
    ToolHost& m_host;
    RegionSelection& m_selection;
};

// Replaces every pixel of the colour shown under the press by the button's colour; the release
// records the step, even when nothing changed.
class ChangerTool : public CanvasTool {
public:
    explicit ChangerTool(ToolHost& host) : m_host(host) {}
    void press(const ToolEvent& event) override;
    void release(const ToolEvent& event) override;

private:
    ToolHost& m_host;
};

// Takes the colour shown under the press as the button's colour; nothing outside the canvas.
class PickerTool : public CanvasTool {
public:
    explicit PickerTool(ToolHost& host) : m_host(host) {}
    void press(const ToolEvent& event) override;

private:
    ToolHost& m_host;
};

// Drags a gradient between the two colours with their opacities (the right button's first for
// other buttons) over the selection, or else over the region the fill would take at the press,
// previewed by a line; the release paints it in one history step.
class GradientTool : public CanvasTool {
public:
    GradientTool(ToolHost& host, const core::ToolState& tools) : m_host(host), m_tools(tools) {}
    void press(const ToolEvent& event) override;
    void move(const ToolEvent& event) override;
    void release(const ToolEvent& event) override;
    void cancel() override;

private:
    ToolHost& m_host;
    const core::ToolState& m_tools;
    bool m_dragging = false;
    ToolEvent m_start;
};

// One object per family, found by the tool: the pencil and eraser share theirs, the five shape
// tools theirs.
class CanvasTools {
public:
    CanvasTools(ToolHost& host, const core::ToolState& tools, ShapeDrag& drag, RegionSelection& selection);
    CanvasTool& of(core::Tool tool) const { return *m_byTool.at(tool); }
    // The tool the moves go to: the chosen one, except that a shape drag armed before another tool
    // was chosen takes them from any tool but the region, the picker and the flood fill.
    CanvasTool* takingMoves(std::optional<core::Tool> chosen) const;
    // Every tool drops what it was doing.
    void cancelAll();

private:
    const ShapeDrag& m_drag;
    std::vector<std::unique_ptr<CanvasTool>> m_tools;
    std::map<core::Tool, CanvasTool*> m_byTool;
};

} // namespace vrem::tools
