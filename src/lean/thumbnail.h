#pragma once
// The thumbnail of an icon or cursor, without Qt, where it can be made exactly as
// document/thumbnail makes it: the image chosen the same way, and one that fits the size asked
// for grown by the same whole factor. Anything else (an image to shrink, one that cannot be
// read) is left to document/thumbnail, which tries the next best and shrinks smoothly.

#include <cstdint>
#include <optional>
#include <span>

#include "lean/pixels.h"

namespace vrem::lean {

// Each pixel repeated `factor` times each way.
Pixels enlargedByFactor(const Pixels& picture, int factor);

// Nothing when this file's thumbnail at `size` is not one this reader can make.
std::optional<Pixels> iconThumbnail(std::span<const std::uint8_t> file, int size);

} // namespace vrem::lean
