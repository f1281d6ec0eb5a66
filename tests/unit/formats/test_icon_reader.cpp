/*
 * These tests check the icon and cursor reader from both ends: files built in memory, whose pixels
 * are known in advance, and files of a corpus on disk. The in-memory ones come from the writer or
 * from iconAround, which lays a bitmap out byte by byte so that a single rule of the format can be
 * tested. Pixels are mostly compared through documentPixels, which turns a decoded image into a
 * Surface with kClear where it is transparent. The later tests damage files or make their
 * directories disagree with their images, and expect either an error or an image of the stated
 * size.
 */
#include <algorithm>
#include <random>
#include <set>
#include <string>

#include <QDir>

#include <gtest/gtest.h>

#include "support/document_pixels.h"
#include "formats/colour_tables.h"
#include "files/file_bytes.h"
#include "formats/icon_reader.h"
#include "formats/icon_writer.h"
#include "formats/little_endian.h"
#include "support/corpus.h"
#include "support/crafted_files.h"
#include "support/pictures.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using vrem::test::documentPixels;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::core::Surface;
using vrem::test::corpusFile;

namespace {

using vrem::test::kClear;
using vrem::test::busyPicture;
using vrem::test::fromRows;

// A one-image icon around a hand-made bitmap: the header as given, then `rest` (colour table,
// colour rows, mask rows) as the entry's remaining bytes.
Bytes iconAround(int headerWidth, int headerHeight, int bitCount, std::vector<std::uint8_t> rest,
                 std::uint32_t coloursUsed = 0)
{
    // The directory takes 6 bytes and its single entry 16, so the bitmap starts at offset 22. The
    // entry states half of headerHeight because a bitmap inside an icon counts its colour rows and
    // mask rows together: iconAround(2, 4, ...) makes a 2 x 2 picture. The entry's length is taken
    // from `rest`, so a short `rest` gives a file that agrees with itself, not a truncated one.
    Bytes b;
    appendLe16(b, 0);
    appendLe16(b, 1);
    appendLe16(b, 1);
    b.push_back(static_cast<std::uint8_t>(headerWidth));
    b.push_back(static_cast<std::uint8_t>(headerHeight / 2));
    b.push_back(0);
    b.push_back(0);
    appendLe16(b, 1);
    appendLe16(b, static_cast<std::uint32_t>(bitCount));
    appendLe32(b, static_cast<std::uint32_t>(40 + rest.size()));
    appendLe32(b, 22);
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(headerWidth), static_cast<std::uint32_t>(headerHeight)})
        appendLe32(b, v);
    appendLe16(b, 1);
    appendLe16(b, static_cast<std::uint32_t>(bitCount));
    // The fifth value is the number of colour table entries. 0 stands for the full table of the
    // depth, so a caller with a shorter table must pass its length, or the pixels would be looked
    // for too far on.
    for (std::uint32_t v : {0u, 0u, 0u, 0u, coloursUsed, 0u})
        appendLe32(b, v);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// A failed read is reported without stopping the test, and the value is returned all the same, so
// the caller's comparison then usually fails as well.
Surface picture(const Bytes& file)
{
    const auto r = documentPixels(readIconPicture(file), kClear);
    EXPECT_TRUE(r.ok()) << r.error.text;
    return r.value;
}

// Transparency is counted by colour, so an opaque pixel that happened to have kClear's colour
// would be counted too.
int transparentCount(const Surface& s)
{
    return static_cast<int>(std::count(s.pixels().begin(), s.pixels().end(), kClear));
}

} // namespace

TEST(IconReader, TwentyFourBitIconsReopenPixelIdentical)
{
    // The widths vary the padding that brings rows to a multiple of four bytes. 32 pixels take 96
    // bytes and need none, 37 take 111 and get one, and a single pixel takes 3 and gets one. The
    // mask rows are padded too: 37 bits fill 8 bytes.
    for (auto [w, h] : {std::pair{32, 32}, {37, 23}, {1, 1}, {64, 64}}) {
        const Surface original = busyPicture(w, h);
        const auto bytes = encodeIcon(original, kClear, 24);
        ASSERT_TRUE(bytes.ok());
        EXPECT_EQ(picture(bytes.value), original) << w << " x " << h;
        // A cursor made from it reads the same and carries its hotspot.
        const auto cursor = iconToCursor(bytes.value, w - 1, h / 2);
        // For 37 x 23 the hotspot is (36, 11). Apart from the 1 x 1 case its two coordinates
        // differ, so a reader that swapped them would fail.
        const auto dir = readIconDirectory(cursor.value);
        ASSERT_TRUE(dir.ok());
        EXPECT_EQ(dir.value.kind, IconKind::Cursor);
        EXPECT_EQ(dir.value.entries[0].hotspotX, w - 1);
        EXPECT_EQ(dir.value.entries[0].hotspotY, h / 2);
        EXPECT_EQ(picture(cursor.value), original);
    }
}

