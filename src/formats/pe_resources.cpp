#include "formats/pe_resources.h"

#include <optional>

#include "formats/little_endian.h"

namespace vrem::formats {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kNewHeaderField = 0x3C;      // e_lfanew
constexpr std::uint32_t kPeSignature = 0x00004550; // "PE\0\0"
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
// Position of the resource table among the optional header's data directories, counted from 0.
constexpr std::size_t kResourceTableIndex = 2;
constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kDataEntrySize = 16;
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u; // also marks a name given as a string

// One section header reduced to what turns an RVA into a file offset. The virtual size is not
// kept, since lookups go by the raw size.
struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// What later steps need from the headers; addresses are RVAs, relative to the image's load address
// and not to the file.
struct PeLayout {
    std::vector<Section> sections;
    std::uint32_t resourceRva = 0; // 0: the file has no resources
};

template <class T> core::Result<T> fail(core::ErrorCode code, std::string message)
{
    return core::Result<T>::failure(code, std::move(message));
}

// Checks run from the outermost header inwards, each offset being tested before the next header is
// found through it. The error codes keep apart a file that is no program, one cut short, one of an
// unsupported kind and one that contradicts itself.
core::Result<PeLayout> readLayout(ByteSpan file)
{
    using R = PeLayout;
    // The two letters are tested before the full header size, so a tiny file of another kind is
    // called no program and not a truncated one.
    if (file.size() < 2 || file[0] != 'M' || file[1] != 'Z')
        return fail<R>(core::ErrorCode::NotAnIcon, "The file is not a Windows program or library.");
    if (file.size() < kDosHeaderSize)
        return fail<R>(core::ErrorCode::Truncated, "The file ends inside its headers.");
    // Held in 64 bits because the field can be as large as 0xFFFFFFFF, and adding the 24 bytes of
    // signature and COFF header would wrap in 32.
    const std::uint64_t pe = readLe32(file, kNewHeaderField);
    if (pe + 4 + kCoffHeaderSize > file.size())
        return fail<R>(core::ErrorCode::Truncated, "The file ends before its program header.");
    // 16-bit programs and icon libraries (.icl) keep their resources in another layout, which
    // readNeResources reads.
    if (readLe16(file, pe) == 0x454E) // "NE"
        return fail<R>(core::ErrorCode::Unsupported, "The file is a 16-bit Windows program, not a 32-bit one.");
    // Plain DOS programs start with "MZ" too but have no PE header.
    if (readLe32(file, pe) != kPeSignature)
        return fail<R>(core::ErrorCode::NotAnIcon, "The file is not a Windows program or library.");

    const std::uint64_t coff = pe + 4;
    const std::size_t sectionCount = readLe16(file, coff + 2);
    const std::size_t optionalSize = readLe16(file, coff + 16);
    const std::uint64_t optional = coff + kCoffHeaderSize;
    const std::uint64_t sectionTable = optional + optionalSize;
    // The section table starts where the optional header ends, so this one bound covers the
    // declared length of both.
    if (sectionTable + kSectionHeaderSize * sectionCount > file.size())
        return fail<R>(core::ErrorCode::Truncated, "The file ends inside its headers.");

    const std::uint16_t magic = readLe16(file, optional);
    // The data directories follow the fields whose width differs between 32 and 64 bits.
    const std::size_t directories = magic == kPe32 ? 96 : magic == kPe32Plus ? 112 : 0;
    if (optionalSize < 2 || directories == 0)
        return fail<R>(core::ErrorCode::Unsupported, "The program's header is of a kind this reader does not know.");
    if (optionalSize < directories)
        return fail<R>(core::ErrorCode::Corrupt, "The program's header is too short.");

    PeLayout layout;
    // The number of data directories is the last field before them: at offset 92 for PE32, 108 for
    // PE32+.
    const std::uint32_t tableCount = readLe32(file, optional + directories - 4);
    const std::size_t resourceEntry = directories + 8 * kResourceTableIndex;
    // Each directory takes 8 bytes, so the resource entry is at 96 + 16 = 112 or 112 + 16 = 128. A
    // header that lists fewer than three directories, or ends before this entry, leaves
    // resourceRva at 0, which means no resources and is no error. The directory's own size field
    // is not read.
    if (tableCount > kResourceTableIndex && resourceEntry + 8 <= optionalSize)
        layout.resourceRva = readLe32(file, optional + resourceEntry);

    layout.sections.reserve(sectionCount);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t s = sectionTable + kSectionHeaderSize * i;
        // The values must stay in the order Section declares its fields: virtual address, raw
        // size, raw offset.
        layout.sections.push_back({readLe32(file, s + 12), readLe32(file, s + 16), readLe32(file, s + 20)});
    }
    return {std::move(layout), {}};
}

