// Putting an icon into real programs (tests/fixtures/programs, built with mingw by build.sh;
// the corpus's Go and 7-Zip programs) and into damaged copies of them.

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/memory_budget.h"
#include "files/file_bytes.h"
#include "formats/little_endian.h"
#include "formats/pe_icon_writer.h"
#include "formats/pe_icons.h"
#include "formats/pe_resources.h"
#include "support/corpus.h"
#include "support/ne_file.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fixture(const std::string& name)
{
    const auto r = vrem::files::readFileBytes(QStringLiteral(VREM_SOURCE_DIR "/tests/fixtures/programs/") +
                                              QString::fromStdString(name));
    if (!r.ok() || r.value.empty())
        throw std::runtime_error("fixture " + name + " did not load");
    return r.value;
}

std::uint32_t get16(const Bytes& b, std::size_t at) { return readLe16(b, at); }
std::uint32_t get32(const Bytes& b, std::size_t at) { return readLe32(b, at); }
void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    storeLe16(b, at, v & 0xFFFF);
    storeLe16(b, at + 2, v >> 16);
}

// Where the headers' fields are, read as the tests need them.
struct Layout {
    std::size_t coff, optional, directories, sectionTable, sections;
    explicit Layout(const Bytes& b)
    {
        coff = get32(b, 0x3C) + 4;
        optional = coff + 20;
        directories = optional + (get16(b, optional) == 0x10B ? 96 : 112);
        sectionTable = optional + get16(b, coff + 16);
        sections = get16(b, coff + 2);
    }
    std::size_t section(std::size_t i) const { return sectionTable + 40 * i; }
    // The header of the section whose name is `name`.
    std::size_t named(const Bytes& b, const char* name) const
    {
        for (std::size_t i = 0; i < sections; ++i)
            if (std::strncmp(reinterpret_cast<const char*>(b.data() + section(i)), name, 8) == 0)
                return section(i);
        return 0;
    }
    // Where the sections' data ends: what follows is the data the program carries along.
    std::size_t sectionsEnd(const Bytes& b) const
    {
        std::size_t end = 0;
        for (std::size_t i = 0; i < sections; ++i)
            end = std::max<std::size_t>(end, get32(b, section(i) + 20) + get32(b, section(i) + 16));
        return end;
    }
    // Where the headers end and the sections' data begins.
    std::size_t sizeOfHeadersEnd(const Bytes& b) const { return get32(b, optional + 60); }
    // The file offset of the resource directory's root.
    std::size_t resourceRoot(const Bytes& b) const
    {
        const std::uint32_t rva = get32(b, directories + 16);
        for (std::size_t i = 0; i < sections; ++i) {
            const std::size_t s = section(i);
            if (rva >= get32(b, s + 12) && rva < get32(b, s + 12) + get32(b, s + 16))
                return get32(b, s + 20) + (rva - get32(b, s + 12));
        }
        return 0;
    }
};

// A resource as the reader gives it, with every language, as comparable values.
using Flat = std::vector<std::tuple<std::string, std::uint16_t, Bytes>>;
Flat flatten(const Bytes& file, std::uint16_t type)
{
    const auto list = readPeResources(file, type);
    EXPECT_TRUE(list.ok()) << list.error.text;
    Flat out;
    for (const PeResource& r : list.value) {
        out.emplace_back(r.name, r.language, Bytes(r.data.begin(), r.data.end()));
        for (const PeResource& l : r.otherLanguages)
            out.emplace_back(l.name, l.language, Bytes(l.data.begin(), l.data.end()));
    }
    return out;
}

std::vector<std::uint16_t> idsOf(std::span<const std::uint8_t> group)
{
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < readLe16(group, 4); ++i)
        ids.push_back(readLe16(group, 6 + 14 * i + 12));
    return ids;
}

