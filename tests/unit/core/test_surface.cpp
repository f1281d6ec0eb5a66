#include <set>

#include <gtest/gtest.h>

#include "core/surface.h"

using namespace vrem::core;

namespace {
constexpr Colour kBg = RGB(197, 197, 197);
constexpr Colour kInk = RGB(10, 20, 30);

std::set<std::pair<int, int>> inked(const Surface& s)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == kInk)
                out.insert({x, y});
    return out;
}
} // namespace

TEST(Surface, ReadsOutsideGiveMinusOneAndWritesOutsideAreIgnored)
{
    Surface s(4, 3, kBg);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}})
        EXPECT_EQ(s.pixel(x, y), kOutside);
    EXPECT_EQ(s.pixel(3.99, 2.5), kBg);
    EXPECT_EQ(s.pixel(-0.01, 0.0), kOutside);
    const Surface before = s;
    s.setPixel(4, 0, kInk);
    s.setPixel(-1.0, 1.0, kInk);
    EXPECT_EQ(s, before);
    s.setPixel(1.7, 2.2, kInk); // the pixel containing the point
    EXPECT_EQ(s.pixel(1, 2), kInk);
}

TEST(Surface, LinesIncludeBothEndPixelsInEveryDirection)
{
    struct Case {
        int x1, y1, x2, y2;
        size_t count;
    };
    for (Case c : {Case{1, 1, 8, 1, 8}, Case{8, 1, 1, 1, 8}, Case{2, 7, 2, 0, 8}, Case{0, 0, 7, 7, 8},
                   Case{7, 0, 0, 3, 8}, Case{3, 3, 3, 3, 1}}) {
        Surface s(10, 10, kBg);
        s.drawLine(c.x1, c.y1, c.x2, c.y2, kInk);
        EXPECT_EQ(s.pixel(c.x1, c.y1), kInk);
        EXPECT_EQ(s.pixel(c.x2, c.y2), kInk);
        EXPECT_EQ(inked(s).size(), c.count) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(Surface, BoxesIncludeBothCornersInAnyOrder)
{
    Surface a(10, 10, kBg), b(10, 10, kBg);
    a.drawBox(2, 3, 6, 8, kInk);
    b.drawBox(6, 8, 2, 3, kInk);
    EXPECT_EQ(a, b);
    EXPECT_EQ(inked(a).size(), 2u * 5 + 2u * 4);
    EXPECT_EQ(a.pixel(4, 5), kBg);

    Surface f(10, 10, kBg);
    f.fillBox(6, 3, 2, 8, kInk);
    EXPECT_EQ(inked(f).size(), 5u * 6);
    f.fillBox(-5, -5, 20, 0, kInk); // clipped at the edges
    EXPECT_EQ(inked(f).size(), 5u * 6 + 10);
}

TEST(Surface, EllipsesAreCentredWithTheirSemiAxes)
{
    // Horizontal semi-axis 2.5 and vertical 1.5 pixels around pixel (10, 10).
    Surface s(21, 21, kBg);
    s.drawEllipse(10, 10, 2.5, kInk, 0.6, true, kInk);
    const auto px = inked(s);
    for (auto [x, y] : px)
        EXPECT_TRUE(px.count({20 - x, y}) && px.count({x, 20 - y})) << "not symmetric at " << x << "," << y;
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto [x, y] : px) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_EQ(maxX - minX + 1, 5); // W = 5 pixels across
    EXPECT_EQ(maxY - minY + 1, 3); // H = 3 pixels down
    EXPECT_EQ(s.pixel(10, 10), kInk);

    // Tall: aspect 3 makes the vertical semi-axis three times the horizontal one.
    Surface t(21, 21, kBg);
    t.drawEllipse(10, 10, 2, kInk, 3.0);
    EXPECT_EQ(t.pixel(10, 4), kInk);
    EXPECT_EQ(t.pixel(10, 3), kBg);
    EXPECT_EQ(t.pixel(12, 10), kInk);
    EXPECT_EQ(t.pixel(13, 10), kBg);
    EXPECT_EQ(t.pixel(10, 10), kBg); // an outline only
    // The outline is closed: every outline pixel but the ends has two outline neighbours.
    for (auto [x, y] : inked(t)) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                neighbours += (dx || dy) && t.pixel(x + dx, y + dy) == kInk;
        EXPECT_GE(neighbours, 2) << x << "," << y;
    }

    // A flat ellipse (aspect 0) is a row of pixels; a zero radius is the centre alone.
    Surface f(9, 9, kBg);
    f.drawEllipse(4, 4, 2, kInk, 0.0);
    EXPECT_EQ(inked(f).size(), 5u);
    Surface z(9, 9, kBg);
    z.drawEllipse(4, 4, 0, kInk, 1.0);
    EXPECT_EQ(inked(z), (std::set<std::pair<int, int>>{{4, 4}}));
    z.drawEllipse(4, 4, 2, kInk, -1.0); // no drawing for a negative aspect
    EXPECT_EQ(inked(z).size(), 1u);
}

