// vrem-cli's fast path against the library it stands in for: whatever the bytes, a thumbnail
// (of an icon, cursor, animated cursor, X cursor or Apple icon) or a PNG picture the Qt-free
// readers make must be the very one the full readers make of them.

#include "document/thumbnail.h"
#include "formats/icon_bitmap.h"
#include "formats/png_image.h"
#include "fuzz_check.h"
#include "lean/png_read.h"
#include "lean/thumbnail.h"

using namespace vrem;

namespace {

bool samePixels(const lean::Pixels& pixels, const QImage& image)
{
    return image.format() == QImage::Format_ARGB32 && formats::pixelsOf(image).argb == pixels.argb &&
           image.width() == pixels.width && image.height() == pixels.height;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::bytes(data, size);
    for (int side : {16, 256}) {
        const auto fast = lean::fileThumbnail(file, side);
        if (!fast)
            continue;
        const auto full = document::thumbnailOf(file, side);
        FUZZ_CHECK(full.ok());
        FUZZ_CHECK(samePixels(*fast, full.value));
        // The icon reader alone says yes to icons and cursors only, and to them as fileThumbnail does.
        if (const auto icon = lean::iconThumbnail(file, side))
            FUZZ_CHECK(icon->argb == fast->argb);
    }
    if (const auto picture = lean::readPngExactly(file)) {
        const auto full = formats::decodePngImage(file);
        FUZZ_CHECK(full.ok());
        FUZZ_CHECK(samePixels(*picture, full.value));
    }
    return 0;
}
