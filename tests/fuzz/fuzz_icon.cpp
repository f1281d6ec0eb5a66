// Icon and cursor files: the directory, every image, and each readable image written again by
// the editor's writers and read back unchanged.

#include "files/icon_reader.h"
#include "files/icon_set_writer.h"
#include "files/icon_writer.h"
#include "fuzz_check.h"

using namespace vrem;
using files::IconKind;

namespace {

constexpr core::Colour kClear = core::RGB(197, 197, 197);
// A directory may list thousands of entries pointing at one large image; decoding a few is
// enough to reach every decoder.
constexpr std::size_t kMaxDecoded = 16;

core::Surface readBackOnly(const files::Bytes& file, IconKind kind)
{
    const auto dir = files::readIconDirectory(file);
    FUZZ_CHECK(dir.ok());
    FUZZ_CHECK(dir.value.kind == kind);
    FUZZ_CHECK(dir.value.entries.size() == 1);
    const auto picture = files::decodeIconEntry(file, dir.value.entries[0], kClear);
    FUZZ_CHECK(picture.ok());
    return picture.value;
}

void roundTrip(const core::Surface& picture, const files::IconEntry& entry, IconKind kind)
{
    if (picture.width() > 256 || picture.height() > 256)
        return; // the writers refuse these sides, as they should

    // 24 bits keeps every colour and the transparent pixels.
    const auto at24 = files::encodeIcon(picture, kClear, 24);
    FUZZ_CHECK(at24.ok());
    FUZZ_CHECK(readBackOnly(at24.value, IconKind::Icon) == picture);

    // The set writer: a bitmap with alpha, or PNG for a side of 256, and the cursor's hotspot.
    files::IconSetImage image{picture.toImageKeyed(kClear), 32, {}};
    if (kind == IconKind::Cursor)
        image.hotspot = QPoint(entry.hotspotX, entry.hotspotY);
    const auto set = files::encodeIconSet(std::span(&image, 1), kind);
    FUZZ_CHECK(set.ok());
    FUZZ_CHECK(readBackOnly(set.value, kind) == picture);
    if (kind == IconKind::Cursor) {
        const auto dir = files::readIconDirectory(set.value);
        FUZZ_CHECK(dir.value.entries[0].hotspotX == entry.hotspotX);
        FUZZ_CHECK(dir.value.entries[0].hotspotY == entry.hotspotY);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::bytes(data, size);
    const auto dir = files::readIconDirectory(file);
    if (!dir.ok())
        return 0;
    FUZZ_CHECK(!dir.value.entries.empty());
    const int preferred = files::preferredIconEntry(dir.value);
    FUZZ_CHECK(preferred < static_cast<int>(dir.value.entries.size()));

    std::size_t decoded = 0;
    for (const files::IconEntry& entry : dir.value.entries) {
        if (decoded == kMaxDecoded)
            break;
        const auto picture = files::decodeIconEntry(file, entry, kClear);
        if (!picture.ok())
            continue;
        ++decoded;
        FUZZ_CHECK(picture.value.width() >= 1 && picture.value.height() >= 1);
        roundTrip(picture.value, entry, dir.value.kind);
    }
    return 0;
}
