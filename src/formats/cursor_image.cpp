#include "formats/cursor_image.h"

#include <QByteArrayView>

#include "formats/icon_bitmap.h"
#include "formats/icon_reader.h"
#include "formats/png_image.h"

namespace vrem::formats {

using R = Result<CursorImage>;

namespace {

// Stands for "transparent" while decoding: above every RGB value, so no pixel colour equals it.
constexpr core::Colour kClearMark = 0x01000000;

Result<QImage> decodeBitmap(std::span<const std::uint8_t> file, std::span<const std::uint8_t> image,
                                   const IconEntry& entry)
{
    using RI = Result<QImage>;
    const auto surface = decodeIconEntry(file, entry, kClearMark);
    if (!surface.ok())
        return RI::failure(surface.error.code, surface.error.message);
    const core::Surface& s = surface.value;
    QImage out(s.width(), s.height(), QImage::Format_ARGB32);
    for (int y = 0; y < s.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < s.width(); ++x) {
            const core::Colour c = s.Point(x, y);
            line[x] = c == kClearMark ? qRgba(0, 0, 0, 0) : core::toQRgb(c);
        }
    }
    if (entry.bitDepth != 32)
        return {std::move(out), {}};

    // The surface knows only opaque and clear; a 32-bit image with any alpha byte set keeps
    // its alpha as stored (all zero means an old image whose mask decides, as decoded above).
    const auto layout = readIconBitmapLayout(image, entry.directoryWidth, entry.directoryHeight);
    if (!layout.ok() || layout.value.width != s.width() || layout.value.height != s.height())
        return {std::move(out), {}};
    const IconBitmapLayout& l = layout.value;
    const auto row = [&](int fileRow) { return image.data() + l.xorOffset + fileRow * l.xorRowBytes; };
    bool anyAlpha = false;
    for (int r = 0; r < l.height && !anyAlpha; ++r)
        for (int x = 0; x < l.width && !anyAlpha; ++x)
            anyAlpha = row(r)[4 * x + 3] != 0;
    if (!anyAlpha)
        return {std::move(out), {}};
    for (int fileRow = 0; fileRow < l.height; ++fileRow) {
        const std::uint8_t* p = row(fileRow);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(l.height - 1 - fileRow));
        for (int x = 0; x < l.width; ++x) {
            const int a = p[4 * x + 3];
            line[x] = a == 0 ? qRgba(0, 0, 0, 0) : qRgba(p[4 * x + 2], p[4 * x + 1], p[4 * x], a);
        }
    }
    return {std::move(out), {}};
}

} // namespace

R decodeCursorImage(std::span<const std::uint8_t> iconOrCursorFile, int maxSide, MemoryBudget* budget)
{
    const auto dir = readIconDirectory(iconOrCursorFile);
    if (!dir.ok())
        return R::failure(dir.error.code, dir.error.message);
    const int chosen = preferredIconEntry(dir.value, maxSide);
    if (chosen < 0) {
        // With no readable image, the first one's problem says why.
        const CodecError& why = dir.value.entries.front().problem;
        return R::failure(why.code, why.message);
    }
    const IconEntry& entry = dir.value.entries[static_cast<std::size_t>(chosen)];
    if (budget && !budget->spend(pictureBytes(entry.width, entry.height)))
        return R::failure(budget->exceeded().code, budget->exceeded().message);
    // A readable entry's range lies inside the file.
    const auto image = iconOrCursorFile.subspan(entry.offset, entry.size);
    const auto picture = entry.png ? decodePngImage(image) : decodeBitmap(iconOrCursorFile, image, entry);
    if (!picture.ok())
        return R::failure(picture.error.code, picture.error.message);

    CursorImage out;
    out.image = picture.value;
    out.hotspot = dir.value.kind == IconKind::Cursor ? QPoint(entry.hotspotX, entry.hotspotY)
                                                             : QPoint(entry.width / 2, entry.height / 2);
    return {std::move(out), {}};
}

} // namespace vrem::formats
