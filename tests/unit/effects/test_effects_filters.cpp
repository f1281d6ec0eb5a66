/*
 * Checks the filters Inverse, grayLevel, Sharp and Blur, the channel scaler XR, and selectionArea,
 * which turns a selection outline into a rectangle of cells. The tests fill small Surfaces with
 * known colours, run a filter in place and compare the pixels with values worked out by hand.
 * Inverse and grayLevel treat pixels one by one, while Sharp and Blur work on 2 x 2 blocks counted
 * from the area's top left corner, so the area tests also watch the pixels just past its edge.
 * Leaving the area out means the whole image, which is not the same as passing an empty one.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/document.h"
#include "effects/colour_filters.h"

using namespace vrem::core;
using namespace vrem::effects;

namespace {
constexpr Colour kClear = kStartTransparent; // RGB(197, 197, 197)

// Colours are compared as text so that a failed check shows three channels instead of one packed
// number.
std::string str(Colour c)
{
    return "(" + std::to_string(redOf(c)) + "," + std::to_string(greenOf(c)) + "," + std::to_string(blueOf(c)) + ")";
}

// A picture where every pixel has its own colour, so a misplaced write shows.
Surface distinctPicture(int w, int h)
{
    // Red gives the column and green the row, which stays within a byte up to 32 x 32 (8 * 31 + 5
    // = 253). Red is never 197, because 194 is not a multiple of 8, so no pixel is transparent and
    // Sharp has no block to skip.
    Surface s(w, h, kClear);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.setPixel(x, y, RGB(8 * x + 3, 8 * y + 5, (x * 37 + y * 11) % 256));
    return s;
}

// The filters as the editor runs them: the transparent colour is the default one.
struct NamedFilter {
    // Shown in failure messages, and compared by OddWidthBlocksReachTheNextColumn to tell block
    // filters from pixel filters, so a rename must be made there too.
    const char* name;
    // Changes the Surface in place; nullopt stands for the whole image.
    std::function<void(Surface&, std::optional<QRect>)> run;
};
// The area tests loop over this table, so a filter added here is covered by them. grayLevel is the
// one that takes no transparent colour.
const std::vector<NamedFilter> kFilters = {
    {"Inverse", [](Surface& s, std::optional<QRect> a) { Inverse(s, kClear, a); }},
    {"GrayLevel", [](Surface& s, std::optional<QRect> a) { grayLevel(s, a); }},
    {"Sharp", [](Surface& s, std::optional<QRect> a) { Sharp(s, kClear, a); }},
    {"Blur", [](Surface& s, std::optional<QRect> a) { Blur(s, kClear, a); }},
};
} // namespace

TEST(FiltersXR, InRangePassesAndOutOfRangeIsLiftedAndScaled)
{
    struct Case {
        int r, g, b;
        Colour expected;
    };
    // When a channel is negative, the lowest one is subtracted from all three; when something was
    // lifted or a channel is above 255, the largest is then scaled to 255. For (-10, 0, 100) the
    // lift gives (0, 10, 110), the factor is 255 / 110 and 10 becomes 23.18, so 23. A lift
    // stretches even tiny values: (-1, 0, 0) becomes (0, 1, 1) and then (0, 255, 255).
    for (Case c : {
             Case{0, 128, 255, RGB(0, 128, 255)},   // in range: unchanged, not stretched
             Case{300, 150, 0, RGB(255, 128, 0)},   // 127.5 goes to the even 128
             Case{510, 253, 0, RGB(255, 126, 0)},   // 126.5 goes to the even 126
             Case{-10, 0, 100, RGB(0, 23, 255)},    // lifted to (0, 10, 110), then stretched
             Case{100, 200, 400, RGB(64, 127, 255)}, // (255 / 400) * 200 is just below 127.5
             Case{275, 0, 0, RGB(255, 0, 0)},
             Case{-5, -5, -5, RGB(0, 0, 0)},        // lifted to all 0: no division by zero
             Case{-1, 0, 0, RGB(0, 255, 255)},
         })
        EXPECT_EQ(str(XR(c.r, c.g, c.b)), str(c.expected)) << c.r << "," << c.g << "," << c.b;
}

// Inverse takes each channel from 255 but skips pixels of the transparent colour, while grayLevel
// writes the truncated mean of the channels and has no such exception. Since 255 - 58 = 197, a
// grey of 58 lands on the transparent colour, and the table fixes that as the expected result.
TEST(FiltersPixel, InverseAndGrayLevelOfOnePixel)
{
    struct Case {
        const char* what;
        bool inverse;
        Colour transparent, in, out;
    };
    for (Case c : {
             Case{"black to white", true, kClear, RGB(0, 0, 0), RGB(255, 255, 255)},
             Case{"white to black", true, kClear, RGB(255, 255, 255), RGB(0, 0, 0)},
             Case{"channels apart", true, kClear, RGB(10, 20, 30), RGB(245, 235, 225)},
             Case{"transparent kept", true, kClear, kClear, kClear},
             Case{"58 becomes transparent", true, kClear, RGB(58, 58, 58), kClear},
             Case{"197 is not special under another transparent", true, RGB(255, 0, 255), kClear, RGB(58, 58, 58)},
             Case{"gray truncates 61 / 3", false, kClear, RGB(10, 20, 31), RGB(20, 20, 20)},
             Case{"gray of blue", false, kClear, RGB(0, 0, 255), RGB(85, 85, 85)},
             Case{"transparent magenta turns gray", false, RGB(255, 0, 255), RGB(255, 0, 255), RGB(170, 170, 170)},
         }) {
        // One pixel filled with the input colour is enough, as neither filter looks at neighbours.
        Surface s(1, 1, c.in);
        if (c.inverse)
            Inverse(s, c.transparent);
        else
            grayLevel(s);
        EXPECT_EQ(str(s.pixel(0, 0)), str(c.out)) << c.what;
    }
}

// Blur moves each channel halfway to the block's mean, and Sharp moves it just as far away, as 2 *
// value - mean. For reds 0 0 0 255 the mean is 63.75, cut to 63, so 0 gives 31 and 255 gives (255
// + 63) / 2 = 159. Sharp results pass through XR, which is why -50 in red comes out as (0, 255,
// 255): the lift by 50 raises green and blue as well.
TEST(FiltersBlock, SharpAndBlurOfOneBlock)
{
    // Pixels listed as (0,0), (0,1), (1,0), (1,1).
    struct Case {
        const char* what;
        bool sharp;
        // Both lists hold four colours, in the column by column order given above.
        std::vector<Colour> in, out;
    };
    const Colour grey = RGB(90, 120, 150);
    for (const Case& c : std::vector<Case>{
             {"blur of equal colours", false, {grey, grey, grey, grey}, {grey, grey, grey, grey}},
             {"sharp of equal colours", true, {grey, grey, grey, grey}, {grey, grey, grey, grey}},
             {"blur reds 0 0 0 255: mean 63",
              false,
              {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 0, 0)},
              {RGB(31, 0, 0), RGB(31, 0, 0), RGB(31, 0, 0), RGB(159, 0, 0)}},
             {"sharp reds 100 100 100 200: mean 125, 275 scaled by XR",
              true,
              {RGB(100, 0, 0), RGB(100, 0, 0), RGB(100, 0, 0), RGB(200, 0, 0)},
              {RGB(75, 0, 0), RGB(75, 0, 0), RGB(75, 0, 0), RGB(255, 0, 0)}},
             {"sharp lifts a negative channel: 2 * 0 - 50 gives (-50, 0, 0)",
              true,
              {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(200, 0, 0)},
              {RGB(0, 255, 255), RGB(0, 255, 255), RGB(0, 255, 255), RGB(255, 0, 0)}},
             {"sharp leaves a block with a transparent pixel alone",
              true,
              {RGB(100, 0, 0), kClear, RGB(100, 0, 0), RGB(200, 0, 0)},
              {RGB(100, 0, 0), kClear, RGB(100, 0, 0), RGB(200, 0, 0)}},
         }) {
        // The picture is exactly one block, so no pixel outside the image enters the mean.
        Surface s(2, 2, kClear);
        s.setPixel(0, 0, c.in[0]);
        s.setPixel(0, 1, c.in[1]);
        s.setPixel(1, 0, c.in[2]);
        s.setPixel(1, 1, c.in[3]);
        if (c.sharp)
            Sharp(s, kClear);
        else
            Blur(s, kClear);
        // Read back in the order of the writes, so that index i means the same pixel in got and in
        // c.out.
        const std::vector<Colour> got = {s.pixel(0, 0), s.pixel(0, 1), s.pixel(1, 0), s.pixel(1, 1)};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(str(got[i]), str(c.out[i])) << c.what << ", pixel " << i;
    }
}

// With soft pixels the opacities are averaged too, and each colour counts by its opacity, so a
// clear pixel adds no colour. Blur makes the opacity (4 * own + sum of the block) / 8, with halves
// going to the even number: for 200, 100, 0, 0 the first pixel gets 1100 / 8 = 137.5, so 138. Its
// red is 255 * 1000 / 1100 = 232, as its own share counts five times and the blue neighbour's
// once.
TEST(FiltersBlock, SeeThroughBlocksAreFilteredOnOpacityWeightedColours)
{
    // Pixels listed as (0,0), (0,1), (1,0), (1,1), each a colour and an opacity.
    struct Pixel {
        Colour colour;
        // For a pixel of kClear the 255 is only a filler: such a pixel counts as clear in these
        // cases.
        int alpha;
    };
    struct Case {
        const char* what;
        bool sharp;
        std::vector<Pixel> in, out;
    };
    const Colour red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    // Sharp also works on opacity and limits the result to 0..255. In the soft edge case the
    // opaque pixels would reach (7 * 255 - 638) / 4 = 286 and stay at 255. In the faint case (7 *
    // 40 - 765) / 4 is negative, so the pixel ends clear and must be stored as the transparent
    // colour, not as red with opacity 0.
    for (const Case& c : std::vector<Case>{
             {"blur: a clear pixel takes its neighbours' red at their share of opacity, no grey",
              false,
              {{kClear, 255}, {red, 255}, {red, 255}, {red, 255}},
              {{red, 96}, {red, 223}, {red, 223}, {red, 223}}}, // 765 / 8 and 1785 / 8
             {"blur: a clear block stays clear",
              false,
              {{kClear, 255}, {kClear, 255}, {kClear, 255}, {kClear, 255}},
              {{kClear, 255}, {kClear, 255}, {kClear, 255}, {kClear, 255}}},
             {"blur: soft pixels mix by opacity",
              false,
              {{red, 200}, {blue, 100}, {kClear, 255}, {kClear, 255}},
              // opacities 1100, 700, 300 and 300 eighths; colours weighted 5 : 1 by opacity
              {{RGB(232, 0, 23), 138}, {RGB(73, 0, 182), 88}, {RGB(170, 0, 85), 38}, {RGB(170, 0, 85), 38}}},
             {"sharp: a one-colour soft edge keeps its colour and gets harder",
              true,
              {{red, 255}, {red, 255}, {red, 255}, {red, 128}},
              {{red, 255}, {red, 255}, {red, 255}, {red, 33}}}, // (7 * 128 - 765) / 4
             {"sharp: a faint pixel that ends clear becomes the transparent colour",
              true,
              {{red, 40}, {red, 255}, {red, 255}, {red, 255}},
              {{kClear, 255}, {red, 255}, {red, 255}, {red, 255}}},
             {"sharp: a block with a clear pixel stays as it is, soft pixels too",
              true,
              {{blue, 90}, {kClear, 255}, {red, 255}, {red, 200}},
              {{blue, 90}, {kClear, 255}, {red, 255}, {red, 200}}},
         }) {
        Surface s(2, 2, kClear);
        // The x and y of each list index, used for writing and for reading so that the two cannot
        // drift apart.
        const int order[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            s.setPixel(order[i][0], order[i][1], c.in[i].colour, c.in[i].alpha);
        if (c.sharp)
            Sharp(s, kClear);
        else
            Blur(s, kClear);
        for (int i = 0; i < 4; ++i) {
            const int x = order[i][0], y = order[i][1];
            EXPECT_EQ(str(s.pixel(x, y)), str(c.out[i].colour)) << c.what << ", pixel " << i;
            // A clear pixel is judged by its colour alone; its opacity in the table is not
            // compared.
            if (c.out[i].colour != kClear) {
                EXPECT_EQ(s.alpha(x, y), c.out[i].alpha) << c.what << ", pixel " << i;
            }
        }
    }
}

// Guards against mixing the grey of kClear into the rim, which is what a plain mean of colours
// would do.
TEST(FiltersBlock, BlurringASoftShapeOnAClearBackgroundMakesNoHalo)
{
    // A green square (columns and rows 1..4) with a soft rim on a clear 8 x 8 picture; the
    // blocks straddle its edge. Blurred, every pixel is green or clear: the clear pixels next
    // to the shape turn faintly green, never into an opaque grey; blocks without the shape
    // stay clear and the rim stays soft.
    const Colour green = RGB(0, 160, 0);
    Surface s(8, 8, kClear);
    // The rim has opacity 100 and the four pixels inside it are opaque.
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 4; ++x)
            s.setPixel(x, y, green, x == 1 || x == 4 || y == 1 || y == 4 ? 100 : 255);
    // Blur works in place, so a copy is needed to know which pixels were clear beforehand.
    const Surface before = s;
    Blur(s, kClear);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Colour c = s.pixel(x, y);
            ASSERT_TRUE(c == green || c == kClear) << x << "," << y << " " << str(c);
            // Newly coloured pixels must stay fainter than the rim they got their colour from. Two
            // rim pixels in a block give 200 / 8 = 25.
            if (before.pixel(x, y) == kClear && c == green) {
                EXPECT_LT(s.alpha(x, y), 100) << x << "," << y;
            }
            // Blocks start at even positions, so the last ones touched by the square cover 4..5
            // and nothing may reach 6.
            if (x >= 6 || y >= 6) {
                EXPECT_EQ(c, kClear) << x << "," << y;
            }
        }
    EXPECT_EQ(s.alpha(0, 0), 12); // 100 / 8: one rim pixel in its block
    EXPECT_LT(s.alpha(1, 1), 100);
}

TEST(FiltersBlock, BlocksTileFromTheAreaNotFromTheImage)
{
    // Columns 1..2 form one block; from column 0 the blocks would be 0..1 and 2..3.
    Surface s(4, 2, kClear);
    // With blocks counted from column 0 each block would hold a single colour and Blur would
    // change nothing, so the 50 and 150 below can only come from a block over columns 1..2.
    for (int y = 0; y < 2; ++y) {
        s.setPixel(0, y, RGB(0, 0, 0));
        s.setPixel(1, y, RGB(0, 0, 0));
        s.setPixel(2, y, RGB(200, 0, 0));
        s.setPixel(3, y, RGB(200, 0, 0));
    }
    Blur(s, kClear, QRect(1, 0, 2, 2));
    EXPECT_EQ(str(s.pixel(0, 0)), str(RGB(0, 0, 0)));
    EXPECT_EQ(str(s.pixel(1, 0)), str(RGB(50, 0, 0)));  // (0 + 100) / 2
    EXPECT_EQ(str(s.pixel(2, 1)), str(RGB(150, 0, 0))); // (200 + 100) / 2
    EXPECT_EQ(str(s.pixel(3, 1)), str(RGB(200, 0, 0)));
}

// The outline lies one unit outside the cells, so the first cell is (left + 1) / zoom and the
// inner size is two less than the outline's. For the dragged selection that is 20 / 10 = 2 and 50
// / 10 = 5 cells, hence 2..6. An inner size that ends inside a cell still takes in that cell: 319
// at zoom 10 gives 32 cells.
TEST(FiltersArea, OutlineGivesTheSelectedCells)
{
    struct Case {
        const char* what;
        double left, top, width, height;
        int psx, psy;
        // A QRect made from two QPoints includes both corners, while the form with four numbers
        // takes x, y, width and height.
        QRect expected;
    };
    for (Case c : {
             // Cells 2..6 x 1..4 at zoom 10: the finished outline is 19, 9, 52, 42.
             Case{"dragged selection", 19, 9, 52, 42, 10, 10, QRect(QPoint(2, 1), QPoint(6, 4))},
             Case{"16 x 16, cells 2..5", 39, 39, 82, 82, 20, 20, QRect(QPoint(2, 2), QPoint(5, 5))},
             // Select All stops at the canvas's last unit (319), so the inner width is 319.
             Case{"select all 32 x 32", -1, -1, 321, 321, 10, 10, QRect(0, 0, 32, 32)},
             Case{"select all 16 x 16", -1, -1, 321, 321, 20, 20, QRect(0, 0, 16, 16)},
             Case{"16 x 48 down to the bottom edge", -1, -1, 321, 337, 20, 7, QRect(0, 0, 16, 48)},
             Case{"64 x 64, last cell only", 314, 314, 7, 7, 5, 5, QRect(63, 63, 1, 1)},
         }) {
        const QRect got = selectionArea(c.left, c.top, c.width, c.height, c.psx, c.psy);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << got.left() << "," << got.top() << " "
                                   << got.width() << "x" << got.height();
    }
    // An outline of 2 x 2 has an inner size of 0 and selects nothing. A zoom of 0 must also give
    // an empty area instead of a division by zero.
    EXPECT_TRUE(selectionArea(-1, -1, 2, 2, 10, 10).isEmpty());
    EXPECT_TRUE(selectionArea(0, 0, 100, 100, 0, 10).isEmpty());
}

TEST(FiltersArea, EveryFilterChangesExactlyTheSelectedCells)
{
    // 16 x 16 at zoom 20, cells 2..5 x 2..5: inside, the same result as a whole-image run
    // (the blocks line up); outside, nothing changes.
    Document doc;
    doc.setSize(16, 16);
    // The area comes from the document's own zoom, as set by setSize, so this also ties
    // selectionArea to the zoom in use for a 16 x 16 image.
    const QRect area = selectionArea(39, 39, 82, 82, doc.zoomX, doc.zoomY);
    const Surface original = distinctPicture(16, 16);
    for (const NamedFilter& f : kFilters) {
        Surface part = original, whole = original;
        f.run(part, area);
        f.run(whole, std::nullopt);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
                EXPECT_EQ(str(part.pixel(x, y)), str(inside ? whole.pixel(x, y) : original.pixel(x, y)))
                    << f.name << " at " << x << "," << y;
            }
        // A filter that did nothing would pass the loop above, since the whole-image run would
        // equal the original as well.
        EXPECT_NE(part, original) << f.name;
    }
}

TEST(FiltersArea, OddWidthBlocksReachTheNextColumn)
{
    // Three columns 1..3 of a 6 x 2 picture: the block at column 3 also covers column 4.
    const Surface original = distinctPicture(6, 2);
    for (const NamedFilter& f : kFilters) {
        Surface s = original;
        f.run(s, QRect(1, 0, 3, 2));
        const bool blocks = std::string(f.name) == "Sharp" || std::string(f.name) == "Blur";
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(s.pixel(0, y), original.pixel(0, y)) << f.name;
            // Compares two truth values: column 4 must change for Sharp and Blur and must stay the
            // same for the filters that work pixel by pixel.
            EXPECT_EQ(s.pixel(4, y) != original.pixel(4, y), blocks) << f.name << " column 4";
            EXPECT_EQ(s.pixel(5, y), original.pixel(5, y)) << f.name;
        }
    }
}

TEST(FiltersArea, BeyondTheImageCountsAsMinusOneAndIsNeverWritten)
{
    // Columns 3..5 of a 6-wide grey picture: the last block pairs column 5 with two positions
    // outside (red -1, green 0, blue 0). Mean red (200 - 2) / 4 = 49, green and blue 50.
    const Colour grey = RGB(100, 100, 100);
    struct Case {
        const char* what;
        bool sharp;
        Colour edge;
    };
    // For column 5, blur gives (100 + 49) / 2 = 74 and (100 + 50) / 2 = 75, and sharp gives 200 -
    // 49 = 151 and 200 - 50 = 150. Positions outside do not count as transparent, or Sharp would
    // leave this block alone.
    for (Case c : {Case{"blur", false, RGB(74, 75, 75)}, Case{"sharp", true, RGB(151, 150, 150)}}) {
        Surface s(6, 2, grey);
        if (c.sharp)
            Sharp(s, kClear, QRect(3, 0, 3, 2));
        else
            Blur(s, kClear, QRect(3, 0, 3, 2));
        // The filter must not enlarge the picture to make room for the two positions outside: 6 *
        // 2 pixels before and after.
        EXPECT_EQ(s.width(), 6);
        EXPECT_EQ(s.pixels().size(), 12u);
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(str(s.pixel(4, y)), str(grey)) << c.what; // an even block of equal colours
            EXPECT_EQ(str(s.pixel(5, y)), str(c.edge)) << c.what;
        }
    }
    // The same holds for a whole image of odd height: the last row's blocks reach below it.
    Surface odd(2, 3, grey);
    // Row 2 is paired with a row 3 that does not exist, so two of four positions are outside, as
    // in the wide picture, and the numbers are the same.
    Blur(odd, kClear);
    EXPECT_EQ(str(odd.pixel(0, 0)), str(grey));
    EXPECT_EQ(str(odd.pixel(1, 2)), str(RGB(74, 75, 75)));
}

TEST(FiltersArea, AreasPartlyOrWhollyOutsideTheImageAreClipped)
{
    const Surface original = distinctPicture(4, 4);
    for (const NamedFilter& f : kFilters) {
        Surface s = original;
        f.run(s, QRect(10, 10, 4, 4));
        EXPECT_EQ(s, original) << f.name << " outside";
        // The second corner lies before the first, which gives width and height 0. This must not
        // be taken for a missing area, which would filter the whole image.
        f.run(s, QRect(QPoint(1, 1), QPoint(0, 0)));
        EXPECT_EQ(s, original) << f.name << " empty";
        Surface clipped = original, whole = original;
        // Clipping has to come before the blocks are laid out: from -1 the pairs would be -1..0
        // and 1..2, and Sharp and Blur would differ from the whole-image run.
        f.run(clipped, QRect(-1, -1, 10, 10)); // blocks start at 0, not at -1
        f.run(whole, std::nullopt);
        EXPECT_EQ(clipped, whole) << f.name;
    }
}