// The first section whose bytes in the file hold `rva`. Only the raw data counts: the part of
// a section the file leaves out reads as zeros when loaded and holds no resources worth having.
std::optional<Section> sectionOf(const PeLayout& layout, std::uint32_t rva)
{
    // Subtracting after the >= test cannot wrap, whereas virtualAddress + rawSize could. With
    // address 0x2000 and raw size 0x600, RVA 0x25FF is inside and 0x2600 is not.
    for (const Section& s : layout.sections)
        if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize)
            return s;
    return std::nullopt;
}

// The file's bytes of one resource, or why they cannot be had.
core::Result<ByteSpan> dataAt(ByteSpan file, const PeLayout& layout, std::uint32_t rva, std::uint32_t size)
{
    using R = ByteSpan;
    if (size == 0)
        return fail<R>(core::ErrorCode::Corrupt, "A resource has no data.");
    const auto section = sectionOf(layout, rva);
    if (!section)
        return fail<R>(core::ErrorCode::Corrupt, "A resource's data lies outside the file's sections.");
    // sectionOf has shown that the first byte is inside the section; the length still has to be
    // tested, in 64 bits so that a huge size cannot wrap.
    const std::uint64_t inSection = rva - section->virtualAddress;
    if (inSection + size > section->rawSize)
        return fail<R>(core::ErrorCode::Corrupt, "A resource's data runs past the end of its section.");
    // For a section at address 0x3000 and raw offset 0x800, RVA 0x3120 is 0x120 into the section
    // and so at file offset 0x920.
    const std::uint64_t offset = section->rawOffset + inSection;
    if (offset + size > file.size())
        return fail<R>(core::ErrorCode::Truncated, "The file ends before the data of a resource.");
    return {file.subspan(static_cast<std::size_t>(offset), size), {}};
}


// The resource directory: offsets inside it count from its root, and everything it refers to
// must lie between the root and the end of the root's section. Entry counts are 16-bit fields
// and every entry must fit in the section, so no count needs a cap of its own; the walk goes
// exactly three levels deep, so a directory that points back up is found, never followed.
class ResourceTree {
public:
    explicit ResourceTree(ByteSpan tree) : m_tree(tree) { }

    // The 64-bit parameters keep the sum of a 32-bit offset and a size from wrapping.
    bool fits(std::uint64_t offset, std::uint64_t size) const { return offset + size <= m_tree.size(); }

    // Number of entries of the directory at `offset`, or -1 when it does not fit.
    long entryCount(std::uint32_t offset) const
    {
        if (!fits(offset, kDirectoryHeaderSize))
            return -1;
        // The header counts named and numbered entries separately; they form one array, so callers
        // walk the sum.
        const long count = static_cast<long>(readLe16(m_tree, offset + 12)) + readLe16(m_tree, offset + 14);
        // Three entries need 16 + 3 * 8 = 40 bytes from the directory's start. Once this holds,
        // entryName and entryTarget can read any index below the count without checks of their
        // own.
        return fits(offset + kDirectoryHeaderSize, kDirectoryEntrySize * static_cast<std::uint64_t>(count)) ? count
                                                                                                            : -1;
    }
    // Needs a directory that entryCount accepted and an index below that count; the same goes for
    // entryTarget.
    std::uint32_t entryName(std::uint32_t directory, long i) const
    {
        return readLe32(m_tree, directory + kDirectoryHeaderSize + kDirectoryEntrySize * static_cast<std::size_t>(i));
    }
    // The second half of an entry: with the high bit set the offset of a subdirectory, otherwise
    // that of a data entry.
    std::uint32_t entryTarget(std::uint32_t directory, long i) const
    {
        return readLe32(
            m_tree, directory + kDirectoryHeaderSize + kDirectoryEntrySize * static_cast<std::size_t>(i) + 4);
    }

