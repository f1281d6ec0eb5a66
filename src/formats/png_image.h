#pragma once
// PNG images inside icons and cursors: the header read before anything is decoded, and the
// chunks checked so that a damaged length never reaches the decoder, which would allocate
// whatever a chunk claims.

#include <cstdint>
#include <span>
#include <vector>

#include <QImage>

#include "core/error.h"
#include "lean/icon_core.h"

namespace vrem::formats {

using PngHeader = lean::PngHeader;

bool isPng(std::span<const std::uint8_t> bytes);

// Fails for a size outside 1 to kMaxReadableSide.
core::Result<PngHeader> readPngHeader(std::span<const std::uint8_t> image);

// Every chunk before the image data must fit in the bytes that are there. Once the image data
// starts the decoder reads in pieces, so a short last chunk is left to it.
core::Error checkPngChunks(std::span<const std::uint8_t> bytes);

// Whether the PNG data holds 8-bit RGBA rows, not interlaced: what a 32-bit image is written
// as, so such data can be stored again as it is.
bool isPlainRgbaPng(std::span<const std::uint8_t> image);

// The image as Format_ARGB32, straight alpha; its size is the header's.
core::Result<QImage> decodePngImage(std::span<const std::uint8_t> image);

// The image as a PNG file: 8-bit RGBA, or RGB when every pixel is opaque, each row with the
// filter that suits it, deflated with libdeflate. Empty when it cannot be encoded (no memory),
// which callers report.
std::vector<std::uint8_t> encodePng(const QImage& image);

} // namespace vrem::formats
