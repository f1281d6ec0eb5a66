/*
 * Drives the line, rectangle and ellipse tools through the window's canvas handlers, then reads
 * the pixels, overlays and undo stack from its state. Coordinates are canvas units, ten to a pixel
 * on the starting image, so 25 lands in pixel 2. A tool is selected before the press; moves update
 * the preview, and the release draws the shape and hides the preview. Results are compared as sets
 * of pixel positions, so the image is cleared between drags that paint the same colour.
 */
#include <QComboBox>
#include <set>

#include "canvas/canvas_widget.h"
#include "mainwindow/colour_swatch.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {
constexpr core::Colour kBg = RGB(197, 197, 197);
constexpr core::Colour kRed = RGB(255, 0, 0);
constexpr core::Colour kYellow = RGB(255, 255, 0);

std::set<std::pair<int, int>> pixelsOf(const core::Surface& s, core::Colour c)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == c)
                out.insert({x, y});
    return out;
}

// Both corners are included: block(2, 3, 10, 3) is nine pixels in one row, and equal corners give
// a single pixel.
std::set<std::pair<int, int>> block(int x0, int y0, int x1, int y1)
{
    std::set<std::pair<int, int>> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            out.insert({x, y});
    return out;
}

class Shapes : public MainWindowFixture {
protected:
    // Sends a halfway move before the final one, so a preview that left marks in the image could
    // show up in the pixel sets.
    void drag(int button, double x0, double y0, double x1, double y1)
    {
        form->canvasPressed(button, 0, x0, y0);
        form->canvasMoved(button, 0, (x0 + x1) / 2, (y0 + y1) / 2);
        form->canvasMoved(button, 0, x1, y1);
        form->canvasReleased(button, 0, x1, y1);
    }
    // Entries count from 1 while the list counts from 0. The handler is called directly, so it
    // runs even when the index was already the current one.
    void brush(int entry)
    {
        form->widgets().brushWidthList->setCurrentIndex(entry - 1);
        form->brushWidthChosen();
    }
};
} // namespace

TEST_F(Shapes, LinesWithBrushZeroAndOne)
{
    ui::MainWindow& f = start();
    f.selectLine();
    drag(1, 25, 35, 105, 35); // pixel (2, 3) to (10, 3)
    EXPECT_EQ(pixelsOf(f.state().document.image, kRed), block(2, 3, 10, 3));
    EXPECT_FALSE(f.state().view.lineOverlay.visible);
    EXPECT_FALSE(f.state().shapeDrag.armed(tools::ShapeFamily::Line));
    // One entry is there before the drag, and the drag adds one.
    EXPECT_EQ(f.state().history.undoStack.size(), 2u);

    f.state().document.image.clear();
    brush(2);
    drag(1, 25, 35, 105, 35);
    // Offsets of -1 to 1 around row 3 and columns 2 to 10 give rows 2 to 4 and columns 1 to 11.
    EXPECT_EQ(pixelsOf(f.state().document.image, kRed), block(1, 2, 11, 4)); // a 3-pixel band with square ends

    f.state().document.image.clear();
    brush(1);
    f.canvasPressed(1, 0, 55, 55);
    f.canvasReleased(1, 0, 55, 55); // no move: the pressed pixel
    EXPECT_EQ(pixelsOf(f.state().document.image, kRed), block(5, 5, 5, 5));
}

TEST_F(Shapes, PreviewsFollowThePointerInTheHeldButtonsColour)
{
    ui::MainWindow& f = start();
    f.selectLine();
    f.canvasPressed(2, 0, 10, 10);
    f.canvasMoved(2, 0, 100, 40);
    EXPECT_TRUE(f.state().view.lineOverlay.visible);
    EXPECT_EQ(f.state().view.lineOverlay.colour, kYellow);
    EXPECT_EQ(f.state().view.lineOverlay.line, QLineF(10, 10, 100, 40));
    EXPECT_EQ(f.state().view.lineOverlay.widthUnits, 10);
    f.canvasReleased(2, 0, 100, 40);
    EXPECT_FALSE(pixelsOf(f.state().document.image, kYellow).empty()); // the released button's colour

    f.selectFilledEllipse();
    f.canvasPressed(1, 0, 100, 100);
    f.canvasMoved(1, 0, 60, 130);
    // The drag distance is the full width and height, not half of it: 40 left and 30 down, halved
    // around (100, 100), start the box at 100 - 20 = 80 and 100 - 15 = 85.
    EXPECT_EQ(f.state().view.shapeOverlay.rect, QRectF(80, 85, 40, 30)); // centred on the press
    EXPECT_TRUE(f.state().view.shapeOverlay.oval && f.state().view.shapeOverlay.solid &&
                f.state().view.shapeOverlay.visible);
    // grab() runs the paint code at once, while the overlay is still visible, without waiting for
    // the event loop.
    f.widgets().canvas->grab(); // the overlay paints without touching the image
    f.canvasReleased(1, 0, 60, 130);
    EXPECT_FALSE(f.state().view.shapeOverlay.visible);
}