    // A name is a 16-bit length, counted in UTF-16 units and not bytes, followed by the units
    // without a terminator. Empty result when either part does not fit.
    std::optional<std::string> nameAt(std::uint32_t offset) const
    {
        if (!fits(offset, 2))
            return std::nullopt;
        const std::size_t units = readLe16(m_tree, offset);
        if (!fits(offset + 2ull, 2ull * units))
            return std::nullopt;
        return utf8FromUtf16(m_tree, offset + 2, units);
    }

    // Does no bounds check; call fits for the range first.
    std::uint32_t readAt(std::uint32_t offset) const { return readLe32(m_tree, offset); }

private:
    ByteSpan m_tree;
};

using ResourceList = std::vector<PeResource>;

core::Result<ResourceList> corrupt(const char* message)
{
    return fail<ResourceList>(core::ErrorCode::Corrupt, message);
}

constexpr const char* kLoop = "The resource directory refers back to itself.";
constexpr const char* kOutside = "The resource directory runs past the end of its section.";
constexpr const char* kMalformed = "The resource directory is not laid out as type, name and language.";

// The name level of one type: each name with its first language's data.
core::Result<ResourceList> readNames(
    ByteSpan file, const PeLayout& layout, const ResourceTree& tree, std::uint32_t typeDirectory)
{
    const long names = tree.entryCount(typeDirectory);
    if (names < 0)
        return corrupt(kOutside);
    ResourceList out;
    out.reserve(static_cast<std::size_t>(names));
    for (long i = 0; i < names; ++i) {
        PeResource r;
        const std::uint32_t name = tree.entryName(typeDirectory, i);
        if (name & kSubdirectoryBit) {
            auto text = tree.nameAt(name & ~kSubdirectoryBit);
            if (!text)
                return corrupt("The name of a resource runs past the end of its section.");
            r.named = true;
            r.name = std::move(*text);
        } else {
            r.id = static_cast<std::uint16_t>(name & 0xFFFF);
            r.name = std::to_string(r.id);
        }

        const std::uint32_t target = tree.entryTarget(typeDirectory, i);
        if (!(target & kSubdirectoryBit))
            return corrupt(kMalformed);
        const std::uint32_t languages = target & ~kSubdirectoryBit;
        if (languages == 0 || languages == typeDirectory)
            return corrupt(kLoop);
        const long languageCount = tree.entryCount(languages);
        if (languageCount < 0)
            return corrupt(kOutside);
        if (languageCount == 0) {
            r.problem = {core::ErrorCode::Corrupt, 0, "A resource has no data."};
            out.push_back(std::move(r));
            continue;
        }

        for (long l = 0; l < languageCount; ++l) {
            const std::uint32_t entry = tree.entryTarget(languages, l);
            // Further languages are extras: a broken one ends them instead of the type.
            if (l > 0 && ((entry & kSubdirectoryBit) || !tree.fits(entry, kDataEntrySize)))
                break;
            if (entry & kSubdirectoryBit) {
                const std::uint32_t up = entry & ~kSubdirectoryBit;
                return corrupt(up == 0 || up == typeDirectory || up == languages ? kLoop : kMalformed);
            }
            if (!tree.fits(entry, kDataEntrySize))
                return corrupt(kOutside);
            PeResource& in = l == 0 ? r : r.otherLanguages.emplace_back();
            if (l > 0) {
                in.named = r.named;
                in.id = r.id;
                in.name = r.name;
            }
            in.language = static_cast<std::uint16_t>(tree.entryName(languages, l) & 0xFFFF);
            const auto data = dataAt(file, layout, tree.readAt(entry), tree.readAt(entry + 4));
            if (data.ok())
                in.data = data.value;
            else
                in.problem = data.error;
        }
        out.push_back(std::move(r));
    }
    return {std::move(out), {}};
}

