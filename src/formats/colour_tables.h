#pragma once
// The fixed colour tables of indexed icons: black and white at 1 bit, the standard 16 colours
// at 4 bits and a 256-colour table at 8 bits. Icons carry no palette of their own choosing:
// every opaque pixel is reduced to the nearest entry of the table of its depth. Black is
// entry 0 of every table; transparent pixels are written as that index.

#include <span>

#include "core/colour.h"

namespace vrem::formats {

// The table written for a depth of 1, 4 or 8 bits; empty for any other depth.
std::span<const core::Colour> colourTable(int depth);

// Index of the entry nearest to c by squared distance in red, green and blue; the lowest
// index wins a tie, so colours already in the table map to themselves.
int nearestColourIndex(std::span<const core::Colour> table, core::Colour c);

} // namespace vrem::formats
