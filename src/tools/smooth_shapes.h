#pragma once
// Shapes drawn by how much of each pixel they cover: the smooth line, the rounded (or smooth)
// rectangle and the smooth ellipse. A pixel centre is a whole coordinate, its square reaches half
// a pixel either side. Smooth shapes sample each pixel 4 x 4 times and lay the colour over the
// pixel with that share of the pen's opacity; hard ones take a pixel whose centre is inside.

#include "core/document.h"

namespace vrem::tools {

// Lays `colour` at `alpha` over pixel (x, y), both unpremultiplied. On a surface that carries
// alpha the transparent colour takes that much opacity away instead.
void blendOver(core::Surface& picture, int x, int y, core::Colour colour, int alpha);

// The line from pixel a to pixel b with square ends, 2 * brushWidth + 1 pixels thick, smooth.
void drawSmoothLine(core::Surface& picture, core::CellRef a, core::CellRef b, int brushWidth, core::Colour colour);

// The box with corner pixels a and b (any order), its corners rounded by `radius` pixels at the
// outside; the outline is 2 * brushWidth + 1 pixels thick. Smooth or hard edges.
void drawRoundedBox(core::Surface& picture, core::CellRef a, core::CellRef b, int brushWidth, int radius,
                    bool filled, bool smooth, core::Colour colour);

// The smooth ellipse over the same pixels as drawEllipse's (w, h whole pixels across); false,
// drawing nothing, when w is 0.
bool drawSmoothEllipse(core::Surface& picture, core::CellRef centre, int w, int h, int brushWidth, bool filled,
                       core::Colour colour);

} // namespace vrem::tools
