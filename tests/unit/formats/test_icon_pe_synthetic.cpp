// Programs assembled here byte by byte: a minimal 32- or 64-bit PE with one section holding
// the resources, so each case shows exactly the directory it is about.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/document_pixels.h"
#include "formats/icon_reader.h"
#include "formats/icon_writer.h"
#include "formats/little_endian.h"
#include "formats/pe_icons.h"
#include "formats/pe_resources.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using vrem::test::documentPixels;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::core::Surface;

namespace {

// Serves as the background in the test pictures and as the clear colour handed to the encoder, the
// decoder and the reader, so one value must stay shared or clear pixels would stop matching.
constexpr Colour kClear = RGB(197, 197, 197);
// Set in an entry's target, this bit marks a further directory rather than a data entry; set in an
// entry's name, it marks the offset of a string rather than a number.
constexpr std::uint32_t kDirectoryBit = 0x80000000u;
constexpr std::size_t kPeHeader = 0x40;
// The headers must end before this offset. The wide layout is the longer one: 0x40 + 4 + 20 + 240
// + 40 gives 0x170, which leaves room below 0x200.
constexpr std::size_t kRawStart = 0x200;
// Differs from kRawStart, so a reader has to translate addresses through the section header:
// 0x3010 in memory is 0x210 in the file.
constexpr std::uint32_t kSectionRva = 0x3000;

// Overwrites four bytes in place, low half first, so the buffer must already reach pos + 3.
void put32(Bytes& b, std::size_t pos, std::uint32_t v)
{
    storeLe16(b, pos, v & 0xFFFF);
    storeLe16(b, pos + 2, v >> 16);
}

// One resource; an all-digit name is a number, anything else a string name.
struct Res {
    std::uint16_t type;
    std::string name;
    Bytes data;
    // Stands last so that a case can leave it out; giving the same type and name again with
    // another value adds a second language.
    std::uint16_t language = 1033;
};

// A built program along with the file offsets of its parts. The offsets are taken at build time
// and stay right only while patches overwrite bytes without inserting or removing them.
struct SyntheticPe {
    Bytes bytes;
    std::size_t optionalHeader = 0; // file offsets, for the cases that damage them
    // Start of the first 8-byte table entry. The number of entries is stored in the four bytes
    // before it.
    std::size_t dataDirectories = 0;
    std::size_t sectionHeader = 0;
    std::size_t root = kRawStart;
    // Offsets of the directories themselves: the first entry's name field is at +16 and its target
    // at +20.
    std::vector<std::size_t> typeDirectories; // in the order the types first appear
    // Offsets of the 8-byte entries, with the language at +0 and the target at +4.
    std::vector<std::size_t> languageEntries; // one per resource as given
    // Offsets of the 16-byte records, with the data's address at +0 and its size at +4.
    std::vector<std::size_t> dataEntries;
    std::vector<std::size_t> data;
};

// An empty text counts as a string name. The lambda takes unsigned char because isdigit is
// undefined for negative char values.
bool isNumber(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Types, names and languages are stored in the order the resources first name them; the
// resources end the file, with no padding after them.
SyntheticPe buildPe(const std::vector<Res>& resources, bool wide)
{
    // One name within a type. Its resources are indices into the list given to buildPe, one per
    // language; string stays 0 for a numeric name, which needs no text.
    struct Name {
        std::string text;
        std::vector<std::size_t> resources;
        std::size_t directory = 0, string = 0;
    };
    struct Type {
        std::uint16_t id;
        std::vector<Name> names;
        std::size_t directory = 0;
    };
    std::vector<Type> types;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const Res& r = resources[i];
        // A linear search keeps the types in order of first appearance, which a sorted map would
        // not.
        auto t = std::find_if(types.begin(), types.end(), [&](const Type& t) { return t.id == r.type; });
        // Inserting may move the vector's elements, so the iterator returned by insert replaces
        // the old one.
        if (t == types.end())
            t = types.insert(types.end(), Type{r.type, {}});
        auto n = std::find_if(t->names.begin(), t->names.end(), [&](const Name& n) { return n.text == r.name; });
        if (n == t->names.end())
            n = t->names.insert(t->names.end(), Name{r.name, {}});
        n->resources.push_back(i);
    }

    // Places are fixed before anything is written, because parents store the offsets of their
    // children. For {3, "1"} and {14, "APP"} the root takes 32 bytes, the type directories start
    // at 32 and 56, the name directories at 80 and 104, the data entries at 128 and 144, the
    // string at 160 and the data at 168.
    std::size_t size = 16 + 8 * types.size();
    for (Type& t : types) {
        t.directory = size;
        size += 16 + 8 * t.names.size();
    }
    // A second pass, so that the type directories stay together ahead of the name directories.
    for (Type& t : types)
        for (Name& n : t.names) {
            n.directory = size;
            size += 16 + 8 * n.resources.size();
        }
    std::vector<std::size_t> entry(resources.size()), data(resources.size());
    for (std::size_t& e : entry) {
        e = size;
        size += 16;
    }
    for (Type& t : types)
        for (Name& n : t.names)
            if (!isNumber(n.text)) {
                n.string = size;
                // A two-byte length followed by two bytes per character, with no terminator: "APP"
                // takes 8 bytes.
                size += 2 + 2 * n.text.size();
            }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        data[i] = size;
        size += resources[i].data.size();
    }

