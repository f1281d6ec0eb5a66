#include <gtest/gtest.h>

#include "tools/brush_stroke.h"

using namespace vrem;
using core::RGB;

namespace {

constexpr core::Colour kGreen = RGB(0, 128, 0);
constexpr core::Colour kBlue = RGB(0, 0, 255);
constexpr core::Colour kKey = RGB(197, 197, 197);

// A 32 x 32 opaque green picture, with alpha or without.
core::Surface green(bool withAlpha)
{
    core::Surface s(32, 32, kGreen);
    if (withAlpha)
        s.carryAlpha(kKey);
    return s;
}

struct Stroke {
    core::Surface picture;
    core::Brush brush;
    tools::BrushStroke stroke;

    Stroke(bool withAlpha, core::Brush b) : picture(green(withAlpha)), brush(b) { stroke.begin(picture, brush, kKey); }
    void press(int x, int y, tools::BrushPaint paint) { stroke.stamp(picture, {x, y}, paint); }
    void drag(std::initializer_list<QPoint> path, tools::BrushPaint paint)
    {
        QPoint last = *path.begin();
        press(last.x(), last.y(), paint);
        for (const QPoint p : path) {
            stroke.line(picture, {last.x(), last.y()}, {p.x(), p.y()}, paint);
            last = p;
        }
        stroke.end();
    }
};

int count(const std::vector<std::uint8_t>& cover, int at)
{
    return static_cast<int>(std::count(cover.begin(), cover.end(), at));
}

} // namespace

TEST(BrushStroke, HalfOpaqueBlueOverOpaqueGreenPaintsOverOrReplacesOnlyWhereTheImageHasAlpha)
{
    struct Case {
        bool withAlpha;
        bool replace;
        core::Colour colour;
        int alpha;
    } cases[] = {
        {true, false, RGB(0, 64, 128), 255}, // half of each, opaque
        {true, true, kBlue, 128},
        {false, false, kBlue, 128},          // no alpha: the pen's opacity replaces, as always
        {false, true, kBlue, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withAlpha * 10 + c.replace);
        Stroke s(c.withAlpha, {.size = 3, .replace = c.replace});
        s.drag({QPoint(10, 10)}, {kBlue, 128, false});
        EXPECT_EQ(s.picture.pixel(10, 10), c.colour);
        EXPECT_EQ(s.picture.alpha(10, 10), c.alpha);
        EXPECT_EQ(s.picture.pixel(11, 11), c.colour);
        EXPECT_EQ(s.picture.pixel(12, 10), kGreen);
    }
}

TEST(BrushStroke, OverlappingStampsOfOneDragPaintEachPixelOnceAtItsMostCoverage)
{
    // Back and forth over the same pixels with a soft brush: no pixel darker than one stamp's
    // centre makes it, and a pixel the centre passed took the full share.
    Stroke s(true, {.size = 9, .round = true, .hardness = 0});
    s.drag({QPoint(8, 16), QPoint(24, 16), QPoint(8, 16), QPoint(24, 16)}, {kBlue, 128, false});
    for (int x = 8; x <= 24; ++x) {
        EXPECT_EQ(s.picture.pixel(x, 16), RGB(0, 64, 128)) << x;
        EXPECT_EQ(s.picture.alpha(x, 16), 255) << x;
    }
    // Off the centre line the soft edge gives less blue, fading outwards.
    const auto blue = [&](int y) { return (s.picture.pixel(16, y) >> 16) & 0xFF; };
    EXPECT_GT(blue(16), blue(18));
    EXPECT_GT(blue(18), blue(19));
    EXPECT_GT(blue(19), 0);
    EXPECT_EQ(s.picture.pixel(16, 21), kGreen);

    // A second stroke paints over the first.
    s.stroke.begin(s.picture, s.brush, kKey);
    s.drag({QPoint(16, 16)}, {kBlue, 128, false});
    EXPECT_EQ(s.picture.pixel(16, 16), RGB(0, 32, 192));
}

TEST(BrushStroke, TheEraserTakesAlphaAwayByTheCoverage)
{
    Stroke hard(true, {.size = 5});
    hard.drag({QPoint(10, 10)}, {kKey, 255, true});
    EXPECT_EQ(hard.picture.alpha(10, 10), 0);
    EXPECT_EQ(hard.picture.pixel(10, 10), kKey);
    EXPECT_EQ(hard.picture.alpha(12, 12), 0);
    EXPECT_EQ(hard.picture.alpha(13, 12), 255);

    Stroke soft(true, {.size = 9, .round = true, .hardness = 0});
    soft.drag({QPoint(10, 10)}, {kKey, 255, true});
    EXPECT_EQ(soft.picture.alpha(10, 10), 0);
    const int edge = soft.picture.alpha(14, 10);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_EQ(soft.picture.pixel(14, 10), kGreen) << "a pixel partly erased keeps its colour";

    // Painting in the transparent colour erases too, on an image with alpha.
    Stroke keyed(true, {.size = 1});
    keyed.drag({QPoint(3, 3)}, {kKey, 100, false});
    EXPECT_EQ(keyed.picture.alpha(3, 3), 0);
}

TEST(BrushStroke, FootprintsOfEachFormAndHardness)
{
    // Hard: the whole square, or a disc whose small sizes stay round (no lone tips).
    EXPECT_EQ(count(tools::brushFootprint({.size = 5}, true), 255), 25);
    EXPECT_EQ(count(tools::brushFootprint({.size = 1, .round = true}, true), 255), 1);
    EXPECT_EQ(count(tools::brushFootprint({.size = 3, .round = true}, true), 255), 5);
    EXPECT_EQ(count(tools::brushFootprint({.size = 5, .round = true}, true), 255), 21);
    const auto disc = tools::brushFootprint({.size = 32, .round = true}, true);
    EXPECT_NEAR(count(disc, 255), 3.14159 * 16 * 16, 40);
    EXPECT_EQ(count(disc, 0) + count(disc, 255), 32 * 32);

    // Soft: full at the centre, fading to the edge; not soft where it may not be.
    const auto soft = tools::brushFootprint({.size = 9, .round = false, .hardness = 50}, true);
    EXPECT_EQ(soft[4 * 9 + 4], 255);
    EXPECT_GT(soft[4 * 9 + 8], 0);
    EXPECT_LT(soft[4 * 9 + 8], soft[4 * 9 + 7]);
    EXPECT_EQ(count(tools::brushFootprint({.size = 9, .hardness = 50}, false), 255), 81);
}

TEST(BrushStroke, WithoutAlphaTheBrushStaysHardAndTheHistoricalSizesSquare)
{
    for (const int size : {5, 9, 12}) {
        SCOPED_TRACE(size);
        Stroke s(false, {.size = size, .round = true, .hardness = 0});
        s.drag({QPoint(16, 16)}, {kBlue, 255, false});
        int blue = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                blue += s.picture.pixel(x, y) == kBlue;
                EXPECT_EQ(s.picture.alpha(x, y), 255);
            }
        if (size <= 9)
            EXPECT_EQ(blue, size * size);
        else
            EXPECT_EQ(blue, count(tools::brushFootprint({.size = size, .round = true}, true), 255));
    }
}
