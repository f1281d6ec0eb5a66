#include "formats/pe_icon_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "formats/icon_reader.h"
#include "formats/little_endian.h"
#include "formats/pe_headers.h"
#include "formats/pe_icons.h"
#include "formats/pe_resource_tree.h"
#include "formats/pe_resources.h"

namespace vrem::formats {

namespace {

using ByteSpan = std::span<const std::uint8_t>;
using Bytes = std::vector<std::uint8_t>;

// Data directory entries.
constexpr std::size_t kResourceDirectory = 2;
constexpr std::size_t kSecurityDirectory = 4; // a file offset, not an address
constexpr std::size_t kDebugDirectory = 6;
constexpr std::size_t kDebugEntrySize = 28;
constexpr std::size_t kDebugRawDataField = 24;
// Optional header fields, the same for both widths.
constexpr std::size_t kInitializedDataField = 8;
constexpr std::size_t kSizeOfImageField = 56;
constexpr std::size_t kChecksumField = 64;
constexpr std::uint32_t kInitializedData = 0x00000040; // IMAGE_SCN_CNT_INITIALIZED_DATA
constexpr std::uint32_t kMemoryRead = 0x40000000;      // IMAGE_SCN_MEM_READ
constexpr std::size_t kGroupHeaderSize = 6;
constexpr std::size_t kGroupEntrySize = 14; // GRPICONDIRENTRY: the icon's entry with an id for its offset
constexpr std::size_t kSignatureAlignment = 8;

template <class T> core::Result<T> fail(core::ErrorCode code, std::string text)
{
    return core::Result<T>::failure(code, std::move(text));
}

void storeLe32(std::span<std::uint8_t> b, std::size_t pos, std::uint32_t v)
{
    storeLe16(b, pos, v & 0xFFFF);
    storeLe16(b, pos + 2, v >> 16);
}

std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

std::vector<std::uint16_t> iconIdsOf(ByteSpan group)
{
    std::vector<std::uint16_t> ids;
    const std::size_t count = readLe16(group, 4);
    for (std::size_t i = 0; i < count && kGroupHeaderSize + kGroupEntrySize * (i + 1) <= group.size(); ++i)
        ids.push_back(readLe16(group, kGroupHeaderSize + kGroupEntrySize * i + 12));
    return ids;
}

bool sameName(const ResourceName& name, const std::string& wanted)
{
    const bool number = !wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (number)
        return !name.named && wanted.size() <= 5 && (name.id & 0xFFFF) == std::stoul(wanted);
    if (!name.named)
        return false;
    // Resource compilers store names in capitals; Windows finds them without regard to case.
    const std::string have = name.display();
    return std::equal(have.begin(), have.end(), wanted.begin(), wanted.end(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

// Where a numbered entry goes: after the named ones and the smaller numbers.
template <class T> void insertNumbered(std::vector<T>& items, T item)
{
    auto at = std::find_if(items.begin(), items.end(), [&](const T& i) {
        return !i.name.named && i.name.id > item.name.id;
    });
    items.insert(at, std::move(item));
}

struct IconImages {
    Bytes description; // per image, the 8 bytes from width to bit count
    std::vector<ByteSpan> images;
};

core::Result<IconImages> readIconImages(ByteSpan icon)
{
    using R = IconImages;
    const auto directory = readIconDirectory(icon);
    if (!directory.ok())
        return fail<R>(core::ErrorCode::NotAnIcon, "The icon cannot be read: " + directory.error.text);
    if (directory.value.kind != IconKind::Icon)
        return fail<R>(core::ErrorCode::NotAnIcon, "The file is a cursor, not an icon.");
    IconImages out;
    for (std::size_t i = 0; i < directory.value.entries.size(); ++i) {
        const IconEntry& e = directory.value.entries[i];
        if (e.problem || e.size == 0 || std::uint64_t{e.offset} + e.size > icon.size())
            return fail<R>(core::ErrorCode::NotAnIcon,
                           "Image " + std::to_string(i + 1) + " of the icon cannot be read" +
                               (e.problem ? ": " + e.problem.text : std::string(".")));
        out.description.insert(out.description.end(), e.description.begin(), e.description.end());
        out.images.push_back(icon.subspan(e.offset, e.size));
    }
    return {std::move(out), {}};
}

// A program without an icon gets an empty group 1 for the new icon to fill. Its language is
// the one every other resource uses when they all agree (a program made for one language
// keeps to it), and neutral otherwise, which Windows finds whatever the user's language.
void addGroup(ResourceTree& tree)
{
    std::set<std::uint32_t> languages;
    bool namedLanguage = false;
    for (const ResourceTypeEntry& t : tree.types)
        for (const ResourceEntry& e : t.entries)
            for (const ResourceLeaf& l : e.languages) {
                namedLanguage = namedLanguage || l.language.named;
                languages.insert(l.language.id);
            }
    ResourceLeaf leaf;
    if (languages.size() == 1 && !namedLanguage)
        leaf.language.id = *languages.begin();
    ResourceEntry group;
    group.name.id = 1;
    ResourceTypeEntry type;
    type.name.id = kResourceGroupIcon;
    // The directories' own fields as the program's others have them (a resource compiler
    // writes the same in all).
    if (!tree.types.empty()) {
        type.fields = tree.types.front().fields;
        if (!tree.types.front().entries.empty())
            group.fields = tree.types.front().entries.front().fields;
    }
    group.languages.push_back(std::move(leaf));
    // A group type without entries takes the new one; no second type of the same number.
    auto empty = std::find_if(tree.types.begin(), tree.types.end(), [](const ResourceTypeEntry& t) {
        return !t.name.named && t.name.id == kResourceGroupIcon;
    });
    if (empty != tree.types.end()) {
        empty->entries.push_back(std::move(group));
        return;
    }
    type.entries.push_back(std::move(group));
    insertNumbered(tree.types, std::move(type));
}

// Replaces the group in the tree (adding one when there is none); the name of the group replaced.
core::Result<std::string> replaceGroup(ResourceTree& tree, const IconImages& icon, const std::string& wanted)
{
    using R = std::string;
    auto groups = std::find_if(tree.types.begin(), tree.types.end(), [](const ResourceTypeEntry& t) {
        return !t.name.named && t.name.id == kResourceGroupIcon;
    });
    if (groups == tree.types.end() || groups->entries.empty()) {
        if (!wanted.empty())
            return fail<R>(core::ErrorCode::BadArgument,
                           "The program has no icon group \"" + wanted + "\"; it has no icon groups at all.");
        addGroup(tree);
        groups = std::find_if(tree.types.begin(), tree.types.end(), [](const ResourceTypeEntry& t) {
            return !t.name.named && t.name.id == kResourceGroupIcon;
        });
    }
    auto target = groups->entries.begin();
    if (!wanted.empty()) {
        target = std::find_if(groups->entries.begin(), groups->entries.end(),
                              [&](const ResourceEntry& e) { return sameName(e.name, wanted); });
        if (target == groups->entries.end()) {
            std::string names;
            for (const ResourceEntry& e : groups->entries)
                names += (names.empty() ? "" : ", ") + e.name.display();
            return fail<R>(core::ErrorCode::BadArgument,
                           "The program has no icon group \"" + wanted + "\"; its groups are " + names + ".");
        }
    }
    if (target->languages.empty())
        return fail<R>(core::ErrorCode::Corrupt, "The icon group has no data.");

    std::set<std::uint16_t> oldIds, keptIds;
    for (const ResourceEntry& e : groups->entries)
        for (const ResourceLeaf& l : e.languages)
            for (std::uint16_t id : iconIdsOf(l.data))
                (&e == &*target ? oldIds : keptIds).insert(id);

    auto icons = std::find_if(tree.types.begin(), tree.types.end(), [](const ResourceTypeEntry& t) {
        return !t.name.named && t.name.id == kResourceIcon;
    });
    const ResourceName groupName = target->name;
    const ResourceName language = target->languages.front().language;
    const ResourceDirectoryFields fields = target->fields;
    if (icons == tree.types.end()) {
        ResourceTypeEntry type;
        type.name.id = kResourceIcon;
        type.fields = groups->fields;
        insertNumbered(tree.types, std::move(type));
        // The insertion moved the types: find both again.
        icons = std::find_if(tree.types.begin(), tree.types.end(), [](const ResourceTypeEntry& t) {
            return !t.name.named && t.name.id == kResourceIcon;
        });
    }
    std::erase_if(icons->entries, [&](const ResourceEntry& e) {
        return !e.name.named && e.name.id <= 0xFFFF && oldIds.count(static_cast<std::uint16_t>(e.name.id)) &&
               !keptIds.count(static_cast<std::uint16_t>(e.name.id));
    });
    // Numbers another group lists stay out of use even where that image is missing: a new
    // image under one would show up in that group.
    std::set<std::uint32_t> taken(keptIds.begin(), keptIds.end());
    for (const ResourceEntry& e : icons->entries)
        if (!e.name.named)
            taken.insert(e.name.id);

    Bytes group;
    appendLe16(group, 0);
    appendLe16(group, static_cast<std::uint32_t>(IconKind::Icon));
    appendLe16(group, static_cast<std::uint32_t>(icon.images.size()));
    std::uint32_t next = 1;
    for (std::size_t i = 0; i < icon.images.size(); ++i) {
        while (taken.count(next))
            ++next;
        if (next > 0xFFFF)
            return fail<R>(core::ErrorCode::TooLarge, "The program has no free numbers left for more icon images.");
        taken.insert(next);
        group.insert(group.end(), icon.description.begin() + 8 * i, icon.description.begin() + 8 * (i + 1));
        appendLe32(group, static_cast<std::uint32_t>(icon.images[i].size()));
        appendLe16(group, next);

        ResourceEntry image;
        image.name.id = next;
        image.fields = fields;
        ResourceLeaf leaf;
        leaf.language = language;
        leaf.data = icon.images[i];
        image.languages.push_back(std::move(leaf));
        insertNumbered(icons->entries, std::move(image));
    }

    // Found again by name: the icon type may sort before the groups and the insertion moved them.
    groups = std::find_if(tree.types.begin(), tree.types.end(), [](const ResourceTypeEntry& t) {
        return !t.name.named && t.name.id == kResourceGroupIcon;
    });
    const auto bytes = tree.keep(std::move(group));
    for (ResourceEntry& e : groups->entries)
        if (e.name.named == groupName.named && e.name.id == groupName.id && e.name.text == groupName.text)
            for (ResourceLeaf& l : e.languages)
                l.data = bytes;
    return {groupName.display(), {}};
}

} // namespace

core::Error checkIconForProgram(std::span<const std::uint8_t> icon)
{
    return readIconImages(icon).error;
}

std::uint32_t peChecksum(std::span<const std::uint8_t> file, std::size_t checksumField)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < file.size(); i += 2) {
        if (i >= checksumField && i < checksumField + 4)
            continue;
        sum += readLe16(file, i); // an odd last byte reads with a zero after it
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + file.size());
}

core::Result<PutIconResult> putIconIntoProgram(std::span<const std::uint8_t> program,
                                               std::span<const std::uint8_t> iconFile, const PutIconOptions& options)
{
    using R = PutIconResult;
    const auto icon = readIconImages(iconFile);
    if (!icon.ok())
        return core::Result<R>::failure(icon.error);
    const auto parsed = readPeHeaders(program);
    if (!parsed.ok())
        return core::Result<R>::failure(parsed.error);
    const PeHeaders& h = parsed.value;

    // No resource directory at all (a program linked without any, as mingw makes them): the
    // icon alone makes the tree, in a new section. The directory's slot must be in the header.
    const std::uint32_t resourceRva = h.directoryRva(program, kResourceDirectory);
    const std::size_t directoryRoom = (readLe16(program, h.coff + 16) - (h.directories - h.optional)) / 8;
    if (resourceRva == 0 && directoryRoom <= kResourceDirectory)
        return fail<R>(core::ErrorCode::Unsupported,
                       "The program's header has no room to say where its resources are, so it cannot take an icon.");
    const PeSection* home = nullptr;
    ResourceTree resources;
    if (resourceRva != 0) {
        home = peSectionOf(h, resourceRva);
        if (!home)
            return fail<R>(core::ErrorCode::Unsupported,
                           "The program's resources are not inside any of its sections; it may be packed.");
        const std::size_t root = home->rawOffset + (resourceRva - home->virtualAddress);
        auto tree = readResourceTree(
            program.subspan(root, std::size_t{home->rawOffset} + home->rawSize - root),
            [&](std::uint32_t rva, std::uint32_t size) -> std::optional<ByteSpan> {
                const PeSection* s = peSectionOf(h, rva);
                if (!s || std::uint64_t{rva - s->virtualAddress} + size > s->rawSize)
                    return std::nullopt;
                return program.subspan(s->rawOffset + (rva - s->virtualAddress), size);
            });
        if (!tree.ok())
            return core::Result<R>::failure(tree.error);
        resources = std::move(tree.value);
    }
    PutIconResult result;
    result.added = std::none_of(resources.types.begin(), resources.types.end(), [](const ResourceTypeEntry& t) {
        return !t.name.named && t.name.id == kResourceGroupIcon && !t.entries.empty();
    });
    const auto group = replaceGroup(resources, icon.value, options.group);
    if (!group.ok())
        return core::Result<R>::failure(group.error);
    result.group = group.value;

    // The signature is the last thing in the file, after the sections; anywhere else it is not
    // where Windows looks for it and the file is damaged.
    const std::uint64_t signatureAt = h.directoryRva(program, kSecurityDirectory);
    const std::uint64_t signatureSize = h.directorySize(program, kSecurityDirectory);
    const bool signed_ = signatureAt != 0 || signatureSize != 0;
    if (signed_ && (signatureAt < h.sectionsEnd || signatureAt + signatureSize > program.size()))
        return fail<R>(core::ErrorCode::Corrupt, "The program's signature lies outside the end of the file.");

    // Whether the resource section holds nothing but the resources: then it can be rewritten.
    const auto index = home ? static_cast<std::size_t>(home - h.sections.data()) : h.sections.size();
    bool ownSection = home && resourceRva == home->virtualAddress;
    for (std::size_t i = 0; i < h.directoryCount && ownSection; ++i) {
        const std::uint32_t rva = h.directoryRva(program, i);
        if (i != kResourceDirectory && i != kSecurityDirectory && rva != 0 && rva >= home->virtualAddress &&
            rva < std::max(home->virtualEnd(), home->virtualAddress + home->rawSize))
            ownSection = false;
    }
    // Last in memory and in the file, with no other section's data after its start: then it
    // can grow (or shrink) without moving anything but the data after the sections.
    bool last = home && index + 1 == h.sections.size() &&
                std::uint64_t{home->rawOffset} + home->rawSize == h.sectionsEnd;
    for (std::size_t i = 0; i < index && last; ++i)
        if (h.sections[i].rawSize > 0 &&
            std::uint64_t{h.sections[i].rawOffset} + h.sections[i].rawSize > home->rawOffset)
            last = false;
    const std::uint32_t nextAddress =
        index + 1 < h.sections.size() ? h.sections[index + 1].virtualAddress : 0xFFFFFFFFu;

    std::uint32_t newRva = home ? home->virtualAddress : 0;
    Bytes section = writeResourceTree(resources, newRva);
    enum class Place { InPlace, Grow, NewSection } place;
    if (ownSection && section.size() <= home->rawSize && home->virtualAddress + section.size() <= nextAddress)
        place = Place::InPlace;
    else if (ownSection && last)
        place = Place::Grow;
    else
        place = Place::NewSection;

    Bytes out(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(h.sectionsEnd));
    const std::uint32_t fileAlignment = h.fileAlignment;
    std::size_t sectionHeader = home ? home->header : 0;
    std::uint32_t oldRaw = home ? home->rawSize : 0;
    std::uint32_t newRaw = 0;
    std::uint32_t newVirtual = 0;
    switch (place) {
    case Place::InPlace:
        std::copy(section.begin(), section.end(), out.begin() + home->rawOffset);
        std::fill(out.begin() + home->rawOffset + static_cast<std::ptrdiff_t>(section.size()),
                  out.begin() + home->rawOffset + home->rawSize, 0);
        newRaw = home->rawSize;
        // Not the last: the section keeps its size in memory, so the next one still follows it.
        newVirtual = last ? static_cast<std::uint32_t>(section.size())
                          : std::max<std::uint32_t>(home->virtualSize, static_cast<std::uint32_t>(section.size()));
        break;
    case Place::Grow:
        newRaw = static_cast<std::uint32_t>(alignUp(section.size(), fileAlignment));
        newVirtual = static_cast<std::uint32_t>(section.size());
        out.resize(home->rawOffset);
        out.insert(out.end(), section.begin(), section.end());
        out.resize(std::size_t{home->rawOffset} + newRaw);
        break;
    case Place::NewSection: {
        const std::size_t tableEnd = h.sectionTable + kPeSectionHeaderSize * h.sections.size();
        std::uint64_t firstData = h.sizeOfHeaders;
        for (const PeSection& s : h.sections)
            if (s.rawSize > 0)
                firstData = std::min<std::uint64_t>(firstData, s.rawOffset);
        const bool room = h.sections.size() < kPeMaxSections && tableEnd + kPeSectionHeaderSize <= firstData &&
                          std::all_of(out.begin() + static_cast<std::ptrdiff_t>(tableEnd),
                                      out.begin() + static_cast<std::ptrdiff_t>(tableEnd + kPeSectionHeaderSize),
                                      [](std::uint8_t b) { return b == 0; });
        if (!room)
            return fail<R>(core::ErrorCode::Unsupported,
                           home ? "The program's resources cannot grow where they are, and its headers have no "
                                  "room for another section."
                                : "The program has no resources, and its headers have no room for a section to "
                                  "hold them.");
        // Sections follow the headers in memory too; address 0 would say "no resources".
        std::uint64_t virtualEnd = std::max<std::uint32_t>(h.sizeOfHeaders, 1);
        for (const PeSection& s : h.sections)
            virtualEnd = std::max<std::uint64_t>(virtualEnd, s.virtualEnd());
        const std::uint64_t address = alignUp(virtualEnd, h.sectionAlignment);
        if (address + section.size() > 0xFFFFFFFFull)
            return fail<R>(core::ErrorCode::TooLarge, "The program would grow too large.");
        newRva = static_cast<std::uint32_t>(address);
        section = writeResourceTree(resources, newRva);
        const std::uint64_t rawOffset = alignUp(h.sectionsEnd, fileAlignment);
        newRaw = static_cast<std::uint32_t>(alignUp(section.size(), fileAlignment));
        newVirtual = static_cast<std::uint32_t>(section.size());
        oldRaw = 0;
        out.resize(rawOffset);
        out.insert(out.end(), section.begin(), section.end());
        out.resize(rawOffset + newRaw);
        sectionHeader = tableEnd;
        std::memcpy(out.data() + sectionHeader, ".rsrc\0\0\0", 8);
        storeLe32(out, sectionHeader + 12, newRva);
        storeLe32(out, sectionHeader + 20, static_cast<std::uint32_t>(rawOffset));
        storeLe32(out, sectionHeader + 36, kInitializedData | kMemoryRead);
        storeLe16(out, h.coff + 2, static_cast<std::uint32_t>(h.sections.size() + 1));
        break;
    }
    }
    storeLe32(out, sectionHeader + 8, newVirtual);
    storeLe32(out, sectionHeader + 16, newRaw);
    // A header that lists fewer directories than it has room for lists the resources' too.
    if (h.directoryCount <= kResourceDirectory) {
        for (std::size_t i = h.directoryCount; i < kResourceDirectory; ++i) {
            storeLe32(out, h.directories + 8 * i, 0);
            storeLe32(out, h.directories + 8 * i + 4, 0);
        }
        storeLe32(out, h.directories - 4, kResourceDirectory + 1);
    }
    storeLe32(out, h.directories + 8 * kResourceDirectory, newRva);
    storeLe32(out, h.directories + 8 * kResourceDirectory + 4, static_cast<std::uint32_t>(section.size()));
    if (readLe32(out, sectionHeader + 36) & kInitializedData)
        storeLe32(out, h.optional + kInitializedDataField,
                  readLe32(out, h.optional + kInitializedDataField) + newRaw - oldRaw);

    // The size in memory: up to the end of the last section, rounded up.
    std::uint64_t imageEnd = alignUp(h.sizeOfHeaders, h.sectionAlignment);
    const std::size_t sectionCount = readLe16(out, h.coff + 2);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t s = h.sectionTable + kPeSectionHeaderSize * i;
        const std::uint32_t size = readLe32(out, s + 8) ? readLe32(out, s + 8) : readLe32(out, s + 16);
        imageEnd = std::max(imageEnd, alignUp(std::uint64_t{readLe32(out, s + 12)} + size, h.sectionAlignment));
    }
    storeLe32(out, h.optional + kSizeOfImageField, static_cast<std::uint32_t>(imageEnd));