    SyntheticPe pe;
    // Sized up front because the tree walk below fills it by resource index, and that walk need
    // not meet the resources in the order given.
    pe.languageEntries.resize(resources.size());
    Bytes rsrc(size, 0);
    // Types are numbers here, so only the count of numbered entries at +14 is set and the count of
    // named ones at +12 stays 0.
    storeLe16(rsrc, 14, static_cast<std::uint32_t>(types.size()));
    for (std::size_t ti = 0; ti < types.size(); ++ti) {
        const Type& t = types[ti];
        pe.typeDirectories.push_back(kRawStart + t.directory);
        put32(rsrc, 16 + 8 * ti, t.id);
        // Offsets inside the tree count from the start of the resources, not from the start of the
        // file.
        put32(rsrc, 16 + 8 * ti + 4, kDirectoryBit | static_cast<std::uint32_t>(t.directory));
        const auto named =
            std::count_if(t.names.begin(), t.names.end(), [](const Name& n) { return !isNumber(n.text); });
        // The two counts only split the total. Entries are not sorted by kind, so a caller who
        // wants string names ahead of numbers, as the format orders them, must list the resources
        // that way.
        storeLe16(rsrc, t.directory + 12, static_cast<std::uint32_t>(named));
        storeLe16(rsrc, t.directory + 14, static_cast<std::uint32_t>(t.names.size() - named));
        for (std::size_t ni = 0; ni < t.names.size(); ++ni) {
            const Name& n = t.names[ni];
            const std::size_t at = t.directory + 16 + 8 * ni;
            put32(rsrc, at,
                isNumber(n.text) ? static_cast<std::uint32_t>(std::stoul(n.text))
                                 : kDirectoryBit | static_cast<std::uint32_t>(n.string));
            put32(rsrc, at + 4, kDirectoryBit | static_cast<std::uint32_t>(n.directory));
            if (!isNumber(n.text)) {
                storeLe16(rsrc, n.string, static_cast<std::uint32_t>(n.text.size()));
                // Widens one byte to one UTF-16 unit, which is right for ASCII names. The cast
                // keeps a char above 127 from being sign-extended.
                for (std::size_t k = 0; k < n.text.size(); ++k)
                    storeLe16(rsrc, n.string + 2 + 2 * k, static_cast<unsigned char>(n.text[k]));
            }
            storeLe16(rsrc, n.directory + 14, static_cast<std::uint32_t>(n.resources.size()));
            for (std::size_t li = 0; li < n.resources.size(); ++li) {
                const std::size_t i = n.resources[li], slot = n.directory + 16 + 8 * li;
                put32(rsrc, slot, resources[i].language);
                // Without the directory bit, the target is a data entry and the tree ends here.
                put32(rsrc, slot + 4, static_cast<std::uint32_t>(entry[i]));
                pe.languageEntries[i] = kRawStart + slot;
            }
        }
    }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        // Unlike the offsets in the directories, this is a memory address, so the section's
        // address is added: data at 168 becomes 0x30A8.
        put32(rsrc, entry[i], kSectionRva + static_cast<std::uint32_t>(data[i]));
        put32(rsrc, entry[i] + 4, static_cast<std::uint32_t>(resources[i].data.size()));
        std::copy(resources[i].data.begin(), resources[i].data.end(), rsrc.begin() + static_cast<long>(data[i]));
        pe.dataEntries.push_back(kRawStart + entry[i]);
        pe.data.push_back(kRawStart + data[i]);
    }

    Bytes& b = pe.bytes;
    // Zeros up to the section's data, so header fields not set below read as 0.
    b.assign(kRawStart, 0);
    b[0] = 'M';
    b[1] = 'Z';
    // The DOS header keeps the position of the PE header at 0x3C.
    put32(b, 0x3C, kPeHeader);
    // Stored low byte first, this gives the letters P and E followed by two zero bytes.
    put32(b, kPeHeader, 0x4550);
    // The fixed part plus 16 data directories of 8 bytes: 112 + 128 = 240 for the wide form, 96 +
    // 128 = 224 for the other.
    const std::size_t coff = kPeHeader + 4, optionalSize = wide ? 240 : 224;
    storeLe16(b, coff, wide ? 0x8664 : 0x14C);
    storeLe16(b, coff + 2, 1);
    storeLe16(b, coff + 16, static_cast<std::uint32_t>(optionalSize));
    storeLe16(b, coff + 18, 0x0102);
    pe.optionalHeader = coff + 20;
    storeLe16(b, pe.optionalHeader, wide ? 0x20B : 0x10B);
    pe.dataDirectories = pe.optionalHeader + (wide ? 112 : 96);
    put32(b, pe.dataDirectories - 4, 16);
    // The resource table is the third data directory, at index 2, hence 2 * 8 = 16 bytes in; its
    // size follows at 20.
    put32(b, pe.dataDirectories + 16, kSectionRva);
    put32(b, pe.dataDirectories + 20, static_cast<std::uint32_t>(size));
    pe.sectionHeader = pe.optionalHeader + optionalSize;
    std::memcpy(b.data() + pe.sectionHeader, ".rsrc", 5);
    // The size in memory and the size in the file at +16 are both the exact length of the
    // resources, so dropping even the last byte leaves the section incomplete.
    put32(b, pe.sectionHeader + 8, static_cast<std::uint32_t>(size));
    put32(b, pe.sectionHeader + 12, kSectionRva);
    put32(b, pe.sectionHeader + 16, static_cast<std::uint32_t>(size));
    put32(b, pe.sectionHeader + 20, kRawStart);
    put32(b, pe.sectionHeader + 36, 0x40000040);
    // Lands exactly at kRawStart because the headers were assigned that length; the offsets
    // recorded in pe depend on it.
    b.insert(b.end(), rsrc.begin(), rsrc.end());
    return pe;
}

