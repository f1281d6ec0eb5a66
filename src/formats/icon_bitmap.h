#pragma once
// The bitmap form of one icon or cursor image: a bitmap header, an optional colour table, the
// colour (XOR) rows and the AND mask rows, both bottom-up. Real files bend the rules, so the
// reader takes the picture's size from the header where it can and falls back to the
// directory, and reads whatever part of the AND mask is present (missing rows are opaque).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <QImage>

#include "core/error.h"
#include "lean/icon_core.h"
#include "lean/pixels.h"

namespace vrem::formats {

// Largest side either reader accepts; icons stop at 256, anything far above is a broken header.
inline constexpr int kMaxReadableSide = lean::kMaxReadableSide;

using IconBitmapLayout = lean::IconBitmapLayout;

// `image` is exactly the entry's bytes; the directory's width and height (0 already read as
// 256) resolve headers that leave the size out or state it oddly.
core::Result<IconBitmapLayout> readIconBitmapLayout(std::span<const std::uint8_t> image, int directoryWidth,
                                              int directoryHeight);

// The picture as Format_ARGB32, straight alpha. Pixels whose AND bit is set are clear
// (alpha 0, black), the others opaque; at 32 bits the stored alpha counts instead, mask or
// not, unless every alpha byte is 0 (an old image whose mask decides).
// What a bitmap holds beside its picture.
struct IconBitmapExtras {
    std::vector<QRgb> palette; // 1 to 8 bits: the colour table as stored
    // Pixels whose AND bit is set over a colour other than black, which the screen inverts:
    // opaque in that colour, clear elsewhere; null when there are none.
    QImage inverting;
};
core::Result<QImage> decodeIconBitmap(std::span<const std::uint8_t> image, int directoryWidth, int directoryHeight,
                                      IconBitmapExtras* extras = nullptr);

// The picture for a format that cannot invert the screen (X cursor, PNG, GIF): the pixels of
// `inverting` (IconBitmapExtras) drawn black with a one-pixel white outline on the clear
// pixels around them, as X servers show such cursors. The picture itself when there are none.
QImage withInvertingOutlined(const QImage& picture, const QImage& inverting);

// The Qt-free pictures as QImages, Format_ARGB32, and back.
QImage imageOf(const lean::Pixels& pixels);
lean::Pixels pixelsOf(const QImage& image);

// How many pixels of `inverting` invert the screen.
std::uint64_t invertingPixels(const QImage& inverting);

} // namespace vrem::formats
