/*
 * Carries icon bitmaps between the Qt-free decoder in lean and the QImage world of the callers.
 * Decoding runs the lean decoder, turns its problem into a core error or its pixels into a QImage,
 * and hands over the palette and inverting pixels if asked. Pictures that must show inverting
 * pixels without a screen to invert go back to lean pixels, are outlined there and return as a
 * QImage.
 */
#include "formats/icon_bitmap.h"

#include <algorithm>
#include <string>

#include "formats/little_endian.h"
#include "core/memory_budget.h"

namespace vrem::formats {

core::Result<IconBitmapLayout> readIconBitmapLayout(std::span<const std::uint8_t> image, int directoryWidth,
                                              int directoryHeight)
{
    auto layout = lean::readIconBitmapLayout(image, directoryWidth, directoryHeight);
    if (!layout.ok())
        return core::Result<IconBitmapLayout>::failure(core::errorOf(layout.problem));
    return {layout.value, {}};
}

QImage imageOf(const lean::Pixels& pixels)
{
    QImage out(pixels.width, pixels.height, QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    // Both sides hold one 32-bit ARGB value per pixel in this format, so whole rows copy
    // unchanged.
    for (int y = 0; y < pixels.height; ++y)
        std::copy_n(pixels.row(y), pixels.width, reinterpret_cast<QRgb*>(out.scanLine(y)));
    return out;
}

lean::Pixels pixelsOf(const QImage& image)
{
    // The conversion makes the cast to QRgb below valid for any input format, such as indexed or
    // premultiplied pictures.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    lean::Pixels out(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(argb.constScanLine(y)), argb.width(), out.row(y));
    return out;
}

core::Result<QImage> decodeIconBitmap(std::span<const std::uint8_t> image, int directoryWidth, int directoryHeight,
                                      IconBitmapExtras* extras)
{
    lean::IconBitmapExtras found;
    const auto decoded = lean::decodeIconBitmap(image, directoryWidth, directoryHeight, extras ? &found : nullptr);
    if (!decoded.ok())
        return core::Result<QImage>::failure(core::errorOf(decoded.problem));
    QImage out = imageOf(decoded.value);
    if (out.isNull())
        return core::Result<QImage>::failure(core::ErrorCode::TooLarge, core::kOutOfMemory);
    // Written only on success; `inverting` is left alone when no pixel inverts, so callers pass a
    // fresh struct.
    if (extras) {
        extras->palette.assign(found.palette.begin(), found.palette.end());
        if (!found.inverting.empty())
            extras->inverting = imageOf(found.inverting);
    }
    return {std::move(out), {}};
}

QImage withInvertingOutlined(const QImage& picture, const QImage& inverting)
{
    if (inverting.isNull() || inverting.size() != picture.size())
        return picture;
    lean::Pixels out = pixelsOf(picture);
    lean::outlineInverting(out, pixelsOf(inverting));
    return imageOf(out);
}

std::uint64_t invertingPixels(const QImage& inverting)
{
    // A null image has height 0 and so counts 0.
    std::uint64_t n = 0;
    for (int y = 0; y < inverting.height(); ++y)
        for (int x = 0; x < inverting.width(); ++x)
            n += qAlpha(inverting.pixel(x, y)) != 0;
    return n;
}

} // namespace vrem::formats
