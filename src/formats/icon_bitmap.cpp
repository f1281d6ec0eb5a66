#include "formats/icon_bitmap.h"

#include <algorithm>
#include <string>

#include "formats/little_endian.h"
#include "core/memory_budget.h"

namespace vrem::formats {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

std::uint64_t rowBytes64(std::uint64_t width, std::uint64_t bits)
{
    return (width * bits + 31) / 32 * 4;
}

core::Result<IconBitmapLayout> fail(core::ErrorCode code, std::string message)
{
    return core::Result<IconBitmapLayout>::failure(code, std::move(message));
}

std::uint8_t channel5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

} // namespace

core::Result<IconBitmapLayout> readIconBitmapLayout(std::span<const std::uint8_t> image, int directoryWidth,
                                              int directoryHeight)
{
    const std::uint32_t headerSize = readLe32(image, 0);
    if (image.size() < kInfoHeaderSize)
        return fail(core::ErrorCode::Truncated, "The image ends inside its bitmap header.");
    if (headerSize < kInfoHeaderSize)
        return fail(core::ErrorCode::Unsupported, "The image has a bitmap header of an old kind (" +
                                                     std::to_string(headerSize) + " bytes).");
    if (headerSize > image.size())
        return fail(core::ErrorCode::Truncated, "The image ends inside its bitmap header.");

    const std::int32_t headerWidth = readLeSigned32(image, 4);
    const std::int32_t headerHeight = readLeSigned32(image, 8);
    const int bitCount = readLe16(image, 14);
    const std::uint32_t compression = readLe32(image, 16);
    const std::uint32_t coloursUsed = readLe32(image, 32);

    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return fail(core::ErrorCode::Unsupported,
                    "The image has " + std::to_string(bitCount) + " bits per pixel, which icons do not use.");
    if (compression != 0)
        return fail(core::ErrorCode::Unsupported, "The image is compressed in a way icons do not use.");
    if (headerWidth < 0 || headerHeight < 0)
        return fail(core::ErrorCode::Corrupt, "The image's bitmap header gives a negative size.");

    const std::uint64_t paletteEntries =
        bitCount <= 8 ? (coloursUsed == 0 || coloursUsed > (1u << bitCount) ? 1u << bitCount : coloursUsed)
                      : (coloursUsed <= 256 ? coloursUsed : 0); // an optional table, skipped
    const std::uint64_t xorOffset = headerSize + paletteEntries * 4;
    const std::uint64_t width = headerWidth > 0 ? static_cast<std::uint64_t>(headerWidth)
                                                : static_cast<std::uint64_t>(directoryWidth);
    if (width < 1 || width > kMaxReadableSide)
        return fail(core::ErrorCode::Corrupt,
                    "The image claims a width of " + std::to_string(width) + " pixels.");
    const std::uint64_t xorRow = rowBytes64(width, static_cast<std::uint64_t>(bitCount));
    const auto fits = [&](std::uint64_t rows) { return xorOffset + xorRow * rows <= image.size(); };

    // The header's height normally counts colour and mask rows. Some writers store the
    // picture's own height (no mask, or a mask the size fields do not mention), some leave it 0.
    const auto stated = static_cast<std::uint64_t>(headerHeight);
    const auto dirHeight = static_cast<std::uint64_t>(directoryHeight);
    std::uint64_t height;
    if (stated == 0)
        height = dirHeight;
    else if (stated == 2 * dirHeight)
        height = dirHeight;
    else if (stated == dirHeight && fits(stated))
        height = stated;
    else if (stated % 2 == 0)
        height = stated / 2;
    else
        height = stated;

    if (height < 1 || height > kMaxReadableSide)
        return fail(core::ErrorCode::Corrupt,
                    "The image claims a height of " + std::to_string(height) + " pixels.");
    if (!fits(height))
        return fail(core::ErrorCode::Truncated, "The image ends before its pixels do.");

    IconBitmapLayout l;
    l.width = static_cast<int>(width);
    l.height = static_cast<int>(height);
    l.bitCount = bitCount;
    l.paletteOffset = headerSize;
    l.paletteEntries = static_cast<std::size_t>(paletteEntries);
    l.xorOffset = static_cast<std::size_t>(xorOffset);
    l.xorRowBytes = static_cast<std::size_t>(xorRow);
    l.andOffset = static_cast<std::size_t>(xorOffset + xorRow * height);
    l.andRowBytes = static_cast<std::size_t>(rowBytes64(width, 1));
    const std::size_t maskRowsPresent = (image.size() - l.andOffset) / l.andRowBytes;
    l.andRows = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(l.height), maskRowsPresent));
    return {l, {}};
}

