#pragma once
// Which tool the canvas has, and the per-tool settings that selecting it applies. At most one
// tool is selected at a time.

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
    Picker,
    Gradient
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

enum class GradientKind { Linear = 0, Radial = 1 };

// How the shapes, the fill and the gradient draw; the window keeps them in the settings.
struct ShapeOptions {
    bool smooth = false;  // shapes' edges partly cover pixels, on images that carry alpha
    int cornerRadius = 0; // rectangles' corners, in pixels (0: square)
    int fillTolerance = 0; // how far a colour may be from the pressed one to be filled (0: equal)
    GradientKind gradient = GradientKind::Linear;
};
// The pencil's and the eraser's brush. On an image without alpha it stays hard, and square for
// the width list's first five entries whatever its form.
struct Brush {
    int size = 1;         // pixels across, 1 to kMaxBrushSize
    bool round = false;
    int hardness = 100;   // percent: below 100 the edge fades into the image's alpha
    bool replace = false; // on an image with alpha, set colour and opacity instead of painting over
};
inline constexpr int kMaxBrushSize = 64;

// The width list's entries in pixels across. The first five are the pencil's and outlines'
// historical 1 to 5, a square of 2 * entry - 1 pixels; the others are their size.
inline constexpr int kBrushSizes[] = {1, 3, 5, 7, 9, 12, 16, 24, 32, 48, 64};
inline constexpr int kHistoricalBrushSizes = 5;
// The outlines' extra pixels on each side for a brush size (Document::brushWidth).
inline constexpr int brushWidthOfSize(int size) { return (size - 1) / 2; }

// The chosen tool and the settings the canvas handlers share.
struct ToolState {
    std::optional<Tool> tool; // none while no tool is chosen

    // Presses on the canvas grab the pasted picture floating over it instead of using the tool.
    bool pastedPictureMovable = false;

    ShapeKind shape1Kind = ShapeKind::Rectangle;
    FillStyle shape1Fill = FillStyle::Transparent;
    FillStyle fillStyle = FillStyle::Transparent; // of image and the canvas
    ShapeOptions shapeOptions;
    Brush brush;
    // Pencil and eraser strokes mirrored about the image's vertical middle (left and right)
    // and about its horizontal middle (top and bottom); both: four strokes at once.
    bool mirrorLeftRight = false;
    bool mirrorTopBottom = false;

    // No tool chosen and no pasted picture to move; the shape settings stay.
    void clear();
    // Chooses one tool and applies its shape settings.
    void select(Tool chosen);
    std::optional<Tool> current() const { return tool; }
    bool is(Tool t) const { return tool == t; }
};

} // namespace vrem::core
