#pragma once
// 16-bit programs and icon libraries (NE files) assembled byte by byte from .ico and .cur
// files, the way resource compilers of that time laid them out: a DOS header, the NE header,
// its resource table with the names after it, then the resources, each aligned.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

struct NeGroup {
    std::string name; // all digits: a number; anything else a name
    bool cursor = false;
    Bytes file;       // an .ico (icons) or .cur (cursors) file of the group's images
};

struct NeFile {
    Bytes bytes;
    std::size_t neHeader = 0;
    std::size_t resourceTable = 0;      // file offset of the alignment shift
    std::vector<std::size_t> nameInfos; // file offsets of every resource's entry, in table order
};

namespace detail {

inline void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline std::uint32_t get16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
inline std::uint32_t get32(const Bytes& b, std::size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }

inline bool isNumber(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace detail

// Icon groups, cursor groups and one small resource of each of `otherTypes`, with offsets and
// lengths in units of 2^shift bytes.
inline NeFile buildNe(const std::vector<NeGroup>& groups, unsigned shift = 4,
                      const std::vector<std::uint16_t>& otherTypes = {})
{
    using namespace detail;
    struct Resource {
        std::string name;
        Bytes data;
    };
    struct Type {
        std::uint16_t id;
        std::vector<Resource> resources;
    };
    std::vector<Type> types = {{1, {}}, {3, {}}, {12, {}}, {14, {}}};
    for (const NeGroup& g : groups) {
        Type& images = types[g.cursor ? 0 : 1];
        const std::size_t count = get16(g.file, 4);
        Bytes dir(6, 0);
        put16(dir, 2, g.cursor ? 2 : 1);
        put16(dir, 4, static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t e = 6 + 16 * i, size = get32(g.file, e + 8), offset = get32(g.file, e + 12);
            Bytes data(g.file.begin() + static_cast<std::ptrdiff_t>(offset),
                       g.file.begin() + static_cast<std::ptrdiff_t>(offset + size));
            const std::size_t at = dir.size(), id = images.resources.size() + 1;
            if (g.cursor) {
                // Sides as words, the height doubled; the hotspot moves into the resource.
                put16(dir, at, g.file[e] ? g.file[e] : 256);
                put16(dir, at + 2, 2 * (g.file[e + 1] ? g.file[e + 1] : 256));
                put16(dir, at + 4, 1);
                put16(dir, at + 6, get16(data, 14));
                put16(dir, at + 8, static_cast<std::uint32_t>(size + 4));
                put16(dir, at + 10, static_cast<std::uint32_t>((size + 4) >> 16));
                Bytes withHotspot(4, 0);
                put16(withHotspot, 0, get16(g.file, e + 4));
                put16(withHotspot, 2, get16(g.file, e + 6));
                withHotspot.insert(withHotspot.end(), data.begin(), data.end());
                data = std::move(withHotspot);
            } else {
                dir.insert(dir.end(), g.file.begin() + static_cast<std::ptrdiff_t>(e),
                           g.file.begin() + static_cast<std::ptrdiff_t>(e + 12));
            }
            put16(dir, at + 12, static_cast<std::uint32_t>(id));
            images.resources.push_back({std::to_string(id), std::move(data)});
        }
        types[g.cursor ? 2 : 3].resources.push_back({g.name, std::move(dir)});
    }
    for (std::uint16_t t : otherTypes)
        types.push_back({t, {{"1", Bytes{1, 2, 3, 4}}}});
    std::erase_if(types, [](const Type& t) { return t.resources.empty(); });

    NeFile ne;
    Bytes& b = ne.bytes;
    b.assign(0x80, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put16(b, 0x3C, 0x40);
    ne.neHeader = 0x40;
    b[0x40] = 'N';
    b[0x41] = 'E';
    ne.resourceTable = 0x80;
    put16(b, ne.neHeader + 0x24, static_cast<std::uint32_t>(ne.resourceTable - ne.neHeader));

    // The table: shift, types with their entries, a zero type, the names, a zero length.
    put16(b, ne.resourceTable, shift);
    std::size_t at = ne.resourceTable + 2;
    std::vector<std::size_t> entries;
    for (const Type& t : types) {
        put16(b, at, 0x8000u | t.id);
        put16(b, at + 2, static_cast<std::uint32_t>(t.resources.size()));
        put16(b, at + 4, 0);
        put16(b, at + 6, 0);
        at += 8;
        for (std::size_t r = 0; r < t.resources.size(); ++r, at += 12) {
            entries.push_back(at);
            put16(b, at + 10, 0);
        }
    }
    put16(b, at, 0);
    at += 2;
    std::size_t e = 0;
    for (const Type& t : types)
        for (const Resource& r : t.resources) {
            const std::size_t entry = entries[e++];
            put16(b, entry + 4, 0x1C30); // movable, shared, discardable
            if (isNumber(r.name)) {
                put16(b, entry + 6, 0x8000u | static_cast<std::uint32_t>(std::stoul(r.name)));
            } else {
                put16(b, entry + 6, static_cast<std::uint32_t>(at - ne.resourceTable));
                b.resize(at + 1 + r.name.size());
                b[at] = static_cast<std::uint8_t>(r.name.size());
                std::copy(r.name.begin(), r.name.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 1));
                at += 1 + r.name.size();
            }
        }
    b.resize(at + 1, 0); // the names end with a zero length
    at += 1;
    put16(b, ne.neHeader + 0x26, static_cast<std::uint32_t>(at - ne.neHeader)); // resident names
    b.resize(at + 1, 0);                                                        // that table is empty
    ne.nameInfos = entries;

    const std::size_t unit = std::size_t{1} << shift;
    e = 0;
    for (const Type& t : types)
        for (const Resource& r : t.resources) {
            const std::size_t entry = entries[e++];
            const std::size_t start = (b.size() + unit - 1) / unit * unit;
            const std::size_t units = (r.data.size() + unit - 1) / unit;
            b.resize(start + units * unit, 0);
            std::copy(r.data.begin(), r.data.end(), b.begin() + static_cast<std::ptrdiff_t>(start));
            put16(b, entry, static_cast<std::uint32_t>(start >> shift));
            put16(b, entry + 2, static_cast<std::uint32_t>(units));
        }
    return ne;
}

} // namespace testsupport
