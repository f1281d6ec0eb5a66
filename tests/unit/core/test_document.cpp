/*
 * Checks the sizing arithmetic of a document, from rounding through zoom to canvas and back. A
 * side's zoom is 320 divided by it, rounded to a whole number, and zoom times side gives the
 * canvas extent, which can fall short of 320. Pointer positions go the other way, rounded and then
 * divided by the zoom. A new size takes two steps: setSize, then applyPendingSize, after which the
 * picture has been stretched to it.
 */
#include <gtest/gtest.h>

#include "core/document.h"
#include "core/rounding.h"

using namespace vrem::core;

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // Rounding ties upwards would turn 0.5, 2.5 and 8.5 into 1, 3 and 9; 1.5 and 9.5 give 2 and 10
    // under either rule.
    const std::pair<double, long> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {9.5, 10}, {8.5, 8},
                                             {319.6, 320}, {-0.5, 0}, {-1.5, -2}, {3.49, 3}, {3.51, 4}};
    for (auto [v, expected] : cases)
        EXPECT_EQ(roundHalfEven(v), expected) << v;
}

TEST(Zoom, FactorIs320OverTheSideRounded)
{
    const std::pair<int, int> table[] = {{16, 20}, {24, 13}, {32, 10}, {48, 7}, {64, 5}, {1, 320}, {4, 80}};
    for (auto [side, factor] : table)
        EXPECT_EQ(zoomFactor(side), factor) << side;
    // A tie needs 640 / side to be odd. As 640 is 128 * 5, the side would have to be a multiple of
    // 128, so the bound can be strict.
    for (int side = 1; side <= 64; ++side) // no side gives a tie, so the factor is exact
        EXPECT_LT(std::abs(320.0 / side - zoomFactor(side)), 0.5) << side;
}

TEST(Zoom, NonSquareDocumentFillsTheCanvas)
{
    Document doc;
    doc.setSize(16, 64);
    EXPECT_EQ(doc.zoomX, 20);
    EXPECT_EQ(doc.zoomY, 5);
    EXPECT_EQ(doc.canvasWidthUnits(), 320);
    EXPECT_EQ(doc.canvasHeightUnits(), 320);
    doc.setSize(24, 24);
    // 320 / 24 is 13.33, so the zoom is 13 and 24 * 13 leaves the canvas 8 units short of 320.
    EXPECT_EQ(doc.canvasWidthUnits(), 312);
}

TEST(Document, FreshDocumentIsWhollyTransparent)
{
    Document doc;
    EXPECT_EQ(doc.imageWidth, 32);
    EXPECT_EQ(doc.zoomX, 10);
    EXPECT_EQ(doc.transparentColour, RGB(197, 197, 197));
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.saveDepth, 8);
    for (Colour c : doc.image.pixels())
        EXPECT_EQ(c, RGB(197, 197, 197));
}

TEST(Document, PointerPositionsAddressPixelsByRoundingThenDividing)
{
    Document doc;
    struct Case {
        double x;
        int column;
    };
    // With a zoom of 10, 9.5 rounds to 10 and gives column 1, while 8.5 rounds to 8 and gives
    // column 0. Dividing before rounding would put 9.5 in column 0.
    for (Case c : {Case{9.5, 1}, Case{8.5, 0}, Case{319.6, 32}, Case{9.6, 1}, Case{0.0, 0}, Case{-4.0, 0}})
        EXPECT_EQ(doc.pixelUnderPointer(c.x, 0).column, c.column) << c.x;

    // Column 32 lies outside a 32-pixel-wide image: a write there changes nothing.
    const CellRef cell = doc.pixelUnderPointer(319.6, 5);
    const Surface before = doc.image;
    doc.image.setPixel(cell.column, cell.row, RGB(1, 2, 3));
    EXPECT_EQ(doc.image, before);
}

TEST(Document, ResizeStretchesAndNeverCrops)
{
    Document doc;
    doc.image.fillBox(0, 0, 15, 31, RGB(255, 0, 0)); // left half red
    doc.image.setPixel(31, 31, RGB(0, 0, 255));          // one blue pixel
    doc.setSize(16, 16);
    doc.resizePending = true;
    doc.applyPendingSize();
    EXPECT_FALSE(doc.resizePending);
    ASSERT_EQ(doc.image.width(), 16);
    EXPECT_EQ(doc.image.pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(doc.image.pixel(7, 15), RGB(255, 0, 0));
    // Column 8 of 16 starts at old column 16, the first grey one. Cropping would have left red
    // here.
    EXPECT_EQ(doc.image.pixel(8, 0), RGB(197, 197, 197));

    // Back to 32 x 32: the picture grows again, the lost blue pixel does not come back.
    doc.setSize(32, 32);
    doc.applyPendingSize();
    EXPECT_EQ(doc.image.pixel(15, 31), RGB(255, 0, 0));
    EXPECT_EQ(doc.image.pixel(31, 31), RGB(197, 197, 197));
}
