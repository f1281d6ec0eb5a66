// Scaling pictures: premultiplied and smooth, or crisp when small pictures grow.

#include <cstdlib>

#include <gtest/gtest.h>

#include "core/resample.h"

using vrem::core::Enlarging;
using vrem::core::resampledImage;

namespace {

// The left third opaque white, the rest clear but for a red the clear pixels still carry.
QImage whiteBesideClearRed(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // ARGB32 is not premultiplied, so a clear pixel can still hold a colour. Averaging without
    // weighting by alpha would bleed this red into the edge.
    image.fill(qRgba(255, 0, 0, 0));
    // The third is rounded up, so even a width of 2 gets one white column; a width of 8 gets 3.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < (size.width() + 2) / 3; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
    return image;
}

TEST(Resample, ClearPixelsLendNoColourToTheEdges)
{
    struct Case {
        QSize from, to;
        Enlarging enlarging;
    };
    // In the reductions the white edge falls inside an output column, which must then be partly
    // clear: 2 of 6 columns become 1.33 of 4, 3 of 8 become 1.13 of 3, and 700 of 2100 become 5.33
    // of 16.
    const Case cases[] = {
        {{6, 6}, {4, 4}, Enlarging::Crisp},    // reductions are smooth whatever the mode
        {{2, 2}, {7, 7}, Enlarging::Smooth},
        {{8, 2}, {3, 5}, Enlarging::Crisp},     // narrower and taller: smooth too
        {{2100, 2100}, {16, 16}, Enlarging::Smooth}, // halved first, then scaled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width() << " to " << c.to.width() << " x " << c.to.height());
        const QImage out = resampledImage(whiteBesideClearRed(c.from), c.to, c.enlarging);
        ASSERT_EQ(out.size(), c.to);
        EXPECT_EQ(out.format(), QImage::Format_ARGB32);
        int soft = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb p = out.pixel(x, y);
                soft += qAlpha(p) > 0 && qAlpha(p) < 255;
                // The colour of a fully clear pixel is not seen, so it is not checked. Any other
                // pixel must be pure white, however faint.
                if (qAlpha(p) > 0)
                    ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << x << "," << y << " alpha " << qAlpha(p);
            }
        // A hard edge would pass the colour check as well, so at least one partly clear pixel is
        // required.
        EXPECT_GT(soft, 0) << "the edge is soft";
    }
}

TEST(Resample, CrispEnlargementsRepeatEachPixelExactly)
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    // The pixel with alpha 1 is the strictest: premultiplied to 8 bits, its 1, 2, 3 would all
    // round to 0 and could not be recovered, so an exact copy must avoid that step.
    const QRgb pixels[] = {qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 100), qRgba(0, 0, 0, 0),
                           qRgba(1, 2, 3, 1),     qRgba(0, 200, 0, 255), qRgba(90, 90, 90, 128)};
    for (int i = 0; i < 6; ++i)
        picture.setPixel(i % 3, i / 3, pixels[i]);
    const QImage out = resampledImage(picture, QSize(6, 4), Enlarging::Crisp);
    ASSERT_EQ(out.size(), QSize(6, 4));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(out.pixel(x, y), picture.pixel(x / 2, y / 2)) << x << "," << y;
    // The same size is the picture itself.
    EXPECT_EQ(resampledImage(picture, picture.size(), Enlarging::Smooth), picture);
}

TEST(Resample, ReductionsAverageAndSmoothEnlargementsBlend)
{
    QImage row(4, 1, QImage::Format_RGB32);
    const int greys[] = {0, 100, 200, 40};
    for (int x = 0; x < 4; ++x)
        row.setPixel(x, 0, qRgb(greys[x], greys[x], greys[x]));
    // Crisp applies only to enlarging, so neighbours are averaged here: 0 and 100 give 50, 200 and
    // 40 give 120. The tolerance of 1 allows for rounding.
    const QImage half = resampledImage(row, QSize(2, 1), Enlarging::Crisp);
    EXPECT_LE(std::abs(qGreen(half.pixel(0, 0)) - 50), 1);
    EXPECT_LE(std::abs(qGreen(half.pixel(1, 0)) - 120), 1);

    QImage two(2, 1, QImage::Format_ARGB32);
    two.setPixel(0, 0, qRgb(0, 0, 0));
    two.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage grown = resampledImage(two, QSize(8, 1), Enlarging::Smooth);
    int between = 0;
    // Repeating pixels would give only 0 and 255, so a grey in between can only come from
    // blending.
    for (int x = 0; x < 8; ++x)
        between += qGreen(grown.pixel(x, 0)) > 0 && qGreen(grown.pixel(x, 0)) < 255;
    EXPECT_GT(between, 0) << "a smooth enlargement blends neighbours";
}

} // namespace
