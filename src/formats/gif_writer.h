#pragma once
// GIF animations written through giflib: each frame reduced to a table of at most 255 colours
// of its own plus one transparent entry (pixels of alpha below half), shown for its delay,
// looping for ever.

#include <cstdint>
#include <span>
#include <vector>

#include <QImage>

#include "core/error.h"

namespace vrem::formats {

struct GifFrame {
    QImage image;    // any format; placed at the top left of the canvas
    int delayMs = 0; // rounded to hundredths of a second, 1 to 65535 of them
};

// The whole file; the canvas is as large as the largest frame.
core::Result<std::vector<std::uint8_t>> writeGifAnimation(std::span<const GifFrame> frames);

} // namespace vrem::formats
