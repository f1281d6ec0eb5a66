/*
 * Builds icon data in memory: a 32-bit bitmap with its mask from a picture, and a whole file
 * around one image. The file builder picks PNG or bitmap by the picture's sides and makes the
 * image bytes first, because the directory entry in front of them states their length. A picture
 * that cannot be stored gives an empty vector, which callers have to test for.
 */
#include "lean/icon_write.h"

#include <new>

#include "formats/little_endian.h"
#include "lean/png_write.h"

namespace vrem::lean {

namespace {

// Rows are padded to 4 bytes: 32 mask pixels take 4 bytes, 33 take 8.
std::size_t rowBytes(int width, int bits)
{
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

} // namespace

std::vector<std::uint8_t> encodeIconBitmap32(const Pixels& picture)
{
    using formats::appendLe16;
    using formats::appendLe32;
    const int w = picture.width, h = picture.height;
    // For 16 x 16 the rows are 64 and 4 bytes, so the result is 40 + 1024 + 64 = 1128 bytes.
    const std::size_t xorRow = rowBytes(w, 32), andRow = rowBytes(w, 1);
    const auto xorSize = static_cast<std::uint32_t>(xorRow * static_cast<std::size_t>(h));
    const auto andSize = static_cast<std::uint32_t>(andRow * static_cast<std::size_t>(h));
    try {
        std::vector<std::uint8_t> out;
        out.reserve(40 + xorSize + andSize);
        appendLe32(out, 40);
        appendLe32(out, static_cast<std::uint32_t>(w));
        appendLe32(out, static_cast<std::uint32_t>(2 * h)); // colour rows and mask rows
        appendLe16(out, 1);
        appendLe16(out, 32);
        appendLe32(out, 0); // uncompressed
        appendLe32(out, xorSize + andSize);
        // These 16 bytes complete the 40-byte header, so out.size() below is where the colours
        // start.
        for (int i = 0; i < 4; ++i)
            appendLe32(out, 0);
        const std::size_t xorStart = out.size(), andStart = xorStart + xorSize;
        // The zero fill matters: the loop only sets mask bits, so opaque pixels and row padding
        // rely on starting at 0.
        out.resize(andStart + andSize, 0);
        for (int fileRow = 0; fileRow < h; ++fileRow) {
            const std::uint32_t* line = picture.row(h - 1 - fileRow);
            std::uint8_t* colours = out.data() + xorStart + static_cast<std::size_t>(fileRow) * xorRow;
            std::uint8_t* mask = out.data() + andStart + static_cast<std::size_t>(fileRow) * andRow;
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = line[x];
                // Blue is the lowest byte of a pixel, so writing from the low end gives the stored
                // order blue, green, red, alpha.
                colours[4 * x] = static_cast<std::uint8_t>(p);
                colours[4 * x + 1] = static_cast<std::uint8_t>(p >> 8);
                colours[4 * x + 2] = static_cast<std::uint8_t>(p >> 16);
                colours[4 * x + 3] = static_cast<std::uint8_t>(p >> 24);
                // Programs that ignore alpha draw through the mask; the threshold matches the readers'.
                if (alphaOf(p) < 128)
                    mask[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::vector<std::uint8_t> singleImageIcon(const Pixels& picture, std::span<const std::uint8_t> png,
                                          formats::IconKind kind)
{
    const int w = picture.width, h = picture.height;
    if (w < 1 || h < 1 || w > 256 || h > 256)
        return {};
    // One long side is enough: 256 x 64 is stored as PNG, 255 x 255 as a bitmap. A given `png` is
    // copied without comparing it to `picture`, whose sides go into the entry, so both must show
    // the same image.
    const bool asPng = w >= kPngSide || h >= kPngSide;
    const std::vector<std::uint8_t> image = asPng && !png.empty() ? std::vector<std::uint8_t>(png.begin(), png.end())
                                            : asPng               ? encodePng(picture)
                                                                  : encodeIconBitmap32(picture);
    if (image.empty())
        return {};
    std::vector<std::uint8_t> out;
    formats::appendIconDirectoryHeader(out, kind, 1);
    out.push_back(static_cast<std::uint8_t>(w & 0xFF)); // 256 is stored as 0
    out.push_back(static_cast<std::uint8_t>(h & 0xFF));
    out.push_back(0);
    out.push_back(0);
    // An icon's planes and depth; a cursor's hotspot.
    formats::appendLe16(out, kind == formats::IconKind::Cursor ? 0 : 1);
    formats::appendLe16(out, kind == formats::IconKind::Cursor ? 0 : 32);
    formats::appendLe32(out, static_cast<std::uint32_t>(image.size()));
    // The image starts right behind the header and the single entry, so its offset equals their
    // size.
    formats::appendLe32(out, static_cast<std::uint32_t>(formats::iconDirectorySize(1)));
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

} // namespace vrem::lean
