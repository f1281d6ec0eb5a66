#pragma once
// Colours of a picture reduced to the table of an indexed icon (1, 4 or 8 bits): the fixed
// table of the depth (colour_tables.h) or a table made for the picture, each optionally with
// Floyd-Steinberg error diffusion. Display-free and deterministic: the same pixels and options
// always give the same table and indexes.

#include <cstdint>
#include <span>
#include <vector>

#include "core/colour.h"

namespace vrem::formats {

// How an indexed icon's colours are chosen. The defaults are the editor's single-image icons:
// the fixed table, nearest colour, no dithering.
struct ColourReduction {
    enum class Palette {
        Standard, // the fixed table of the depth
        Image,    // a table made for the picture (4 and 8 bits; 1 bit stays black and white)
    };
    Palette palette = Palette::Standard;
    bool dither = false; // Floyd-Steinberg error diffusion against the chosen table
};

// At most maxColours colours standing for `colours` (the opaque pixels, any order, repeats
// weigh more): the distinct colours themselves, in ascending order of their value, when there
// are no more than maxColours; else the pixel-weighted means of a median cut that always
// splits the box with the largest squared error.
std::vector<core::Colour> makePalette(std::span<const core::Colour> colours, int maxColours);

// The index into `table` of every pixel of a width x height picture, row by row from the top.
// Pixels of exactly `transparent` take `transparentIndex`; the others take the nearest of the
// entries from `opaqueFrom` on (lowest index on a tie). With `dither` the rounding error of
// each opaque pixel is spread over its opaque neighbours, rows left to right and right to left
// in turn; transparent pixels neither receive nor spread any. `table` must hold an entry past
// opaqueFrom unless every pixel is transparent.
std::vector<std::uint8_t> mapToTable(int width, int height, std::span<const core::Colour> pixels,
                                     core::Colour transparent, std::span<const core::Colour> table,
                                     int transparentIndex, int opaqueFrom, bool dither);

struct IndexedPicture {
    // The colour table in the order written, at most 2^depth entries (callers pad it).
    std::vector<core::Colour> table;
    std::vector<std::uint8_t> indexes; // one per pixel, row by row from the top
};

// A width x height picture at 1, 4 or 8 bits. With the standard palette the table is the
// fixed one and transparent pixels take its black entry, as the editor has always written
// them. With the image palette (4 and 8 bits) entry 0 is black and reserved for transparent
// pixels when the picture has any, and the made palette of the opaque pixels follows; a picture
// of no more distinct opaque colours than there are entries left is kept exactly.
IndexedPicture reduceColours(int width, int height, std::span<const core::Colour> pixels, core::Colour transparent,
                             int depth, const ColourReduction& options);

} // namespace vrem::formats
