// Icon and cursor files: the directory, every image, and each readable image written again by
// the editor's writers and read back unchanged.

#include "../support/document_pixels.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "formats/icon_writer.h"
#include "fuzz_check.h"

using namespace vrem;
using formats::IconKind;

namespace {

constexpr core::Colour kClear = core::RGB(197, 197, 197);
// A directory may list thousands of entries pointing at one large image; decoding a few is
// enough to reach every decoder.
constexpr std::size_t kMaxDecoded = 16;

core::Surface readBackOnly(const formats::Bytes& file, IconKind kind)
{
    const auto dir = formats::readIconDirectory(file);
    FUZZ_CHECK(dir.ok());
    FUZZ_CHECK(dir.value.kind == kind);
    FUZZ_CHECK(dir.value.entries.size() == 1);
    const auto picture = test::documentPixels(formats::decodeIconImage(file, dir.value.entries[0]), kClear);
    FUZZ_CHECK(picture.ok());
    return picture.value;
}

void roundTrip(const core::Surface& picture, const formats::IconEntry& entry, IconKind kind)
{
    if (picture.width() > 256 || picture.height() > 256)
        return; // the writers refuse these sides, as they should

    // 24 bits keeps every colour and the transparent pixels; partial opacity is cut at half,
    // as Save does for a file without an alpha channel.
    const core::Surface keyed = picture.keyedAtHalf(kClear);
    const auto at24 = formats::encodeIcon(keyed, kClear, 24);
    FUZZ_CHECK(at24.ok());
    FUZZ_CHECK(readBackOnly(at24.value, IconKind::Icon) == keyed);

    // The set writer: a bitmap with alpha, or PNG for a side of 256, and the cursor's hotspot.
    formats::IconSetImage image{picture.toImageKeyed(kClear), 32, {}};
    if (kind == IconKind::Cursor)
        image.hotspot = QPoint(entry.hotspotX, entry.hotspotY);
    const auto set = formats::encodeIconSet(std::span(&image, 1), kind);
    FUZZ_CHECK(set.ok());
    FUZZ_CHECK(readBackOnly(set.value, kind) == picture);
    if (kind == IconKind::Cursor) {
        const auto dir = formats::readIconDirectory(set.value);
        FUZZ_CHECK(dir.value.entries[0].hotspotX == entry.hotspotX);
        FUZZ_CHECK(dir.value.entries[0].hotspotY == entry.hotspotY);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::bytes(data, size);
    const auto dir = formats::readIconDirectory(file);
    if (!dir.ok())
        return 0;
    FUZZ_CHECK(!dir.value.entries.empty());
    const int preferred = formats::preferredIconEntry(dir.value);
    FUZZ_CHECK(preferred < static_cast<int>(dir.value.entries.size()));

    std::size_t decoded = 0;
    for (const formats::IconEntry& entry : dir.value.entries) {
        if (decoded == kMaxDecoded)
            break;
        const auto picture = test::documentPixels(formats::decodeIconImage(file, entry), kClear);
        if (!picture.ok())
            continue;
        ++decoded;
        FUZZ_CHECK(picture.value.width() >= 1 && picture.value.height() >= 1);
        roundTrip(picture.value, entry, dir.value.kind);
    }
    return 0;
}
