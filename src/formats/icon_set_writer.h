#pragma once
// Icon (.ico) and cursor (.cur) files of one or more images, as bytes; the caller puts them on
// disk. Images at 1, 4, 8 and 24 bits have the editor's own image bytes (encodeIcon), or their
// own colour table and screen-inverting pixels when they bring them. Images at 32 bits are BGRA bitmaps with an
// AND mask for programs that ignore alpha; by default an image with a side of 256 is stored as
// PNG, the way large icons are stored, because its bitmap would be four times larger.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <QImage>
#include <QPoint>

#include "core/error.h"
#include "formats/icon_reader.h"
#include "formats/palette_reduction.h"

namespace vrem::formats {

struct IconSetImage {
    // Any format, 1 to 256 pixels each side. Alpha below 128 is transparent at 1 to 24 bits;
    // at 32 bits alpha is kept as it is.
    QImage picture;
    int depth = 32;  // 1, 4, 8, 24 or 32
    QPoint hotspot;  // cursors only: image pixels from the top left, 0 to 65535
    // The picture's own PNG data (8-bit RGBA), stored as it is when the image is stored as PNG.
    std::vector<std::uint8_t> png{};
    // How a 1-, 4- or 8-bit image chooses its colours; the default is the editor's own bytes.
    ColourReduction reduction{};
    enum class Storage {
        Automatic, // PNG for a 32-bit image with a side of 256, else a bitmap
        Bitmap,
        Png, // 32 bits only: PNG holds colours with alpha, not the indexed or 24-bit layouts
    };
    Storage storage = Storage::Automatic;
    // An image unchanged since it was read: the bytes it had and the first eight bytes of its
    // directory entry, written as they are (a cursor's hotspot still comes from `hotspot`).
    std::vector<std::uint8_t> stored{};
    std::array<std::uint8_t, 8> storedEntry{};
    // At 1, 4 or 8 bits, the image's own colour table: kept when every opaque pixel has one of
    // its colours; else the image gets `reduction`'s table.
    std::vector<QRgb> palette{};
    // At 1 to 24 bits, pixels the mask inverts on screen (opaque in their colour); each stays
    // so where the picture is clear.
    QImage inverting{};
};

// Images are stored in the given order. Nothing is produced when there is no image, more than
// 65535, one has a side or depth the format cannot hold, or PNG storage at 1 to 24 bits.
// Indexed images are written with planes 1 and their bit count in the directory. The indexes of
// the images whose own table did not hold their colours go to `tableRemade`.
core::Result<std::vector<std::uint8_t>> encodeIconSet(std::span<const IconSetImage> images, IconKind kind,
                                                      std::vector<std::size_t>* tableRemade = nullptr);

// The image bytes of one entry of a 32-bit icon: a bitmap (BGRA rows and AND mask, both
// bottom-up) or, when `png`, a PNG file of the picture.
std::vector<std::uint8_t> encodeIconImage32(const QImage& picture, bool png);

} // namespace vrem::formats
