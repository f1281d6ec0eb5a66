/*
 * Checks gradient fills pixel by pixel on a 32 x 32 surface whose pixels all start clear. Each
 * test fills an area from a press point to a release point, then compares colour and opacity with
 * the left stop, the right stop or their mean. The stops differ in opacity as well, so both have
 * to be blended along the way.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tools/gradient_fill.h"

using namespace vrem;
using core::RGB;

namespace {

constexpr core::Colour kKey = RGB(197, 197, 197);
const tools::GradientStop kLeft{RGB(255, 0, 0), 255};
const tools::GradientStop kRight{RGB(0, 0, 255), 55};

core::Surface blankWithAlpha()
{
    core::Surface s(32, 32, kKey);
    s.carryAlpha(kKey);
    return s;
}

std::vector<bool> all(const core::Surface& s)
{
    return std::vector<bool>(static_cast<std::size_t>(s.width()) * s.height(), true);
}

} // namespace

TEST(GradientFill, RadialGoesFromTheLeftColourAtThePressToTheRightAtTheReleaseDistance)
{
    core::Surface s = blankWithAlpha();
    tools::fillGradient(s, all(s), {16, 16}, {26, 16}, kLeft, kRight, core::GradientKind::Radial);
    EXPECT_EQ(s.pixel(16, 16), kLeft.colour);
    EXPECT_EQ(s.alpha(16, 16), 255);
    // Ten pixels away in any direction, and beyond: the right colour.
    for (const auto [x, y] : {std::pair{26, 16}, {16, 6}, {6, 16}, {16, 26}, {0, 0}, {31, 31}}) {
        EXPECT_EQ(s.pixel(x, y), kRight.colour) << x << "," << y;
        EXPECT_EQ(s.alpha(x, y), 55);
    }
    // Halfway, the mean, the same all round.
    EXPECT_EQ(s.pixel(21, 16), RGB(128, 0, 128));
    // Five of ten pixels is a share of one half: 255 / 2 rounds up to 128, and the opacity is (255
    // + 55) / 2 = 155.
    EXPECT_EQ(s.pixel(16, 11), RGB(128, 0, 128));
    EXPECT_EQ(s.alpha(21, 16), 155);
}

TEST(GradientFill, LinearMidpointIsTheMeanAndLinesAcrossItAreOneColour)
{
    core::Surface s = blankWithAlpha();
    // The drag runs from x = 4 to x = 24, so its middle is x = 14 in every row.
    tools::fillGradient(s, all(s), {4, 0}, {24, 0}, kLeft, kRight, core::GradientKind::Linear);
    for (int y : {0, 15, 31}) {
        EXPECT_EQ(s.pixel(14, y), RGB(128, 0, 128)) << y;
        EXPECT_EQ(s.alpha(14, y), 155);
        EXPECT_EQ(s.pixel(0, y), kLeft.colour); // before the press
        EXPECT_EQ(s.pixel(30, y), kRight.colour);
    }
}

TEST(GradientFill, PaintsOnlyItsAreaAndOnePixelDragGivesTheRightColour)
{
    core::Surface s = blankWithAlpha();
    std::vector<bool> area(32 * 32, false);
    // The area is indexed as y * width + x, so these are (5, 5) and (6, 5).
    area[5 * 32 + 5] = area[5 * 32 + 6] = true;
    tools::fillGradient(s, area, {5, 5}, {5, 5}, kLeft, kRight, core::GradientKind::Linear);
    EXPECT_EQ(s.pixel(5, 5), kRight.colour);
    EXPECT_EQ(s.pixel(6, 5), kRight.colour);
    EXPECT_EQ(s.alpha(7, 5), 0);
    EXPECT_EQ(s.alpha(5, 6), 0);
}
