// The document as a family of images with real alpha: what each pixel keeps, how images are
// added, removed and moved, and what the history puts back.

#include <gtest/gtest.h>

#include <QImage>

#include "core/canvas_view.h"
#include "core/document.h"
#include "core/family_edits.h"
#include "effects/colour_filters.h"
#include "effects/transforms.h"
#include "history/history.h"

using namespace vrem;
using core::Colour;
using core::Document;
using core::Surface;

namespace {

constexpr Colour kClear = core::kStartTransparent;

// A two-pixel picture: opaque red, half-clear blue, fully clear.
QImage softPicture()
{
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 0, 255, 100));
    img.setPixel(2, 0, qRgba(10, 20, 30, 0));
    return img;
}

Document familyOf(std::initializer_list<int> sides)
{
    Document doc;
    std::vector<core::FamilyImage> images;
    for (int side : sides) {
        core::FamilyImage image = core::newFamilyImage(QSize(side, side), kClear);
        Surface pixels = image.picture();
        pixels.setPixel(0, 0, core::RGB(side, 0, 0));
        image.setPicture(pixels);
        image.hotspot = QPoint(side / 4, side / 2);
        images.push_back(image);
    }
    doc.setImages(images, 0);
    return doc;
}

} // namespace

TEST(PixelAlpha, PicturesKeepPartialAlphaAndFilesWithoutItCutAtHalf)
{
    const Surface s = Surface::fromImageKeyed(softPicture(), kClear);
    EXPECT_EQ(s.pixel(0, 0), core::RGB(255, 0, 0));
    EXPECT_EQ(s.alpha(0, 0), 255);
    EXPECT_EQ(s.pixel(1, 0), core::RGB(0, 0, 255)); // its colour, not the transparent one
    EXPECT_EQ(s.alpha(1, 0), 100);
    EXPECT_EQ(s.pixel(2, 0), kClear); // a clear pixel reads as the transparent colour

    // Back to a picture exactly; a file without partial alpha gets the old half-way cut.
    const QImage back = s.toImageKeyed(kClear);
    EXPECT_EQ(back.pixel(1, 0), qRgba(0, 0, 255, 100));
    EXPECT_EQ(qAlpha(back.pixel(2, 0)), 0);
    const Surface cut = s.keyedAtHalf(kClear);
    EXPECT_EQ(cut.pixel(1, 0), kClear);
    EXPECT_FALSE(cut.hasPartialAlpha());

    // A half-clear pixel of the transparent colour is simply transparent: written and read
    // again, the document is the same.
    QImage keyColoured(1, 1, QImage::Format_ARGB32);
    keyColoured.setPixel(0, 0, qRgba(core::redOf(kClear), core::greenOf(kClear), core::blueOf(kClear), 141));
    const Surface key = Surface::fromImageKeyed(keyColoured, kClear);
    EXPECT_EQ(key, Surface(1, 1, kClear));
    EXPECT_EQ(Surface::fromImageKeyed(key.toImageKeyed(kClear), kClear), key);
}

TEST(PixelAlpha, PenOpacityDrawsAndEffectsKeepAlpha)
{
    Surface s(4, 2, kClear);
    EXPECT_FALSE(s.hasPartialAlpha());
    EXPECT_EQ(s, Surface(4, 2, kClear));
    {
        const core::PenAlphaScope pen(s, 64);
        s.drawLine(0, 0, 1, 0, core::RGB(0, 255, 0));
    }
    s.setPixel(3, 1, core::RGB(9, 9, 9)); // the scope ended: opaque again
    EXPECT_EQ(s.alpha(0, 0), 64);
    EXPECT_EQ(s.alpha(1, 0), 64);
    EXPECT_EQ(s.alpha(3, 1), 255);
    EXPECT_NE(s, Surface(s).keyedAtHalf(kClear)); // alpha counts in equality

    effects::flipHorizontal(s); // moves alpha with the pixels
    EXPECT_EQ(s.alpha(3, 0), 64);
    EXPECT_EQ(s.alpha(0, 1), 255);
    effects::Inverse(s, kClear, std::nullopt); // recolours, keeps alpha
    EXPECT_EQ(s.pixel(3, 0), core::RGB(255, 0, 255));
    EXPECT_EQ(s.alpha(3, 0), 64);
}

TEST(PixelAlpha, TheCanvasShowsPartialAlphaOverTheTransparentColourOrChecks)
{
    Document doc;
    doc.setSize(2, 1);
    doc.image = Surface(2, 1, kClear);
    doc.image.setPixel(0, 0, core::RGB(0, 0, 0), 128);
    core::CanvasView view;
    const QRgb plain = view.shownColour(doc, 0, 0);
    EXPECT_EQ(qRed(plain), (197 * 127 + 127) / 255);
    EXPECT_EQ(view.shownColour(doc, 1, 0), core::toQRgb(kClear));
    view.checkerboard = true;
    const QImage shown = view.shownImage(doc.image, kClear);
    EXPECT_EQ(qRed(shown.pixel(0, 0)), (255 * 127 + 127) / 255); // over the light check
    EXPECT_EQ(core::colourReadoutText("C=", core::RGB(1, 2, 3), 128), "R=1\r\nG=2\r\nB=3  A=128\r\nC=197121");
    EXPECT_EQ(core::colourReadoutText("C=", core::RGB(1, 2, 3)), "R=1\r\nG=2\r\nB=3\r\nC=197121");
}