// An RT_ICON resource holds what an .ico file holds after its directory.
Bytes iconImage(const Surface& picture, int depth = 24)
{
    const auto ico = encodeIcon(picture, kClear, depth);
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(ico.ok()) << ico.error.text;
    // Skips the 6-byte header and the single 16-byte directory entry, 22 bytes in all.
    return Bytes(ico.value.begin() + 22, ico.value.end());
}

// One image as a group lists it. The id is the number of the icon resource to look up, and it may
// name one that does not exist.
struct Member {
    int side;
    int bits;
    std::uint16_t id;
};

// An RT_GROUP_ICON resource. Its byte counts stay 0, as stale as real ones can be.
Bytes group(std::initializer_list<Member> members)
{
    Bytes b;
    appendLe16(b, 0);
    appendLe16(b, 1);
    appendLe16(b, static_cast<std::uint32_t>(members.size()));
    for (const Member& m : members) {
        // The side is held in one byte, so 256 becomes 0, which is how icon directories write 256.
        b.insert(b.end(), {static_cast<std::uint8_t>(m.side), static_cast<std::uint8_t>(m.side), 0, 0});
        appendLe16(b, 1);
        appendLe16(b, static_cast<std::uint32_t>(m.bits));
        appendLe32(b, 0);
        // Two bytes of id stand where an .ico entry has a four-byte offset, so an entry here is 14
        // bytes long instead of 16.
        appendLe16(b, m.id);
    }
    return b;
}