TEST(IconReader, IndexedIconsReopenAsTheirTableColours)
{
    // A width of 21 leaves every depth with padding: 3 bytes of pixels in a 4-byte row at 1 bit,
    // 11 in 12 at 4 bits and 21 in 24 at 8 bits.
    const Surface original = busyPicture(21, 13);
    for (int depth : {1, 4, 8}) {
        Surface expected = original;
        const auto table = colourTable(depth);
        // Clear pixels are left out of the colour matching, since the mask carries them and they
        // must come back as kClear, not as the table colour nearest to it.
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                if (original.pixel(x, y) != kClear)
                    expected.setPixel(x, y,
                                      table[static_cast<std::size_t>(nearestColourIndex(table, original.pixel(x, y)))]);
        const auto bytes = encodeIcon(original, kClear, depth);
        const auto dir = readIconDirectory(bytes.value);
        ASSERT_TRUE(dir.ok());
        EXPECT_EQ(dir.value.entries[0].bitDepth, depth); // from the bitmap header, not the entry's 0
        EXPECT_EQ(picture(bytes.value), expected) << depth << " bits";
    }
}

TEST(IconReader, AlphaDecidesAtThirtyTwoBitsUnlessItIsAllZero)
{
    // One row of four pixels stored as blue, green, red, alpha, then a mask row padded to four
    // bytes. The mask's top bit belongs to the leftmost pixel: 0xC0 covers the first two pixels,
    // 0xA0 the first and third.
    const auto row = [](std::uint8_t a0, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3, std::uint8_t mask) {
        return std::vector<std::uint8_t>{10, 20, 30, a0, 10, 20, 30, a1, 10, 20, 30, a2, 10, 20, 30, a3, mask, 0, 0, 0};
    };
    const Colour c = RGB(30, 20, 10);
    // The mask says the opposite of the alpha channel; alpha wins and is kept as it is. Where
    // partial alpha cannot be kept, 128 is opaque.
    const Surface soft = picture(iconAround(4, 2, 32, row(255, 128, 127, 0, 0xC0)));
    // Cutting at half turns alpha 127 into clear and keeps 128, which pins the threshold from both
    // sides.
    EXPECT_EQ(soft.keyedAtHalf(kClear), fromRows(4, {c, c, kClear, kClear}));
    // Before that cut, a pixel with alpha 127 still has its own colour; only alpha 0 reads as
    // kClear.
    EXPECT_EQ(soft.pixel(2, 0), c);
    EXPECT_EQ(soft.pixel(3, 0), kClear);
    EXPECT_EQ(std::vector<int>({soft.alpha(0, 0), soft.alpha(1, 0), soft.alpha(2, 0)}), std::vector<int>({255, 128, 127}));
    // Old-style 32-bit images leave alpha at 0 and rely on the mask.
    EXPECT_EQ(picture(iconAround(4, 2, 32, row(0, 0, 0, 0, 0xA0))), fromRows(4, {kClear, c, kClear, c}));
}

TEST(IconReader, MissingOrShortMasksLeavePixelsOpaque)
{
    const Colour a = RGB(1, 2, 3), b = RGB(4, 5, 6), c = RGB(7, 8, 9), d = RGB(10, 11, 12);
    // Rows are stored bottom up and each pixel as blue, green, red, so the bytes begin with c and
    // d, the lower row. Two pixels take 6 bytes, and two zeros pad each row to 8.
    const std::vector<std::uint8_t> colours = {9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0};
    EXPECT_EQ(picture(iconAround(2, 4, 24, colours)), fromRows(2, {a, b, c, d}));
    std::vector<std::uint8_t> oneMaskRow = colours; // the bottom row's mask only
    // 0x80 sets the leftmost bit of the first mask row stored, which is the bottom one, so only c
    // becomes clear. The top row has no mask bytes and stays opaque.
    oneMaskRow.insert(oneMaskRow.end(), {0x80, 0, 0, 0});
    EXPECT_EQ(picture(iconAround(2, 4, 24, oneMaskRow)), fromRows(2, {a, b, kClear, d}));
}

