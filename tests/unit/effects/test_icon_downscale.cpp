// The small sizes of an application's icon: premultiplied reductions that keep soft edges in
// their own colour, and the light sharpening of sizes made from a much larger picture.

#include <cmath>

#include <gtest/gtest.h>

#include "core/resample.h"
#include "effects/icon_downscale.h"

using namespace vrem;

namespace {

// A red disc with an antialiased edge on pixels that are clear and black, as most drawing
// programs save them: any reduction done on straight colours darkens the edge.
QImage redDisc(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    const double centre = side / 2.0, radius = side * 0.4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    inside += std::hypot(x + (sx + 0.5) / 4 - centre, y + (sy + 0.5) / 4 - centre) < radius;
            const int alpha = inside * 255 / 16;
            image.setPixel(x, y, alpha ? qRgba(255, 0, 0, alpha) : qRgba(0, 0, 0, 0));
        }
    return image;
}

// Pixels neither clear nor opaque: how soft an edge is.
int softPixels(const QImage& image)
{
    int soft = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            soft += qAlpha(image.pixel(x, y)) > 24 && qAlpha(image.pixel(x, y)) < 232;
    return soft;
}

} // namespace

TEST(IconDownscale, ARedDiscKeepsNoDarkFringeAtAnySize)
{
    const QImage disc = redDisc(512);
    for (const int side : {16, 20, 24, 32, 48, 64, 128}) {
        const QImage small = effects::downscaledIcon(disc, side);
        ASSERT_EQ(small.size(), QSize(side, side));
        ASSERT_EQ(small.format(), QImage::Format_ARGB32);
        int edge = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QRgb p = small.pixel(x, y);
                if (qAlpha(p) < 16)
                    continue;
                edge += qAlpha(p) < 240;
                // Unpremultiplied, a soft edge pixel is as red as the disc; a dark fringe would
                // show as a lower red.
                ASSERT_GE(qRed(p), 240) << side << ": " << x << "," << y << " alpha " << qAlpha(p);
                ASSERT_LE(qGreen(p), 8) << side << ": " << x << "," << y;
                ASSERT_LE(qBlue(p), 8) << side << ": " << x << "," << y;
            }
        EXPECT_GT(edge, 0) << side << ": the disc should have soft edge pixels to test";
        // The clear corners stay clear.
        EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0) << side;
    }
}

TEST(IconDownscale, OnlySmallSizesOfAMuchLargerPictureAreSharpened)
{
    struct Case {
        int source, side;
        bool sharpened;
    };
    for (const Case c : {Case{512, 16, true}, Case{256, 48, true}, Case{192, 48, true}, Case{512, 64, false},
                         Case{100, 32, false}, Case{64, 16, true}, Case{63, 16, false}}) {
        const QImage disc = redDisc(c.source);
        const QImage plain = core::resampledImage(disc, QSize(c.side, c.side), core::Enlarging::Smooth);
        const QImage made = effects::downscaledIcon(disc, c.side);
        if (!c.sharpened) {
            EXPECT_EQ(made, plain) << c.source << " -> " << c.side;
            continue;
        }
        EXPECT_NE(made, plain) << c.source << " -> " << c.side;
        // Crisper: fewer half-clear pixels around the disc, and the disc is as large.
        EXPECT_LT(softPixels(made), softPixels(plain)) << c.source << " -> " << c.side;
        int opaqueMade = 0, opaquePlain = 0;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x) {
                opaqueMade += qAlpha(made.pixel(x, y)) >= 128;
                opaquePlain += qAlpha(plain.pixel(x, y)) >= 128;
            }
        EXPECT_NEAR(opaqueMade, opaquePlain, c.side / 2) << c.source << " -> " << c.side;
    }
}

TEST(IconDownscale, SharpeningKeepsAPremultipliedImageValid)
{
    // Hard steps in colour and alpha together overshoot both ways; every colour must stay within
    // its alpha, or unpremultiplying gives colours brighter than any in the picture.
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (x + y) % 3 == 0 ? qRgba(255, 255, 255, 255)
                                 : (x + y) % 3 == 1 ? qRgba(0, 0, 0, 0)
                                                    : qRgba(60, 0, 60, 60));
    effects::sharpenPremultiplied(image, 1.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_LE(qRed(p), qAlpha(p));
            ASSERT_LE(qGreen(p), qAlpha(p));
            ASSERT_LE(qBlue(p), qAlpha(p));
        }
}

TEST(IconDownscale, AnOblongPictureIsFittedAndCentredOnClearPixels)
{
    QImage wide(400, 200, QImage::Format_ARGB32);
    wide.fill(qRgba(0, 0, 255, 255));
    const QImage icon = effects::downscaledIcon(wide, 32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(16, 2)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(16, 29)), 0);
    EXPECT_EQ(icon.pixel(16, 16), qRgba(0, 0, 255, 255));
    EXPECT_EQ(icon.pixel(0, 16), qRgba(0, 0, 255, 255));
}
