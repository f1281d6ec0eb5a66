#pragma once
// PNG reading without Qt, for vrem-cli's fast path. It reads only what it can read exactly as
// the rest of vrem reads PNG through Qt (8-bit colour, palettes, grey with or without alpha),
// and says no to anything else, so the caller hands such files to the full program instead
// of guessing.

#include <cstdint>
#include <optional>
#include <span>

#include "lean/pixels.h"

namespace vrem::lean {

// Straight alpha; nothing when the data is damaged in any way (a chunk past the end, a CRC
// that does not match, no IEND), animated, of 16 bits a channel, grey below 8 bits, has a
// transparent colour outside a palette, or is past kMaxReadableSide.
std::optional<Pixels> readPngExactly(std::span<const std::uint8_t> png);

} // namespace vrem::lean
