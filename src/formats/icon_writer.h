#pragma once
// Single-image icon (.ico) and cursor (.cur) files as the editor writes them, as bytes; the
// caller puts them on disk. The layout is fixed down to the odd directory values of 4- and
// 8-bit icons (planes and bit count 0), because files already written and other programs
// rely on it: 6-byte directory, one 16-byte entry, a 40-byte bitmap header at offset 22, the
// colour table, the colour (XOR) rows bottom-up and the AND mask rows bottom-up, every row
// padded to 4 bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/colour.h"
#include "core/surface.h"
#include "core/error.h"
#include "formats/palette_reduction.h"

namespace vrem::formats {

using Bytes = std::vector<std::uint8_t>;

// Bytes of one bitmap row of `width` pixels at `bits` per pixel, padded to a multiple of 4.
constexpr std::size_t rowBytes(int width, int bits)
{
    return static_cast<std::size_t>((width * bits + 31) / 32) * 4;
}

// The icon of a picture at 1, 4, 8 or 24 bits per pixel. A pixel of exactly `transparent`
// becomes transparent (AND bit 1, colour black); every other pixel is opaque, reduced as
// `reduction` says (palette_reduction.h; by default to the fixed table of its depth,
// colour_tables.h) or kept as it is at 24 bits. A palette made for the picture is written as
// the colour table, padded with black to 16 or 256 entries; every other byte of the layout is
// the same. Sides of 1 to 256 pixels; any other depth or size is refused and nothing is
// produced.
core::Result<Bytes> encodeIcon(const core::Surface& picture, core::Colour transparent, int depth,
                               const ColourReduction& reduction = {});
// The same from a plain buffer of width x height colours, row by row from the top.
core::Result<Bytes> encodeIcon(int width, int height, std::span<const core::Colour> pixels,
                               core::Colour transparent, int depth, const ColourReduction& reduction = {});

// The cursor of a single-image icon from encodeIcon: idType 2 and the hotspot (image pixels,
// 0 to 65535) at offsets 10 to 13 in place of planes and bit count; every other byte of the
// directory, entry and image is kept. Bytes after the image are not carried over.
core::Result<Bytes> iconToCursor(std::span<const std::uint8_t> icon, int hotspotX, int hotspotY);

// Eight characters to a byte, the first character the most significant bit: a "1" sets its
// bit, anything else (or a missing character) leaves it clear.
std::uint8_t bitsToByte(std::string_view bits);

} // namespace vrem::formats