void expectHeadersMatch(const Bytes& b)
{
    const Layout l(b);
    EXPECT_EQ(get32(b, l.optional + 64), peChecksum(b, l.optional + 64));
    std::uint32_t end = 0;
    const std::uint32_t alignment = get32(b, l.optional + 32);
    for (std::size_t i = 0; i < l.sections; ++i) {
        const std::size_t s = l.section(i);
        end = std::max(end, (get32(b, s + 12) + get32(b, s + 8) + alignment - 1) / alignment * alignment);
        EXPECT_LE(std::uint64_t{get32(b, s + 20)} + get32(b, s + 16), b.size());
        EXPECT_EQ(get32(b, s + 16) % get32(b, l.optional + 36), 0u);
    }
    EXPECT_EQ(get32(b, l.optional + 56), end);
}

struct Case {
    const char* program;
    const char* group;       // the group replaced by default
    std::size_t addedSections; // with the large icon
};

const Case kPrograms[] = {
    {"single32.exe", "1", 1}, // .reloc follows .rsrc: a new last section
    {"single64.exe", "1", 0}, // .rsrc is last: it grows
    {"many32.exe", "APPICON", 1},
    {"many64.exe", "APPICON", 1},
};

} // namespace

TEST(PeIconWriter, PutsTheIconInAndKeepsEveryOtherResource)
{
    // blue.ico (16, 32, 48) is larger than the groups it replaces; NetHack.ico (one 48 at 4
    // bits) is smaller, so it fits where the old resources were.
    std::vector<std::pair<std::string, Bytes>> icons = {{"blue.ico", fixture("blue.ico")}};
    if (vrem::test::corpusPresent())
        icons.emplace_back("NetHack.ico", vrem::test::corpusFile(QStringLiteral("ico/NetHack.ico")));
    for (const Case& c : kPrograms) {
        for (const auto& [iconName, icon] : icons) {
            SCOPED_TRACE(std::string(c.program) + " with " + iconName);
            const Bytes before = fixture(c.program);
            const auto put = putIconIntoProgram(before, icon);
            ASSERT_TRUE(put.ok()) << put.error.text;
            const Bytes& after = put.value.program;
            EXPECT_EQ(put.value.group, c.group);
            EXPECT_FALSE(put.value.signatureBroken);

            // The group rebuilt as an .ico is the icon put in, byte for byte.
            const auto groups = readProgramIconGroups(after);
            ASSERT_TRUE(groups.ok()) << groups.error.text;
            EXPECT_EQ(groups.value.front().name, c.group);
            EXPECT_EQ(groups.value.front().file, icon);

            // Every type in the same order; every resource but the icons and their groups
            // as it was, languages and order included.
            const auto typesBefore = readPeResourceTypes(before), typesAfter = readPeResourceTypes(after);
            ASSERT_TRUE(typesAfter.ok());
            ASSERT_EQ(typesBefore.value.size(), typesAfter.value.size());
            for (std::size_t i = 0; i < typesBefore.value.size(); ++i) {
                const ResourceType& t = typesBefore.value[i];
                EXPECT_EQ(t.id, typesAfter.value[i].id);
                EXPECT_EQ(t.name, typesAfter.value[i].name);
                if (t.name.empty() && t.id != kResourceIcon && t.id != kResourceGroupIcon) {
                    EXPECT_EQ(flatten(before, t.id), flatten(after, t.id)) << "type " << t.id;
                }
            }
            // The other groups stay, and so do their images; the old group's are gone.
            Flat groupsBefore = flatten(before, kResourceGroupIcon), groupsAfter = flatten(after, kResourceGroupIcon);
            ASSERT_EQ(groupsBefore.size(), groupsAfter.size());
            std::set<std::uint16_t> kept, newIds;
            for (std::size_t i = 1; i < groupsBefore.size(); ++i) {
                EXPECT_EQ(groupsBefore[i], groupsAfter[i]);
                for (auto id : idsOf(std::get<2>(groupsBefore[i])))
                    kept.insert(id);
            }
            for (auto id : idsOf(std::get<2>(groupsAfter[0])))
                newIds.insert(id);
            const Flat iconsBefore = flatten(before, kResourceIcon), iconsAfter = flatten(after, kResourceIcon);
            std::map<std::string, Bytes> imagesAfter;
            for (const auto& [name, language, data] : iconsAfter)
                imagesAfter[name] = data;
            EXPECT_EQ(iconsAfter.size(), kept.size() + newIds.size());
            for (const auto& [name, language, data] : iconsBefore)
                if (kept.count(static_cast<std::uint16_t>(std::stoi(name)))) {
                    EXPECT_EQ(imagesAfter[name], data) << "image " << name;
                }
            for (auto id : newIds)
                EXPECT_FALSE(kept.count(id)) << "new image " << id << " clashes";

            expectHeadersMatch(after);
            const std::size_t sectionsBefore = Layout(before).sections, sectionsAfter = Layout(after).sections;
            if (icon.size() < 2000)
                EXPECT_EQ(after.size(), before.size()) << "a smaller icon fits where the old one was";
            else
                EXPECT_EQ(sectionsAfter, sectionsBefore + c.addedSections);

            // Once more: the resources are in their own last section now and grow there.
            const auto again = putIconIntoProgram(after, fixture("green.ico"));
            ASSERT_TRUE(again.ok()) << again.error.text;
            EXPECT_EQ(Layout(again.value.program).sections, sectionsAfter);
            EXPECT_EQ(readProgramIconGroups(again.value.program).value.front().file, fixture("green.ico"));
            expectHeadersMatch(again.value.program);
        }
    }
}

