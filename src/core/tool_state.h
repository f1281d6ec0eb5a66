#pragma once
// Which tool the canvas has, and the per-tool settings that selecting it applies. At most one
// tool is selected at a time (the eraser sets pixelDraw and eraseIt together).

#include <optional>
#include <vector>

#include <QString>

namespace vrem::core {

enum class Tool { Pencil, Eraser, Line, Flood, FilledRect, Rect, FilledEllipse, Ellipse, Text, Region, Changer, Picker };

// The canvas pointers; Hand is shown over a floating pasted picture.
enum class Pointer { Draw = 0, Erase = 1, Cross = 2, Hand = 3, Text = 4 };

enum class BrushWidthFrame { Shown, Hidden, Unchanged };
enum class ShapeKind { Rectangle = 0, Oval = 2 };
enum class FillStyle { Solid = 0, Transparent = 1 };

struct ToolSpec {
    Tool tool;
    const char* command;  // the selection command, e.g. "selectPencil"
    const char* skinName; // the tool box button, e.g. "Pencil"
    BrushWidthFrame brushWidthFrame;
    Pointer pointer;
    std::optional<ShapeKind> shapeKind; // set for the four shape tools only
    std::optional<FillStyle> fill;      // shapeOverlay's fill and the fill mode of image and the canvas
};

// The selection table, in the tool box's order.
const std::vector<ToolSpec>& toolTable();
const ToolSpec& toolSpec(Tool tool);
std::optional<Tool> toolBySkinName(const QString& name);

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

    // Drags in progress: the tools clear these themselves when a drag ends.
    bool canDraw = false;
    bool lineOKDraw = false;
    bool rectOKDraw = false;
    bool circleOKDraw = false;

    ShapeKind shape1Kind = ShapeKind::Rectangle;
    FillStyle shape1Fill = FillStyle::Transparent;
    FillStyle fillStyle = FillStyle::Transparent; // of image and the canvas

    // Clears every tool flag and okToMove; leaves the drags alone.
    void clearToolSwitches();
    // Sets the flag(s) of one tool (after clearToolSwitches) and its shape settings.
    void select(Tool tool);
    // The selected tool, if exactly one is.
    std::optional<Tool> current() const;
};

} // namespace vrem::core
