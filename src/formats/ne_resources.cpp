#include "formats/ne_resources.h"

#include <optional>
#include <string>

#include "formats/little_endian.h"

namespace vrem::formats {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kNewHeaderField = 0x3C;     // e_lfanew
constexpr std::uint16_t kNeSignature = 0x454E;    // "NE"
constexpr std::size_t kNeHeaderSize = 64;
constexpr std::size_t kResourceTableField = 0x24; // from the NE header
constexpr std::size_t kResidentNamesField = 0x26; // the table after the resources
constexpr std::size_t kTypeInfoSize = 8;          // type, count, 4 reserved
constexpr std::size_t kNameInfoSize = 12;         // offset, length, flags, id, 4 reserved
constexpr std::uint16_t kNumberBit = 0x8000;
// Offsets and lengths are 16-bit counts of 2^shift bytes; past 2^24 bytes per unit every
// resource would lie far beyond any file this reader accepts.
constexpr unsigned kMaxAlignmentShift = 24;

template <class T> core::Result<T> fail(core::ErrorCode code, std::string message)
{
    return core::Result<T>::failure(code, std::move(message));
}

struct NameInfo {
    std::uint64_t offset = 0, length = 0; // in bytes, already shifted
    std::uint16_t id = 0;                 // with kNumberBit: a number, else a name's offset
};

struct TypeInfo {
    std::uint16_t id = 0; // with kNumberBit: a number, else a name's offset
    std::vector<NameInfo> resources;
};

// The resource table: `table` starts at its alignment shift; names are counted from there.
struct ResourceTable {
    ByteSpan table;
    std::vector<TypeInfo> types;
};

core::Result<ResourceTable> readTable(ByteSpan file)
{
    using R = ResourceTable;
    if (!isNeFile(file))
        return fail<R>(core::ErrorCode::NotAnIcon, "The file is not a Windows program or library.");
    const std::uint64_t ne = readLe32(file, kNewHeaderField);
    if (ne + kNeHeaderSize > file.size())
        return fail<R>(core::ErrorCode::Truncated, "The file ends inside its 16-bit program header.");
    const std::uint64_t start = ne + readLe16(file, ne + kResourceTableField);
    const std::uint64_t residentNames = ne + readLe16(file, ne + kResidentNamesField);
    ResourceTable out;
    // Programs without resources leave the table empty: it ends where it starts.
    if (start == residentNames)
        return {std::move(out), {}};
    if (start + 2 > file.size())
        return fail<R>(core::ErrorCode::Truncated, "The file ends before its resource table.");
    out.table = file.subspan(static_cast<std::size_t>(start));
    const unsigned shift = readLe16(out.table, 0);
    if (shift > kMaxAlignmentShift)
        return fail<R>(core::ErrorCode::Corrupt, "The resource table's alignment is out of range.");

    // Every entry must fit in the file, so the walk ends within the file's size.
    std::uint64_t at = 2;
    for (;;) {
        if (at + 2 > out.table.size())
            return fail<R>(core::ErrorCode::Truncated, "The resource table runs past the end of the file.");
        TypeInfo type;
        type.id = readLe16(out.table, at);
        if (type.id == 0)
            break;
        if (at + kTypeInfoSize > out.table.size())
            return fail<R>(core::ErrorCode::Truncated, "The resource table runs past the end of the file.");
        const std::size_t count = readLe16(out.table, at + 2);
        at += kTypeInfoSize;
        if (at + kNameInfoSize * count > out.table.size())
            return fail<R>(core::ErrorCode::Truncated, "The resource table runs past the end of the file.");
        type.resources.reserve(count);
        for (std::size_t i = 0; i < count; ++i, at += kNameInfoSize)
            type.resources.push_back({std::uint64_t{readLe16(out.table, at)} << shift,
                                      std::uint64_t{readLe16(out.table, at + 2)} << shift,
                                      readLe16(out.table, at + 6)});
        out.types.push_back(std::move(type));
    }
    return {std::move(out), {}};
}

// A name in the table: a length byte, then that many characters (Windows-1252 in practice;
// bytes past ASCII are taken as Latin-1).
std::optional<std::string> nameAt(ByteSpan table, std::uint16_t offset)
{
    if (offset >= table.size())
        return std::nullopt;
    const std::size_t length = table[offset];
    if (offset + 1ull + length > table.size())
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t c = table[offset + 1 + i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

bool isNeFile(std::span<const std::uint8_t> file)
{
    if (file.size() < kDosHeaderSize || file[0] != 'M' || file[1] != 'Z')
        return false;
    const std::uint64_t ne = readLe32(file, kNewHeaderField);
    return ne + 2 <= file.size() && readLe16(file, static_cast<std::size_t>(ne)) == kNeSignature;
}

core::Result<std::vector<PeResource>> readNeResources(std::span<const std::uint8_t> file, std::uint16_t type)
{
    using R = std::vector<PeResource>;
    const auto table = readTable(file);
    if (!table.ok())
        return fail<R>(table.error.code, table.error.text);
    R out;
    for (const TypeInfo& t : table.value.types) {
        if (t.id != (kNumberBit | type))
            continue;
        for (const NameInfo& n : t.resources) {
            PeResource r;
            if (n.id & kNumberBit) {
                r.id = n.id & ~kNumberBit;
                r.name = std::to_string(r.id);
            } else {
                auto text = nameAt(table.value.table, n.id);
                if (!text)
                    return fail<R>(core::ErrorCode::Corrupt, "The name of a resource runs past the end of the file.");
                r.named = true;
                r.name = std::move(*text);
            }
            if (n.length == 0)
                r.problem = {core::ErrorCode::Corrupt, 0, "A resource has no data."};
            else if (n.offset + n.length > file.size())
                r.problem = {core::ErrorCode::Truncated, 0, "The file ends before the data of a resource."};
            else
                r.data = file.subspan(static_cast<std::size_t>(n.offset), static_cast<std::size_t>(n.length));
            out.push_back(std::move(r));
        }
    }
    return {std::move(out), {}};
}

core::Result<std::vector<ResourceType>> readNeResourceTypes(std::span<const std::uint8_t> file)
{
    using R = std::vector<ResourceType>;
    const auto table = readTable(file);
    if (!table.ok())
        return fail<R>(table.error.code, table.error.text);
    R out;
    for (const TypeInfo& t : table.value.types) {
        if (t.id & kNumberBit) {
            out.push_back({static_cast<std::uint16_t>(t.id & ~kNumberBit), {}});
            continue;
        }
        auto text = nameAt(table.value.table, t.id);
        if (!text)
            return fail<R>(core::ErrorCode::Corrupt, "The name of a resource type runs past the end of the file.");
        out.push_back({0, std::move(*text)});
    }
    return {std::move(out), {}};
}

} // namespace vrem::formats
