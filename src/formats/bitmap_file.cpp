/*
 * Builds the bytes of a .bmp file in one buffer: its size is worked out first, the 54 header bytes
 * go in at fixed offsets, and the pixels follow as blue, green, red. The buffer starts as zeros,
 * so header fields not written here and the padding of each row need no code.
 */
#include "formats/bitmap_file.h"

#include "core/colour.h"

namespace vrem::formats {

std::vector<std::uint8_t> encodeBitmap24(const core::Surface& picture)
{
    const int w = picture.width(), h = picture.height();
    // Rounds up to whole 32-bit words: 3 pixels are 72 bits, (72 + 31) / 32 = 3 words, 12 bytes.
    const std::size_t row = static_cast<std::size_t>((w * 24 + 31) / 32) * 4;
    const std::size_t imageSize = row * static_cast<std::size_t>(h);
    std::vector<std::uint8_t> out(54 + imageSize, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        out[at] = v & 0xFF;
        out[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = (v >> (8 * i)) & 0xFF;
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<std::uint32_t>(imageSize));
    put32(38, 3780); // 96 dots per inch
    put32(42, 3780);
    for (int y = 0; y < h; ++y) {
        // Picture row 0 goes into the last file row, h - 1.
        std::uint8_t* line = out.data() + 54 + row * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const core::Colour c = picture.pixel(x, y);
            line[3 * x] = static_cast<std::uint8_t>(core::blueOf(c));
            line[3 * x + 1] = static_cast<std::uint8_t>(core::greenOf(c));
            line[3 * x + 2] = static_cast<std::uint8_t>(core::redOf(c));
        }
    }
    return out;
}

} // namespace vrem::formats
