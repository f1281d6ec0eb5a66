#pragma once
// Bitmap (.bmp) files as the editor's Save As and vrem-cli write them.

#include <cstdint>
#include <vector>

#include "core/surface.h"

namespace vrem::formats {

// An uncompressed 24-bit bitmap of the picture, rows bottom-up padded to 4 bytes.
std::vector<std::uint8_t> encodeBitmap24(const core::Surface& picture);

} // namespace vrem::formats
