#include <gtest/gtest.h>

#include "tools/fill_region.h"
#include "tools/pixel_tools.h"

using namespace vrem;
using core::RGB;

namespace {

constexpr core::Colour kFill = RGB(0, 0, 255);
constexpr core::Colour kWall = RGB(0, 0, 0);

// 16 x 4: red rising by 2 a column from 100, a black wall down column 10.
core::Surface softGradient()
{
    core::Surface s(16, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            s.setPixel(x, y, x == 10 ? kWall : RGB(100 + 2 * x, 50, 50));
    return s;
}

int countOf(const core::Surface& s, core::Colour c)
{
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            n += s.pixel(x, y) == c;
    return n;
}

} // namespace

TEST(FillTolerance, TakesTheColoursNearThePressedOne)
{
    struct Case {
        int x, tolerance, filled;
    };
    for (const Case c : {
             Case{0, 0, 4},    // equal colours only: one column
             Case{0, 1, 4},    // the next column is 2 away
             Case{0, 4, 12},   // up to 4 away: columns 0 to 2
             Case{5, 4, 20},   // either side of the press: columns 3 to 7
             Case{0, 60, 40},  // the whole left side, the wall 100 away stops it
             Case{0, 100, 64}, // the wall too, and through it
             Case{10, 0, 4},   // the wall alone
         }) {
        core::Surface s = softGradient();
        tools::floodFill(s, c.x, 1, kFill, c.tolerance);
        EXPECT_EQ(countOf(s, kFill), c.filled) << "from " << c.x << " within " << c.tolerance;
    }
}

TEST(FillTolerance, ZeroIsTheExactFill)
{
    // A region of one colour with two near colours inside it: only the exact colour is filled.
    core::Surface exact(8, 8, RGB(10, 10, 10));
    exact.setPixel(3, 3, RGB(11, 10, 10));
    exact.setPixel(0, 4, RGB(10, 10, 9));
    core::Surface tolerant = exact;
    tools::floodFill(exact, 0, 0, kFill, 0);
    EXPECT_EQ(countOf(exact, kFill), 62);
    tools::floodFill(tolerant, 0, 0, kFill, 1);
    EXPECT_EQ(countOf(tolerant, kFill), 64);
    // Filling with the region's own colour changes nothing.
    core::Surface same = softGradient();
    tools::floodFill(same, 0, 0, RGB(100, 50, 50), 0);
    EXPECT_TRUE(same == softGradient());
}

TEST(FillTolerance, OnAPictureWithAlphaOpacityCountsToo)
{
    for (const bool carriesAlpha : {false, true}) {
        core::Surface s(6, 1, RGB(10, 10, 10));
        if (carriesAlpha)
            s.carryAlpha(RGB(197, 197, 197));
        s.setPixel(3, 0, RGB(10, 10, 10), 200); // same colour, 55 less opaque
        const std::vector<bool> region = tools::fillRegion(s, 0, 0, 20);
        EXPECT_EQ(region[3], !carriesAlpha);
        EXPECT_EQ(region[5], !carriesAlpha);
        EXPECT_TRUE(region[2]);
    }
    EXPECT_TRUE(tools::fillRegion(softGradient(), -1, 0, 255) == std::vector<bool>(64, false));
}