// Gives each seed its own pattern with clear holes, so mixed-up, shifted or flattened images show.
// With seed 1, pixel (0, 0) is RGB(40, 0, 1), while (6, 0) stays clear because 6 + 0 + 1 is
// divisible by 7.
Surface busy(int side, int seed)
{
    Surface s(side, side, kClear);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((x + y + seed) % 7)
                s.setPixel(x, y, RGB((x * 9 + seed * 40) % 256, (y * 13) % 256, (x * y + seed) % 256));
    return s;
}

Surface solid(int side, Colour c)
{
    return Surface(side, side, c);
}

const Surface kP16 = busy(16, 1), kP32 = busy(32, 2), kP48 = busy(48, 3);

// Two usable groups, one with a missing image, one with nothing usable; second languages that
// must not be taken.
std::vector<Res> threeGroups()
{
    // Icon 2 in language 1036 is a plain picture unlike kP32, so choosing the wrong language shows
    // in the pixels. Id 9 is listed by groups 7 and 8 but never defined.
    return {
        {3, "1", iconImage(kP16)},
        {3, "2", iconImage(kP32)},
        {3, "2", iconImage(solid(32, RGB(1, 2, 3))), 1036},
        {3, "3", iconImage(kP48)},
        {14, "MAINICON", group({{16, 24, 1}, {32, 24, 2}, {48, 24, 3}})},
        {14, "MAINICON", group({{16, 24, 1}}), 1036},
        {14, "7", group({{48, 24, 3}, {32, 24, 9}, {16, 24, 1}})},
        {14, "8", group({{32, 24, 9}})},
    };
}

// Each image of an .ico file decodes to the expected picture, and the images follow the
// directory back to back with their true sizes.
void expectIco(const Bytes& ico, const std::vector<Surface>& pictures)
{
    const auto dir = readIconDirectory(ico);
    ASSERT_TRUE(dir.ok()) << dir.error.text;
    ASSERT_EQ(dir.value.entries.size(), pictures.size());
    // The first image must start right after the directory: 6 + 16 * 3 = 54 for three images.
    std::size_t next = 6 + 16 * pictures.size();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const IconEntry& e = dir.value.entries[i];
        EXPECT_EQ(e.offset, next);
        EXPECT_EQ(e.directoryWidth, pictures[i].width());
        // Uses the size stated in the entry, so a wrong one shows up as a wrong offset for the
        // next image or at the final check against the file's length.
        next += e.size;
        const auto picture = documentPixels(decodeIconImage(ico, e), kClear);
        ASSERT_TRUE(picture.ok()) << picture.error.text;
        EXPECT_EQ(picture.value, pictures[i]) << "image " << i;
    }
    EXPECT_EQ(next, ico.size());
}

// The form expected of messages: some text, ending in a full stop.
bool isSentence(const std::string& s)
{
    return !s.empty() && s.back() == '.';
}

} // namespace

TEST(IconPeGroups, EachGroupBecomesAnIcoInEachOfItsLanguages)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "PE32+" : "PE32");
        const auto groups = readProgramIconGroups(buildPe(threeGroups(), wide).bytes);
        ASSERT_TRUE(groups.ok()) << groups.error.text;
        // MAINICON counts twice, once per language, and group 7 once.
        ASSERT_EQ(groups.value.size(), 3u); // group 8 has no image left
        EXPECT_EQ(groups.value[0].name, "MAINICON");
        expectIco(groups.value[0].file, {kP16, kP32, kP48});
        // Its second language, right after it; image 1 has no such language: its first.
        EXPECT_EQ(groups.value[1].name, "MAINICON@1036");
        expectIco(groups.value[1].file, {kP16});
        EXPECT_EQ(groups.value[2].name, "7");
        expectIco(groups.value[2].file, {kP48, kP16}); // image 9 does not exist
    }
}

