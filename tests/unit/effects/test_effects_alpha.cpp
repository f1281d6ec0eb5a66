#include <gtest/gtest.h>

#include "effects/alpha_effects.h"

using namespace vrem::core;
using namespace vrem::effects;

namespace {
constexpr Colour kKey = kStartTransparent; // RGB(197, 197, 197)
constexpr Colour kBlue = RGB(0, 0, 255);

// A 16 x 16 opaque blue square at (8, 8) on a clear 32 x 32 picture that carries alpha.
Surface squareWithAlpha()
{
    Surface s(32, 32, kKey);
    s.carryAlpha(kKey);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            s.setPixel(x, y, kBlue, 255);
    return s;
}

// The same square on a picture without alpha: every other pixel is the transparent colour.
Surface keyedSquare()
{
    Surface s(32, 32, kKey);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            s.setPixel(x, y, kBlue);
    return s;
}

bool insideSquare(int x, int y) { return x >= 8 && x < 24 && y >= 8 && y < 24; }

void expectSquareUnchanged(const Surface& s)
{
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) {
            ASSERT_EQ(s.pixel(x, y), kBlue) << x << "," << y;
            ASSERT_EQ(s.alpha(x, y), 255) << x << "," << y;
        }
}
} // namespace

TEST(DropShadow, DarkensBelowAndRightWithASoftEdgeAndLeavesTheShapeAlone)
{
    Surface s = squareWithAlpha();
    dropShadow(s, kKey, {.offsetX = 3, .offsetY = 3, .blur = 2, .colour = RGB(0, 0, 0), .opacity = 200});
    expectSquareUnchanged(s);
    // Under the shifted square, away from its edges: full shadow opacity, in the shadow's colour.
    EXPECT_EQ(s.alpha(24, 20), 200);
    EXPECT_EQ(s.pixel(24, 20), RGB(0, 0, 0));
    EXPECT_EQ(s.alpha(20, 24), 200);
    // The shadow's edge is soft: partial opacity fading outwards.
    const int edge = s.alpha(26, 16), outer = s.alpha(27, 16);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 200);
    EXPECT_LT(outer, edge);
    // Above and left of the shape nothing falls.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(s.alpha(i, 5), 0) << i;
        EXPECT_EQ(s.alpha(5, i), 0) << i;
    }
    EXPECT_EQ(s.alpha(31, 31), 0);
}

TEST(DropShadow, WithoutBlurTheShadowIsTheShapeMoved)
{
    Surface s = squareWithAlpha();
    dropShadow(s, kKey, {.offsetX = -2, .offsetY = 4, .blur = 0, .colour = RGB(255, 0, 0), .opacity = 255});
    expectSquareUnchanged(s);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (insideSquare(x, y))
                continue;
            const bool shadowed = x >= 6 && x < 22 && y >= 12 && y < 28;
            ASSERT_EQ(s.alpha(x, y), shadowed ? 255 : 0) << x << "," << y;
            if (shadowed) {
                ASSERT_EQ(s.pixel(x, y), RGB(255, 0, 0)) << x << "," << y;
            }
        }
}

TEST(DropShadow, ASoftPixelShowsTheShadowThroughIt)
{
    Surface s(8, 8, kKey);
    s.carryAlpha(kKey);
    s.setPixel(2, 2, RGB(255, 255, 255), 255);
    s.setPixel(3, 3, RGB(255, 255, 255), 128); // half see-through, over the shadow of (2, 2)
    dropShadow(s, kKey, {.offsetX = 1, .offsetY = 1, .blur = 0, .colour = RGB(0, 0, 0), .opacity = 255});
    // "Over": opacity 128 + 255 * (1 - 128/255) = 255; colour 255 * 128 / 255 = 128.
    EXPECT_EQ(s.alpha(3, 3), 255);
    EXPECT_EQ(s.pixel(3, 3), RGB(128, 128, 128));
}

