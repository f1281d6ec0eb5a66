#include "document/thumbnail.h"

#include <algorithm>
#include <vector>

#include "core/image_choice.h"
#include "document/icns_file.h"
#include "formats/file_kind.h"
#include "formats/icon_bitmap.h"
#include "document/icon_doctor.h"
#include "formats/icon_reader.h"
#include "formats/png_image.h"
#include "formats/xcursor.h"
#include "lean/thumbnail.h"
#include "lean/xcursor_core.h"

namespace vrem::document {

namespace {

using R = core::Result<QImage>;

// The image of an icon or cursor file to show at `size`, trying the next best when the
// chosen image turns out unreadable.
R iconImage(std::span<const std::uint8_t> file, int size)
{
    const auto directory = formats::readIconDirectory(file);
    if (!directory.ok())
        return R::failure(reasonOf(directory.error));
    std::vector<core::ImageCandidate> candidates;
    for (const formats::IconEntry& e : directory.value.entries)
        candidates.push_back({e.width, e.height, e.bitDepth, !e.problem});
    // A few tries: a directory may list thousands of entries that all fail the same way, and a
    // file manager waits on the answer.
    constexpr int kTries = 8;
    for (int tried = 0; tried < kTries; ++tried) {
        const int chosen = core::imageToShow(candidates, size);
        if (chosen < 0)
            break;
        auto decoded = formats::decodeIconImage(file, directory.value.entries[static_cast<std::size_t>(chosen)]);
        if (decoded.ok()) // a thumbnail cannot invert the screen
            return {formats::withInvertingOutlined(decoded.value.image, decoded.value.inverting), {}};
        candidates[static_cast<std::size_t>(chosen)].usable = false;
    }
    return R::failure(core::ErrorCode::Corrupt, "no image of the file can be read");
}

R pictureOf(std::span<const std::uint8_t> bytes, int size)
{
    switch (formats::sniffFileKind(bytes)) {
    case formats::FileKind::Icon:
    case formats::FileKind::Cursor:
        return iconImage(bytes, size);
    case formats::FileKind::AnimatedCursor: {
        // The frame the first step shows, at the size that suits the thumbnail; the other
        // frames are not decoded.
        const auto frame = firstShownFrame(bytes);
        if (frame.empty())
            return R::failure(core::ErrorCode::NoImages, "the animated cursor holds no frames");
        const auto kind = formats::sniffFileKind(frame);
        if (kind != formats::FileKind::Icon && kind != formats::FileKind::Cursor)
            return R::failure(core::ErrorCode::Unsupported, "the animated cursor's first frame is no cursor");
        return iconImage(frame, size);
    }
    case formats::FileKind::Xcursor: {
        // The first image of each size is a still; only the one shown is decoded.
        const auto listed = formats::listXcursorImages(bytes);
        if (!listed.ok())
            return R::failure(reasonOf(listed.error));
        const int chosen = lean::xcursorImageToShow(listed.value, size);
        if (chosen < 0)
            return R::failure(core::ErrorCode::NoImages, "the X cursor holds no image");
        auto frame = formats::readXcursorImage(bytes, listed.value[static_cast<std::size_t>(chosen)]);
        if (!frame.ok())
            return R::failure(reasonOf(frame.error));
        return {std::move(frame.value.image), {}};
    }
    case formats::FileKind::Icns:
        return icnsImageToShow(bytes, size);
    default:
        return R::failure(core::ErrorCode::NotAnIcon, "not an icon, cursor, animated cursor, Apple icon or X cursor");
    }
}

// The same fitting as vrem-cli's fast path, which makes these thumbnails without Qt.
QImage fitted(const QImage& image, int size)
{
    try {
        return formats::imageOf(lean::fittedThumbnail(formats::pixelsOf(image), size));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace

R thumbnailOf(std::span<const std::uint8_t> file, int size)
{
    auto picture = pictureOf(file, size);
    if (!picture.ok())
        return picture;
    QImage thumbnail = fitted(picture.value, size);
    if (thumbnail.isNull())
        return R::failure(core::ErrorCode::TooLarge, "there is not enough memory to make the thumbnail");
    return {std::move(thumbnail), {}};
}

core::Result<Bytes> thumbnailPngOf(std::span<const std::uint8_t> file, int size)
{
    const auto thumbnail = thumbnailOf(file, size);
    if (!thumbnail.ok())
        return core::Result<Bytes>::failure(thumbnail.error);
    Bytes png = formats::encodePng(thumbnail.value);
    // An empty result is how the encoder's failure shows here; it is reported as a lack of memory.
    if (png.empty())
        return core::Result<Bytes>::failure(core::ErrorCode::TooLarge,
                                            "there is not enough memory to encode the PNG image");
    return {std::move(png), {}};
}

} // namespace vrem::document
