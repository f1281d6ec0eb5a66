/*
 * Checks the canvas geometry: which colour lies at a point in canvas units, how those units are
 * spread over screen pixels, and how the readout texts are worded. A side of 32 pixels is 321
 * units long: 32 steps of 10, each starting with a line one unit thick, plus a closing line.
 * layoutX and layoutY fit the units to the available pixels, render draws from those layouts, and
 * toUnits leads from a screen offset back to units. The tests call choosePaintColours before they
 * read any colour from a view.
 */
#include <gtest/gtest.h>

#include "core/canvas_view.h"

using namespace vrem::core;

TEST(CanvasView, ShowsCellsGridAndOutside)
{
    Document doc;
    CanvasView view;
    view.choosePaintColours();
    doc.image.setPixel(1, 0, RGB(9, 9, 9));
    struct Case {
        double x, y;
        Colour expected;
    };
    // At 15 the remainder after a step of 10 is 5, past the line's one unit, so the cell shows; at
    // 10.9 it is 0.9, still on the line.
    const Case cases[] = {
        {15.0, 5.0, RGB(9, 9, 9)},     // inside pixel (1, 0)
        {25.0, 5.0, kStartTransparent}, // inside pixel (2, 0)
        {10.0, 5.0, kGridColour},       // on the vertical line x = 10
        {10.9, 5.0, kGridColour},       // still within the line's unit
        {15.0, 0.5, kGridColour},       // on the top line
        {320.5, 5.0, kGridColour},      // the far-edge line
        {-0.1, 5.0, kOutside},
        {321.0, 5.0, kOutside},
        {5.0, 400.0, kOutside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.colourAt(doc, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(CanvasView, PinkBackgroundGivesPinkGridAndWhiteFrame)
{
    CanvasView view;
    view.choosePaintColours();
    EXPECT_EQ(view.gridColour, 0x004040);
    EXPECT_EQ(view.frameColour, QBColor(0));
    view.background = 0xFFC0FF;
    view.choosePaintColours();
    EXPECT_EQ(view.gridColour, 0xFFC0FF);
    EXPECT_EQ(view.frameColour, RGB(255, 255, 255));
}

TEST(CanvasView, FreshCanvasRendersCellsAndThirtyThreeLinesEachWay)
{
    Document doc;
    CanvasView view;
    view.choosePaintColours();
    // 321 units over 642 pixels: two pixels a unit.
    const AxisLayout a = CanvasView::layoutX(doc, 642);
    EXPECT_EQ(a.linePx, 2);
    EXPECT_EQ(a.cellPx, 18);
    // 33 lines of 2 pixels and 32 cells of 18 make 66 + 576 = 642.
    EXPECT_EQ(a.totalPx(), 642);
    const QImage img = view.render(doc, a, a);
    const QRgb grid = toQRgb(kGridColour), cell = toQRgb(kStartTransparent);
    int vertical = 0;
    bool onLine = false;
    for (int x = 0; x < img.width(); ++x) {
        // Pixel row 10 runs through the first row of cells, so grid colour found here belongs to
        // vertical lines; onLine makes a line two pixels thick count once.
        const bool line = img.pixel(x, 5 * 2) == grid;
        if (line && !onLine)
            ++vertical;
        onLine = line;
    }
    EXPECT_EQ(vertical, 33);
    int horizontal = 0;
    onLine = false;
    for (int y = 0; y < img.height(); ++y) {
        const bool line = img.pixel(5 * 2, y) == grid;
        if (line && !onLine)
            ++horizontal;
        onLine = line;
    }
    EXPECT_EQ(horizontal, 33);
    int cells = 0;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            cells += img.pixel((c * 10 + 5) * 2, (r * 10 + 5) * 2) == cell;
    EXPECT_EQ(cells, 1024);
}

TEST(CanvasView, EveryScreenPixelShowsWhatColourAtReads)
{
    Document doc;
    doc.setSize(24, 16);
    doc.image = Surface(24, 16, RGB(1, 2, 3));
    doc.image.setPixel(23, 15, RGB(200, 0, 0));
    CanvasView view;
    view.choosePaintColours();
    for (int avail : {313, 500, 777, 1400}) {
        const AxisLayout ax = CanvasView::layoutX(doc, avail), ay = CanvasView::layoutY(doc, avail);
        EXPECT_LE(ax.totalPx(), avail);
        // Making each of the 24 columns one pixel wider costs 24 pixels, so no more than 24 may
        // stay unused.
        EXPECT_GT(ax.totalPx(), avail - 24 - 1);
        const QImage img = view.render(doc, ax, ay);
        // Each screen pixel is sampled at its centre, half a pixel in, clear of the boundary
        // between a line and a cell.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(fromQRgb(img.pixel(x, y)), view.colourAt(doc, ax.toUnits(x + 0.5), ay.toUnits(y + 0.5)))
                    << avail << ": " << x << "," << y;
    }
}

TEST(CanvasView, ScreenOffsetsMapToUnitsPiecewise)
{
    const AxisLayout a{32, 10, 2, 18};
    EXPECT_DOUBLE_EQ(a.toUnits(0), 0.0);
    EXPECT_DOUBLE_EQ(a.toUnits(1), 0.5);  // inside the first line
    EXPECT_DOUBLE_EQ(a.toUnits(2), 1.0);  // first pixel of cell 0
    EXPECT_DOUBLE_EQ(a.toUnits(20), 10.0); // the second line
    // 642 is 32 steps of 20 pixels plus the 2 pixels of the last line: 320 + 1 = 321 units.
    EXPECT_DOUBLE_EQ(a.toUnits(642), 321.0);
    EXPECT_LT(a.toUnits(-1), 0.0);
}

TEST(Readouts, TextsAreExact)
{
    EXPECT_EQ(sizeLabelText("Width", "Height", 32, 16), QString(" Width =32 ; Height = 16"));
    EXPECT_EQ(sizeLabelText("100%", "x", 1, 2), QString(" 100% =1 ; x = 2"));
    // Truncating: 9.6 is still column 1 here, while the tools take column 2.
    EXPECT_EQ(positionReadoutText("Position", 9.6, 0.0, 10, 10), QString("Position (X,Y) is 1,1"));
    EXPECT_EQ(positionReadoutText("Position", 319.6, 25.0, 10, 10), QString("Position (X,Y) is 32,3"));
    // Outside the canvas while a button is held: numbers outside 1..32.
    EXPECT_EQ(positionReadoutText("Position", -5.0, 400.0, 10, 10), QString("Position (X,Y) is 0,41"));
    EXPECT_EQ(colourReadoutText("Colour=", RGB(197, 197, 197)), QString("R=197\r\nG=197\r\nB=197\r\nColour=12961221"));
    // These are the results of signed arithmetic: -1 % 256 is -1, and -1 / 256 is 0.
    EXPECT_EQ(colourReadoutText("Colour=", -1), QString("R=-1\r\nG=0\r\nB=0\r\nColour=-1"));
}