TEST(IconReader, IndicesBeyondTheColourTableReadAsBlack)
{
    // Two table entries (red, green); the second pixel asks for entry 5.
    const std::vector<std::uint8_t> rest = {0, 0, 255, 0, 0, 255, 0, 0, 0x15, 0, 0, 0, 0, 0, 0, 0};
    // At 4 bits the high half of a byte is the left pixel, so 0x15 asks for entry 1, green, and
    // then entry 5. The count of 2 puts the pixels right after the 8 bytes of table.
    EXPECT_EQ(picture(iconAround(2, 2, 4, rest, 2)), fromRows(2, {RGB(0, 255, 0), RGB(0, 0, 0)}));
}

TEST(IconReader, SixteenBitImagesSpreadFiveBitChannelsOverTheFullRange)
{
    // Full red, then a masked pixel.
    const std::vector<std::uint8_t> rest = {0x00, 0x7C, 0xFF, 0x7F, 0x40, 0, 0, 0};
    // Read low byte first, the pixels are 0x7C00, with red at 31 and the rest at 0, and 0x7FFF,
    // which mask bit 0x40 clears. Red must reach 255; shifting 31 left by three would stop at 248.
    EXPECT_EQ(picture(iconAround(2, 2, 16, rest)), fromRows(2, {RGB(255, 0, 0), kClear}));
    // 1 in each channel; two padding bytes close the row.
    const std::vector<std::uint8_t> dim = {0x21, 0x04, 0, 0, 0, 0, 0, 0};
    // 0x0421 holds 1 in each five-bit channel, and 1 of 31 spread over 0 to 255 gives 8.
    EXPECT_EQ(picture(iconAround(1, 2, 16, dim)), fromRows(1, {RGB(8, 8, 8)}));
}

TEST(IconReader, DirectoryFactsOfRealFiles)
{
    VREM_SKIP_WITHOUT_CORPUS();
    struct Case {
        const char* file;
        // `index` is the entry to check, counted from 0, and `count` is the number of entries in
        // the whole directory.
        std::size_t index, count;
        IconKind kind;
        int width, height, depth;
        bool png;
        int hotX, hotY;
    };
    const Case cases[] = {
        {"ico/hopper_256x256.ico", 0, 1, IconKind::Icon, 256, 256, 24, false, 0, 0}, // size bytes 0
        {"ico/hopper_unexpected.ico", 0, 1, IconKind::Icon, 16, 16, 8, false, 0, 0}, // entry says 16 x 32
        {"ico/bmp-biHeight=1.ico", 0, 1, IconKind::Icon, 1, 1, 32, false, 0, 0},      // height not doubled
        {"ico/bmp-32bpp-biWidth=biHeight=0.ico", 0, 1, IconKind::Icon, 16, 16, 32, false, 0, 0},
        {"ico/bmp-32bpp-conflicting-and-mask-reported-as-8bpp.ico", 0, 1, IconKind::Icon, 16, 16, 32, false, 0, 0},
        {"ico/NetHack.ico", 0, 1, IconKind::Icon, 48, 48, 4, false, 0, 0},            // colour count 0
        {"ico/squares.ico", 0, 1, IconKind::Icon, 100, 100, 4, false, 0, 0},
        {"ico/bmp_v5_with_icc.ico", 0, 1, IconKind::Icon, 127, 64, 24, false, 0, 0},  // 124-byte header
        {"ico/lenient-bpp.ico", 0, 1, IconKind::Icon, 256, 256, 1, true, 0, 0},       // entry says 500 bits
        {"ico/png_rgb8.ico", 0, 1, IconKind::Icon, 32, 32, 24, true, 0, 0},
        {"ico/icon.ico", 4, 12, IconKind::Icon, 256, 256, 32, true, 0, 0},
        {"cur/cursor.cur", 0, 5, IconKind::Cursor, 32, 32, 1, false, 21, 10},
        {"cur/cursor.cur", 4, 5, IconKind::Cursor, 256, 256, 24, false, 112, 64},
        {"cur/fr.cur", 1, 2, IconKind::Cursor, 48, 48, 8, false, 38, 8},
        {"cur/deerstalker.cur", 0, 1, IconKind::Cursor, 32, 32, 32, false, 0, 0},
        {"cur/default.cur", 0, 1, IconKind::Cursor, 32, 32, 32, false, 8, 5},
        {"cur/png.cur", 0, 1, IconKind::Cursor, 64, 128, 32, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = corpusFile(c.file);
        const auto dir = readIconDirectory(file);
        ASSERT_TRUE(dir.ok()) << dir.error.text;
        // This has to stop the test on a mismatch, because the next lines index the entries with
        // c.index.
        ASSERT_EQ(dir.value.entries.size(), c.count);
        EXPECT_EQ(dir.value.kind, c.kind);
        const IconEntry& e = dir.value.entries[c.index];
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.height, c.height);
        EXPECT_EQ(e.bitDepth, c.depth);
        EXPECT_EQ(e.png, c.png);
        EXPECT_EQ(e.hotspotX, c.hotX);
        EXPECT_EQ(e.hotspotY, c.hotY);
        // Decoding shows that the size given by the directory is the size of the actual picture,
        // even where the stored entry says something else.
        const auto image = documentPixels(decodeIconImage(file, e), kClear);
        ASSERT_TRUE(image.ok()) << image.error.text;
        EXPECT_EQ(image.value.width(), c.width);
        EXPECT_EQ(image.value.height(), c.height);
    }
}

