#include "formats/pe_icons.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <unordered_map>

#include "formats/icon_directory.h"
#include "formats/icon_reader.h"
#include "formats/little_endian.h"
#include "core/memory_budget.h"
#include "formats/ne_resources.h"
#include "formats/pe_resources.h"

namespace vrem::formats {

using core::Colour;
using core::Surface;

namespace {

using ByteSpan = std::span<const std::uint8_t>;

constexpr std::size_t kGroupHeaderSize = IconDirectoryHeader::kSize; // group and file directories alike
constexpr std::size_t kGroupEntrySize = 14; // icon and cursor groups alike: the image's number in place of an offset
constexpr std::size_t kGroupBytesField = 8;
constexpr std::size_t kGroupIdField = 12;
constexpr std::size_t kCursorHotspotSize = 4; // x, y before a cursor resource's picture
// A 1024 x 1024 image at 32 bits with its mask stays below this.
constexpr std::size_t kMaxImageBytes = 8u * 1024u * 1024u;
constexpr int kProgramIconSide = 32;

struct Image {
    ByteSpan data;                      // the picture, as an .ico or .cur holds it
    std::uint16_t hotspotX = 0, hotspotY = 0; // cursors only
};

struct GroupResources {
    IconKind kind = IconKind::Icon;
    // 16-bit files give lengths in whole alignment units, so a resource may end in padding.
    bool paddedImages = false;
    std::vector<PeResource> groups;
    std::unordered_map<std::uint16_t, Image> images; // RT_ICON or RT_CURSOR by number, usable ones only
    // The same in the languages after the first, by number and language.
    std::map<std::pair<std::uint16_t, std::uint16_t>, Image> otherLanguages;
};

core::Result<std::vector<PeResource>> readResources(ByteSpan file, std::uint16_t type)
{
    return isNeFile(file) ? readNeResources(file, type) : readPeResources(file, type);
}

// The groups of one kind with the images they may list; no groups is no error here.
core::Result<GroupResources> readGroupResources(ByteSpan file, IconKind kind)
{
    using R = core::Result<GroupResources>;
    const bool cursor = kind == IconKind::Cursor;
    auto groups = readResources(file, cursor ? kResourceGroupCursor : kResourceGroupIcon);
    if (!groups.ok())
        return R::failure(groups.error);
    GroupResources out;
    out.kind = kind;
    out.paddedImages = isNeFile(file);
    if (groups.value.empty())
        return {std::move(out), {}};
    const auto images = readResources(file, cursor ? kResourceCursor : kResourceIcon);
    if (!images.ok())
        return R::failure(images.error);

    out.groups = std::move(groups.value);
    const auto imageOf = [&](const PeResource& r) -> std::optional<Image> {
        if (r.named || r.problem || r.data.size() > kMaxImageBytes)
            return std::nullopt;
        if (!cursor)
            return Image{r.data};
        // A cursor's resource starts with its hotspot; the picture follows.
        if (r.data.size() > kCursorHotspotSize)
            return Image{r.data.subspan(kCursorHotspotSize), readLe16(r.data, 0), readLe16(r.data, 2)};
        return std::nullopt;
    };
    for (const PeResource& r : images.value) {
        if (const auto image = imageOf(r))
            out.images.emplace(r.id, *image); // keeps the first of a number listed twice
        for (const PeResource& other : r.otherLanguages)
            if (const auto image = imageOf(other))
                out.otherLanguages.emplace(std::make_pair(other.id, other.language), *image);
    }
    return {std::move(out), {}};
}

// The group as an .ico or .cur file; empty when the group is unreadable or none of its images
// exist. Each image is stored once, however often the group lists it; the file's size is
// counted against the budget before it is made.
core::Result<std::vector<std::uint8_t>> rebuildGroup(const PeResource& group, const GroupResources& resources,
                                               core::MemoryBudget& budget)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    const ByteSpan g = group.data;
    const bool cursor = resources.kind == IconKind::Cursor;
    if (group.problem || g.size() < kGroupHeaderSize || readLe16(g, IconDirectoryHeader::kReservedField) != 0 ||
        readLe16(g, IconDirectoryHeader::kTypeField) != static_cast<int>(resources.kind))
        return {};
    // A count larger than the resource is read as far as the resource goes.
    const std::size_t listed = std::min<std::size_t>(readLe16(g, IconDirectoryHeader::kCountField),
                                                     (g.size() - kGroupHeaderSize) / kGroupEntrySize);

