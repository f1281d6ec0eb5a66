#pragma once
// The gradient tool's drawing: from one colour at the press to another at the release, over an
// area of the picture.

#include <vector>

#include "core/document.h"
#include "core/tool_state.h"

namespace vrem::tools {

struct GradientStop {
    core::Colour colour = 0;
    int alpha = 255;
};

// The colour `t` (0 to 1) of the way from `from` to `to`, each channel and the opacity mixed
// straight.
GradientStop gradientAt(const GradientStop& from, const GradientStop& to, double t);

// Paints every pixel flagged in `area` (one flag per pixel, row by row) with the gradient from
// pixel `start` to pixel `end`: along the line from start to end (linear) or by the distance from
// start (radial), `from` at the start, `to` at the end and beyond. Start and end one pixel: all `to`.
void fillGradient(core::Surface& picture, const std::vector<bool>& area, core::CellRef start, core::CellRef end,
                  const GradientStop& from, const GradientStop& to, core::GradientKind kind);

} // namespace vrem::tools