TEST(IconReader, OnePictureStoredThreeWaysReadsTheSame)
{
    VREM_SKIP_WITHOUT_CORPUS();
    // A 24-bit image with a mask, a 32-bit image with alpha and a PNG of the same picture.
    const Surface masked = picture(corpusFile("ico/bmp-24bpp-mask.ico"));
    // The fixed count pins the transparency itself: the two comparisons that follow would also
    // hold if all three forms lost their clear pixels in the same way.
    EXPECT_EQ(transparentCount(masked), 464);
    EXPECT_EQ(picture(corpusFile("ico/bmp-32bpp-alpha.ico")), masked);
    EXPECT_EQ(picture(corpusFile("ico/png-32bpp-alpha.ico")), masked);
    EXPECT_EQ(transparentCount(picture(corpusFile("ico/bmp_0rgb_with_and_mask.ico"))), 228);
    // A mask that ends early must not make the file unreadable; picture() also checks that the
    // read succeeded.
    EXPECT_EQ(picture(corpusFile("ico/truncated_mask_32bpp.ico")).width(), 64);
}

TEST(IconReader, PreferredImageIsTheLargestUpTo64ThenTheDeepest)
{
    VREM_SKIP_WITHOUT_CORPUS();
    // The number is the position of the expected entry in the directory. Where images are equal
    // the first must win, so a later one may replace the choice only by being better.
    const std::pair<const char*, int> cases[] = {
        {"ico/icon.ico", 9},          // 48 x 48 at 32 bits, not the 256 PNGs or the 4-bit 48
        {"ico/bug785447.ico", 13},    // 64 x 64 among 16 to 256
        {"ico/hopper_256x256.ico", 0}, // nothing fits: the largest
        {"cur/cursor.cur", 3},
        {"ico/favicon.ico", 0},       // equal images: the first
    };
    for (auto [file, index] : cases) {
        const auto dir = readIconDirectory(corpusFile(file));
        ASSERT_TRUE(dir.ok());
        EXPECT_EQ(preferredIconEntry(dir.value), index) << file;
    }
}