    struct Listed {
        ByteSpan entry;
        Image image;
        std::size_t offset = 0; // in the rebuilt file
    };
    std::vector<Listed> images;
    for (std::size_t i = 0; i < listed; ++i) {
        const ByteSpan entry = g.subspan(kGroupHeaderSize + kGroupEntrySize * i, kGroupEntrySize);
        // The image in the group's own language when there is one, else in the first.
        const std::uint16_t id = readLe16(entry, kGroupIdField);
        const auto own = resources.otherLanguages.find({id, group.language});
        const auto found = resources.images.find(id);
        if (own == resources.otherLanguages.end() && found == resources.images.end())
            continue;
        Image image = own != resources.otherLanguages.end() ? own->second : found->second;
        // Padding is no part of the picture (strict readers check the size); there the
        // group's byte count, which a cursor's counts with its hotspot, is the exact size.
        const std::uint64_t counted = readLe32(entry, kGroupBytesField);
        const std::uint64_t exact = cursor && counted >= kCursorHotspotSize ? counted - kCursorHotspotSize : counted;
        if (resources.paddedImages && exact > 0 && exact < image.data.size())
            image.data = image.data.first(static_cast<std::size_t>(exact));
        images.push_back({entry, image});
    }
    if (images.empty())
        return {};

    std::map<std::pair<const std::uint8_t*, std::size_t>, std::size_t> stored; // image bytes -> offset
    std::vector<ByteSpan> distinct;
    std::size_t offset = iconDirectorySize(images.size());
    for (Listed& listed : images) {
        const auto [at, added] = stored.try_emplace({listed.image.data.data(), listed.image.data.size()}, offset);
        listed.offset = at->second;
        if (added) {
            distinct.push_back(listed.image.data);
            offset += listed.image.data.size();
        }
    }
    if (offset > 0xFFFFFFFFu || !budget.spend(offset))
        return R::failure(budget.exceeded());

