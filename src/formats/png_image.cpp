/*
 * Bridges Qt images and the PNG code in lean, turning that code's problems into core errors.
 * Decoding runs header check, chunk check and then Qt's reader, in that order, each step returning
 * early on failure. Encoding brings any QImage to 32-bit ARGB and hands its rows to lean.
 */
#include "formats/png_image.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <memory>
#include <string>

#include <QBuffer>
#include <QImageReader>

#include "formats/icon_bitmap.h"
#include "formats/little_endian.h"
#include "lean/png_write.h"

namespace vrem::formats {

bool isPng(std::span<const std::uint8_t> bytes)
{
    return lean::isPng(bytes);
}

core::Result<PngHeader> readPngHeader(std::span<const std::uint8_t> image)
{
    auto header = lean::readPngHeader(image);
    if (!header.ok())
        return core::Result<PngHeader>::failure(core::errorOf(header.problem));
    return {header.value, {}};
}

bool isPlainRgbaPng(std::span<const std::uint8_t> image)
{
    return lean::isPlainRgbaPng(image);
}

core::Error checkPngChunks(std::span<const std::uint8_t> bytes)
{
    return core::errorOf(lean::checkPngChunks(bytes));
}

core::Result<QImage> decodePngImage(std::span<const std::uint8_t> image)
{
    using R = core::Result<QImage>;
    const auto header = readPngHeader(image);
    if (!header.ok())
        return R::failure(header.error);
    // Has to come before the reader is created: a chunk length larger than the data must be
    // refused before Qt allocates for it.
    if (const core::Error damaged = checkPngChunks(image))
        return R::failure(damaged);
    // Wraps the caller's bytes without copying them, so `image` must stay alive until read() is
    // done; the decoded picture owns its own pixels.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(image.data()),
                                              static_cast<qsizetype>(image.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Told that it is PNG and not to look further, Qt reads it itself; asked to find out, it
    // first loads every image plugin and their libraries.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    // The size is compared too, so a caller that planned with readPngHeader gets exactly those
    // dimensions.
    if (picture.isNull() || picture.width() != header.value.width || picture.height() != header.value.height)
        return R::failure(core::ErrorCode::Corrupt, "The PNG image cannot be read.");
    return {picture.convertToFormat(QImage::Format_ARGB32), {}};
}

std::vector<std::uint8_t> encodePng(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return {};
    // The stride goes along in bytes, since a QImage row is addressed by bytesPerLine rather than
    // by its width.
    return lean::encodePng(reinterpret_cast<const std::uint32_t*>(argb.constBits()), argb.width(), argb.height(),
                           static_cast<std::size_t>(argb.bytesPerLine()));
}

} // namespace vrem::formats
