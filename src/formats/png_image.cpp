#include "formats/png_image.h"

#include <string>

#include <QBuffer>
#include <QByteArrayView>

#include "formats/icon_bitmap.h"
#include "formats/little_endian.h"

namespace vrem::formats {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kPngHeaderEnd = 33; // signature, IHDR length, type, 13 data bytes, CRC
constexpr std::size_t kChunkOverhead = 12; // length, type, CRC

std::uint32_t readBe32(std::span<const std::uint8_t> b, std::size_t pos)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | byteAt(b, pos + i);
    return v;
}

bool typeIs(std::span<const std::uint8_t> b, std::size_t pos, const char* type)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (byteAt(b, pos + i) != static_cast<std::uint8_t>(type[i]))
            return false;
    return true;
}

} // namespace

bool isPng(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < sizeof kPngSignature)
        return false;
    for (std::size_t i = 0; i < sizeof kPngSignature; ++i)
        if (bytes[i] != kPngSignature[i])
            return false;
    return true;
}

core::Result<PngHeader> readPngHeader(std::span<const std::uint8_t> image)
{
    if (image.size() < kPngHeaderEnd)
        return core::Result<PngHeader>::failure(core::ErrorCode::Truncated, "The PNG image ends inside its header.");
    if (readBe32(image, 8) != 13 || !typeIs(image, 12, "IHDR"))
        return core::Result<PngHeader>::failure(core::ErrorCode::Corrupt, "The PNG image has no valid header.");
    const std::uint32_t width = readBe32(image, 16), height = readBe32(image, 20);
    if (width < 1 || height < 1 || width > kMaxIconSide || height > kMaxIconSide)
        return core::Result<PngHeader>::failure(core::ErrorCode::Corrupt,
                                          "The PNG image claims a size of " + std::to_string(width) + " x " +
                                              std::to_string(height) + " pixels.");
    const int depth = image[24];
    int channels = 1; // grey and palette
    switch (image[25]) {
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    }
    return {{static_cast<int>(width), static_cast<int>(height), depth * channels}, {}};
}

core::Error checkPngChunks(std::span<const std::uint8_t> bytes)
{
    std::size_t pos = sizeof kPngSignature;
    while (pos + 8 <= bytes.size()) {
        if (typeIs(bytes, pos + 4, "IDAT") || typeIs(bytes, pos + 4, "IEND"))
            return {};
        const std::uint64_t length = readBe32(bytes, pos);
        if (length + kChunkOverhead > bytes.size() - pos)
            return {core::ErrorCode::Truncated, 0, "The PNG image ends inside one of its chunks."};
        pos += static_cast<std::size_t>(length) + kChunkOverhead;
    }
    return {core::ErrorCode::Truncated, 0, "The PNG image ends before its image data."};
}

core::Result<QImage> decodePngImage(std::span<const std::uint8_t> image)
{
    using R = core::Result<QImage>;
    const auto header = readPngHeader(image);
    if (!header.ok())
        return R::failure(header.error);
    if (const core::Error damaged = checkPngChunks(image))
        return R::failure(damaged);
    QImage picture;
    const QByteArrayView data(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    if (!picture.loadFromData(data, "PNG") || picture.width() != header.value.width ||
        picture.height() != header.value.height)
        return R::failure(core::ErrorCode::Corrupt, "The PNG image cannot be read.");
    return {picture.convertToFormat(QImage::Format_ARGB32), {}};
}

std::vector<std::uint8_t> encodePng(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace vrem::formats
