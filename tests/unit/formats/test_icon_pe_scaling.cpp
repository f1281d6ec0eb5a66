// The scaling that brings a program's icon to 32 x 32 when it has no image of that size.

#include <gtest/gtest.h>

#include "formats/pe_icons.h"
#include "support/pictures.h"

using namespace vrem::formats;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::core::Surface;

namespace {

using vrem::test::kClear;
using vrem::test::fromRows;

Surface busy(int side)
{
    Surface s(side, side, kClear);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((x + y) % 7)
                s.setPixel(x, y, RGB(x * 9 % 256, y * 13 % 256, x * y % 256));
    return s;
}

const Surface kBusy = busy(16);

} // namespace

TEST(IconPeScaling, AreasAreAveragedAndMostlyClearPixelsStayClear)
{
    const Colour r = RGB(255, 0, 0), b = RGB(0, 0, 255), k = RGB(0, 0, 0), o = kClear;
    // Enlarging by whole numbers repeats pixels exactly.
    for (int factor : {2, 3}) {
        const Surface big = scaleIconPicture(kBusy, 16 * factor, 16 * factor, kClear);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                ASSERT_EQ(big.pixel(x, y), kBusy.pixel(x / factor, y / factor)) << x << ", " << y;
    }
    struct Case {
        Surface from;
        int side;
        Surface expected;
    };
    // From 3 x 3 to 2 x 2 the first target pixel covers 4/9 of the corner pixel, 2/9 of each
    // neighbour and 1/9 of the middle one.
    const Case cases[] = {
        {fromRows(3, {r, k, k, k, k, k, k, k, k}), 2, fromRows(2, {RGB(113, 0, 0), k, k, k})},
        {fromRows(3, {o, k, k, k, k, k, k, k, k}), 2, fromRows(2, {k, k, k, k})}, // 4/9 clear
        {fromRows(3, {o, o, k, k, k, k, k, k, k}), 2, fromRows(2, {o, k, k, k})}, // 6/9 clear
        {fromRows(2, {r, o, o, b}), 1, fromRows(1, {RGB(128, 0, 128)})},          // half stays opaque
        {fromRows(2, {o, o, o, b}), 1, fromRows(1, {o})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleIconPicture(c.from, c.side, c.side, kClear), c.expected);
}