core::Result<QImage> decodeIconBitmap(std::span<const std::uint8_t> image, int directoryWidth, int directoryHeight,
                                      IconBitmapExtras* extras)
{
    const auto layout = readIconBitmapLayout(image, directoryWidth, directoryHeight);
    if (!layout.ok())
        return core::Result<QImage>::failure(layout.error);
    const IconBitmapLayout& l = layout.value;

    const auto paletteColour = [&](unsigned index) -> QRgb {
        if (index >= l.paletteEntries)
            return qRgb(0, 0, 0);
        const std::size_t p = l.paletteOffset + 4 * static_cast<std::size_t>(index);
        return qRgb(image[p + 2], image[p + 1], image[p]);
    };
    const auto xorRow = [&](int fileRow) { return image.data() + l.xorOffset + fileRow * l.xorRowBytes; };

    // A 32-bit image whose alpha bytes are all 0 is an old-style one: its AND mask decides.
    bool alphaDecides = false;
    if (l.bitCount == 32)
        for (int r = 0; r < l.height && !alphaDecides; ++r)
            for (int x = 0; x < l.width && !alphaDecides; ++x)
                alphaDecides = xorRow(r)[4 * x + 3] != 0;

    QImage out(l.width, l.height, QImage::Format_ARGB32);
    if (out.isNull())
        return core::Result<QImage>::failure(core::ErrorCode::TooLarge, core::kOutOfMemory);
    if (extras && l.bitCount <= 8)
        for (std::size_t i = 0; i < l.paletteEntries && i < (std::size_t{1} << l.bitCount); ++i)
            extras->palette.push_back(paletteColour(static_cast<unsigned>(i)));
    for (int fileRow = 0; fileRow < l.height; ++fileRow) {
        const std::uint8_t* row = xorRow(fileRow);
        const std::uint8_t* mask =
            fileRow < l.andRows ? image.data() + l.andOffset + fileRow * l.andRowBytes : nullptr;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(l.height - 1 - fileRow));
        for (int x = 0; x < l.width; ++x) {
            QRgb c = 0;
            bool clear = mask && (mask[x / 8] >> (7 - x % 8) & 1);
            switch (l.bitCount) {
            case 1:
                c = paletteColour(row[x / 8] >> (7 - x % 8) & 1);
                break;
            case 4:
                c = paletteColour(row[x / 2] >> (x % 2 ? 0 : 4) & 0xF);
                break;
            case 8:
                c = paletteColour(row[x]);
                break;
            case 16: {
                const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
                c = qRgb(channel5(v >> 10 & 31), channel5(v >> 5 & 31), channel5(v & 31));
                break;
            }
            case 24:
                c = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:
                c = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], alphaDecides ? row[4 * x + 3] : 255);
                if (alphaDecides)
                    clear = qAlpha(c) == 0;
                break;
            }
            if (clear && extras && (c & 0xFFFFFFu) != 0 && !(l.bitCount == 32 && alphaDecides)) {
                if (extras->inverting.isNull()) {
                    extras->inverting = QImage(l.width, l.height, QImage::Format_ARGB32);
                    extras->inverting.fill(Qt::transparent);
                }
                extras->inverting.setPixel(x, l.height - 1 - fileRow, c | 0xFF000000u);
            }
            line[x] = clear ? qRgba(0, 0, 0, 0) : c;
        }
    }
    return {std::move(out), {}};
}

QImage withInvertingOutlined(const QImage& picture, const QImage& inverting)
{
    if (inverting.isNull() || inverting.size() != picture.size())
        return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = out.width(), h = out.height();
    const auto inverts = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && qAlpha(inverting.pixel(x, y)) != 0;
    };
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (inverts(x, y)) {
                line[x] = qRgb(0, 0, 0);
                continue;
            }
            if (qAlpha(line[x]) != 0)
                continue;
            bool beside = false;
            for (int dy = -1; dy <= 1 && !beside; ++dy)
                for (int dx = -1; dx <= 1 && !beside; ++dx)
                    beside = inverts(x + dx, y + dy);
            if (beside)
                line[x] = qRgb(255, 255, 255);
        }
    }
    return out;
}

std::uint64_t invertingPixels(const QImage& inverting)
{
    std::uint64_t n = 0;
    for (int y = 0; y < inverting.height(); ++y)
        for (int x = 0; x < inverting.width(); ++x)
            n += qAlpha(inverting.pixel(x, y)) != 0;
    return n;
}

} // namespace vrem::formats
