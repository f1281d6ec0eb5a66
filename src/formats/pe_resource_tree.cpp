#include "formats/pe_resource_tree.h"

#include <set>

#include "core/memory_budget.h"
#include "formats/little_endian.h"
#include "formats/pe_resources.h"

namespace vrem::formats {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kDataEntrySize = 16;
constexpr std::uint32_t kHighBit = 0x80000000u; // a subdirectory, or a name given as a string
// What one entry of the tree costs in memory beyond its data, roughly: counted so that a
// directory of thousands of tiny entries is refused like one of huge data.
constexpr std::uint64_t kEntryCost = 64;

constexpr const char* kLoop = "The resource directory refers back to itself.";
constexpr const char* kOutside = "The resource directory runs past the end of its section.";
constexpr const char* kMalformed = "The resource directory is not laid out as type, name and language.";

void storeLe32(std::vector<std::uint8_t>& out, std::size_t pos, std::uint32_t v)
{
    storeLe16(out, pos, v & 0xFFFF);
    storeLe16(out, pos + 2, v >> 16);
}

std::size_t alignUp(std::size_t value, std::size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

struct RawEntry {
    ResourceName name;
    std::uint32_t target = 0;
};

class Reader {
public:
    Reader(ByteSpan directory, const ResourceDataLookup& dataAt) : m_bytes(directory), m_dataAt(dataAt) { }

    core::Error error;

    bool fits(std::uint64_t offset, std::uint64_t size) const { return offset + size <= m_bytes.size(); }

    // The table at `offset`: its own fields and its entries; false with `error` set when it
    // cannot be read or was read before.
    bool directory(std::uint32_t offset, ResourceDirectoryFields& fields, std::vector<RawEntry>& entries)
    {
        if (!m_seen.insert(offset).second)
            return fail(core::ErrorCode::Corrupt, kLoop);
        if (!fits(offset, kDirectoryHeaderSize))
            return fail(core::ErrorCode::Corrupt, kOutside);
        fields = {readLe32(m_bytes, offset), readLe32(m_bytes, offset + 4), readLe16(m_bytes, offset + 8),
                  readLe16(m_bytes, offset + 10)};
        const std::size_t count = std::size_t{readLe16(m_bytes, offset + 12)} + readLe16(m_bytes, offset + 14);
        if (!fits(offset + kDirectoryHeaderSize, kDirectoryEntrySize * count))
            return fail(core::ErrorCode::Corrupt, kOutside);
        if (!m_budget.spend(kEntryCost * count))
            return fail(m_budget.exceeded());
        entries.clear();
        entries.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = offset + kDirectoryHeaderSize + kDirectoryEntrySize * i;
            RawEntry e;
            const std::uint32_t name = readLe32(m_bytes, at);
            if (name & kHighBit) {
                const std::uint32_t text = name & ~kHighBit;
                if (!fits(text, 2) || !fits(text + 2ull, 2ull * readLe16(m_bytes, text)))
                    return fail(core::ErrorCode::Corrupt, "The name of a resource runs past the end of its section.");
                e.name.named = true;
                const std::size_t units = readLe16(m_bytes, text);
                e.name.text.reserve(units);
                for (std::size_t u = 0; u < units; ++u)
                    e.name.text.push_back(readLe16(m_bytes, text + 2 + 2 * u));
            } else {
                e.name.id = name;
            }
            e.target = readLe32(m_bytes, at + 4);
            entries.push_back(std::move(e));
        }
        return true;
    }

    bool leaf(std::uint32_t offset, ResourceLeaf& out)
    {
        if (!fits(offset, kDataEntrySize))
            return fail(core::ErrorCode::Corrupt, kOutside);
        const std::uint32_t rva = readLe32(m_bytes, offset), size = readLe32(m_bytes, offset + 4);
        out.codePage = readLe32(m_bytes, offset + 8);
        out.reserved = readLe32(m_bytes, offset + 12);
        if (size == 0)
            return true;
        const auto data = m_dataAt(rva, size);
        if (!data)
            return fail(core::ErrorCode::Corrupt, "A resource's data lies outside the program's sections.");
        if (!m_budget.spend(size))
            return fail(m_budget.exceeded());
        out.data = *data;
        return true;
    }

    bool fail(core::ErrorCode code, const char* text) { return fail(core::Error{code, 0, text}); }
    bool fail(core::Error e)
    {
        error = std::move(e);
        return false;
    }

private:
    ByteSpan m_bytes;
    const ResourceDataLookup& m_dataAt;
    std::set<std::uint32_t> m_seen;
    core::MemoryBudget m_budget;
};

} // namespace

