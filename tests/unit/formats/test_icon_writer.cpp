/*
 * Checks the icon writer byte by byte against layouts worked out by hand, along with the colour
 * tables it indexes into and the conversion of an icon to a cursor. Pictures go through
 * encodeIcon, and the tests then look at fixed places in the result: a 22-byte directory, a
 * 40-byte bitmap header, the colour table from byte 62, then the colour rows (XOR) and the mask
 * rows (AND). Cursor tests start from such an icon, since iconToCursor takes finished icon bytes
 * and not a picture.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "formats/colour_tables.h"
#include "formats/icon_writer.h"
#include "formats/little_endian.h"
#include "support/pictures.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::core::Surface;

namespace {

using vrem::test::kClear;
using vrem::test::busyPicture;
using vrem::test::fromRows;

// Encodes with kClear as the transparent colour. A refusal fails the test but still returns the
// value, so callers that index into the bytes should check the size first.
Bytes encoded(const Surface& s, int depth)
{
    auto r = encodeIcon(s, kClear, depth);
    EXPECT_TRUE(r.ok()) << r.error.text;
    return r.value;
}

// Copies n bytes starting at `from`. The range is not checked, so from + n must not exceed the
// size of b.
std::vector<std::uint8_t> slice(const Bytes& b, std::size_t from, std::size_t n)
{
    return {b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

} // namespace

TEST(IconWriter, HeaderFieldsAndSizesFollowDepthAndWidth)
{
    struct Case {
        // bytesInRes, colourCount, planes and bitCount are directory fields, and coloursUsed
        // belongs to the bitmap header. xorAt and andAt are offsets from the start of the file;
        // xorRow and andRow are padded row lengths in bytes.
        int w, h, depth;
        std::uint32_t bytesInRes;
        int colourCount, planes, bitCount;
        std::uint32_t coloursUsed;
        std::size_t xorAt, andAt, xorRow, andRow;
    };
    // For 32 x 32 at 8 bits, colours start at 62 + 256 x 4 = 1086, the mask at 1086 + 32 x 32 =
    // 2110, and the file ends at 2110 + 32 x 4 = 2238, which is 22 more than bytesInRes. Planes
    // and bit count in the directory are 0 at 4 and 8 bits and stated at 1 and 24.
    const Case cases[] = {
        {32, 32, 8, 2216, 0, 0, 0, 256, 1086, 2110, 32, 4},  // file of 2238 bytes
        {32, 32, 24, 3240, 0, 1, 24, 0, 62, 3134, 96, 4},    // file of 3262 bytes
        {16, 16, 4, 296, 16, 0, 0, 0, 126, 254, 8, 4},
        {16, 16, 1, 176, 0, 1, 1, 0, 70, 134, 4, 4},         // 48 + XOR + AND
        {20, 3, 4, 40 + 64 + 36 + 12, 16, 0, 0, 0, 126, 162, 12, 4}, // 10 data + 2 padding bytes
        {48, 48, 8, 3752, 0, 0, 0, 256, 1086, 3390, 48, 8},
        {64, 64, 24, 12840, 0, 1, 24, 0, 62, 12350, 192, 8},
        {33, 2, 1, 48 + 16 + 16, 0, 1, 1, 0, 70, 86, 8, 8},
        {1, 1, 24, 48, 0, 1, 24, 0, 62, 66, 4, 4},
        {256, 1, 1, 48 + 32 + 32, 0, 1, 1, 0, 70, 102, 32, 32}, // width byte 0 stands for 256
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.depth);
        const Bytes b = encoded(busyPicture(c.w, c.h), c.depth);
        // The reads below index straight into b, so a wrong size has to end the test here.
        ASSERT_EQ(b.size(), 22 + c.bytesInRes);
        EXPECT_EQ(readLe16(b, 0), 0);
        EXPECT_EQ(readLe16(b, 2), 1);
        EXPECT_EQ(readLe16(b, 4), 1);
        EXPECT_EQ(b[6], c.w & 0xFF);
        EXPECT_EQ(b[7], c.h & 0xFF);
        EXPECT_EQ(b[8], c.colourCount);
        EXPECT_EQ(b[9], 0);
        EXPECT_EQ(readLe16(b, 10), c.planes);
        EXPECT_EQ(readLe16(b, 12), c.bitCount);
        EXPECT_EQ(readLe32(b, 14), c.bytesInRes);
        EXPECT_EQ(readLe32(b, 18), 22u);
        EXPECT_EQ(readLe32(b, 22), 40u);
        EXPECT_EQ(readLe32(b, 26), static_cast<std::uint32_t>(c.w));
        // The bitmap header counts colour and mask rows together, hence twice the height, while
        // the directory byte above holds the plain height.
        EXPECT_EQ(readLe32(b, 30), static_cast<std::uint32_t>(2 * c.h));
        EXPECT_EQ(readLe16(b, 34), 1);
        // The bitmap header gives the true depth even where the directory's bit count is 0, so a
        // reader can rely on it.
        EXPECT_EQ(readLe16(b, 36), c.depth);
        EXPECT_EQ(readLe32(b, 38), 0u);
        EXPECT_EQ(readLe32(b, 42), (c.xorRow + c.andRow) * c.h);
        EXPECT_EQ(readLe32(b, 46), 0u);
        EXPECT_EQ(readLe32(b, 50), 0u);
        EXPECT_EQ(readLe32(b, 54), c.coloursUsed);
        EXPECT_EQ(readLe32(b, 58), 0u);
        EXPECT_EQ(rowBytes(c.w, c.depth), c.xorRow);
        EXPECT_EQ(rowBytes(c.w, 1), c.andRow);
        // These two lines check the table of cases against the file: the colour rows must end
        // where the mask begins, and the mask must end with the file.
        EXPECT_EQ(c.xorAt + c.xorRow * c.h, c.andAt);
        EXPECT_EQ(c.andAt + c.andRow * c.h, b.size());
    }
}

TEST(IconWriter, TwentyFourBitRowsAreBottomUpBlueGreenRedWithPaddedMask)
{
    const Colour a = RGB(1, 2, 3), b = RGB(255, 0, 128), c = RGB(10, 20, 30), d = RGB(200, 100, 50);
    // Only the exact key colour is transparent. This neighbour must be stored as 196, 197, 197 and
    // leave its mask bit at 0.
    const Colour nearlyClear = RGB(197, 197, 196);
    const Bytes out = encoded(fromRows(3, {a, kClear, b, /**/ c, d, nearlyClear}), 24);
    // The total is 62 bytes of headers, two colour rows of 9 + 3 bytes and two mask rows of 4.
    ASSERT_EQ(out.size(), 94u);
    const std::vector<std::uint8_t> pixels = {
        30, 20, 10, 50, 100, 200, 196, 197, 197, 0, 0, 0, // bottom row first
        3, 2, 1, 0, 0, 0, 128, 0, 255, 0, 0, 0,           // transparent pixel written black
        0x00, 0, 0, 0,                                    // AND, bottom row
        0x40, 0, 0, 0,                                    // AND, top row: the middle pixel
    };
    EXPECT_EQ(slice(out, 62, out.size() - 62), pixels);
}