// The resource directory's bytes: from its root to the end of its section; empty when the
// file has no resources.
core::Result<ByteSpan> resourceTreeOf(ByteSpan file, const PeLayout& pe)
{
    if (pe.resourceRva == 0)
        return {};
    const auto section = sectionOf(pe, pe.resourceRva);
    if (!section)
        return fail<ByteSpan>(core::ErrorCode::Corrupt, "The resource directory lies outside the file's sections.");
    // Checked for the whole section up front: a cut file fails here with one clear message
    // instead of losing some of its resources.
    if (static_cast<std::uint64_t>(section->rawOffset) + section->rawSize > file.size())
        return fail<ByteSpan>(core::ErrorCode::Truncated, "The file ends inside its resource section.");
    // With raw offset 0x400, raw size 0x200 and the directory 0x10 into the section, the tree is
    // the 0x1F0 bytes from 0x410 to 0x600. sectionOf guarantees at least one byte, so an empty
    // span can only mean that there are no resources.
    const std::size_t root = section->rawOffset + (pe.resourceRva - section->virtualAddress);
    const std::size_t end = static_cast<std::size_t>(section->rawOffset) + section->rawSize;
    return {file.subspan(root, end - root), {}};
}

} // namespace

// The caller must have checked that 2 * units bytes exist from pos on. Malformed UTF-16 never
// fails: each unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(ByteSpan bytes, std::size_t pos, std::size_t units)
{
    std::string out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t c = readLe16(bytes, pos + 2 * i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            const std::uint32_t low = readLe16(bytes, pos + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below
                // as F0 9F 98 80.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                // Skips the low half, which would otherwise be read again as an unpaired
                // surrogate.
                ++i;
            } else {
                // Only the high half is replaced; the unit after it is not consumed and gets its
                // own turn in the loop.
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            // Reached by a low surrogate with no high one before it, and by a high one that is the
            // last unit.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Shifts bind tighter than & and |, so these expressions need no more brackets. For
            // example 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Lists the root's entries in stored order without descending into them, so damage further down
// does not stop it.
core::Result<std::vector<ResourceType>> readPeResourceTypes(std::span<const std::uint8_t> file)
{
    using R = std::vector<ResourceType>;
    const auto layout = readLayout(file);
    if (!layout.ok())
        return fail<R>(layout.error.code, layout.error.text);
    const auto bytes = resourceTreeOf(file, layout.value);
    if (!bytes.ok())
        return fail<R>(bytes.error.code, bytes.error.text);
    if (bytes.value.empty())
        return {};
    const ResourceTree tree(bytes.value);
    const long types = tree.entryCount(0);
    if (types < 0)
        return fail<R>(core::ErrorCode::Corrupt, kOutside);
    R out;
    for (long i = 0; i < types; ++i) {
        const std::uint32_t name = tree.entryName(0, i);
        if (!(name & kSubdirectoryBit)) {
            // A numbered type has an empty name; a named one, below, has id 0. Callers tell them
            // apart by the name.
            out.push_back({static_cast<std::uint16_t>(name & 0xFFFF), {}});
            continue;
        }
        auto text = tree.nameAt(name & ~kSubdirectoryBit);
        if (!text)
            return fail<R>(core::ErrorCode::Corrupt, "The name of a resource type runs past the end of its section.");
        out.push_back({0, std::move(*text)});
    }
    return {std::move(out), {}};
}

core::Result<std::vector<PeResource>> readPeResources(std::span<const std::uint8_t> file, std::uint16_t type)
{
    const auto layout = readLayout(file);
    if (!layout.ok())
        return fail<ResourceList>(layout.error.code, layout.error.text);
    const PeLayout& pe = layout.value;
    const auto bytes = resourceTreeOf(file, pe);
    if (!bytes.ok())
        return fail<ResourceList>(bytes.error.code, bytes.error.text);
    if (bytes.value.empty())
        return {};
    const ResourceTree tree(bytes.value);

    const long types = tree.entryCount(0);
    if (types < 0)
        return corrupt(kOutside);
    for (long i = 0; i < types; ++i) {
        // Compares all 32 bits: a type named by a string has the high bit set and so cannot equal
        // a 16-bit number.
        if (tree.entryName(0, i) != type)
            continue;
        const std::uint32_t target = tree.entryTarget(0, i);
        if (!(target & kSubdirectoryBit))
            return corrupt(kMalformed);
        const std::uint32_t names = target & ~kSubdirectoryBit;
        if (names == 0)
            return corrupt(kLoop);
        // The first entry of the type settles the result; a second one with the same number is not
        // read.
        return readNames(file, pe, tree, names);
    }
    // A program without this type gives an empty list and no error.
    return {};
}

} // namespace vrem::formats
