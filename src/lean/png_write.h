#pragma once
// The one PNG writer of vrem, without Qt: 8-bit RGBA, or RGB when every pixel is opaque, each
// row with the filter that suits it, deflated with libdeflate. formats::encodePng gives it QImages.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lean/pixels.h"

namespace vrem::lean {

// Rows of 0xAARRGGBB pixels, straight alpha, `bytesPerLine` apart. Empty when it cannot be
// encoded (no memory), which callers report.
std::vector<std::uint8_t> encodePng(const std::uint32_t* pixels, int width, int height, std::size_t bytesPerLine);
std::vector<std::uint8_t> encodePng(const Pixels& picture);

} // namespace vrem::lean