TEST(PeIconWriter, ReplacesTheGroupNamedInEveryLanguageAndKeepsSharedImages)
{
    const Bytes before = fixture("many64.exe");
    const Bytes icon = fixture("red.ico");
    // Group 7 is stored in English and German; both take the new icon.
    auto put = putIconIntoProgram(before, icon, {.group = "7"});
    ASSERT_TRUE(put.ok()) << put.error.text;
    EXPECT_EQ(put.value.group, "7");
    const auto groups = readPeResources(put.value.program, kResourceGroupIcon);
    ASSERT_EQ(groups.value.size(), 3u);
    EXPECT_EQ(groups.value[2].name, "7");
    ASSERT_EQ(groups.value[2].otherLanguages.size(), 1u);
    EXPECT_TRUE(std::ranges::equal(groups.value[2].data, groups.value[2].otherLanguages[0].data));
    EXPECT_EQ(flatten(before, kResourceGroupIcon)[0], flatten(put.value.program, kResourceGroupIcon)[0]);

    // Names are found whatever their case; an unknown one is refused, naming those there are.
    EXPECT_TRUE(putIconIntoProgram(before, icon, {.group = "appicon"}).ok());
    const auto unknown = putIconIntoProgram(before, icon, {.group = "99"});
    EXPECT_EQ(unknown.error.code, ErrorCode::BadArgument);
    EXPECT_NE(unknown.error.text.find("APPICON, 2, 7"), std::string::npos) << unknown.error.text;

    // Group 2 made to share APPICON's images: replacing APPICON keeps them for group 2.
    Bytes shared = before;
    const auto list = readPeResources(before, kResourceGroupIcon);
    const std::size_t group2 = static_cast<std::size_t>(list.value[1].data.data() - before.data());
    const auto appIds = idsOf(list.value[0].data);
    for (std::size_t i = 0; i < appIds.size(); ++i)
        storeLe16(shared, group2 + 6 + 14 * i + 12, appIds[i]);
    const auto kept = putIconIntoProgram(shared, icon);
    ASSERT_TRUE(kept.ok()) << kept.error.text;
    std::set<std::string> names;
    for (const auto& [name, language, data] : flatten(kept.value.program, kResourceIcon))
        names.insert(name);
    for (auto id : appIds)
        EXPECT_TRUE(names.count(std::to_string(id))) << "image " << id << " of group 2 was removed";
    EXPECT_EQ(readProgramIconGroups(kept.value.program).value[1].file.size(),
              readProgramIconGroups(shared).value[1].file.size());

    // A group listing an image that is missing: the new images never take its number.
    Bytes dangling = before;
    // The images are numbered 1 to 9; APPICON's three new ones take 1, 2 and the next free one.
    storeLe16(dangling, group2 + 6 + 12, 10);
    const auto put2 = putIconIntoProgram(dangling, fixture("blue.ico"));
    ASSERT_TRUE(put2.ok()) << put2.error.text;
    const auto newIds = idsOf(readPeResources(put2.value.program, kResourceGroupIcon).value[0].data);
    EXPECT_EQ(newIds, (std::vector<std::uint16_t>{1, 2, 11}));
}

