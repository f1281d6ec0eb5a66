#pragma once
// Which tool the canvas has, and the per-tool settings that selecting it applies. At most one
// tool is selected at a time (the eraser sets pixelDraw and eraseIt together).

#include <optional>
#include <vector>

namespace vrem::core {

enum class Tool {
    Pencil,
    Eraser,
    Line,
    Flood,
    FilledRect,
    Rect,
    FilledEllipse,
    Ellipse,
    Text,
    Region,
    Changer,
    Picker
};

// The canvas pointers; Hand is shown over a floating pasted picture.
enum class Pointer { Draw = 0, Erase = 1, Cross = 2, Hand = 3, Text = 4 };

enum class BrushWidthFrame { Shown, Hidden, Unchanged };
enum class ShapeKind { Rectangle = 0, Oval = 2 };
enum class FillStyle { Solid = 0, Transparent = 1 };

struct ToolSpec {
    Tool tool;
    BrushWidthFrame brushWidthFrame;
    Pointer pointer;
    std::optional<ShapeKind> shapeKind; // set for the four shape tools only
    std::optional<FillStyle> fill;      // shapeOverlay's fill and the fill mode of image and the canvas
};

// What selecting each tool applies, in the tool box's order. The command that selects a tool,
// and its tool box button, are in the command table.
const std::vector<ToolSpec>& toolTable();
const ToolSpec& toolSpec(Tool tool);

// The tool flags and drag state shared by the canvas handlers.
struct ToolState {
    bool pixelDraw = false;
    bool eraseIt = false;
    bool floodDraw = false;
    bool pickColor = false;
    bool changeColour = false;
    bool lineDraw = false;
    bool rectDraw = false;
    bool fillBoxDraw = false;
    bool circleDraw = false;
    bool fillCircleDraw = false;
    bool textDraw = false;
    bool selRegion = false;
    bool okToMove = false;

    // A pencil or eraser stroke in progress: the tool clears it itself when the stroke ends.
    bool canDraw = false;

    ShapeKind shape1Kind = ShapeKind::Rectangle;
    FillStyle shape1Fill = FillStyle::Transparent;
    FillStyle fillStyle = FillStyle::Transparent; // of image and the canvas

    // Clears every tool flag and okToMove; leaves a stroke in progress alone.
    void clearToolSwitches();
    // Sets the flag(s) of one tool (after clearToolSwitches) and its shape settings.
    void select(Tool tool);
    // The selected tool, if exactly one is.
    std::optional<Tool> current() const;
};

} // namespace vrem::core
