// Which image of a family is shown in a place of a given size, and which one a picture of
// another size is made from.

#include <vector>

#include <gtest/gtest.h>

#include "core/image_choice.h"

using vrem::core::ImageCandidate;

namespace {

constexpr bool kUnreadable = false;

TEST(ImageChoice, TheImageToShowIsTheLargestThatFitsElseTheSmallest)
{
    const std::vector<ImageCandidate> family{
        {16, 16, 32}, {32, 32, 8}, {32, 32, 32}, {48, 48, 32}, {256, 256, 32}};
    struct Case {
        const char* what;
        std::vector<ImageCandidate> candidates;
        int maxSide;
        int chosen;
    };
    const Case cases[] = {
        {"the largest that fits", family, 64, 3},
        {"the deepest among equals", family, 32, 2},
        {"every image fits", family, INT_MAX, 4},
        {"the first among images alike", {{32, 32, 4}, {32, 32, 4}}, 64, 0},
        // Icons used to fall back on the largest here (the 256); X cursors and thumbnails on
        // the smallest, as every image now does.
        {"none fits: the smallest, the deepest", {{256, 256, 32}, {128, 128, 8}, {128, 128, 32}}, 64, 2},
        {"the longer side must fit", {{64, 16, 32}, {40, 40, 32}}, 48, 1},
        // X cursors used to compare the longer side, keeping the first of equal sides.
        {"area decides, not the longer side", {{32, 16, 32}, {32, 32, 32}}, 64, 1},
        {"unreadable images are passed over", {{48, 48, 32, kUnreadable}, {16, 16, 1}}, 64, 1},
        {"nothing readable", {{48, 48, 32, kUnreadable}}, 64, -1},
        {"nothing at all", {}, 64, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vrem::core::imageToShow(c.candidates, c.maxSide), c.chosen) << c.what;
}

TEST(ImageChoice, TheLargestIsTheDeepestAmongEquals)
{
    // Adding a size used to take the first of the largest images whatever its depth.
    EXPECT_EQ(vrem::core::largestImageOf(std::vector<ImageCandidate>{{32, 32, 8}, {16, 16, 32}, {32, 32, 32}}), 2);
    EXPECT_EQ(vrem::core::largestImageOf(std::vector<ImageCandidate>{{300, 300, 32, kUnreadable}, {20, 10, 4}}), 1);
}

TEST(ImageChoice, APictureIsMadeFromItsSizeElseTheSmallestCoveringElseTheLargest)
{
    struct Case {
        const char* what;
        std::vector<ImageCandidate> candidates;
        int chosen;
    };
    const Case cases[] = {
        {"the same size, the deepest", {{64, 64, 32}, {32, 32, 8}, {32, 32, 32}, {48, 48, 32}}, 2},
        {"the same size even when shallower", {{32, 32, 4}, {48, 48, 32}}, 0},
        {"the smallest that covers", {{16, 16, 32}, {64, 64, 32}, {48, 48, 8}}, 2},
        {"covering on both sides", {{64, 16, 32}, {40, 40, 32}}, 1},
        {"covering images alike: the deepest", {{48, 48, 8}, {48, 48, 32}}, 1},
        {"none covers: the largest, the deepest", {{16, 16, 32}, {24, 24, 8}, {24, 24, 32}}, 2},
        {"unreadable images are passed over", {{32, 32, 32, kUnreadable}, {256, 256, 32}}, 1},
        {"nothing readable", {{32, 32, 32, kUnreadable}}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vrem::core::sourceImageFor(c.candidates, QSize(32, 32)), c.chosen) << c.what;
}

} // namespace