    std::vector<std::uint8_t> file;
    file.reserve(offset);
    appendIconDirectoryHeader(file, resources.kind, images.size());
    for (const Listed& listed : images) {
        if (cursor) {
            // A cursor group gives 16-bit sides, the height doubled as in the bitmap
            // (colour and mask); the file keeps one byte each, 0 for 256, no colour count
            // (as the editor writes cursors) and the hotspot where an icon keeps planes and depth.
            const std::uint16_t width = readLe16(listed.entry, 0), height = readLe16(listed.entry, 2);
            file.push_back(static_cast<std::uint8_t>(width));
            file.push_back(static_cast<std::uint8_t>(height > 1 ? height / 2 : height));
            file.push_back(0);
            file.push_back(0);
            appendLe16(file, listed.image.hotspotX);
            appendLe16(file, listed.image.hotspotY);
        } else {
            file.insert(file.end(), listed.entry.begin(), listed.entry.begin() + 3); // width, height, colours
            file.push_back(0);
            appendLe16(file, readLe16(listed.entry, 4)); // planes
            appendLe16(file, readLe16(listed.entry, 6)); // bits per pixel
        }
        // The group's own byte count is often stale; the resource's size is the truth.
        appendLe32(file, static_cast<std::uint32_t>(listed.image.data.size()));
        appendLe32(file, static_cast<std::uint32_t>(listed.offset));
    }
    for (const ByteSpan image : distinct)
        file.insert(file.end(), image.begin(), image.end());
    return {std::move(file), {}};
}

const char* resourceTypeName(std::uint16_t id)
{
    switch (id) {
    case 1: return "cursor image";
    case 2: return "bitmap";
    case 3: return "icon image";
    case 4: return "menu";
    case 5: return "dialog";
    case 6: return "string table";
    case 7: return "font folder";
    case 8: return "font";
    case 9: return "accelerators";
    case 10: return "raw data";
    case 11: return "message table";
    case 12: return "cursor group";
    case 14: return "icon group";
    case 16: return "version";
    case 17: return "dialog include";
    case 19: return "plug and play";
    case 20: return "VxD";
    case 21: return "animated cursor";
    case 22: return "animated icon";
    case 23: return "HTML";
    case 24: return "manifest";
    default: return nullptr;
    }
}

// "The file holds no icon or cursor; its resources: version, manifest." A user who expected
// icons learns what the file does hold.
std::string noGroupsMessage(ByteSpan file)
{
    const auto types = isNeFile(file) ? readNeResourceTypes(file) : readPeResourceTypes(file);
    if (!types.ok() || types.value.empty())
        return "The file holds no icon or cursor, nor any other resource.";
    std::string list;
    for (const ResourceType& t : types.value) {
        if (!list.empty())
            list += ", ";
        if (!t.name.empty())
            list += '"' + t.name + '"';
        else if (const char* name = resourceTypeName(t.id))
            list += name;
        else
            list += "type " + std::to_string(t.id);
    }
    return "The file holds no icon or cursor; its resources: " + list + ".";
}

constexpr const char* kNoReadableImage = "None of the file's icon or cursor groups has a readable image.";
constexpr const char* kNoReadableIcon = "None of the file's icon groups has a readable image.";

// 32 x 32 at the deepest colour; else the closest size, the larger of two equally close ones
// (shrinking keeps more of the picture than enlarging), then the deepest.
int programIconEntry(const IconDirectory& directory)
{
    auto distance = [](const IconEntry& e) {
        return std::abs(e.width - kProgramIconSide) + std::abs(e.height - kProgramIconSide);
    };
    auto better = [&](const IconEntry& a, const IconEntry& b) {
        if (distance(a) != distance(b))
            return distance(a) < distance(b);
        if (a.width * a.height != b.width * b.height)
            return a.width * a.height > b.width * b.height;
        return a.bitDepth > b.bitDepth;
    };
    int best = -1;
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const IconEntry& e = directory.entries[i];
        if (!e.problem && (best < 0 || better(e, directory.entries[static_cast<std::size_t>(best)])))
            best = static_cast<int>(i);
    }
    return best;
}

// The group's chosen picture at 32 x 32; an image that fails to decode gives way to the next
// best, and so do the entries stored in the same bytes.
core::Result<Surface> groupPicture(ByteSpan ico, Colour transparent, core::MemoryBudget& budget)
{
    auto directory = readIconDirectory(ico);
    if (!directory.ok())
        return core::Result<Surface>::failure(directory.error);
    const auto shared = sharedImages(directory.value);
    core::Error firstProblem = directory.value.entries.front().problem;
    for (int chosen; (chosen = programIconEntry(directory.value)) >= 0;) {
        IconEntry& entry = directory.value.entries[static_cast<std::size_t>(chosen)];
        if (!budget.spend(core::pictureBytes(entry.width, entry.height)))
            return core::Result<Surface>::failure(budget.exceeded());
        const auto decoded = decodeIconImage(ico, entry);
        if (decoded.ok()) {
            Surface picture = Surface::fromImageKeyed(decoded.value.image, transparent);
            if (picture.width() != kProgramIconSide || picture.height() != kProgramIconSide)
                picture = scaleIconPicture(picture, kProgramIconSide, kProgramIconSide, transparent);
            return {std::move(picture), {}};
        }
        for (std::size_t i = 0; i < shared.size(); ++i)
            if (shared[i] == shared[static_cast<std::size_t>(chosen)])
                directory.value.entries[i].problem = decoded.error;
        if (!firstProblem)
            firstProblem = decoded.error;
    }
    return core::Result<Surface>::failure(firstProblem);
}

} // namespace

