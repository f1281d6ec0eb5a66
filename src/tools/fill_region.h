#pragma once
// The region a fill takes from a start pixel: the 4-connected pixels like it.

#include <vector>

#include "core/surface.h"

namespace vrem::tools {

// One flag per pixel (row by row) of the region at (x, y): the pixels of the start pixel's colour
// when `tolerance` is 0, else those whose red, green and blue (and opacity, on a picture that
// carries alpha) each lie at most `tolerance` from the start pixel's. All false outside.
std::vector<bool> fillRegion(const core::Surface& picture, int x, int y, int tolerance);

} // namespace vrem::tools