TEST(Surface, PaintPictureCopiesAndStretches)
{
    Surface src(2, 2, kBg);
    src.setPixel(0, 0, kInk);
    src.setPixel(1, 1, RGB(1, 1, 1));
    Surface dst(8, 8, 0);
    dst.drawSurface(src, 1, 1);
    EXPECT_EQ(dst.pixel(1, 1), kInk);
    EXPECT_EQ(dst.pixel(2, 2), RGB(1, 1, 1));
    EXPECT_EQ(dst.pixel(3, 3), 0);
    dst.drawSurface(src, 0, 0, 8, 8);
    EXPECT_EQ(dst.pixel(3, 3), kInk);
    EXPECT_EQ(dst.pixel(4, 4), RGB(1, 1, 1));
    EXPECT_EQ(dst.pixel(7, 0), kBg);
}

TEST(Surface, ClearingAndBackColour)
{
    Surface s(3, 3, kBg);
    s.setPixel(1, 1, kInk);
    s.clear();
    EXPECT_TRUE(inked(s).empty());
    s.setBackColor(RGB(1, 2, 3));
    EXPECT_EQ(s.pixel(2, 2), RGB(1, 2, 3));
}

TEST(Surface, ImageRoundTripKeepsColours)
{
    Surface s(3, 2, kBg);
    s.setPixel(2, 1, RGB(255, 0, 128));
    const QImage img = s.toImage();
    EXPECT_EQ(img.pixel(2, 1), qRgb(255, 0, 128));
    EXPECT_EQ(Surface::fromImage(img, kBg), s);
}

TEST(Surface, AnImageWithAlphaKeepsOpaquePixelsOfTheTransparentColour)
{
    // Clear, an opaque pixel of the transparent colour, a soft one, an opaque ink pixel.
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, toQRgb(kBg));
    picture.setPixel(2, 0, qRgba(10, 20, 30, 90));
    picture.setPixel(3, 0, toQRgb(kInk));
    Surface s = Surface::fromImageWithAlpha(picture, kBg);
    EXPECT_TRUE(s.carriesAlpha());
    EXPECT_TRUE(s.isClear(0, 0, kBg));
    EXPECT_FALSE(s.isClear(1, 0, kBg));
    EXPECT_EQ(s.toImageKeyed(kBg), picture);
    EXPECT_EQ(s.stretched(8, 2).toImageKeyed(kBg).pixel(2, 1), toQRgb(kBg)); // kept by a resize
    const Surface part = s.blank(2, 1, kBg);
    EXPECT_TRUE(part.carriesAlpha());
    EXPECT_TRUE(part.isClear(0, 0, kBg) && part.isClear(1, 0, kBg));

    // Drawing in the transparent colour clears; any other colour paints opaque.
    s.setPixel(3, 0, kBg);
    EXPECT_TRUE(s.isClear(3, 0, kBg));
    s.fillBox(0, 0, 0, 0, kInk);
    EXPECT_EQ(s.alpha(0, 0), 255);

    // The keyed picture of the same pixels loses the opaque grey: what the single-image
    // writers store, and what an image without alpha means.
    EXPECT_EQ(qAlpha(Surface::fromImageKeyed(picture, kBg).toImageKeyed(kBg).pixel(1, 0)), 0);
    EXPECT_FALSE(s.keyedAtHalf(kBg).carriesAlpha());

    // A keyed surface taking alpha: its pixels of the transparent colour become clear.
    Surface keyed(2, 1, kBg);
    keyed.setPixel(1, 0, kInk);
    keyed.carryAlpha(kBg);
    EXPECT_EQ(keyed.alpha(0, 0), 0);
    EXPECT_EQ(keyed.alpha(1, 0), 255);
}