core::Result<std::vector<IconGroup>> readProgramIconGroups(std::span<const std::uint8_t> file)
{
    using R = core::Result<std::vector<IconGroup>>;
    std::vector<IconGroup> groups;
    std::size_t listed = 0;
    core::MemoryBudget budget;
    for (const IconKind kind : {IconKind::Icon, IconKind::Cursor}) {
        const auto resources = readGroupResources(file, kind);
        // Damaged cursors do not cost a file its icons.
        if (!resources.ok() && kind == IconKind::Cursor && !groups.empty())
            break;
        if (!resources.ok())
            return R::failure(resources.error);
        listed += resources.value.groups.size();
        for (const PeResource& group : resources.value.groups) {
            auto rebuilt = rebuildGroup(group, resources.value, budget);
            if (!rebuilt.ok())
                return R::failure(rebuilt.error);
            if (!rebuilt.value.empty())
                groups.push_back({kind, group.name, std::move(rebuilt.value)});
            // The group in each further language, named NAME@LANGUAGE.
            for (const PeResource& other : group.otherLanguages) {
                auto again = rebuildGroup(other, resources.value, budget);
                if (!again.ok())
                    return R::failure(again.error);
                if (!again.value.empty())
                    groups.push_back({kind, group.name + '@' + std::to_string(other.language), std::move(again.value)});
            }
        }
    }
    if (listed == 0)
        return R::failure(core::ErrorCode::NoImages, noGroupsMessage(file));
    if (groups.empty())
        return R::failure(core::ErrorCode::Corrupt, kNoReadableImage);
    return {std::move(groups), {}};
}

core::Result<Surface> extractProgramIcon(std::span<const std::uint8_t> file, Colour transparent)
{
    using R = core::Result<Surface>;
    const auto resources = readGroupResources(file, IconKind::Icon);
    if (!resources.ok())
        return R::failure(resources.error);
    if (resources.value.groups.empty())
        return R::failure(core::ErrorCode::NoImages, "The file holds no icons.");
    core::Error firstProblem;
    core::MemoryBudget budget;
    for (const PeResource& group : resources.value.groups) {
        const auto ico = rebuildGroup(group, resources.value, budget);
        if (!ico.ok())
            return R::failure(ico.error);
        if (ico.value.empty())
            continue;
        auto picture = groupPicture(ico.value, transparent, budget);
        if (picture.ok() || picture.error.code == core::ErrorCode::TooLarge)
            return picture;
        if (!firstProblem)
            firstProblem = picture.error;
    }
    if (firstProblem)
        return R::failure(firstProblem);
    return R::failure(core::ErrorCode::Corrupt, kNoReadableIcon);
}

Surface scaleIconPicture(const Surface& picture, int width, int height, Colour transparent)
{
    if (width < 1 || height < 1)
        return {};
    const int sw = picture.width(), sh = picture.height();
    Surface out(width, height, transparent);
    if (sw < 1 || sh < 1)
        return out;
    // In units where a source pixel spans `width` (`height`) and a target pixel spans sw (sh),
    // both grids are whole numbers, so the covered areas are exact.
    auto overlap = [](long a0, long a1, long b0, long b1) { return std::max(0L, std::min(a1, b1) - std::max(a0, b0)); };
    for (int dy = 0; dy < height; ++dy) {
        const long y0 = static_cast<long>(dy) * sh, y1 = y0 + sh;
        for (int dx = 0; dx < width; ++dx) {
            const long x0 = static_cast<long>(dx) * sw, x1 = x0 + sw;
            long long total = 0, clear = 0, red = 0, green = 0, blue = 0;
            for (long sy = y0 / height; sy * height < y1 && sy < sh; ++sy) {
                const long wy = overlap(sy * height, (sy + 1) * height, y0, y1);
                for (long sx = x0 / width; sx * width < x1 && sx < sw; ++sx) {
                    const long long w = static_cast<long long>(wy) * overlap(sx * width, (sx + 1) * width, x0, x1);
                    const Colour c = picture.pixel(static_cast<int>(sx), static_cast<int>(sy));
                    total += w;
                    if (c == transparent) {
                        clear += w;
                    } else {
                        red += w * core::redOf(c);
                        green += w * core::greenOf(c);
                        blue += w * core::blueOf(c);
                    }
                }
            }
            const long long opaque = total - clear;
            if (2 * clear > total || opaque == 0)
                continue;
            out.setPixel(dx, dy,
                core::RGB(static_cast<int>((red + opaque / 2) / opaque),
                    static_cast<int>((green + opaque / 2) / opaque), static_cast<int>((blue + opaque / 2) / opaque)));
        }
    }
    return out;
}

} // namespace vrem::formats
