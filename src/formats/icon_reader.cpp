/*
 * Reads icon and cursor files in two stages: first the directory, then the images chosen from it.
 * Reading the directory keeps a problem per entry, so one bad image does not stop the others, and
 * decoding that entry later returns its problem. Between the stages a caller can find entries that
 * share bytes, pass that list to the budget check and pick the entry to show. Decoding keeps the
 * stored bytes beside the picture, and a PNG export reuses them when they already are a plain PNG.
 */
#include "formats/icon_reader.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include <QImage>

#include "formats/icon_bitmap.h"
#include "formats/little_endian.h"
#include "core/image_choice.h"
#include "core/memory_budget.h"
#include "formats/png_image.h"

namespace vrem::formats {

namespace {

// Only offset and size are passed on, being what locates the bytes. The caller below knows one
// entry and not the count, so it gives the end of the smallest directory holding an entry: 6 + 16
// = 22.
core::Result<std::span<const std::uint8_t>> entryBytes(std::span<const std::uint8_t> file, const IconEntry& e,
                                                 std::size_t directoryEnd)
{
    lean::IconEntry where;
    where.offset = e.offset;
    where.size = e.size;
    const auto bytes = lean::iconEntryBytes(file, where, directoryEnd);
    if (!bytes.ok())
        return core::Result<std::span<const std::uint8_t>>::failure(core::errorOf(bytes.problem));
    return {bytes.value, {}};
}

} // namespace

core::Result<IconDirectory> readIconDirectory(std::span<const std::uint8_t> file)
{
    using R = core::Result<IconDirectory>;
    const auto read = lean::readIconDirectory(file);
    if (!read.ok())
        return R::failure(core::errorOf(read.problem));
    IconDirectory dir;
    dir.kind = read.value.kind;
    dir.entries.reserve(read.value.entries.size());
    for (const lean::IconEntry& l : read.value.entries) {
        IconEntry e;
        e.width = l.width;
        e.height = l.height;
        e.bitDepth = l.bitDepth;
        e.png = l.png;
        e.hotspotX = l.hotspotX;
        e.hotspotY = l.hotspotY;
        e.directoryWidth = l.directoryWidth;
        e.directoryHeight = l.directoryHeight;
        e.colourCount = l.colourCount;
        e.offset = l.offset;
        e.size = l.size;
        e.directorySize = l.directorySize;
        e.description = l.description;
        // An entry with a problem is still added, which keeps indexes equal to those in the file's
        // directory.
        e.problem = core::errorOf(l.problem);
        dir.entries.push_back(std::move(e));
    }
    return {std::move(dir), {}};
}

core::Result<DecodedIcon> decodeIconImage(std::span<const std::uint8_t> file, const IconEntry& entry)
{
    using R = core::Result<DecodedIcon>;
    if (entry.problem)
        return R::failure(entry.problem);
    // The entry may come from another file; its range is checked again against these bytes.
    const auto bytes = entryBytes(file, entry, iconDirectorySize(1));
    if (!bytes.ok())
        return R::failure(bytes.error);
    // The bytes decide the decoder, not `entry.png`, since the entry may have been read from
    // another file.
    const bool png = isPng(bytes.value);
    IconBitmapExtras extras;
    const auto image = png ? decodePngImage(bytes.value)
                           : decodeIconBitmap(bytes.value, entry.directoryWidth, entry.directoryHeight, &extras);
    if (!image.ok())
        return R::failure(image.error);
    // A PNG counts as 32 bits whatever depth its entry states.
    DecodedIcon decoded{image.value, png ? 32 : entry.bitDepth, QPoint(entry.hotspotX, entry.hotspotY), {}};
    if (png && isPlainRgbaPng(bytes.value))
        decoded.png.assign(bytes.value.begin(), bytes.value.end());
    decoded.stored.assign(bytes.value.begin(), bytes.value.end());
    // Both stay empty for a PNG, as only the bitmap decoder fills `extras`.
    decoded.palette = std::move(extras.palette);
    decoded.inverting = std::move(extras.inverting);
    return {std::move(decoded), {}};
}

std::vector<std::uint8_t> pngFileOf(const DecodedIcon& image)
{
    // Inverting pixels are tested first because a PNG cannot hold them: they have to be drawn in
    // before encoding.
    if (!image.inverting.isNull())
        return encodePng(withInvertingOutlined(image.image, image.inverting));
    return image.png.empty() ? encodePng(image.image) : image.png;
}

// Gives for each entry the index of the first entry with the same offset and size. Entries at (22,
// 100), (122, 50) and (22, 100) give 0, 1, 0; the same offset with another size counts as a
// separate image.
std::vector<std::size_t> sharedImages(const IconDirectory& directory)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> first;
    std::vector<std::size_t> out;
    out.reserve(directory.entries.size());
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const IconEntry& e = directory.entries[i];
        // try_emplace leaves an existing key alone and returns it, so a repeat yields the earlier
        // index.
        out.push_back(first.try_emplace({e.offset, e.size}, i).first->second);
    }
    return out;
}

// `shared` must come from sharedImages on this same directory, as it is read at every entry's
// index.
core::Error checkDecodingBudget(const IconDirectory& directory, const std::vector<std::size_t>& shared)
{
    core::MemoryBudget budget;
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const IconEntry& e = directory.entries[i];
        // Each decoded image keeps a copy of its stored bytes (DecodedIcon::stored) and, for a
        // bitmap, a picture of the pixels its mask inverts beside its own.
        const std::uint64_t pictures = (e.png ? 1 : 2) * core::pictureBytes(e.width, e.height);
        // The spend stands last so that repeats and unreadable entries take nothing from the
        // budget. A 32 by 32 bitmap spends two pictures of that size plus its stored bytes, a PNG
        // one picture plus its bytes.
        if (shared[i] == i && !e.problem && !budget.spend(pictures + std::uint64_t{e.size}))
            return budget.exceeded();
    }
    return {};
}

int preferredIconEntry(const IconDirectory& directory, int maxSide)
{
    std::vector<core::ImageCandidate> candidates;
    // Candidates keep the order of the entries, so the index chosen among them is also an entry
    // index; it is negative when none is readable.
    candidates.reserve(directory.entries.size());
    for (const IconEntry& e : directory.entries)
        candidates.push_back({e.width, e.height, e.bitDepth, !e.problem});
    // The editor opens the most detail there is when nothing fits.
    return core::imageToShow(candidates, maxSide, core::WhenNoneFits::Largest);
}

core::Result<DecodedIcon> readIconPicture(std::span<const std::uint8_t> file)
{
    const auto dir = readIconDirectory(file);
    if (!dir.ok())
        return core::Result<DecodedIcon>::failure(dir.error);
    const int chosen = preferredIconEntry(dir.value);
    // With no readable image, the first one's problem says why.
    const IconEntry& entry = dir.value.entries[chosen < 0 ? 0 : static_cast<std::size_t>(chosen)];
    return decodeIconImage(file, entry);
}

} // namespace vrem::formats