TEST(PeIconWriter, KeepsDataAfterTheSectionsAndMovesOrStripsASignature)
{
    const Bytes icon = fixture("blue.ico");
    for (const char* program : {"single64.exe", "many64.exe"}) {
        SCOPED_TRACE(program);
        Bytes before = fixture(program);
        const std::size_t end = before.size();
        const Bytes payload(1000, 0x5A);
        before.insert(before.end(), payload.begin(), payload.end());
        // A signature: WIN_CERTIFICATE (length, revision 2.0, PKCS#7) and its bytes, 8-aligned.
        Bytes certificate = {0, 0, 0, 0, 0x00, 0x02, 0x02, 0x00};
        for (int i = 0; i < 56; ++i)
            certificate.push_back(static_cast<std::uint8_t>(i * 7));
        put32(certificate, 0, static_cast<std::uint32_t>(certificate.size()));
        const std::size_t certificateAt = before.size();
        ASSERT_EQ(certificateAt % 8, 0u);
        before.insert(before.end(), certificate.begin(), certificate.end());
        const Layout l(before);
        put32(before, l.directories + 32, static_cast<std::uint32_t>(certificateAt));
        put32(before, l.directories + 36, static_cast<std::uint32_t>(certificate.size()));

        const auto kept = putIconIntoProgram(before, icon);
        ASSERT_TRUE(kept.ok()) << kept.error.text;
        const Bytes& a = kept.value.program;
        EXPECT_TRUE(kept.value.signatureBroken);
        const std::uint32_t at = get32(a, Layout(a).directories + 32);
        EXPECT_EQ(at % 8, 0u);
        EXPECT_EQ(get32(a, Layout(a).directories + 36), certificate.size());
        ASSERT_EQ(at + certificate.size(), a.size());
        EXPECT_TRUE(std::equal(certificate.begin(), certificate.end(), a.begin() + at));
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), a.begin() + at - payload.size()));
        expectHeadersMatch(a);

        const auto stripped = putIconIntoProgram(before, icon, {.group = {}, .stripSignature = true});
        ASSERT_TRUE(stripped.ok()) << stripped.error.text;
        const Bytes& s = stripped.value.program;
        EXPECT_TRUE(stripped.value.signatureRemoved);
        EXPECT_FALSE(stripped.value.signatureBroken);
        EXPECT_EQ(get32(s, Layout(s).directories + 32), 0u);
        EXPECT_EQ(get32(s, Layout(s).directories + 36), 0u);
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), s.end() - static_cast<std::ptrdiff_t>(payload.size())));
        expectHeadersMatch(s);

        // A signature said to lie inside the sections is not where Windows keeps one.
        Bytes inside = before;
        put32(inside, l.directories + 32, static_cast<std::uint32_t>(end / 2));
        EXPECT_EQ(putIconIntoProgram(inside, icon).error.code, ErrorCode::Corrupt);
    }
}