TEST(DropShadow, OnlyTheSelectedAreaMakesAndTakesShadow)
{
    Surface s = squareWithAlpha();
    const QRect area(0, 0, 16, 32); // the square's left half and what lies left of it
    dropShadow(s, kKey, {.offsetX = 4, .offsetY = 4, .blur = 0, .colour = 0, .opacity = 255}, area);
    expectSquareUnchanged(s);
    EXPECT_EQ(s.alpha(13, 26), 255); // below the left half, inside the area
    EXPECT_EQ(s.alpha(18, 26), 0);   // below the right half: outside the area
    EXPECT_EQ(s.alpha(26, 20), 0);
}

TEST(DropShadow, OnAPictureWithoutAlphaTheTransparentColourMakesNoShadow)
{
    // Every pixel of the transparent colour, opaque as stored: no shadow at all.
    Surface empty(32, 32, kKey);
    Surface before = empty;
    dropShadow(empty, kKey, {.offsetX = 2, .offsetY = 2, .blur = 4, .colour = 0, .opacity = 255});
    EXPECT_EQ(empty, before);

    Surface s = keyedSquare();
    dropShadow(s, kKey, {.offsetX = 3, .offsetY = 3, .blur = 2, .colour = RGB(0, 0, 0), .opacity = 255});
    expectSquareUnchanged(s);
    // Every pixel stays opaque or the transparent colour, as the file will hold it.
    EXPECT_FALSE(s.hasPartialAlpha());
    EXPECT_EQ(s.pixel(24, 20), RGB(0, 0, 0));
    EXPECT_EQ(s.pixel(5, 5), kKey);
    EXPECT_EQ(s.pixel(29, 29), kKey); // past the soft edge's half-way opacity
}

TEST(DropShadow, OnAPictureWithoutAlphaATintOfTheTransparentColourStaysVisible)
{
    Surface s = keyedSquare();
    dropShadow(s, kKey, {.offsetX = 2, .offsetY = 2, .blur = 0, .colour = kKey, .opacity = 255});
    EXPECT_NE(s.pixel(25, 25), kKey);
    EXPECT_FALSE(s.isClear(25, 25, kKey));
}

TEST(OutlineGlow, AHardOutlineIsARingOfTheWidth)
{
    for (int width : {1, 3}) {
        SCOPED_TRACE(width);
        Surface s = squareWithAlpha();
        outlineGlow(s, kKey, {.width = width, .colour = RGB(255, 255, 0), .opacity = 255, .softness = 0});
        expectSquareUnchanged(s);
        for (int i = 0; i < 32; ++i) {
            // Along the middle row and column: exactly `width` pixels on each side.
            const bool ring = (i >= 8 - width && i < 8) || (i >= 24 && i < 24 + width);
            EXPECT_EQ(s.alpha(i, 16), ring || insideSquare(i, 16) ? 255 : 0) << i;
            EXPECT_EQ(s.alpha(16, i), ring || insideSquare(16, i) ? 255 : 0) << i;
            if (ring) {
                EXPECT_EQ(s.pixel(i, 16), RGB(255, 255, 0)) << i;
            }
        }
    }
}

TEST(OutlineGlow, ASoftGlowFadesOutwards)
{
    Surface s = squareWithAlpha();
    outlineGlow(s, kKey, {.width = 2, .colour = RGB(255, 255, 255), .opacity = 255, .softness = 4});
    expectSquareUnchanged(s);
    const int near = s.alpha(24, 16), mid = s.alpha(26, 16), far = s.alpha(28, 16);
    EXPECT_GT(near, mid);
    EXPECT_GT(mid, far);
    EXPECT_GT(far, 0);
    EXPECT_LT(near, 255);
}

TEST(OutlineGlow, OnAPictureWithoutAlphaTheTransparentColourGetsNoOutline)
{
    Surface s = keyedSquare();
    outlineGlow(s, kKey, {.width = 2, .colour = RGB(255, 0, 0), .opacity = 255, .softness = 0});
    expectSquareUnchanged(s);
    EXPECT_FALSE(s.hasPartialAlpha());
    EXPECT_EQ(s.pixel(7, 16), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(6, 16), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(5, 16), kKey);
    EXPECT_EQ(s.pixel(0, 0), kKey);
}
