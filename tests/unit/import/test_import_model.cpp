/*
 * Tests how an area of a picture is chosen for import and scaled to a target size. A press, moves
 * and a release, or a double click, set the cut region, and from it the model builds two previews:
 * one stretched over the whole preview, one scaled in proportion and padded with the transparent
 * colour. The source pictures use plain colours other than that one, so counting transparent
 * pixels tells how much of a preview is covered.
 */
#include <gtest/gtest.h>

#include "import/import_model.h"

using namespace vrem;
using core::RGB;

namespace {
constexpr core::Colour kT = RGB(197, 197, 197);

// A picture whose left half is red and right half blue, top row green.
QImage halves(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return img;
}

int countOf(const core::Surface& s, core::Colour c)
{
    int n = 0;
    for (core::Colour p : s.pixels())
        n += p == c;
    return n;
}

void drag(import::ImportModel& m, double x0, double y0, double x1, double y1)
{
    m.press(x0, y0);
    m.move((x0 + x1) / 2, (y0 + y1) / 2);
    // release takes no position, so this last move is what fixes the far corner.
    m.move(x1, y1);
    m.release();
}
} // namespace

TEST(ImportModel, PreviewsOfWideTallAndSquareAreas)
{
    struct Case {
        int w, h;
        QSize ratioPart; // the part of the Aspect Ratio preview that holds the picture
    };
    for (Case c : {Case{200, 100, QSize(64, 32)}, Case{100, 200, QSize(32, 64)}, Case{128, 128, QSize(64, 64)}}) {
        import::ImportModel m(halves(c.w, c.h), QSize(64, 64), kT);
        EXPECT_FALSE(m.areaChosen());
        EXPECT_FALSE(m.result(false));
        drag(m, 0, 0, c.w, c.h);
        ASSERT_TRUE(m.areaChosen()) << c.w;
        EXPECT_EQ(m.previewSize(), QSize(64, 64));
        EXPECT_EQ(countOf(m.fillPreview(), kT), 0) << "fill covers the whole preview";
        // 200 x 100 into 64 x 64 scales by 0.32 to 64 x 32, so 4096 - 2048 = 2048 pixels stay
        // transparent.
        EXPECT_EQ(countOf(m.ratioPreview(), kT), 64 * 64 - c.ratioPart.width() * c.ratioPart.height()) << c.w;
        EXPECT_NE(m.ratioPreview().pixel(c.ratioPart.width() - 1, c.ratioPart.height() - 1), kT);
        EXPECT_EQ(m.result(true)->width(), 64);
    }
}

TEST(ImportModel, SquareAreaGivesTheSamePictureBothWays)
{
    import::ImportModel m(halves(128, 128), QSize(64, 64), kT);
    drag(m, 0, 0, 128, 128);
    EXPECT_EQ(m.fillPreview(), m.ratioPreview());
    EXPECT_EQ(m.fillPreview().pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(m.fillPreview().pixel(50, 10), RGB(0, 0, 255));
}

TEST(ImportModel, DoubleClickTakesTheWholePicture)
{
    import::ImportModel m(halves(300, 40), QSize(64, 40), kT);
    // The proportional preview takes the smaller of 64 / 300 and 40 / 40, about 0.213, which turns
    // 40 rows into 8.53.
    m.doubleClick();
    EXPECT_EQ(m.cutRegion(), QRect(0, 0, 300, 40));
    EXPECT_EQ(m.previewSize(), QSize(64, 40));
    EXPECT_EQ(countOf(m.fillPreview(), kT), 0);
    // 64 x 8.53: nine rows across the top, the rest transparent.
    EXPECT_NE(m.ratioPreview().pixel(0, 8), kT);
    EXPECT_EQ(m.ratioPreview().pixel(0, 9), kT);
}

TEST(ImportModel, DragsAreClampedAndEitherDirectionGivesTheSameArea)
{
    import::ImportModel a(halves(200, 100), QSize(64, 64), kT), b(halves(200, 100), QSize(64, 64), kT);
    drag(a, 20, 10, 400, 300); // leaves the picture: clamped to its edges
    drag(b, 200, 100, 20, 10);
    EXPECT_EQ(a.cutRegion(), QRect(20, 10, 180, 90));
    // b starts at the bottom right corner and still gets its top left as origin: both areas run
    // from (20, 10) to (200, 100).
    EXPECT_EQ(b.cutRegion(), a.cutRegion());
    EXPECT_EQ(a.outline(), QRectF(20, 10, 180, 90));
}

TEST(ImportModel, SmallAreasKeepThePreviousChoiceAndAreasBelowTheTargetKeepTheirSize)
{
    import::ImportModel m(halves(200, 100), QSize(64, 64), kT);
    drag(m, 10, 10, 11, 50); // narrower than 2 pixels: nothing chosen
    EXPECT_FALSE(m.areaChosen());
    drag(m, 10, 10, 40, 30); // 30 x 20, below the target
    ASSERT_TRUE(m.areaChosen());
    // An area smaller than the target both ways is not enlarged, so the preview shrinks to it.
    EXPECT_EQ(m.previewSize(), QSize(30, 20));
    EXPECT_EQ(m.result(false)->width(), 30);
    m.press(50, 50);
    m.release(); // a click: the choice stays
    EXPECT_EQ(m.cutRegion(), QRect(10, 10, 30, 20));
}

TEST(ImportModel, TransparentSourcePixelsStayTransparent)
{
    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x)
            img.setPixel(x, y, qRgb(0, 255, 0));
    import::ImportModel m(img, QSize(50, 50), kT);
    m.doubleClick();
    // Halving the width puts the edge of the green half at column 25; columns 5 and 45 lie far
    // enough from it that blending there cannot touch them.
    EXPECT_EQ(m.fillPreview().pixel(5, 5), RGB(0, 255, 0));
    EXPECT_EQ(m.fillPreview().pixel(45, 5), kT);
}
