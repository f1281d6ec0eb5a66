#pragma once
// One drag of a shape tool (line, rectangle, filled rectangle, ellipse, filled ellipse): the
// press arms it, each move shows the rubber-band preview over the canvas, the release draws the
// shape on the picture. The tools differ only in their preview family and in the drawing they
// hand the release.

#include <array>
#include <functional>
#include <optional>

#include <QRectF>

#include "core/canvas_view.h"
#include "core/document.h"
#include "core/tool_state.h"

namespace vrem::tools {

// The drags that arm and preview alike: the two rectangles share one, the two ellipses another.
enum class ShapeFamily { Line = 0, Box = 1, Ellipse = 2 };

// What a release hands the drawing, in image pixels.
struct ShapeStroke {
    core::CellRef start;       // under the press
    core::CellRef end;         // under the release
    core::CellRef previewSize; // the last box or ellipse preview's size (an ellipse's size)
    core::Colour colour = 0;   // of the released button
    int brushWidth = 0;
    bool smooth = false;  // partial coverage at the edges (the picture carries alpha)
    int cornerRadius = 0; // rectangles
};

// Draws one shape on the picture; false when there was nothing to draw.
using ShapeDrawing = std::function<bool(core::Surface& picture, const ShapeStroke& stroke)>;

struct ShapeTool {
    ShapeFamily family;
    bool filled = false; // the preview's fill
    ShapeDrawing draw;
};

// The family and drawing of a shape tool; nullopt for every other tool.
std::optional<ShapeTool> shapeTool(core::Tool tool);

struct ShapeRelease {
    bool historyStep = false; // a shape went onto the picture: one history step
    bool repaint = false;     // the canvas is repainted in full (all but an ellipse that drew nothing)
};

class ShapeDrag {
public:
    // Arms the family's drag at canvas units (x, y). Nothing is drawn.
    void press(ShapeFamily family, double x, double y);

    // The preview for the pointer at (x, y) in the held buttons' colour, written to the view's
    // line or shape overlay. An armed line previews whatever tool is chosen; a box or an ellipse
    // only while a tool of its family is (chosen is nullptr for the other tools). True when an
    // overlay changed.
    bool move(const ShapeTool* chosen, double x, double y, core::Colour colour, core::CanvasView& view);

    // The chosen tool's release at (x, y) with the released button's colour: marks the document
    // changed, draws, hides the family's overlay and disarms the family. A line needs its press;
    // a box or an ellipse draws from the last press and preview even without one.
    ShapeRelease release(const ShapeTool& chosen, core::Document& doc, core::CanvasView& view, double x, double y,
                         core::Colour colour, const core::ShapeOptions& options = {});

    bool armed() const { return m_armed[0] || m_armed[1] || m_armed[2]; }
    bool armed(ShapeFamily family) const { return m_armed[static_cast<int>(family)]; }

private:
    // Each family stays armed until a release of its own family: choosing another tool between
    // press and release leaves it armed.
    std::array<bool, 3> m_armed{};
    double m_startX = 0; // canvas units of the last press
    double m_startY = 0;
    QRectF m_lastPreview; // the last box or ellipse preview, which the ellipses take their size from
};

} // namespace vrem::tools
