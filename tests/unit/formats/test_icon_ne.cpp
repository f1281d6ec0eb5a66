// 16-bit programs and icon libraries (NE files) assembled here byte by byte: their icon and
// cursor groups, the editor's Extract Icon on an .icl, and damaged files refused cleanly.

#include <functional>
#include <random>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "files/file_icon.h"
#include "support/document_pixels.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "formats/pe_icons.h"
#include "support/ne_file.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using vrem::test::documentPixels;
using vrem::files::fileIcon;
using testsupport::buildNe;
using testsupport::Bytes;
using testsupport::NeFile;
using testsupport::NeGroup;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::core::Surface;

namespace {

// None of the stripe colours in libraryGroups equals this one, so a painted pixel cannot be taken
// for a clear one before its colour is reduced.
constexpr Colour kClear = RGB(197, 197, 197);

QImage stripes(int side, QRgb a, QRgb b)
{
    QImage image(side, side, QImage::Format_ARGB32);
    // Clear diagonals cross a left half in a and a right half in b. With side 16, row 0 has (0, 0)
    // clear, (7, 0) in a and (8, 0) in b, so mirrored or shifted rows would show.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, (x + y) % 3 == 0 ? qRgba(0, 0, 0, 0) : x < side / 2 ? a : b);
    return image;
}

Bytes iconSet(const std::vector<IconSetImage>& images, IconKind kind)
{
    auto file = encodeIconSet(images, kind);
    // A non-fatal check, because the function returns a value. A failed encoding is reported here,
    // at its cause, and the test goes on.
    EXPECT_TRUE(file.ok()) << file.error.text;
    return file.value;
}

// Every image of the file decoded, with its hotspot.
std::vector<std::pair<Surface, std::pair<int, int>>> decodeAll(const Bytes& file)
{
    std::vector<std::pair<Surface, std::pair<int, int>>> out;
    const auto directory = readIconDirectory(file);
    EXPECT_TRUE(directory.ok()) << directory.error.text;
    // The result keeps directory order, which lets the tests match images by index.
    for (const IconEntry& e : directory.value.entries) {
        const auto picture = documentPixels(decodeIconImage(file, e), kClear);
        EXPECT_TRUE(picture.ok()) << picture.error.text;
        out.push_back({picture.value, {e.hotspotX, e.hotspotY}});
    }
    return out;
}

// Two icon groups, one named, and a cursor group of two images with their own hotspots.
std::vector<NeGroup> libraryGroups()
{
    // The tests rely on this order: the first group's second image is the 32 x 32 one that
    // extraction must choose. Repeated calls build equal groups, so a test may call this again for
    // its expected values.
    return {
        {"ALPHA", false,
            iconSet({{stripes(16, qRgb(255, 0, 0), qRgb(0, 0, 255)), 4, {}},
                        {stripes(32, qRgb(10, 200, 30), qRgb(250, 250, 0)), 32, {}}},
                IconKind::Icon)},
        {"2", false, iconSet({{stripes(48, qRgb(1, 2, 3), qRgb(90, 80, 70)), 8, {}}}, IconKind::Icon)},
        {"7", true,
            iconSet({{stripes(32, qRgb(0, 0, 0), qRgb(255, 255, 255)), 1, {5, 6}},
                        {stripes(16, qRgb(200, 0, 200), qRgb(0, 90, 0)), 32, {15, 0}}},
                IconKind::Cursor)},
    };
}

} // namespace

TEST(IconNe, IconLibrariesGiveEveryIconAndCursorGroup)
{
    const auto groups = libraryGroups();
    // Resource offsets in an NE file count units of 1 << shift bytes, so these three shifts place
    // the data on multiples of 1, 16 and 512 bytes.
    for (unsigned shift : {0u, 4u, 9u}) {
        SCOPED_TRACE("alignment shift " + std::to_string(shift));
        const auto read = readProgramIconGroups(buildNe(groups, shift).bytes);
        ASSERT_TRUE(read.ok()) << read.error.text;
        ASSERT_EQ(read.value.size(), groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            SCOPED_TRACE(groups[g].name);
            EXPECT_EQ(read.value[g].name, groups[g].name);
            EXPECT_EQ(read.value[g].kind, groups[g].cursor ? IconKind::Cursor : IconKind::Icon);
            // Whatever the alignment, the padding after each image is left behind.
            EXPECT_EQ(read.value[g].file, groups[g].file);
            const auto seen = decodeAll(read.value[g].file), expected = decodeAll(groups[g].file);
            ASSERT_EQ(seen.size(), expected.size());
            for (std::size_t i = 0; i < seen.size(); ++i) {
                EXPECT_TRUE(seen[i].first == expected[i].first) << "image " << i;
                // Hotspots are compared for cursors only, since they have no meaning for an icon.
                if (groups[g].cursor) {
                    EXPECT_EQ(seen[i].second, expected[i].second) << "hotspot of image " << i;
                }
            }
        }
    }
}