// Files other programs made: the good ones open image by image, the broken ones give a clear
// error (checked under the address sanitizer as well).
TEST(IconReader, CorpusGoodFilesOpenAndBrokenOnesAreRefused)
{
    VREM_SKIP_WITHOUT_CORPUS();
    // Keys are paths relative to the corpus directory. A file not listed here is taken as good, so
    // adding a broken file to the corpus needs an entry here, and adding a good one changes the
    // count at the end.
    const std::map<std::string, ErrorCode> broken = {
        {"ico/bad-header.ico", ErrorCode::Truncated},
        {"ico/bug776040.ico", ErrorCode::Truncated},
        {"ico/bug778204.ico", ErrorCode::Truncated},
        {"ico/bug779012.ico", ErrorCode::Truncated},
        {"ico/crash-981fee302fe0fc543ee48292cc3d6ace7e97e633.ico", ErrorCode::Truncated},
        {"ico/crash.ico", ErrorCode::Truncated},
        {"ico/decompression_bomb.ico", ErrorCode::Corrupt},
        {"ico/ico1both.ico", ErrorCode::NotAnIcon}, // Windows 1.0 icons
        {"ico/ico1device_dependent.ico", ErrorCode::NotAnIcon},
        {"ico/ico1device_independent.ico", ErrorCode::NotAnIcon},
        {"ico/invalid.1.ico", ErrorCode::Unsupported},
        {"ico/invalid.2.ico", ErrorCode::Corrupt},
        {"ico/invalid.3.ico", ErrorCode::NotAnIcon},
        {"ico/no_icons.ico", ErrorCode::NoImages},
        {"ico/oom-0d0085eb7f66ea55d9119206235cd29e089b9140.ico", ErrorCode::Corrupt},
        {"ico/oom-ff076e7064c13ec1f8e2c5bbbfb7a77a08db2361.ico", ErrorCode::Truncated},
        {"ico/pillow2019_decompression_bomb.ico", ErrorCode::Truncated},
        {"cur/no_cursors.cur", ErrorCode::NoImages},
    };
    int good = 0;
    std::set<std::string> seenBroken;
    for (const QString& sub : {QStringLiteral("ico"), QStringLiteral("cur")}) {
        const QDir dir(vrem::test::corpusDir() + "/" + sub);
        for (const QString& name : dir.entryList(QDir::Files)) {
            const std::string path = (sub + "/" + name).toStdString();
            SCOPED_TRACE(path);
            const Bytes file = corpusFile(sub + "/" + name);
            if (auto it = broken.find(path); it != broken.end()) {
                seenBroken.insert(path);
                // Broken files go through the same call that opens a picture, so the expected code
                // may come from reading the directory or from decoding the image.
                const auto r = documentPixels(readIconPicture(file), kClear);
                EXPECT_EQ(r.error.code, it->second) << r.error.text;
                EXPECT_FALSE(r.error.text.empty());
                continue;
            }
            ++good;
            const auto dir = readIconDirectory(file);
            ASSERT_TRUE(dir.ok()) << dir.error.text;
            // Every image of a good file is decoded, not just the one that would be preferred.
            for (const IconEntry& e : dir.value.entries) {
                const auto image = documentPixels(decodeIconImage(file, e), kClear);
                ASSERT_TRUE(image.ok()) << image.error.text;
                EXPECT_EQ(image.value.width(), e.width);
                EXPECT_EQ(image.value.height(), e.height);
            }
        }
    }
    // Guards against an entry above whose file is gone or renamed, which the loop alone would pass
    // over in silence.
    EXPECT_EQ(seenBroken.size(), broken.size());
    EXPECT_EQ(good, 87) << "ico and cur files of the corpus";
}