TEST(IconPeGroups, NamesComeAsTheDirectoryHoldsThem)
{
    const Bytes image = iconImage(kP16);
    // "xPP" and "yzA" are placeholders of the right length in UTF-16 units, since buildPe can only
    // widen single bytes; units are swapped afterwards without moving anything.
    SyntheticPe pe = buildPe({{3, "1", image}, {14, "xPP", group({{16, 24, 1}})}, {14, "yzA", group({{16, 24, 1}})},
                                 {14, "2", group({{16, 24, 1}})}, {14, "65535", group({{16, 24, 1}})}},
        false);
    // UTF-16 names: an "Ä" and a character beyond the basic plane (a surrogate pair).
    auto unit = [&](const std::string& name) {
        // Searches for the name as it is stored, two bytes per character, and returns its file
        // offset just past the length field.
        Bytes utf16;
        for (char c : name)
            appendLe16(utf16, static_cast<unsigned char>(c));
        return static_cast<std::size_t>(
            std::search(pe.bytes.begin(), pe.bytes.end(), utf16.begin(), utf16.end()) - pe.bytes.begin());
    };
    storeLe16(pe.bytes, unit("xPP"), 0x00C4);
    const std::size_t y = unit("yzA");
    // The pair takes the places of y and z: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0
    // 9F 98 80 in UTF-8.
    storeLe16(pe.bytes, y, 0xD83D);
    storeLe16(pe.bytes, y + 2, 0xDE00);

    const auto groups = readProgramIconGroups(pe.bytes);
    ASSERT_TRUE(groups.ok()) << groups.error.text;
    std::vector<std::string> names;
    for (const IconGroup& g : groups.value)
        names.push_back(g.name);
    // The literal is split before the A because a hex escape would otherwise take it in as another
    // digit.
    EXPECT_EQ(names,
        (std::vector<std::string>{"\xC3\x84PP",
            "\xF0\x9F\x98\x80"
            "A",
            "2", "65535"}));
}

TEST(IconPeProgramIcon, TakesTheDeepest32x32OfTheFirstGroup)
{
    for (bool wide : {false, true}) {
        // The 4-bit 32 x 32 image comes before the 24-bit one, so taking the first match fails.
        // Icon 5 is just as deep but belongs to the second group and must not be chosen.
        const std::vector<Res> resources = {
            {3, "1", iconImage(solid(16, RGB(255, 0, 0)))},
            {3, "2", iconImage(solid(32, RGB(0, 0, 255)), 4)},
            {3, "3", iconImage(kP32)},
            {3, "4", iconImage(kP48)},
            {3, "5", iconImage(solid(32, RGB(0, 255, 0)))},
            {14, "APP", group({{16, 24, 1}, {32, 4, 2}, {32, 24, 3}, {48, 24, 4}})},
            {14, "1", group({{32, 24, 5}})},
        };
        const auto icon = extractProgramIcon(buildPe(resources, wide).bytes, kClear);
        ASSERT_TRUE(icon.ok()) << icon.error.text;
        EXPECT_EQ(icon.value, kP32);
    }
}