TEST(PeIconWriter, CorpusProgramsKeepTheirPayloadOrAreRefused)
{
    if (!vrem::test::corpusPresent())
        GTEST_SKIP() << "no corpus";
    const Bytes icon = fixture("blue.ico");
    // The 7-Zip stub carries its archive after the sections.
    const Bytes sfx = vrem::test::corpusFile(QStringLiteral("pe/sfx.exe"));
    const auto put = putIconIntoProgram(sfx, icon);
    ASSERT_TRUE(put.ok()) << put.error.text;
    const Bytes payload(sfx.begin() + static_cast<std::ptrdiff_t>(Layout(sfx).sectionsEnd(sfx)), sfx.end());
    ASSERT_GT(payload.size(), 600u);
    const Bytes& after = put.value.program;
    EXPECT_EQ(Bytes(after.begin() + static_cast<std::ptrdiff_t>(Layout(after).sectionsEnd(after)), after.end()),
              payload);
    EXPECT_EQ(flatten(sfx, 5), flatten(put.value.program, 5)); // its dialogs
    expectHeadersMatch(put.value.program);
    const auto rh = putIconIntoProgram(vrem::test::corpusFile(QStringLiteral("pe/rh.exe")), icon);
    ASSERT_TRUE(rh.ok()) << rh.error.text;
    EXPECT_EQ(readProgramIconGroups(rh.value.program).value.front().file, icon);

    // Two without an icon get one.
    for (const char* name : {"pe/vs0.exe", "pe/end.exe"}) {
        SCOPED_TRACE(name);
        const auto added = putIconIntoProgram(vrem::test::corpusFile(QString::fromLatin1(name)), icon);
        ASSERT_TRUE(added.ok()) << added.error.text;
        EXPECT_TRUE(added.value.added);
        EXPECT_EQ(readProgramIconGroups(added.value.program).value.front().file, icon);
        expectHeadersMatch(added.value.program);
    }
    EXPECT_FALSE(putIconIntoProgram(vrem::test::corpusFile(QStringLiteral("pe/invalid_rsrc.exe")), icon).ok());
}