TEST(IconWriter, IndexedRowsPackTableIndicesMostSignificantFirst)
{
    const Colour k = RGB(0, 0, 0), w = RGB(255, 255, 255);
    // 1 bit: dark grey goes to black and light grey to white.
    const Bytes mono =
        encoded(fromRows(10, {k, w, RGB(100, 100, 100), RGB(200, 200, 200), kClear, w, w, k, w, kClear}), 1);
    EXPECT_EQ(slice(mono, 62, 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
    // The first eight pixels give bits 0101 0110, or 0x56, and the last two give 10, or 0x80;
    // clear pixels count as black. In the mask, pixel 4 is 0x08 of the first byte and pixel 9 is
    // 0x40 of the second.
    EXPECT_EQ(slice(mono, 70, 8), (std::vector<std::uint8_t>{0x56, 0x80, 0, 0, 0x08, 0x40, 0, 0}));

    // 4 bits: indices of the standard table; a colour near dark red takes its index.
    const Bytes four = encoded(fromRows(5, {k, w, RGB(255, 0, 0), kClear, RGB(250, 250, 5),
                                            RGB(0, 0, 128), RGB(192, 192, 192), RGB(128, 128, 128),
                                            RGB(0, 128, 128), RGB(130, 0, 0)}),
                               4);
    EXPECT_EQ(slice(four, 66, 4), (std::vector<std::uint8_t>{0, 0, 128, 0})); // entry 1, blue green red 0
    // Two pixels share a byte, the left one in the high half: bottom row indices 4, 7, 8, 6, 1
    // become 47 86 10. The third byte's low half is unused and one more byte pads the row to 4.
    // Pixel 3 of the top row is clear, hence index 0 and mask byte 0x10.
    EXPECT_EQ(slice(four, 126, 16), (std::vector<std::uint8_t>{0x47, 0x86, 0x10, 0, // bottom row
                                                               0x0F, 0x90, 0xB0, 0, // top row
                                                               0, 0, 0, 0, 0x10, 0, 0, 0}));

    // 8 bits: one byte per pixel, cube and grey-ramp entries reached by nearness.
    const Bytes eight = encoded(fromRows(3, {RGB(51, 102, 153), RGB(118, 118, 118), kClear}), 8);
    // Three indices and one padding byte, then the mask, where 0x20 marks the third pixel.
    EXPECT_EQ(slice(eight, 1086, 8), (std::vector<std::uint8_t>{63, 238, 0, 0, 0x20, 0, 0, 0}));
}

TEST(IconWriter, AllTransparentAndNoTransparentPictures)
{
    for (int depth : {1, 4, 8, 24}) {
        SCOPED_TRACE(depth);
        const Bytes clear = encoded(Surface(20, 3, kClear), depth);
        // Twenty mask bits take 3 bytes, padded to 4, so the three mask rows are the last 12 bytes
        // at any depth.
        const std::size_t andAt = clear.size() - 3 * 4;
        // The loop starts after the colour table, which is empty at 24 bits. Colour under the mask
        // must be black, since a screen that combines by XOR would otherwise show a changed
        // background there; index 0 is black in each table, so zeros serve all depths.
        for (std::size_t i = 62 + colourTable(depth).size() * 4; i < andAt; ++i)
            ASSERT_EQ(clear[i], 0) << "colour byte " << i; // black at every depth
        for (int row = 0; row < 3; ++row) // 20 pixel bits set, padding clear
            EXPECT_EQ(slice(clear, andAt + 4 * row, 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xF0, 0}));

        Surface opaque(20, 3, RGB(255, 255, 255));
        // A colour close to the usual clear grey must not set a mask bit either.
        opaque.setPixel(7, 1, RGB(196, 197, 197));
        const Bytes solid = encoded(opaque, depth);
        for (std::size_t i = solid.size() - 12; i < solid.size(); ++i)
            EXPECT_EQ(solid[i], 0);
    }
}

TEST(IconWriter, RefusesDepthsAndSizesItCannotWrite)
{
    for (int depth : {0, 2, 16, 32})
        EXPECT_EQ(encodeIcon(Surface(4, 4, 0), kClear, depth).error.code, ErrorCode::UnsupportedDepth);
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {257, 1}, {1, 300}})
        EXPECT_EQ(encodeIcon(Surface(w, h, 0), kClear, 24).error.code, ErrorCode::BadArgument);
    const std::vector<Colour> three(3, 0);
    // A 2 x 2 picture needs four colours and gets three, which has to be refused before pixels are
    // read past the end of the list.
    const auto mismatch = encodeIcon(2, 2, three, kClear, 8);
    EXPECT_EQ(mismatch.error.code, ErrorCode::BadArgument);
    EXPECT_TRUE(mismatch.value.empty());
    EXPECT_FALSE(mismatch.error.text.empty());
}