TEST(Family, SwitchingImagesKeepsEachImagesPixels)
{
    Document doc = familyOf({16, 32, 256});
    EXPECT_EQ(doc.imageCount(), 3);
    doc.image.setPixel(5, 5, core::RGB(1, 2, 3));
    doc.selectImage(2);
    EXPECT_EQ(doc.imageWidth, 256);
    EXPECT_EQ(doc.zoomX, core::kLargeImageUnits);
    EXPECT_EQ(doc.image.pixel(0, 0), core::RGB(256, 0, 0));
    doc.selectImage(0);
    EXPECT_EQ(doc.image.pixel(5, 5), core::RGB(1, 2, 3));
    const auto all = doc.images();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].picture().pixel(5, 5), core::RGB(1, 2, 3));
    EXPECT_EQ(all[2].picture().width(), 256);
}

TEST(Family, AddDuplicateDeleteMoveAndTheirHistory)
{
    Document doc = familyOf({16, 64});
    history::History h;
    h.addSnapshot(doc);

    // A resampled 32 goes between 16 and 64, from the largest image, hotspot scaled.
    doc.selectImage(1);
    doc.image.fillBox(0, 0, 63, 63, core::RGB(0, 0, 200));
    const int added = core::addFamilyImage(doc, QSize(32, 32), true);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(doc.current, 1);
    EXPECT_EQ(doc.image.size(), QSize(32, 32));
    EXPECT_EQ(doc.image.pixel(16, 16), core::RGB(0, 0, 200));
    EXPECT_EQ(doc.currentImage().hotspot, QPoint(8, 16));
    EXPECT_FALSE(doc.currentImage().png);
    h.addSnapshot(doc);

    EXPECT_EQ(core::addFamilyImage(doc, QSize(257, 16), false), -1);
    EXPECT_EQ(core::addFamilyImage(doc, QSize(256, 256), false), 3);
    EXPECT_TRUE(doc.currentImage().png); // 256 defaults to PNG
    EXPECT_TRUE(core::moveCurrentImage(doc, -1));
    EXPECT_EQ(doc.current, 2);
    EXPECT_FALSE(core::moveCurrentImage(doc, 5));
    EXPECT_EQ(core::duplicateCurrentImage(doc), 3);
    EXPECT_EQ(doc.imageCount(), 5);
    EXPECT_TRUE(core::deleteCurrentImage(doc));
    EXPECT_EQ(doc.imageCount(), 4);

    // Undo goes back to the family of three with the 32 current.
    const history::Snapshot* back = &h.undoStack.back();
    history::restoreSnapshot(doc, *back);
    EXPECT_EQ(doc.imageCount(), 3);
    EXPECT_EQ(doc.current, 1);
    EXPECT_EQ(doc.imageWidth, 32);
    EXPECT_EQ(doc.imageAt(2).pixel(10, 10), core::RGB(0, 0, 200));

    Document one;
    EXPECT_FALSE(core::deleteCurrentImage(one));
}

TEST(Family, ResamplingKeepsSoftEdgesWithoutDarkFringes)
{
    Surface big(64, 64, kClear);
    big.fillBox(0, 0, 31, 63, core::RGB(255, 255, 255)); // left half white, right half clear
    const Surface small = core::resampled(big, QSize(16, 16), kClear);
    EXPECT_EQ(small.pixel(2, 8), core::RGB(255, 255, 255));
    EXPECT_EQ(small.pixel(13, 8), kClear);
    // Edge pixels are partly clear and stay white, never greyed by the clear side.
    for (int x = 0; x < 16; ++x) {
        if (small.pixel(x, 8) != kClear) {
            EXPECT_EQ(small.pixel(x, 8), core::RGB(255, 255, 255)) << x;
        }
    }
}

TEST(Family, HotspotsScaleRoundedAndInside)
{
    struct Case {
        QPoint from;
        QSize a, b;
        QPoint to;
    } cases[] = {
        {{3, 4}, {32, 32}, {64, 64}, {6, 8}},
        {{6, 8}, {64, 64}, {32, 32}, {3, 4}},
        {{5, 5}, {32, 32}, {48, 48}, {8, 8}},   // 7.5 rounds up
        {{31, 31}, {32, 32}, {16, 16}, {15, 15}},
        {{63, 0}, {64, 64}, {256, 256}, {252, 0}},
        {{255, 255}, {256, 256}, {16, 16}, {15, 15}}, // kept inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::scaleHotspot(c.from, c.a, c.b), c.to) << c.from.x() << "," << c.from.y();
}