TEST(PeIconWriter, RefusesDamagedPackedAndSixteenBitPrograms)
{
    const Bytes good = fixture("single64.exe");
    const Bytes icon = fixture("red.ico");
    const Layout l(good);
    const std::size_t root = l.resourceRoot(good);
    using Damage = std::function<void(Bytes&)>;
    const struct {
        const char* what;
        Damage damage;
        ErrorCode code;
    } cases[] = {
        {"not a program", [](Bytes& b) { b[0] = 'X'; }, ErrorCode::NotAnIcon},
        {"cut inside the DOS header", [](Bytes& b) { b.resize(40); }, ErrorCode::Truncated},
        {"cut before the PE header", [&](Bytes& b) { b.resize(l.coff); }, ErrorCode::Truncated},
        {"section table beyond the file", [&](Bytes& b) { b.resize(l.sectionTable + 100); }, ErrorCode::Truncated},
        {"cut inside the sections", [](Bytes& b) { b.resize(b.size() - 700); }, ErrorCode::Truncated},
        {"no PE signature", [&](Bytes& b) { b[l.coff - 4] = 'Q'; }, ErrorCode::NotAnIcon},
        {"no sections", [&](Bytes& b) { storeLe16(b, l.coff + 2, 0); }, ErrorCode::Corrupt},
        {"too many sections", [&](Bytes& b) { storeLe16(b, l.coff + 2, 0xFFFF); }, ErrorCode::Corrupt},
        {"unknown header kind", [&](Bytes& b) { storeLe16(b, l.optional, 0x107); }, ErrorCode::Unsupported},
        {"bad file alignment", [&](Bytes& b) { put32(b, l.optional + 36, 0x300); }, ErrorCode::Corrupt},
        {"UPX", [&](Bytes& b) { std::memcpy(b.data() + l.section(0), "UPX0\0\0\0\0", 8); }, ErrorCode::Unsupported},
        {"resources outside every section",
         [&](Bytes& b) { put32(b, l.directories + 16, 0x7FFF0000); }, ErrorCode::Unsupported},
        {"type entry back to the root", [&](Bytes& b) { put32(b, root + 16 + 4, 0x80000000u); }, ErrorCode::Corrupt},
        {"two types sharing one directory",
         [&](Bytes& b) { put32(b, root + 16 + 8 + 4, get32(b, root + 16 + 4)); }, ErrorCode::Corrupt},
        {"language entry pointing up",
         [&](Bytes& b) {
             const std::size_t names = root + (get32(b, root + 20) & 0x7FFFFFFF);
             const std::size_t languages = root + (get32(b, names + 20) & 0x7FFFFFFF);
             put32(b, languages + 20, get32(b, root + 20)); // a directory, not data
         },
         ErrorCode::Corrupt},
        {"huge entry count", [&](Bytes& b) { storeLe16(b, root + 14, 0xFFFF); }, ErrorCode::Corrupt},
        {"data outside the sections",
         [&](Bytes& b) {
             const std::size_t names = root + (get32(b, root + 20) & 0x7FFFFFFF);
             const std::size_t languages = root + (get32(b, names + 20) & 0x7FFFFFFF);
             put32(b, root + get32(b, languages + 20) + 4, 0x7FFFFFFF); // its size
         },
         ErrorCode::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = good;
        c.damage(damaged);
        const auto put = putIconIntoProgram(damaged, icon);
        EXPECT_EQ(put.error.code, c.code) << put.error.text;
        EXPECT_FALSE(put.error.text.empty());
    }

    // What the rewrite copies counts against the memory budget.
    const std::uint64_t budget = vrem::core::memoryBudget();
    vrem::core::setMemoryBudget(4096);
    const auto tooLarge = putIconIntoProgram(good, icon);
    vrem::core::setMemoryBudget(budget);
    EXPECT_EQ(tooLarge.error.code, ErrorCode::TooLarge) << tooLarge.error.text;

    const auto ne = testsupport::buildNe({{"1", false, icon}});
    const auto sixteen = putIconIntoProgram(ne.bytes, icon);
    EXPECT_EQ(sixteen.error.code, ErrorCode::Unsupported);
    EXPECT_NE(sixteen.error.text.find("16-bit"), std::string::npos);

    // A resource section that cannot grow and no room for another section header.
    Bytes full = fixture("many64.exe");
    const Layout m(full);
    std::fill(full.begin() + static_cast<std::ptrdiff_t>(m.section(m.sections)),
              full.begin() + static_cast<std::ptrdiff_t>(m.section(m.sections) + 40), 0xCC);
    EXPECT_EQ(putIconIntoProgram(full, fixture("blue.ico")).error.code, ErrorCode::Unsupported);
}

TEST(PeIconWriter, AddsAnIconToProgramsWithoutOne)
{
    const Bytes icon = fixture("blue.ico");
    const struct {
        const char* program;
        std::uint16_t language; // the new group's
    } programs[] = {
        {"bare32.exe", 0}, {"bare64.exe", 0},            // no resources at all: neutral
        {"strings32.exe", 0x409}, {"strings64.exe", 0x409}, // a string table in English: English too
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        Bytes before = fixture(p.program);
        const Bytes payload(700, 0xA5); // data after the sections comes along
        before.insert(before.end(), payload.begin(), payload.end());
        const auto put = putIconIntoProgram(before, icon);
        ASSERT_TRUE(put.ok()) << put.error.text;
        const Bytes& after = put.value.program;
        EXPECT_TRUE(put.value.added);
        EXPECT_EQ(put.value.group, "1");

        const auto groups = readProgramIconGroups(after);
        ASSERT_TRUE(groups.ok()) << groups.error.text;
        ASSERT_EQ(groups.value.size(), 1u);
        EXPECT_EQ(groups.value.front().name, "1");
        EXPECT_EQ(groups.value.front().file, icon);
        const Flat group = flatten(after, kResourceGroupIcon);
        ASSERT_EQ(group.size(), 1u);
        EXPECT_EQ(std::get<1>(group[0]), p.language);
        std::vector<std::uint16_t> imageIds;
        for (const auto& [name, language, data] : flatten(after, kResourceIcon)) {
            imageIds.push_back(static_cast<std::uint16_t>(std::stoi(name)));
            EXPECT_EQ(language, p.language);
        }
        EXPECT_EQ(imageIds, (std::vector<std::uint16_t>{1, 2, 3}));

        // The types in order, numbers ascending; every one there was before as it was.
        const auto typesBefore = readPeResourceTypes(before), typesAfter = readPeResourceTypes(after);
        ASSERT_TRUE(typesAfter.ok()) << typesAfter.error.text;
        std::vector<std::uint32_t> ids, expected = {kResourceIcon, kResourceGroupIcon};
        for (const ResourceType& t : typesAfter.value)
            ids.push_back(t.id);
        if (typesBefore.ok())
            for (const ResourceType& t : typesBefore.value) {
                expected.push_back(t.id);
                EXPECT_EQ(flatten(before, t.id), flatten(after, t.id)) << "type " << t.id;
            }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);

        // A new last section holds them, as a resource section is marked; the headers agree.
        const Layout lb(before), la(after);
        ASSERT_EQ(la.sections, lb.sections + 1);
        const std::size_t rsrc = la.section(la.sections - 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data() + rsrc), 5), ".rsrc");
        EXPECT_EQ(get32(after, rsrc + 36), 0x40000040u);
        EXPECT_EQ(get32(after, la.directories + 16), get32(after, rsrc + 12));
        EXPECT_EQ(get32(after, la.optional + 8), get32(before, lb.optional + 8) + get32(after, rsrc + 16));
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), after.end() - static_cast<std::ptrdiff_t>(payload.size())));
        expectHeadersMatch(after);
        // The code and the other sections' headers as they were.
        for (std::size_t i = 0; i < lb.sections; ++i)
            EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(lb.section(i)),
                                   before.begin() + static_cast<std::ptrdiff_t>(lb.section(i) + 40),
                                   after.begin() + static_cast<std::ptrdiff_t>(la.section(i))));
        EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(lb.sizeOfHeadersEnd(before)),
                               before.begin() + static_cast<std::ptrdiff_t>(lb.sectionsEnd(before)),
                               after.begin() + static_cast<std::ptrdiff_t>(lb.sizeOfHeadersEnd(before))));

        // Put in again, the icon replaces the one added, where it is.
        const auto again = putIconIntoProgram(after, icon);
        ASSERT_TRUE(again.ok()) << again.error.text;
        EXPECT_FALSE(again.value.added);
        EXPECT_EQ(again.value.group, "1");
        EXPECT_EQ(again.value.program.size(), after.size());
        EXPECT_EQ(Layout(again.value.program).sections, la.sections);
        EXPECT_EQ(readProgramIconGroups(again.value.program).value.front().file, icon);
        EXPECT_EQ(flatten(again.value.program, kResourceIcon), flatten(after, kResourceIcon));
        expectHeadersMatch(again.value.program);

        // A group named that is not there stays an error, saying there are none.
        const auto named = putIconIntoProgram(before, icon, {.group = "MAIN"});
        EXPECT_EQ(named.error.code, ErrorCode::BadArgument);
        EXPECT_NE(named.error.text.find("no icon groups"), std::string::npos) << named.error.text;
    }

    // Resources in two languages and images no group lists: the new group is neutral and its
    // images take the numbers after theirs.
    Bytes mixed = fixture("many64.exe");
    const std::size_t root = Layout(mixed).resourceRoot(mixed);
    for (std::size_t i = 0; i < get16(mixed, root + 14); ++i)
        if (get32(mixed, root + 16 + 8 * i) == kResourceGroupIcon)
            put32(mixed, root + 16 + 8 * i, 15);
    const auto put = putIconIntoProgram(mixed, icon);
    ASSERT_TRUE(put.ok()) << put.error.text;
    EXPECT_TRUE(put.value.added);
    const Flat group = flatten(put.value.program, kResourceGroupIcon);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(std::get<1>(group[0]), 0);
    EXPECT_EQ(idsOf(std::get<2>(group[0])), (std::vector<std::uint16_t>{10, 11, 12}));
    EXPECT_EQ(flatten(put.value.program, 15), flatten(mixed, 15));
    EXPECT_EQ(readProgramIconGroups(put.value.program).value.front().file, icon);
    expectHeadersMatch(put.value.program);

    // A group type with no entries takes the new group: still one type 14.
    Bytes empty = fixture("many64.exe");
    for (std::size_t i = 0; i < get16(empty, root + 14); ++i)
        if (get32(empty, root + 16 + 8 * i) == kResourceGroupIcon) {
            const std::size_t table = root + (get32(empty, root + 16 + 8 * i + 4) & 0x7FFFFFFF);
            storeLe16(empty, table + 12, 0);
            storeLe16(empty, table + 14, 0);
        }
    const auto filled = putIconIntoProgram(empty, icon);
    ASSERT_TRUE(filled.ok()) << filled.error.text;
    EXPECT_TRUE(filled.value.added);
    const auto types = readPeResourceTypes(filled.value.program);
    ASSERT_TRUE(types.ok());
    EXPECT_EQ(std::count_if(types.value.begin(), types.value.end(),
                            [](const ResourceType& t) { return t.name.empty() && t.id == kResourceGroupIcon; }),
              1);
    EXPECT_EQ(readProgramIconGroups(filled.value.program).value.front().file, icon);
}

