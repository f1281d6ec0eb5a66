/*
 * Checks that shapes get soft edges only where the image carries alpha and smoothing is asked for,
 * and that they are hard-edged otherwise. Most tests draw one stroke straight through the shape
 * tool and read opacities back from the surface. One test goes the longer way, through press, move
 * and release of a drag on a document, to compare whole pictures. The last one feeds single pixels
 * to the blending step and compares the mixed colour and opacity with values worked out by hand.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tools/shape_drag.h"
#include "tools/smooth_shapes.h"

using namespace vrem;
using core::RGB;

namespace {

constexpr core::Colour kKey = RGB(197, 197, 197);
constexpr core::Colour kRed = RGB(255, 0, 0);

// A 64 x 64 image with alpha, all clear.
core::Surface clearPicture()
{
    core::Surface s(64, 64, kKey);
    s.carryAlpha(kKey);
    return s;
}

bool draw(core::Surface& s, core::Tool tool, tools::ShapeStroke stroke)
{
    return tools::shapeTool(tool)->draw(s, stroke);
}

// Centred on (32, 32) and 40 across, so the radius is about 20; the distance limits and the pixel
// (32, 12) in the tests below depend on these numbers.
tools::ShapeStroke ellipseStroke(bool smooth)
{
    return {{32, 32}, {32, 32}, {40, 40}, kRed, 0, smooth, 0};
}

} // namespace

TEST(SmoothShapes, FilledEllipseIsOpaqueInsideClearOutsideAndSoftOnItsEdge)
{
    core::Surface s = clearPicture();
    ASSERT_TRUE(draw(s, core::Tool::FilledEllipse, ellipseStroke(true)));
    int soft = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double d = std::hypot(x - 32, y - 32);
            const int a = s.alpha(x, y);
            // Between 19.5 and 21.5 from the centre the opacity is left open, since the edge may
            // fall anywhere in that band; only the colour is checked there.
            if (d < 19.5)
                EXPECT_EQ(a, 255) << x << "," << y;
            if (d > 21.5)
                EXPECT_EQ(a, 0) << x << "," << y;
            if (a > 0)
                EXPECT_EQ(s.pixel(x, y), kRed);
            // Partly opaque pixels are counted so that a hard-edged ellipse, which could pass the
            // distance checks, still fails the test.
            soft += a > 0 && a < 255;
        }
    EXPECT_GT(soft, 40);
}

TEST(SmoothShapes, OutlinedEllipseLeavesItsMiddleClear)
{
    core::Surface s = clearPicture();
    draw(s, core::Tool::Ellipse, ellipseStroke(true));
    EXPECT_EQ(s.alpha(32, 32), 0);
    EXPECT_EQ(s.alpha(32, 12), 255); // top of the ring, right on the exact ellipse's pixel
    EXPECT_TRUE(s.hasSoftPixels());
}

TEST(SmoothShapes, WithoutAlphaOrSwitchedOffTheShapesStayExact)
{
    struct Case {
        core::Tool tool;
        bool carriesAlpha;
        bool smooth;
    };
    for (const Case c : {Case{core::Tool::Line, false, true}, Case{core::Tool::Ellipse, false, true},
                         Case{core::Tool::FilledEllipse, false, true}, Case{core::Tool::Rect, false, true},
                         Case{core::Tool::FilledRect, false, true}, Case{core::Tool::Line, true, false},
                         Case{core::Tool::FilledEllipse, true, false}, Case{core::Tool::Rect, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.tool) * 10 + c.carriesAlpha);
        // The same drag twice: smooth asked for, and not.
        core::Surface pictures[2];
        for (int i = 0; i < 2; ++i) {
            // Document, view and drag are new for each picture, so nothing from the first drag can
            // reach the second.
            core::Document doc;
            doc.image = core::Surface(doc.imageWidth, doc.imageHeight, kKey);
            if (c.carriesAlpha)
                doc.image.carryAlpha(kKey);
            core::CanvasView view;
            tools::ShapeDrag drag;
            const auto tool = *tools::shapeTool(c.tool);
            drag.press(tool.family, 155, 155);
            drag.move(&tool, 263, 211, kRed, view);
            // Only the first picture can ask for smoothing. Where the case has it off, both drags
            // are alike, and the check for soft pixels below is the one that tells.
            drag.release(tool, doc, view, 263, 211, kRed, core::ShapeOptions{i == 0 && c.smooth, 0});
            pictures[i] = doc.image;
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
        EXPECT_FALSE(pictures[0].hasSoftPixels());
    }
}

TEST(SmoothShapes, SmoothLineCoversTheExactLinesPixelsWhereItIsStraight)
{
    core::Surface exact = clearPicture(), smooth = clearPicture();
    draw(exact, core::Tool::Line, {{5, 10}, {50, 10}, {}, kRed, 1, false, 0});
    // A level line fills whole pixels, so smoothing has no partly covered ones to add and the two
    // pictures must match.
    draw(smooth, core::Tool::Line, {{5, 10}, {50, 10}, {}, kRed, 1, true, 0});
    EXPECT_TRUE(exact == smooth);

    core::Surface slanted = clearPicture();
    draw(slanted, core::Tool::Line, {{5, 10}, {50, 30}, {}, kRed, 0, true, 0});
    EXPECT_TRUE(slanted.hasSoftPixels());
    EXPECT_GT(slanted.alpha(5, 10), 0);
    EXPECT_GT(slanted.alpha(50, 30), 0);
    // The line has dropped to y = 30 by x = 50, so this pixel lies far off it.
    EXPECT_EQ(slanted.alpha(50, 10), 0);
}

TEST(SmoothShapes, RoundedCornersClearTheCornerPixel)
{
    for (const bool smooth : {false, true})
        for (const core::Tool tool : {core::Tool::Rect, core::Tool::FilledRect}) {
            SCOPED_TRACE(smooth * 100 + static_cast<int>(tool));
            core::Surface square = clearPicture(), rounded = clearPicture();
            draw(square, tool, {{10, 10}, {40, 30}, {}, kRed, 0, smooth, 0});
            // Only the last value differs from the square drawn above: 0 keeps the corners, 8
            // rounds them off.
            draw(rounded, tool, {{10, 10}, {40, 30}, {}, kRed, 0, smooth, 8});
            EXPECT_EQ(square.alpha(10, 10), 255);
            EXPECT_EQ(rounded.alpha(10, 10), 0);
            EXPECT_EQ(rounded.alpha(40, 30), 0);
            // Away from the corners the edges stay where they were.
            EXPECT_EQ(rounded.alpha(25, 10), 255);
            EXPECT_EQ(rounded.alpha(10, 20), 255);
            EXPECT_EQ(rounded.alpha(25, 20), tool == core::Tool::FilledRect ? 255 : 0);
            // Rounding alone must not bring in soft pixels; they appear only with smoothing.
            EXPECT_EQ(rounded.hasSoftPixels(), smooth);
        }
}

TEST(SmoothShapes, RoundedCornersOnAnImageWithoutAlphaAreHard)
{
    core::Surface s(64, 64, kKey);
    draw(s, core::Tool::FilledRect, {{10, 10}, {40, 30}, {}, kRed, 0, false, 8});
    EXPECT_EQ(s.pixel(10, 10), kKey);
    EXPECT_EQ(s.pixel(25, 20), kRed);
    EXPECT_FALSE(s.hasSoftPixels());
}

TEST(SmoothShapes, BlendOverMixesUnpremultiplied)
{
    struct Case {
        core::Colour under;
        int underAlpha;
        core::Colour top;
        int topAlpha;
        core::Colour colour;
        int alpha;
    };
    const core::Colour blue = RGB(0, 0, 255);
    // Colours are weighted by opacity and divided by the resulting opacity. For half over half the
    // result is .75 opaque, or about 192; red has .5 / .75 = 2/3 of the colour, which is 170, and
    // blue the remaining 85. The transparent colour on top only takes opacity away: 200 * (1 - 128
    // / 255) is about 100, and the blue stays.
    for (const Case c : {
             Case{blue, 255, kRed, 255, kRed, 255},               // opaque covers
             Case{blue, 255, kRed, 128, RGB(128, 0, 127), 255},   // half over opaque
             Case{kKey, 0, kRed, 128, kRed, 128},                 // over clear: the colour at its opacity
             Case{blue, 128, kRed, 128, RGB(170, 0, 85), 192},    // half over half: a = .5 + .5 * .5
             Case{blue, 200, kKey, 128, blue, 100},               // the transparent colour wears opacity away
             Case{blue, 200, kKey, 255, kKey, 0},
         }) {
        core::Surface s = clearPicture();
        s.setPixel(3, 4, c.under, c.underAlpha);
        tools::blendOver(s, 3, 4, c.top, c.topAlpha);
        EXPECT_EQ(s.pixel(3, 4), c.colour) << c.topAlpha << " over " << c.underAlpha;
        // One step of difference is allowed for rounding; the colour above has to match exactly.
        EXPECT_NEAR(s.alpha(3, 4), c.alpha, 1);
    }
}
