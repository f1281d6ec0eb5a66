// How a picture is fitted into a thumbnail, the one way both paths of vrem-cli thumbnail use.

#include <gtest/gtest.h>

#include "lean/thumbnail.h"

using namespace vrem::lean;

namespace {

TEST(ThumbnailFit, ShrinkingAveragesTheAreaAndClearPixelsLendNoColour)
{
    // Red opaque beside green clear: the mean is red at half alpha, never a muddy brown.
    Pixels two(2, 1);
    two.argb = {argbOf(255, 0, 0), argbOf(0, 255, 0, 0)};
    EXPECT_EQ(shrunk(two, {1, 1}).argb, std::vector<std::uint32_t>{argbOf(255, 0, 0, 128)});

    // Three columns into two: the middle one is shared half and half.
    Pixels three(3, 1);
    three.argb = {argbOf(0, 0, 0), argbOf(90, 90, 90), argbOf(180, 180, 180)};
    EXPECT_EQ(shrunk(three, {2, 1}).argb,
              (std::vector<std::uint32_t>{argbOf(30, 30, 30), argbOf(150, 150, 150)}));

    // Wholly clear stays wholly clear, colour and all.
    Pixels clear(4, 4, argbOf(10, 20, 30, 0));
    EXPECT_EQ(shrunk(clear, {2, 2}).argb, std::vector<std::uint32_t>(4, 0u));
}

TEST(ThumbnailFit, SmallPicturesGrowCrispAndLargeOnesKeepTheirProportions)
{
    Pixels small(2, 1);
    small.argb = {argbOf(1, 2, 3), argbOf(4, 5, 6, 7)};
    const Pixels grown = fittedThumbnail(small, 7); // a factor of 3, the most that fits
    ASSERT_EQ(grown.width, 6);
    ASSERT_EQ(grown.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(grown.row(y)[x], small.argb[static_cast<std::size_t>(x / 3)]);

    EXPECT_EQ(keptInside(300, 100, 128).width, 128);
    EXPECT_EQ(keptInside(300, 100, 128).height, 42);
    EXPECT_EQ(keptInside(1000, 1, 16).height, 1) << "never thinner than a pixel";
    const Pixels wide = fittedThumbnail(Pixels(300, 100, argbOf(9, 9, 9)), 128);
    EXPECT_EQ(wide.width, 128);
    EXPECT_EQ(wide.height, 42);
    EXPECT_EQ(wide.argb.front(), argbOf(9, 9, 9));
}

} // namespace
