#pragma once
// The picture a file manager shows for an icon, cursor, animated cursor or X cursor: the image
// that suits the size asked for, fitted into it.

#include <cstdint>
#include <span>

#include <QImage>

#include "core/error.h"
#include "document/picture_input.h"
#include "formats/icon_bitmap.h"

namespace vrem::document {

// The largest thumbnail side that can be asked for.
inline constexpr int kMaxThumbnailSize = formats::kMaxReadableSide;

// The thumbnail of a file's bytes at `size`, as Format_ARGB32: the largest image that fits (the
// deepest among equals), else the smallest, the next best tried when one cannot be read; of an
// animated cursor the frame its first step shows. Small images grow by the largest whole factor
// that fits, pixel for pixel, so they stay crisp; large ones shrink smoothly to fit, their
// proportions kept.
core::Result<QImage> thumbnailOf(std::span<const std::uint8_t> file, int size);

// The same as a PNG file.
core::Result<Bytes> thumbnailPngOf(std::span<const std::uint8_t> file, int size);

} // namespace vrem::document