TEST(IconWriter, BitsToByteReadsEightCharactersMostSignificantFirst)
{
    // The first character is the top bit and only '1' sets one: "1x1 1-1." reads as 10101010.
    // Short text is filled with zeros on the right, so "1010" is 10100000, or 160.
    const std::pair<const char*, int> cases[] = {
        {"10000000", 128}, {"00000001", 1}, {"11111111", 255}, {"01010110", 0x56},
        {"1010", 160},     {"", 0},         {"1x1 1-1.", 0xAA}, {"000000011", 1}, // ninth ignored
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(bitsToByte(text), value) << text;
}

TEST(IconColourTables, BlackFirstAndEveryEntryMapsToItselfOnly)
{
    for (auto [depth, size] : {std::pair{1, 2u}, {4, 16u}, {8, 256u}}) {
        const auto table = colourTable(depth);
        ASSERT_EQ(table.size(), size);
        EXPECT_EQ(table[0], RGB(0, 0, 0));
        // Ties go to the lowest index, so a colour listed twice would give the earlier index for
        // its second place and fail here.
        for (std::size_t i = 0; i < table.size(); ++i) // and no entry is wasted on a repeat
            EXPECT_EQ(nearestColourIndex(table, table[i]), static_cast<int>(i));
    }
    EXPECT_TRUE(colourTable(24).empty());
    const auto sixteen = colourTable(4);
    EXPECT_EQ(nearestColourIndex(sixteen, RGB(250, 40, 5)), 9); // nearest to red
    // Grey 128 is 128 steps from black in each channel and 127 from white, so white, index 1, is
    // nearer.
    EXPECT_EQ(nearestColourIndex(colourTable(1), RGB(128, 128, 128)), 1);
}

// The 256-colour table is answered without a search of every entry; the answer must still be
// the searched one, ties to the lowest index included. A copy of the table is not recognised
// as the table, so it is searched in full.
TEST(ColourTables, QuickNearestOf256IsTheSearchedOne)
{
    const auto table = colourTable(8);
    const std::vector<Colour> copy(table.begin(), table.end());
    // Steps of 3, 5 and 7 sample about 162,000 of the 16.7 million colours, which keeps the full
    // search affordable while the channels take many different combinations.
    for (int r = 0; r < 256; r += 3)
        for (int g = 1; g < 256; g += 5)
            for (int b = 2; b < 256; b += 7) {
                const Colour c = RGB(r, g, b);
                ASSERT_EQ(nearestColourIndex(table, c), nearestColourIndex(copy, c)) << r << "," << g << "," << b;
            }
    // Greys and the points halfway between greys and between levels, where ties happen.
    for (int v = 0; v < 256; ++v)
        for (const Colour c : {RGB(v, v, v), RGB(v, v, 255 - v), RGB(v, (v + 1) % 256, v), RGB(25, v, 26)})
            ASSERT_EQ(nearestColourIndex(table, c), nearestColourIndex(copy, c));
}

TEST(CursorFromIcon, KeepsEveryByteButTypeAndHotspot)
{
    for (int depth : {1, 4, 8, 24}) {
        const Bytes icon = encoded(busyPicture(32, 32), depth);
        for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {300, 65535}}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, hotspot " << x << "," << y);
            const auto cursor = iconToCursor(icon, x, y);
            ASSERT_TRUE(cursor.ok()) << cursor.error.text;
            const Bytes& cur = cursor.value;
            ASSERT_EQ(cur.size(), icon.size());
            EXPECT_EQ(readLe16(cur, 2), 2);
            // Bytes 10 to 13 hold planes and bit count in an icon and the hotspot in a cursor. A
            // hotspot of 300 lies outside the 32 x 32 picture and is still accepted; the limit is
            // what 16 bits can hold.
            EXPECT_EQ(readLe16(cur, 10), x);
            EXPECT_EQ(readLe16(cur, 12), y);
            // Skips the low byte of the type, which goes from 1 to 2, and the four hotspot bytes.
            // The type's high byte is compared, as it is 0 in both kinds.
            for (std::size_t i = 0; i < cur.size(); ++i)
                if (i != 2 && (i < 10 || i > 13)) {
                    ASSERT_EQ(cur[i], icon[i]) << "byte " << i;
                }
        }
    }
    const Bytes icon = encoded(busyPicture(4, 4), 4);
    EXPECT_EQ(slice(iconToCursor(icon, 0, 0).value, 10, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(CursorFromIcon, RefusesWhatWouldGiveABrokenCursor)
{
    const Bytes icon = encoded(busyPicture(8, 8), 8);
    Bytes longer = icon;
    longer.insert(longer.end(), {1, 2, 3});
    EXPECT_EQ(iconToCursor(longer, 1, 1).value.size(), icon.size()); // bytes after the image dropped

    // One byte short of what the entry claims is enough to be refused, whereas the surplus bytes
    // above were simply dropped.
    const Bytes cut(icon.begin(), icon.end() - 1);
    EXPECT_EQ(iconToCursor(cut, 1, 1).error.code, ErrorCode::Truncated);
    // Ten bytes cannot hold the 22-byte directory, so this is not taken for an icon at all, unlike
    // the cut above, whose directory is whole.
    EXPECT_EQ(iconToCursor(Bytes(icon.begin(), icon.begin() + 10), 1, 1).error.code, ErrorCode::NotAnIcon);
    Bytes notIcon = icon;
    notIcon[2] = 3;
    EXPECT_EQ(iconToCursor(notIcon, 1, 1).error.code, ErrorCode::NotAnIcon);
    Bytes twoImages = icon;
    // Byte 4 is the low byte of the image count. The conversion handles a single image, so a count
    // of 2 is refused though the type is right.
    twoImages[4] = 2;
    EXPECT_EQ(iconToCursor(twoImages, 1, 1).error.code, ErrorCode::Unsupported);
    // A hotspot is stored in 16 unsigned bits: 65535 is the largest value, and 65536 would wrap
    // round to 0.
    for (auto [x, y] : {std::pair{-1, 0}, {0, 65536}})
        EXPECT_EQ(iconToCursor(icon, x, y).error.code, ErrorCode::BadArgument);
}