// Directories that state too few bytes for a bitmap whose pixels the file holds: read whole,
// as other readers read them, the stated length kept beside.
TEST(IconReader, UnderstatedImageLengthsAreReadWhole)
{
    VREM_SKIP_WITHOUT_CORPUS();
    const struct {
        const char* file;
        // The whole length is header, colour table, colour rows and mask rows. For 32 x 32 at 4
        // bits that is 40 + 64 + 512 + 128 = 744; for 1 x 4 at 1 bit, 40 + 8 + 16 + 16 = 80.
        std::uint32_t stated, whole;
        QSize size;
    } cases[] = {
        {"ico/Bad_smile-incorrect-image-length.ico", 372, 744, QSize(32, 32)},
        {"cur/mask_1.cur", 8, 80, QSize(1, 4)},
        {"cur/mask_L.cur", 8, 1096, QSize(1, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = corpusFile(c.file);
        const auto dir = readIconDirectory(file);
        ASSERT_TRUE(dir.ok()) << dir.error.text;
        const IconEntry& e = dir.value.entries.front();
        EXPECT_FALSE(e.problem) << e.problem.text;
        EXPECT_EQ(e.directorySize, c.stated);
        EXPECT_EQ(e.size, c.whole);
        const auto image = decodeIconImage(file, e);
        ASSERT_TRUE(image.ok()) << image.error.text;
        EXPECT_EQ(image.value.image.size(), c.size);
    }
    // A length that is right, or a file that ends before the pixels, stays as it is.
    const Bytes written = encodeIcon(busyPicture(16, 16), kClear, 4).value;
    const auto dir = readIconDirectory(written);
    EXPECT_EQ(dir.value.entries.front().size, dir.value.entries.front().directorySize);
    // The last 100 bytes are the 64 of the mask and 36 of the colour rows, so pixels are missing.
    // The directory can still be read, and the fault is reported on the entry.
    const Bytes cut(written.begin(), written.end() - 100);
    EXPECT_TRUE(readIconDirectory(cut).value.entries.front().problem);
}

TEST(IconReader, CutOrScrambledFilesNeverReadOutsideTheirBytes)
{
    VREM_SKIP_WITHOUT_CORPUS();
    const Bytes written = encodeIcon(busyPicture(16, 16), kClear, 4).value;
    const std::vector<Bytes> singles = {written, iconToCursor(written, 3, 4).value,
                                        corpusFile("ico/hopper_draw.ico"), corpusFile("ico/bmp-32bpp-alpha.ico")};
    // Here the entry still states the full length, so even a file one byte short is refused,
    // unlike the short masks above, whose entries state what is really there.
    for (const Bytes& file : singles) // every cut of a one-image file is refused
        for (std::size_t n = 0; n < file.size(); ++n) {
            const auto r = documentPixels(readIconPicture(std::span(file).first(n)), kClear);
            ASSERT_FALSE(r.ok()) << "cut at " << n;
            ASSERT_FALSE(r.error.text.empty());
        }

    std::vector<Bytes> sources = singles;
    // Files with more images join only for the scrambling. fr.cur holds two, and a cut through one
    // of them could leave the other readable.
    sources.push_back(corpusFile("ico/python.ico"));
    sources.push_back(corpusFile("cur/fr.cur"));
    // The fixed seed gives the same numbers on every run, so a round named in a failure can be
    // repeated. The six sources take turns, 500 rounds each.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        Bytes file = sources[static_cast<std::size_t>(round) % sources.size()];
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // Mostly the directory and bitmap headers, where the sizes and offsets live.
            const std::size_t span = random() % 3 ? std::min<std::size_t>(file.size(), 120) : file.size();
            // In two of three cases the position falls within the first 120 bytes, otherwise
            // anywhere in the file.
            file[random() % span] = static_cast<std::uint8_t>(random());
        }
        const auto dir = readIconDirectory(file);
        // A refusal is a good outcome for a scrambled file. What must not happen is a read outside
        // its bytes or, below, an image whose size differs from its entry.
        if (!dir.ok())
            continue;
        for (const IconEntry& e : dir.value.entries) {
            // Entries are decoded even when they carry a problem, so the decoder has to cope with
            // them by itself.
            const auto image = documentPixels(decodeIconImage(file, e), kClear);
            if (image.ok()) {
                ASSERT_EQ(image.value.width(), e.width) << "round " << round;
                ASSERT_EQ(image.value.height(), e.height) << "round " << round;
            }
        }
    }
}

TEST(IconReader, EntriesOverlappingOneLargeImageCountEveryCopyOfItsBytes)
{
    // A small picture followed by 4 MiB the entries also claim: 2,000 entries of different
    // lengths are 2,000 images each keeping its own bytes, far more than 4 MiB of file.
    crafted::Bytes image = crafted::bitmap32(1);
    // The padding adds 4 << 20 = 4,194,304 bytes after the picture, and the entries' lengths cover
    // it.
    image.resize(image.size() + (std::size_t{4} << 20), 0);
    auto file = crafted::iconOf({image}, std::vector<std::size_t>(2000, 0));
    // An entry's length field lies 8 bytes into its 16, after the 6-byte directory header: for
    // entry 3 that is 6 + 48 + 8 = 62. Taking i off makes every length different, while even the
    // shortest still covers the whole picture.
    for (std::size_t i = 0; i < 2000; ++i)
        crafted::put32(file, 6 + 16 * i + 8, static_cast<std::uint32_t>(image.size() - i));
    const auto directory = readIconDirectory(file);
    ASSERT_TRUE(directory.ok());
    const auto shared = sharedImages(directory.value);
    // True means an error came back. The directory itself reads well; it is the budget that
    // refuses, as 2,000 copies of about 4 MiB come to nearly 8 GiB.
    EXPECT_TRUE(checkDecodingBudget(directory.value, shared));
    // Listed again at the same length, it is one image and fits.
    auto repeated = crafted::iconRepeating(image, 2000);
    const auto once = readIconDirectory(repeated);
    ASSERT_TRUE(once.ok());
    EXPECT_FALSE(checkDecodingBudget(once.value, sharedImages(once.value)));
}