std::string ResourceName::display() const
{
    // Windows takes a number's low 16 bits (MAKEINTRESOURCE), and so do the readers.
    if (!named)
        return std::to_string(id & 0xFFFF);
    std::vector<std::uint8_t> stored;
    stored.reserve(text.size() * 2);
    for (const std::uint16_t unit : text) {
        stored.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        stored.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return utf8FromUtf16(stored, 0, text.size());
}

std::span<const std::uint8_t> ResourceTree::keep(std::vector<std::uint8_t> bytes)
{
    owned.push_back(std::move(bytes));
    return owned.back();
}

core::Result<ResourceTree> readResourceTree(std::span<const std::uint8_t> directory, const ResourceDataLookup& dataAt)
{
    using R = core::Result<ResourceTree>;
    Reader reader(directory, dataAt);
    ResourceTree tree;
    std::vector<RawEntry> types, names, languages;
    if (!reader.directory(0, tree.root, types))
        return R::failure(reader.error);
    tree.types.reserve(types.size());
    for (const RawEntry& t : types) {
        if (!(t.target & kHighBit))
            return R::failure(core::ErrorCode::Corrupt, kMalformed);
        ResourceTypeEntry& type = tree.types.emplace_back();
        type.name = t.name;
        if (!reader.directory(t.target & ~kHighBit, type.fields, names))
            return R::failure(reader.error);
        type.entries.reserve(names.size());
        for (const RawEntry& n : names) {
            if (!(n.target & kHighBit))
                return R::failure(core::ErrorCode::Corrupt, kMalformed);
            ResourceEntry& entry = type.entries.emplace_back();
            entry.name = n.name;
            if (!reader.directory(n.target & ~kHighBit, entry.fields, languages))
                return R::failure(reader.error);
            entry.languages.reserve(languages.size());
            for (const RawEntry& l : languages) {
                // A fourth level: a loop back up, or a tree of another shape; neither is followed.
                if (l.target & kHighBit)
                    return R::failure(core::ErrorCode::Corrupt, kMalformed);
                ResourceLeaf& leaf = entry.languages.emplace_back();
                leaf.language = l.name;
                if (!reader.leaf(l.target, leaf))
                    return R::failure(reader.error);
            }
        }
    }
    return {std::move(tree), {}};
}

std::vector<std::uint8_t> writeResourceTree(const ResourceTree& tree, std::uint32_t rva)
{
    // Where everything goes: directories breadth first, then data entries, names and data.
    std::size_t end = kDirectoryHeaderSize + kDirectoryEntrySize * tree.types.size();
    std::vector<std::size_t> typeAt, entryAt;
    for (const ResourceTypeEntry& t : tree.types) {
        typeAt.push_back(end);
        end += kDirectoryHeaderSize + kDirectoryEntrySize * t.entries.size();
    }
    for (const ResourceTypeEntry& t : tree.types)
        for (const ResourceEntry& e : t.entries) {
            entryAt.push_back(end);
            end += kDirectoryHeaderSize + kDirectoryEntrySize * e.languages.size();
        }
    std::size_t leaves = 0;
    for (const ResourceTypeEntry& t : tree.types)
        for (const ResourceEntry& e : t.entries)
            leaves += e.languages.size();
    const std::size_t dataEntries = end;
    end += kDataEntrySize * leaves;

    std::vector<std::uint8_t> out(end);
    std::size_t nextLeaf = dataEntries;
    auto name = [&](const ResourceName& n) -> std::uint32_t {
        if (!n.named)
            return n.id;
        const std::size_t at = out.size();
        appendLe16(out, static_cast<std::uint32_t>(n.text.size()));
        for (std::uint16_t u : n.text)
            appendLe16(out, u);
        return static_cast<std::uint32_t>(at) | kHighBit;
    };

    struct Pending {
        std::size_t dataEntry;
        std::span<const std::uint8_t> data;
    };
    std::vector<Pending> data;

    auto header = [&](std::size_t at, const ResourceDirectoryFields& f, std::size_t named, std::size_t count) {
        storeLe32(out, at, f.characteristics);
        storeLe32(out, at + 4, f.timeDateStamp);
        storeLe16(out, at + 8, f.majorVersion);
        storeLe16(out, at + 10, f.minorVersion);
        storeLe16(out, at + 12, static_cast<std::uint32_t>(named));
        storeLe16(out, at + 14, static_cast<std::uint32_t>(count - named));
    };
    auto countNamed = [](const auto& items, auto nameOf) {
        std::size_t n = 0;
        for (const auto& item : items)
            n += nameOf(item).named ? 1 : 0;
        return n;
    };

    header(0, tree.root, countNamed(tree.types, [](const ResourceTypeEntry& t) { return t.name; }), tree.types.size());
    std::size_t entryIndex = 0;
    for (std::size_t ti = 0; ti < tree.types.size(); ++ti) {
        const ResourceTypeEntry& t = tree.types[ti];
        const std::size_t slot = kDirectoryHeaderSize + kDirectoryEntrySize * ti;
        storeLe32(out, slot, name(t.name));
        storeLe32(out, slot + 4, static_cast<std::uint32_t>(typeAt[ti]) | kHighBit);
        header(typeAt[ti], t.fields, countNamed(t.entries, [](const ResourceEntry& e) { return e.name; }),
               t.entries.size());
        for (std::size_t ei = 0; ei < t.entries.size(); ++ei, ++entryIndex) {
            const ResourceEntry& e = t.entries[ei];
            const std::size_t eslot = typeAt[ti] + kDirectoryHeaderSize + kDirectoryEntrySize * ei;
            storeLe32(out, eslot, name(e.name));
            storeLe32(out, eslot + 4, static_cast<std::uint32_t>(entryAt[entryIndex]) | kHighBit);
            header(entryAt[entryIndex], e.fields,
                   countNamed(e.languages, [](const ResourceLeaf& l) { return l.language; }), e.languages.size());
            for (std::size_t li = 0; li < e.languages.size(); ++li) {
                const ResourceLeaf& l = e.languages[li];
                const std::size_t lslot = entryAt[entryIndex] + kDirectoryHeaderSize + kDirectoryEntrySize * li;
                storeLe32(out, lslot, name(l.language));
                storeLe32(out, lslot + 4, static_cast<std::uint32_t>(nextLeaf));
                storeLe32(out, nextLeaf + 4, static_cast<std::uint32_t>(l.data.size()));
                storeLe32(out, nextLeaf + 8, l.codePage);
                storeLe32(out, nextLeaf + 12, l.reserved);
                data.push_back({nextLeaf, l.data});
                nextLeaf += kDataEntrySize;
            }
        }
    }
    for (const Pending& p : data) {
        out.resize(alignUp(out.size(), 8));
        storeLe32(out, p.dataEntry, rva + static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), p.data.begin(), p.data.end());
    }
    return out;
}

} // namespace vrem::formats