TEST(IconPeProgramIcon, WithoutA32x32TheClosestSizeIsScaled)
{
    // Sides offered, in group order, and the one whose picture must be used.
    struct Case {
        std::vector<int> sides;
        int chosen;
    };
    // Distance from 32 decides before direction does: 20 is 12 away and 48 is 16 away, so 20 wins
    // although it must be enlarged. With 16 and 48 both are 16 away.
    const Case cases[] = {
        {{16, 48}, 48}, // equally close: shrinking wins
        {{16, 24, 64}, 24},
        {{20, 48}, 20},
        {{256, 64}, 64},
        {{16}, 16},
    };
    // One plain colour per side, so the result tells which image was used, and scaling a single
    // colour leaves it unchanged.
    auto colourOf = [](int side) { return RGB(side % 256, 255 - side % 256, 7); };
    for (const Case& c : cases) {
        std::vector<Res> resources;
        // Written by hand because group() takes a braced list, whose length is fixed in the
        // source.
        Bytes g;
        appendLe16(g, 0);
        appendLe16(g, 1);
        appendLe16(g, static_cast<std::uint32_t>(c.sides.size()));
        for (std::size_t i = 0; i < c.sides.size(); ++i) {
            resources.push_back({3, std::to_string(i + 1), iconImage(solid(c.sides[i], colourOf(c.sides[i])))});
            const Bytes one = group({{c.sides[i], 24, static_cast<std::uint16_t>(i + 1)}});
            // Drops the 6-byte header of the one-image group and keeps its 14-byte entry.
            g.insert(g.end(), one.begin() + 6, one.end());
        }
        resources.push_back({14, "1", g});
        const auto icon = extractProgramIcon(buildPe(resources, true).bytes, kClear);
        ASSERT_TRUE(icon.ok()) << icon.error.text;
        EXPECT_EQ(icon.value, solid(32, colourOf(c.chosen))) << "from " << c.sides.size() << " sizes";
    }
}

TEST(IconPeMalformed, EveryCutOfASmallProgramIsRefusedAsTruncated)
{
    // A small 4-bit image keeps the file short, since each length below the full one is read
    // twice.
    const std::vector<Res> resources = {{3, "1", iconImage(kP16, 4)}, {14, "APP", group({{16, 4, 1}})}};
    for (bool wide : {false, true}) {
        const Bytes file = buildPe(resources, wide).bytes;
        // Proves that the uncut file is good, so the errors below come from the cutting alone.
        ASSERT_TRUE(readProgramIconGroups(file).ok());
        for (std::size_t n = 0; n < file.size(); ++n) {
            const auto cut = std::span(file).first(n);
            const auto groups = readProgramIconGroups(cut);
            const auto icon = extractProgramIcon(cut, kClear);
            // With fewer than two bytes the MZ mark itself is incomplete, so the file cannot be
            // recognised at all; from two bytes on it is a program that ends early.
            const ErrorCode expected = n < 2 ? ErrorCode::NotAnIcon : ErrorCode::Truncated;
            ASSERT_EQ(groups.error.code, expected) << "cut at " << n << ": " << groups.error.text;
            ASSERT_EQ(icon.error.code, expected) << "cut at " << n;
            ASSERT_TRUE(isSentence(groups.error.text)) << groups.error.text;
        }
    }
}