TEST(PeIconWriter, AddsTheResourceDirectoryOrRefusesWhereTheHeaderHasNoRoom)
{
    const Bytes icon = fixture("red.ico");
    const Bytes bare = fixture("bare64.exe");
    const Layout l(bare);

    // A header listing only two directories though it has room for sixteen: it lists three now.
    Bytes two = bare;
    put32(two, l.directories - 4, 2);
    const auto put = putIconIntoProgram(two, icon);
    ASSERT_TRUE(put.ok()) << put.error.text;
    EXPECT_EQ(get32(put.value.program, l.directories - 4), 3u);
    EXPECT_EQ(readProgramIconGroups(put.value.program).value.front().file, icon);
    EXPECT_EQ(get32(put.value.program, l.directories + 8), get32(bare, l.directories + 8)); // the imports
    expectHeadersMatch(put.value.program);

    // A header with room for two directories only: nowhere to say where resources are.
    Bytes short_ = bare;
    const std::size_t table = l.directories + 16;
    std::copy(bare.begin() + static_cast<std::ptrdiff_t>(l.sectionTable),
              bare.begin() + static_cast<std::ptrdiff_t>(l.section(l.sections)),
              short_.begin() + static_cast<std::ptrdiff_t>(table));
    std::fill(short_.begin() + static_cast<std::ptrdiff_t>(table + 40 * l.sections),
              short_.begin() + static_cast<std::ptrdiff_t>(l.section(l.sections)), 0);
    storeLe16(short_, l.coff + 16, static_cast<std::uint32_t>(table - l.optional));
    put32(short_, l.directories - 4, 2);
    const auto refused = putIconIntoProgram(short_, icon);
    EXPECT_EQ(refused.error.code, ErrorCode::Unsupported);
    EXPECT_NE(refused.error.text.find("no room"), std::string::npos) << refused.error.text;

    // No room for another section header.
    Bytes full = bare;
    std::fill(full.begin() + static_cast<std::ptrdiff_t>(l.section(l.sections)),
              full.begin() + static_cast<std::ptrdiff_t>(l.section(l.sections) + 40), 0xCC);
    const auto noRoom = putIconIntoProgram(full, icon);
    EXPECT_EQ(noRoom.error.code, ErrorCode::Unsupported);
    EXPECT_NE(noRoom.error.text.find("no resources"), std::string::npos) << noRoom.error.text;
}

