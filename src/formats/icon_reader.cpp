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

using Header = IconDirectoryHeader;
using Entry = IconDirectoryEntry;

// The entry's bytes, or why they cannot be had.
core::Result<std::span<const std::uint8_t>> entryBytes(std::span<const std::uint8_t> file, const IconEntry& e,
                                                 std::size_t directoryEnd)
{
    using R = core::Result<std::span<const std::uint8_t>>;
    if (e.size == 0)
        return R::failure(core::ErrorCode::Corrupt, "An image in the file has no data.");
    if (static_cast<std::uint64_t>(e.offset) + e.size > file.size())
        return R::failure(core::ErrorCode::Truncated, "The file ends before the data of one of its images.");
    if (e.offset < directoryEnd)
        return R::failure(core::ErrorCode::Corrupt, "An image's data overlaps the file's list of images.");
    return {file.subspan(e.offset, e.size), {}};
}

// The entry's length, or the length its bitmap needs when the directory understates it and
// the file holds the rest: header, colours and every mask row, up to the file's end.
std::uint32_t wholeBitmapLength(std::span<const std::uint8_t> file, const IconEntry& e, std::size_t directoryEnd)
{
    if (e.size == 0 || e.offset < directoryEnd || e.offset >= file.size() ||
        static_cast<std::uint64_t>(e.offset) + e.size > file.size())
        return e.size;
    const auto rest = file.subspan(e.offset);
    if (isPng(rest))
        return e.size;
    const auto stated = readIconBitmapLayout(rest.first(e.size), e.directoryWidth, e.directoryHeight);
    if (stated.ok() || stated.error.code != core::ErrorCode::Truncated)
        return e.size;
    const auto whole = readIconBitmapLayout(rest, e.directoryWidth, e.directoryHeight);
    if (!whole.ok())
        return e.size;
    const IconBitmapLayout& l = whole.value;
    const std::uint64_t needed = l.andOffset + std::uint64_t{l.andRowBytes} * static_cast<std::uint64_t>(l.andRows);
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(needed, e.size, rest.size()));
}

} // namespace

core::Result<IconDirectory> readIconDirectory(std::span<const std::uint8_t> file)
{
    using R = core::Result<IconDirectory>;
    const std::uint16_t type = readLe16(file, Header::kTypeField);
    if (file.size() < Header::kSize || readLe16(file, Header::kReservedField) != 0 ||
        (type != static_cast<int>(IconKind::Icon) && type != static_cast<int>(IconKind::Cursor)))
        return R::failure(core::ErrorCode::NotAnIcon, "The file is not an icon or a cursor.");
    const std::size_t count = readLe16(file, Header::kCountField);
    if (count == 0)
        return R::failure(core::ErrorCode::NoImages, "The file holds no images.");
    const std::size_t directoryEnd = iconDirectorySize(count);
    if (file.size() < directoryEnd)
        return R::failure(core::ErrorCode::Truncated, "The file ends inside its list of images.");

    IconDirectory dir;
    dir.kind = static_cast<IconKind>(type);
    dir.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry = file.subspan(iconDirectorySize(i), Entry::kSize);
        IconEntry e;
        e.directoryWidth = e.width = entry[Entry::kWidthField] ? entry[Entry::kWidthField] : 256;
        e.directoryHeight = e.height = entry[Entry::kHeightField] ? entry[Entry::kHeightField] : 256;
        e.colourCount = entry[Entry::kColourCountField];
        if (dir.kind == IconKind::Cursor) {
            e.hotspotX = readLe16(entry, Entry::kPlanesField);
            e.hotspotY = readLe16(entry, Entry::kBitCountField);
        } else {
            e.bitDepth = readLe16(entry, Entry::kBitCountField);
        }
        std::copy(entry.begin(), entry.begin() + Entry::kDescriptionSize, e.description.begin());
        e.directorySize = e.size = readLe32(entry, Entry::kBytesField);
        e.offset = readLe32(entry, Entry::kOffsetField);
        e.size = wholeBitmapLength(file, e, directoryEnd);

        const auto bytes = entryBytes(file, e, directoryEnd);
        if (!bytes.ok()) {
            e.problem = bytes.error;
        } else if (isPng(bytes.value)) {
            e.png = true;
            const auto header = readPngHeader(bytes.value);
            if (header.ok()) {
                e.width = header.value.width;
                e.height = header.value.height;
                e.bitDepth = header.value.bitDepth;
                e.problem = checkPngChunks(bytes.value);
            } else {
                e.problem = header.error;
            }
        } else {
            const auto layout = readIconBitmapLayout(bytes.value, e.directoryWidth, e.directoryHeight);
            if (layout.ok()) {
                e.width = layout.value.width;
                e.height = layout.value.height;
                e.bitDepth = layout.value.bitCount;
            } else {
                e.problem = layout.error;
            }
        }
        dir.entries.push_back(e);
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
    const bool png = isPng(bytes.value);
    IconBitmapExtras extras;
    const auto image = png ? decodePngImage(bytes.value)
                           : decodeIconBitmap(bytes.value, entry.directoryWidth, entry.directoryHeight, &extras);
    if (!image.ok())
        return R::failure(image.error);
    DecodedIcon decoded{image.value, png ? 32 : entry.bitDepth, QPoint(entry.hotspotX, entry.hotspotY), {}};
    if (png && isPlainRgbaPng(bytes.value))
        decoded.png.assign(bytes.value.begin(), bytes.value.end());
    decoded.stored.assign(bytes.value.begin(), bytes.value.end());
    decoded.palette = std::move(extras.palette);
    decoded.inverting = std::move(extras.inverting);
    return {std::move(decoded), {}};
}

std::vector<std::uint8_t> pngFileOf(const DecodedIcon& image)
{
    if (!image.inverting.isNull())
        return encodePng(withInvertingOutlined(image.image, image.inverting));
    return image.png.empty() ? encodePng(image.image) : image.png;
}

std::vector<std::size_t> sharedImages(const IconDirectory& directory)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> first;
    std::vector<std::size_t> out;
    out.reserve(directory.entries.size());
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const IconEntry& e = directory.entries[i];
        out.push_back(first.try_emplace({e.offset, e.size}, i).first->second);
    }
    return out;
}

core::Error checkDecodingBudget(const IconDirectory& directory, const std::vector<std::size_t>& shared)
{
    core::MemoryBudget budget;
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const IconEntry& e = directory.entries[i];
        // Each decoded image keeps a copy of its stored bytes (DecodedIcon::stored) and, for a
        // bitmap, a picture of the pixels its mask inverts beside its own.
        const std::uint64_t pictures = (e.png ? 1 : 2) * core::pictureBytes(e.width, e.height);
        if (shared[i] == i && !e.problem && !budget.spend(pictures + std::uint64_t{e.size}))
            return budget.exceeded();
    }
    return {};
}

int preferredIconEntry(const IconDirectory& directory, int maxSide)
{
    std::vector<core::ImageCandidate> candidates;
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
