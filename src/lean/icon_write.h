#pragma once
// The 32-bit image of an icon or cursor without Qt: the bitmap form formats::encodeIconSet
// stores (BGRA rows and an AND mask, both bottom-up), and the file of one such image that
// vrem-cli's fast path writes for "convert PICTURE.png -o ICON.ico".

#include <cstdint>
#include <span>
#include <vector>

#include "formats/icon_directory.h"
#include "lean/pixels.h"

namespace vrem::lean {

// The sides from which an image is stored as PNG rather than as a bitmap four times larger.
inline constexpr int kPngSide = 256;

// Empty when memory runs out.
std::vector<std::uint8_t> encodeIconBitmap32(const Pixels& picture);

// An icon or cursor (hotspot 0,0) of one 32-bit image of 1 to 256 pixels a side, as
// formats::encodeIconSet makes it: `png` (the picture's own 8-bit RGBA PNG data, may be empty)
// or a new PNG when a side is 256, else a bitmap. Empty when it cannot be made.
std::vector<std::uint8_t> singleImageIcon(const Pixels& picture, std::span<const std::uint8_t> png,
                                          formats::IconKind kind);

} // namespace vrem::lean