TEST(PeIconWriter, RefusesWhatIsNoIcon)
{
    const Bytes program = fixture("single32.exe");
    Bytes cursor = fixture("red.ico");
    storeLe16(cursor, 2, 2);
    Bytes cut = fixture("red.ico");
    cut.resize(cut.size() / 2);
    for (const Bytes& bad : {Bytes{}, Bytes{'M', 'Z', 0, 0}, cursor, cut, Bytes{0, 0, 1, 0, 0, 0}}) {
        EXPECT_TRUE(checkIconForProgram(bad));
        const auto put = putIconIntoProgram(program, bad);
        EXPECT_EQ(put.error.code, ErrorCode::NotAnIcon) << put.error.text;
    }
    EXPECT_FALSE(checkIconForProgram(fixture("red.ico")));
}

TEST(PeIconWriter, ChecksumIsWindowsOne)
{
    // The fixtures' checksums were written by the mingw linker.
    for (const char* program : {"single32.exe", "many64.exe"}) {
        const Bytes b = fixture(program);
        const Layout l(b);
        EXPECT_EQ(peChecksum(b, l.optional + 64), get32(b, l.optional + 64)) << program;
    }
    // An odd length counts its last byte as a word with a zero after it.
    EXPECT_EQ(peChecksum(Bytes{1, 2, 3}, 100), 0x0201u + 3 + 3);
}
