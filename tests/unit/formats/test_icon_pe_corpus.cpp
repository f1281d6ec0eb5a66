// Programs other tools built (see the corpus's SOURCES.md): the good ones give their icon
// groups, the broken ones a clear error.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/file_bytes.h"
#include "support/document_pixels.h"
#include "formats/icon_reader.h"
#include "formats/icon_writer.h"
#include "formats/pe_icons.h"
#include "support/corpus.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using vrem::test::documentPixels;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::test::corpusFile;

namespace {

constexpr Colour kClear = RGB(197, 197, 197);

struct Group {
    std::string name;
    std::vector<int> sides; // of its images in group order
};

} // namespace

TEST(IconPeCorpus, GoodProgramsGiveEveryGroupAndBrokenOnesAreRefused)
{
    VREM_SKIP_WITHOUT_CORPUS();
    struct Case {
        const char* file;
        ErrorCode code;
        std::vector<Group> groups;
        int programIconEntry; // in the first group: its 32 x 32 image of the most colours
    };
    const Case cases[] = {
        // Named group in two languages (each read, with its own images), then group 1 with
        // 256 PNGs, then a cursor group.
        {"pe/rh.exe", ErrorCode::None,
            {{"APP", {48, 32, 24}}, {"APP@1036", {32, 24, 16}},
                {"1", {256, 48, 32, 16, 256, 48, 32, 16, 256, 48, 32, 16}},
                {"CURSOR", {32, 32, 32, 32, 256}}},
            1},
        {"pe/sfx.exe", ErrorCode::None, {{"1", {32, 16}}}, 0}, // 7-Zip stub with an archive after it
        {"pe/end.exe", ErrorCode::NoImages, {}, 0},            // a PNG resource only
        {"pe/vs0.exe", ErrorCode::NoImages, {}, 0},            // no resources at all
        {"pe/invalid_rsrc.exe", ErrorCode::Corrupt, {}, 0},    // group name runs off the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = corpusFile(c.file);
        const auto groups = readProgramIconGroups(file);
        const auto icon = extractProgramIcon(file, kClear);
        ASSERT_EQ(groups.error.code, c.code) << groups.error.text;
        ASSERT_EQ(icon.error.code, c.code) << icon.error.text;
        if (c.code != ErrorCode::None) {
            EXPECT_FALSE(groups.error.text.empty());
            continue;
        }
        ASSERT_EQ(groups.value.size(), c.groups.size());
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            const Bytes& ico = groups.value[g].file;
            EXPECT_EQ(groups.value[g].name, c.groups[g].name);
            const auto dir = readIconDirectory(ico);
            ASSERT_TRUE(dir.ok()) << dir.error.text;
            std::vector<int> sides;
            for (const IconEntry& e : dir.value.entries) {
                sides.push_back(e.width);
                const auto picture = documentPixels(decodeIconImage(ico, e), kClear);
                ASSERT_TRUE(picture.ok()) << picture.error.text;
                EXPECT_EQ(picture.value.width(), e.width);
                EXPECT_EQ(picture.value.height(), e.height);
            }
            EXPECT_EQ(sides, c.groups[g].sides) << c.groups[g].name;
        }
        const Bytes& first = groups.value[0].file;
        const auto expected = documentPixels(
            decodeIconImage(first,
                            readIconDirectory(first).value.entries[static_cast<std::size_t>(c.programIconEntry)]),
            kClear);
        EXPECT_EQ(icon.value, expected.value);
    }
}