TEST(IconNe, ExtractIconReadsIconLibrariesAnd16BitPrograms)
{
    const NeFile ne = buildNe(libraryGroups());
    const auto icon = extractProgramIcon(ne.bytes, kClear);
    ASSERT_TRUE(icon.ok()) << icon.error.text;
    // The first group's 32 x 32 image as it stands.
    EXPECT_TRUE(icon.value == decodeAll(libraryGroups()[0].file)[1].first);

    QTemporaryDir dir;
    // The same bytes under three extensions must give the same icon.
    for (const char* name : {"lib.icl", "old.exe", "old.dll"}) {
        SCOPED_TRACE(name);
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(ne.bytes.data()), static_cast<qint64>(ne.bytes.size()));
        // Closing flushes the buffered bytes. Without it fileIcon could open a file that is still
        // incomplete.
        file.close();
        bool found = false;
        EXPECT_TRUE(fileIcon(file.fileName(), kClear, &found) == icon.value);
        EXPECT_TRUE(found);
    }
}

TEST(IconNe, DamagedFilesGiveAClearError)
{
    // Stores the low 16 bits with the lower byte first, as NE fields are: 0xFFF0 becomes F0 FF.
    const auto put16 = [](Bytes& b, std::size_t at, std::uint32_t v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    const NeFile good = buildNe(libraryGroups());
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        ErrorCode code;
        const char* message;
    };
    // Offsets 0x24 and 0x26 in the NE header locate the resource table and the table after it, the
    // resident names. The last case copies the low byte of the first into the second; for an
    // offset below 256 they become equal, which leaves the resource table no room. In the table
    // itself, the first word is the alignment shift and the word at 4 is the first type's resource
    // count.
    const Case cases[] = {
        {"cut inside the NE header", [](Bytes& b) { b.resize(0x50); }, ErrorCode::Truncated, "header"},
        {"resource table past the end", [&](Bytes& b) { put16(b, good.neHeader + 0x24, 0xFFF0); },
            ErrorCode::Truncated, "resource table"},
        {"huge alignment shift", [&](Bytes& b) { put16(b, good.resourceTable, 0xFFFF); }, ErrorCode::Corrupt,
            "alignment"},
        {"type count past the end", [&](Bytes& b) { put16(b, good.resourceTable + 4, 0xFFFF); },
            ErrorCode::Truncated, "resource table"},
        {"every resource past the end",
            [&](Bytes& b) {
                // Each entry begins with its data offset. All are damaged, so that no intact group
                // is left to be returned.
                for (std::size_t entry : good.nameInfos)
                    put16(b, entry, 0xFFFF);
            },
            ErrorCode::Corrupt, "readable"},
        {"a name past the end",
            [&](Bytes& b) {
                // The word at 6 is the resource's identifier. Its top bit, 0x80 in the byte at 7,
                // marks a number; when clear, the word is the offset of a name, and only those
                // entries are changed.
                for (std::size_t entry : good.nameInfos)
                    if (!(b[entry + 7] & 0x80))
                        put16(b, entry + 6, 0x7FFF);
            },
            ErrorCode::Corrupt, "name"},
        {"no resources at all", [&](Bytes& b) { put16(b, good.neHeader + 0x26, b[good.neHeader + 0x24]); },
            ErrorCode::NoImages, "nor any other resource"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so the damage does not add up and the offsets in good
        // stay valid.
        Bytes file = good.bytes;
        c.damage(file);
        const auto groups = readProgramIconGroups(file);
        EXPECT_EQ(groups.error.code, c.code) << groups.error.text;
        EXPECT_NE(groups.error.text.find(c.message), std::string::npos) << groups.error.text;
        EXPECT_FALSE(extractProgramIcon(file, kClear).ok());
    }

    // Only other kinds of resource: the file says which.
    const auto versionOnly = readProgramIconGroups(buildNe({}, 4, {16, 6}).bytes);
    // Types 16 and 6 are reported by name, in the order passed to buildNe.
    EXPECT_EQ(versionOnly.error.code, ErrorCode::NoImages);
    EXPECT_EQ(versionOnly.error.text, "The file holds no icon or cursor; its resources: version, string table.");

    // Cut anywhere, the file is read as far as it goes or refused; never read past its end.
    for (std::size_t size = 0; size < good.bytes.size(); ++size) {
        // Covers every shorter length, from the empty file to one byte missing. Success and
        // refusal are both accepted, but a refusal must have a text.
        const Bytes cut(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const auto groups = readProgramIconGroups(cut);
        if (!groups.ok()) {
            EXPECT_FALSE(groups.error.text.empty()) << size;
        }
        extractProgramIcon(cut, kClear);
    }

    // Scrambled headers, table and names: readable groups or a clear error, never a crash.
    std::mt19937 random(1990);
    for (int round = 0; round < 3000; ++round) {
        Bytes file = good.bytes;
        // One to four bytes change per round. The count is drawn once, before the loop, since
        // drawing it in the condition would change the limit on each pass.
        for (int i = 0, flips = 1 + static_cast<int>(random() % 4); i < flips; ++i) {
            // Three times in four the byte lies in the headers or the start of the resource table,
            // where damage affects parsing; otherwise it can be anywhere.
            const std::size_t reach = random() % 4 ? good.resourceTable + 0x80 : file.size();
            // A third of the values are 0xFF, which pushes counts and offsets to their extremes
            // more often than chance would.
            file[random() % reach] = static_cast<std::uint8_t>(random() % 3 ? random() : 0xFF);
        }
        const auto groups = readProgramIconGroups(file);
        if (!groups.ok()) {
            ASSERT_FALSE(groups.error.text.empty()) << "round " << round;
        }
        // Groups that are returned must have a readable directory, though their images may be
        // damaged.
        for (const IconGroup& g : groups.value)
            ASSERT_TRUE(readIconDirectory(g.file).ok()) << "round " << round;
        extractProgramIcon(file, kClear);
    }
}