    // What follows the sections comes after them again, without the signature when it goes.
    // A kept signature must start 8-byte aligned, so the data before it may take a few zeros.
    if (signed_ && !options.stripSignature)
        while ((out.size() - h.sectionsEnd) % kSignatureAlignment != 0) // unsigned: a shrink counts too
            out.push_back(0);
    const std::int64_t shift = static_cast<std::int64_t>(out.size()) - static_cast<std::int64_t>(h.sectionsEnd);
    const auto moved = [&](std::uint64_t offset) { return static_cast<std::uint32_t>(offset + shift); };
    if (signed_ && options.stripSignature) {
        out.insert(out.end(), program.begin() + static_cast<std::ptrdiff_t>(h.sectionsEnd),
                   program.begin() + static_cast<std::ptrdiff_t>(signatureAt));
        out.insert(out.end(), program.begin() + static_cast<std::ptrdiff_t>(signatureAt + signatureSize),
                   program.end());
        storeLe32(out, h.directories + 8 * kSecurityDirectory, 0);
        storeLe32(out, h.directories + 8 * kSecurityDirectory + 4, 0);
        result.signatureRemoved = true;
    } else {
        out.insert(out.end(), program.begin() + static_cast<std::ptrdiff_t>(h.sectionsEnd), program.end());
        if (signed_) {
            storeLe32(out, h.directories + 8 * kSecurityDirectory, moved(signatureAt));
            result.signatureBroken = true;
        }
    }
    // File offsets that point past the sections follow the data they point at.
    if (shift != 0) {
        const std::uint32_t symbols = readLe32(out, h.coff + 8);
        if (symbols >= h.sectionsEnd)
            storeLe32(out, h.coff + 8, moved(symbols));
        const std::uint32_t debugRva = h.directoryRva(program, kDebugDirectory);
        const std::uint32_t debugSize = h.directorySize(program, kDebugDirectory);
        const PeSection* debug = peSectionOf(h, debugRva);
        if (debugRva != 0 && debug && debug != home &&
            std::uint64_t{debugRva - debug->virtualAddress} + debugSize <= debug->rawSize) {
            const std::size_t at = debug->rawOffset + (debugRva - debug->virtualAddress);
            for (std::size_t e = 0; e + kDebugEntrySize <= debugSize && at + e + kDebugEntrySize <= out.size();
                 e += kDebugEntrySize) {
                const std::uint32_t raw = readLe32(out, at + e + kDebugRawDataField);
                if (raw >= h.sectionsEnd)
                    storeLe32(out, at + e + kDebugRawDataField, moved(raw));
            }
        }
    }
    storeLe32(out, h.optional + kChecksumField, peChecksum(out, h.optional + kChecksumField));
    // What is written must read back with the icon in it: a layout too damaged to hold it is
    // refused here rather than reported as done.
    const auto groups = readProgramIconGroups(out);
    if (!groups.ok() || std::none_of(groups.value.begin(), groups.value.end(),
                                     [&](const IconGroup& g) { return g.name == result.group; }))
        return fail<R>(core::ErrorCode::Corrupt,
                       "The program's headers are too damaged to find an icon put into it; it is left as it is.");
    result.program = std::move(out);
    return {std::move(result), {}};
}

} // namespace vrem::formats