TEST_F(Shapes, RectanglesInEitherDirectionAndFilledOnANonSquareImage)
{
    ui::MainWindow& f = start();
    f.selectRectangle();
    drag(1, 25, 25, 85, 65);
    const auto forward = pixelsOf(f.state().document.image, kRed);
    f.state().document.image.clear();
    drag(1, 85, 65, 25, 25);
    EXPECT_EQ(pixelsOf(f.state().document.image, kRed), forward);
    // The two rows of 7 include the corners, so each side adds only the 3 rows between them: 14 +
    // 6 = 20.
    EXPECT_EQ(forward.size(), 2u * 7 + 2u * 3); // 7 x 5 outline
    EXPECT_TRUE(forward.count({2, 2}) && forward.count({8, 6}) && !forward.count({5, 4}));

    f.state().document.setSize(16, 32); // factors 20 across, 10 down
    f.state().document.image = core::Surface(16, 32, kBg);
    brush(5);
    f.selectFilledRectangle();
    drag(2, 45, 205, 105, 95); // pixel (2, 20) to (5, 9), right button
    EXPECT_EQ(pixelsOf(f.state().document.image, kYellow), block(2, 9, 5, 20)); // the brush is ignored
}

TEST_F(Shapes, EllipsesFromTheirDragSize)
{
    ui::MainWindow& f = start();
    f.selectFilledEllipse();
    drag(1, 155, 155, 205, 185); // 50 right, 30 down: semi-axes 2.5 and 1.5 around pixel (15, 15)
    auto px = pixelsOf(f.state().document.image, kRed);
    // An empty set leaves these at 99 and 0, which fails both range checks.
    int minX = 99, maxX = 0, minY = 99, maxY = 0;
    for (auto [x, y] : px)
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    EXPECT_EQ(std::make_pair(minX, maxX), std::make_pair(13, 17));
    EXPECT_EQ(std::make_pair(minY, maxY), std::make_pair(14, 16));

    f.state().document.image.clear();
    drag(1, 155, 155, 175, 215); // 20 right, 60 down: tall, three times as high as wide
    px = pixelsOf(f.state().document.image, kRed);
    // A height of 6 pixels makes a semi-axis of 3, so column 15 is painted from row 12 to 18; the
    // semi-axis of 1 across leaves column 17 bare.
    EXPECT_TRUE(px.count({15, 12}) && px.count({15, 18}) && !px.count({15, 19}) && !px.count({17, 15}));

    // A release without a move takes the size of the previous preview.
    const size_t entries = f.state().history.undoStack.size();
    f.state().document.image.clear();
    f.canvasPressed(1, 0, 105, 105);
    f.canvasReleased(1, 0, 105, 105);
    EXPECT_EQ(pixelsOf(f.state().document.image, kRed).size(), px.size());
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
}

TEST_F(Shapes, ZeroWidthEllipsesDrawAndRecordNothing)
{
    ui::MainWindow& f = start();
    for (auto tool : {&ui::MainWindow::selectEllipse, &ui::MainWindow::selectFilledEllipse}) {
        (f.*tool)();
        const size_t entries = f.state().history.undoStack.size();
        // 158 - 155 is 3 units, which is 0 whole pixels, although the drag is 3 pixels high.
        drag(1, 155, 155, 158, 185); // less than one pixel wide
        EXPECT_TRUE(pixelsOf(f.state().document.image, kRed).empty());
        EXPECT_EQ(f.state().history.undoStack.size(), entries);
        EXPECT_FALSE(f.state().view.shapeOverlay.visible);
        EXPECT_FALSE(f.state().shapeDrag.armed(tools::ShapeFamily::Ellipse));
        EXPECT_TRUE(f.state().document.modified);
    }
}

TEST_F(Shapes, ThickEllipseNarrowerThanItsBrushSkipsOnlyTheImpossibleTerms)
{
    ui::MainWindow& f = start();
    brush(3); // offsets -2..2
    f.selectEllipse();
    const size_t entries = f.state().history.undoStack.size();
    // Adding each offset to the width of 2 gives widths 0 to 4, and only the term of width 0 has
    // nothing to draw. A single undo entry covers the other four.
    drag(1, 155, 155, 175, 195); // a preview 2 pixels wide
    EXPECT_FALSE(pixelsOf(f.state().document.image, kRed).empty()); // terms with width 1 to 4 are drawn
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
}