TEST(IconPeMalformed, DamagedHeadersAndDirectoriesGiveClearErrors)
{
    // Icons 1 and 2, then the group: resource indices 0, 1, 2; type directories RT_ICON, RT_GROUP_ICON.
    const std::vector<Res> resources = {
        {3, "1", iconImage(kP16)}, {3, "2", iconImage(kP32)}, {14, "APP", group({{16, 24, 1}, {32, 24, 2}})}};
    using Patch = std::function<void(SyntheticPe&)>;
    struct Case {
        const char* what;
        Patch patch;
        ErrorCode code;
        // Read only when code is None: the number of images the single group must still have.
        std::size_t imagesLeft = 0;
    };
    // Turns a file offset into one counted from the root, the form that directory entries store.
    auto rel = [](const SyntheticPe& pe, std::size_t fileOffset) {
        return static_cast<std::uint32_t>(fileOffset - pe.root);
    };
    // Patches address fields by position: in a directory, +12 and +14 are the counts and entries
    // follow from +16. So root + 16 + 8 + 4 is the target of the second root entry, the one for
    // the groups.
    const Case cases[] = {
        {"no MZ", [](SyntheticPe& pe) { pe.bytes[0] = 'X'; }, ErrorCode::NotAnIcon},
        {"a DOS program", [](SyntheticPe& pe) { put32(pe.bytes, kPeHeader, 0); }, ErrorCode::NotAnIcon},
        // Read as a 16-bit program, whose header (all zeros here) lists no resources.
        {"a 16-bit program", [](SyntheticPe& pe) { put32(pe.bytes, kPeHeader, 0x454E); }, ErrorCode::NoImages},
        {"PE header past the end", [](SyntheticPe& pe) { put32(pe.bytes, 0x3C, 0xFFFFFFF0); },
            ErrorCode::Truncated},
        {"ROM image header", [](SyntheticPe& pe) { storeLe16(pe.bytes, pe.optionalHeader, 0x107); },
            ErrorCode::Unsupported},
        {"no resource table", [](SyntheticPe& pe) { put32(pe.bytes, pe.dataDirectories + 16, 0); },
            ErrorCode::NoImages},
        {"two data directories only", [](SyntheticPe& pe) { put32(pe.bytes, pe.dataDirectories - 4, 2); },
            ErrorCode::NoImages},
        {"resources outside every section", [](SyntheticPe& pe) { put32(pe.bytes, pe.dataDirectories + 16, 0x9000); },
            ErrorCode::Corrupt},
        {"section data past the end", [](SyntheticPe& pe) { put32(pe.bytes, pe.sectionHeader + 20, 0xFFFFFF00); },
            ErrorCode::Truncated},
        {"section size past the end", [](SyntheticPe& pe) { put32(pe.bytes, pe.sectionHeader + 16, 0xFFFFFFFF); },
            ErrorCode::Truncated},
        {"root lists more types than fit", [](SyntheticPe& pe) { storeLe16(pe.bytes, pe.root + 12, 0xFFFF); },
            ErrorCode::Corrupt},
        {"type entry without a directory", [](SyntheticPe& pe) { put32(pe.bytes, pe.root + 16 + 8 + 4, 0x40); },
            ErrorCode::Corrupt},
        {"names loop to the root", [](SyntheticPe& pe) { put32(pe.bytes, pe.typeDirectories[1] + 20, kDirectoryBit); },
            ErrorCode::Corrupt},
        {"names loop to themselves",
            [&](SyntheticPe& pe) {
                // The target of APP becomes the type directory that holds APP, so following it
                // leads back to the same entry.
                put32(pe.bytes, pe.typeDirectories[1] + 20, kDirectoryBit | rel(pe, pe.typeDirectories[1]));
            },
            ErrorCode::Corrupt},
        {"a language leads to a directory",
            [&](SyntheticPe& pe) {
                // A language entry must end in a data entry; the directory bit here would add a
                // fourth level to the tree.
                put32(pe.bytes, pe.languageEntries[2] + 4, kDirectoryBit | rel(pe, pe.typeDirectories[0]));
            },
            ErrorCode::Corrupt},
        {"data entry past the section", [](SyntheticPe& pe) { put32(pe.bytes, pe.languageEntries[2] + 4, 0x7FFFFFF0); },
            ErrorCode::Corrupt},
        {"name longer than its section",
            [&](SyntheticPe& pe) {
                // The name field holds the string's offset from the root under the directory bit,
                // so the bit has to be masked off first.
                const std::uint32_t name = readLe32(pe.bytes, pe.typeDirectories[1] + 16) & ~kDirectoryBit;
                // Overwrites the length ahead of the characters: 65535 units would need 131070
                // bytes, more than the section has.
                storeLe16(pe.bytes, pe.root + name, 0xFFFF);
            },
            ErrorCode::Corrupt},
        {"group outside every section", [](SyntheticPe& pe) { put32(pe.bytes, pe.dataEntries[2], 0x100); },
            ErrorCode::Corrupt},
        {"group size past the end", [](SyntheticPe& pe) { put32(pe.bytes, pe.dataEntries[2] + 4, 0xFFFFFFFF); },
            ErrorCode::Corrupt},
        {"a cursor group", [](SyntheticPe& pe) { storeLe16(pe.bytes, pe.data[2] + 2, 2); }, ErrorCode::Corrupt},
        {"no image inside its section",
            [](SyntheticPe& pe) {
                // Icon 1 gets an address outside the section and icon 2 a size beyond it. Losing
                // one image is tolerated, as the case below shows, but a program left with none is
                // an error.
                put32(pe.bytes, pe.dataEntries[0], 0xFFFFFFF0);
                put32(pe.bytes, pe.dataEntries[1] + 4, 0x10000);
            },
            ErrorCode::Corrupt},
        // Damage that leaves something to read.
        {"one image past the end", [](SyntheticPe& pe) { put32(pe.bytes, pe.dataEntries[0] + 4, 0x10000); },
            ErrorCode::None, 1},
        {"group counts more images than it holds", [](SyntheticPe& pe) { storeLe16(pe.bytes, pe.data[2] + 4, 500); },
            ErrorCode::None, 2},
        {"icon 1 renumbered", [](SyntheticPe& pe) { put32(pe.bytes, pe.typeDirectories[0] + 16, 7); },
            ErrorCode::None, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew per case, because a patch changes the bytes for good.
        SyntheticPe pe = buildPe(resources, false);
        c.patch(pe);
        const auto groups = readProgramIconGroups(pe.bytes);
        const auto icon = extractProgramIcon(pe.bytes, kClear);
        EXPECT_EQ(groups.error.code, c.code) << groups.error.text;
        EXPECT_EQ(icon.error.code, c.code) << icon.error.text;
        if (c.code != ErrorCode::None) {
            EXPECT_TRUE(isSentence(groups.error.text)) << groups.error.text;
            EXPECT_TRUE(isSentence(icon.error.text)) << icon.error.text;
        } else if (groups.ok()) {
            ASSERT_EQ(groups.value.size(), 1u);
            const auto dir = readIconDirectory(groups.value[0].file);
            EXPECT_EQ(dir.value.entries.size(), c.imagesLeft);
            // The cases that succeed lose at most icon 1, the 16 x 16 one, so the 32 x 32 image is
            // still there to be taken.
            EXPECT_EQ(icon.value.width(), 32);
        }
    }
}

TEST(IconPeMalformed, ScrambledProgramsNeverReadOutsideTheirBytes)
{
    const std::vector<Bytes> sources = {buildPe(threeGroups(), false).bytes, buildPe(threeGroups(), true).bytes};
    // The fixed seed gives the same sequence on each run, so a failing round number can be
    // reproduced.
    std::mt19937 random(4711);
    for (int round = 0; round < 4000; ++round) {
        // A copy, since the sources are reused; even rounds take the 32-bit program and odd ones
        // the 64-bit one.
        Bytes file = sources[static_cast<std::size_t>(round) % sources.size()];
        const int flips = 1 + static_cast<int>(random() % 4);
        // One to four bytes are changed. About three in four fall in the first 0x200 + 0x140
        // bytes: the directories of threeGroups end 272 bytes into the resources, so 0x140 = 320
        // also covers the first three 16-byte data entries.
        for (int i = 0; i < flips; ++i) {
            // Mostly the headers and the directory, where the offsets and counts live.
            const std::size_t reach = random() % 4 ? kRawStart + 0x140 : file.size();
            // About one change in three writes 0xFF, which pushes counts and offsets to extremes
            // more often than random bytes would.
            file[random() % reach] = static_cast<std::uint8_t>(random() % 3 ? random() : 0xFF);
        }
        // Damage may hit bytes that do not matter, so both success and failure are accepted; what
        // is checked is that either outcome is well formed.
        const auto groups = readProgramIconGroups(file);
        const auto icon = extractProgramIcon(file, kClear);
        if (!groups.ok()) {
            ASSERT_TRUE(isSentence(groups.error.text)) << "round " << round;
        }
        for (const IconGroup& g : groups.value)
            ASSERT_TRUE(readIconDirectory(g.file).ok()) << "round " << round;
        // A program may still yield an icon after the damage, and then it must have the full 32 x
        // 32 size whichever image it came from.
        if (icon.ok()) {
            ASSERT_EQ(icon.value.width(), 32) << "round " << round;
            ASSERT_EQ(icon.value.height(), 32) << "round " << round;
        }
    }
}
