/*
 * Drives the main window's drawing tools, undo history and colour palette, then reads the outcome
 * from the document, the history and the widgets. A test gets its window from start() and calls
 * the window's handlers directly, or sends real Qt mouse events where the widget's own mapping
 * matters. Handler positions are in canvas units, ten per image pixel at the starting 32 x 32
 * size, so 5 is the middle of the first pixel. The fixture names are aliases of one class and just
 * group the tests. Pixels set directly on the image add no history entry, so entry counts reflect
 * the commands under test.
 */
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "canvas/canvas_widget.h"
#include "mainwindow/colour_swatch.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {
// The colour of the blank image, which is also the transparent colour at the start and what the
// eraser paints.
constexpr core::Colour kBg = RGB(197, 197, 197);
// The colours a new window paints with: red for button 1, yellow for buttons 2 and 4.
constexpr core::Colour kRed = RGB(255, 0, 0);
constexpr core::Colour kYellow = RGB(255, 255, 0);

// Counts over the whole image, so a test that also checks single pixels can prove that nothing
// else was painted.
int countColour(const core::Surface& s, core::Colour c)
{
    int n = 0;
    for (core::Colour p : s.pixels())
        n += p == c;
    return n;
}

// A click: press and release at one place.
void click(ui::MainWindow& f, int button, double x, double y)
{
    f.canvasPressed(button, 0, x, y);
    f.canvasReleased(button, 0, x, y);
}
} // namespace

using Pencil = MainWindowFixture;

TEST_F(Pencil, PositionsMapToPixelsByRoundingToEven)
{
    ui::MainWindow& f = start();
    struct Case {
        double x;
        int column;
    };
    for (Case c : {Case{14.5, 1}, Case{15.5, 1}, Case{9.5, 1}, Case{8.5, 0}}) {
        // Without this the red left in column 1 would make the last case count two pixels.
        f.state().document.image.clear();
        click(f, 1, c.x, 5);
        EXPECT_EQ(f.state().document.image.pixel(c.column, 0), kRed) << c.x;
        EXPECT_EQ(countColour(f.state().document.image, kRed), 1) << c.x;
    }
    f.canvasMoved(0, 0, 9.5, 5); // the readout truncates: the first pixel
    // 9.5 drops to 9, which is column 0, and the readout counts from one. The pencil paints column
    // 1 at the same place.
    EXPECT_EQ(f.widgets().positionReadout->text(), QString("Position (X,Y) is 1,1"));
}

// The brush width is a reach to both sides of the pixel, so width 2 stamps 2 * 2 + 1 = 5 pixels
// each way: 13 to 17 around pixel 15, 25 in total.
TEST_F(Pencil, BrushWidthsMakeClippedSquares)
{
    ui::MainWindow& f = start();
    f.widgets().brushWidthList->setCurrentIndex(2);
    f.brushWidthChosen();
    EXPECT_EQ(f.state().document.brushWidth, 2);
    click(f, 1, 155, 155); // pixel (15, 15)
    EXPECT_EQ(countColour(f.state().document.image, kRed), 25);
    EXPECT_EQ(f.state().document.image.pixel(13, 13), kRed);
    EXPECT_EQ(f.state().document.image.pixel(17, 17), kRed);
    EXPECT_EQ(f.state().document.image.pixel(18, 15), kBg);
    f.state().document.image.clear();
    click(f, 1, 2, 2); // pixel (0, 0): only the 3 x 3 inside the image
    // The stamp spans -2 to 2 both ways; clipping drops -2 and -1, which leaves 3 * 3 pixels.
    EXPECT_EQ(countColour(f.state().document.image, kRed), 9);
    f.widgets().brushWidthList->setCurrentIndex(0);
    f.brushWidthChosen();
    EXPECT_EQ(f.state().document.brushWidth, 0);
}

// Button numbers are bits: 1 left, 2 right, 4 middle. A press or release passes the button that
// changed, while a move passes the mask of those held, so 3 means left and right together.
TEST_F(Pencil, ButtonsColoursAndTheEraser)
{
    ui::MainWindow& f = start();
    click(f, 2, 5, 5);
    EXPECT_EQ(f.state().document.image.pixel(0, 0), kYellow);
    click(f, 4, 15, 5);
    EXPECT_EQ(f.state().document.image.pixel(1, 0), kYellow);
    // A drag with the left button alone paints left; with both held, right.
    f.canvasPressed(1, 0, 25, 5);
    // The colour is chosen anew from the mask at this move: pixel 2 was stamped red by the press,
    // pixel 3 gets the right colour.
    f.canvasMoved(3, 0, 35, 5);
    f.canvasReleased(1, 0, 35, 5);
    EXPECT_EQ(f.state().document.image.pixel(2, 0), kRed);
    EXPECT_EQ(f.state().document.image.pixel(3, 0), kYellow);

    f.selectEraser();
    // The eraser treats both buttons alike: the two yellow pixels from the start of the test go
    // back to the background.
    click(f, 1, 5, 5);
    click(f, 2, 15, 5);
    EXPECT_EQ(f.state().document.image.pixel(0, 0), kBg);
    EXPECT_EQ(f.state().document.image.pixel(1, 0), kBg);
}

// The space between two reported positions is filled with a line: 5, 55 and 105 are columns 0, 5
// and 10, and columns 0 to 10 make 11 red pixels. The snapshot waits for the release, so the moves
// of one stroke share a single undo step.
TEST_F(Pencil, AFastDragIsUnbrokenAndIsOneHistoryEntry)
{
    ui::MainWindow& f = start();
    const size_t entries = f.state().history.undoStack.size();
    f.canvasPressed(1, 0, 5, 5);
    f.canvasMoved(1, 0, 55, 5);
    f.canvasMoved(1, 0, 105, 5);
    EXPECT_EQ(f.state().history.undoStack.size(), entries); // no snapshot before the release
    // The stamps are on the canvas already, before the release repaints it.
    const QImage shown = f.widgets().canvas->grab().toImage();
    const QRect r = f.widgets().canvas->canvasRect();
    // The canvas is 321 units across, 32 pixels of ten plus a closing grid line, stretched over
    // the rectangle. 55 / 321 of its width therefore lands in column 5 at whatever size the widget
    // has.
    const QPointF cell5 = QPointF(r.topLeft()) + QPointF(r.width() * 55.0 / 321, r.height() * 5.0 / 321);
    EXPECT_EQ(shown.pixel(cell5.toPoint()), qRgb(255, 0, 0));
    f.canvasReleased(1, 0, 105, 5);
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
    EXPECT_EQ(countColour(f.state().document.image, kRed), 11);
    EXPECT_EQ(f.state().document.image.pixel(3, 0), kRed);
    EXPECT_TRUE(f.state().document.modified);
    f.canvasMoved(0, 0, 205, 5); // no stroke: only the readouts
    EXPECT_EQ(countColour(f.state().document.image, kRed), 11);
}

// One long move has to be bridged after passing through the widget's own conversion to canvas
// units. The line covers 56 columns and 30 rows; being flatter than 45 degrees it has one pixel
// per column, 60 - 4 + 1 = 57 in total, and its row changes by at most one between columns.
TEST_F(Pencil, ADragOfRealMouseEventsAcrossTheCanvasLeavesNoGap)
{
    ui::MainWindow& f = start();
    f.state().document.setSize(64, 64);
    // The surface is replaced along with the size, so that the image and the document's dimensions
    // agree before the repaint.
    f.state().document.image = core::Surface(64, 64, kBg);
    f.repaint();
    ui::CanvasWidget* canvas = f.widgets().canvas;
    canvas->resize(642, 642);
    const QRect r = canvas->canvasRect();
    const auto at = [&](int column, int row) {
        // The half aims at the middle of a cell, away from its borders, where rounding to a whole
        // widget pixel could pick a neighbour.
        return QPointF(r.topLeft()) + QPointF(r.width() * (column + 0.5) / 64, r.height() * (row + 0.5) / 64);
    };
    QTest::mousePress(canvas, Qt::LeftButton, {}, at(4, 10).toPoint());
    // A Qt move event has NoButton as its changed button and lists the held ones separately. The
    // held left button is what makes this move part of the stroke.
    QMouseEvent move(QEvent::MouseMove, at(60, 40), canvas->mapToGlobal(at(60, 40)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(60, 40).toPoint());
    const core::Surface& image = f.state().document.image;
    EXPECT_EQ(image.pixel(4, 10), kRed);
    EXPECT_EQ(image.pixel(60, 40), kRed);
    // One red pixel in every column between the ends, each a neighbour of the one before.
    int lastRow = 10;
    for (int x = 4; x <= 60; ++x) {
        // Stays -1 when the column holds no red, which the assertion below reports as a gap.
        int row = -1;
        for (int y = 0; y < 64; ++y)
            if (image.pixel(x, y) == kRed)
                row = y;
        ASSERT_GE(row, 0) << "a gap at column " << x;
        EXPECT_LE(std::abs(row - lastRow), 1) << x;
        lastRow = row;
    }
    // Every one of the 57 columns is known to hold a red pixel by now, so this total leaves no
    // room for a second one in a column or a stray one elsewhere.
    EXPECT_EQ(countColour(image, kRed), 57);
}

// The drawn canvas stays square inside a wider widget, which leaves margins at the sides. A press
// there must not begin a stroke, so the history keeps its size, while a click at the centre paints
// one pixel and adds one entry.
TEST_F(Pencil, PressesOutsideTheSquareCanvasStartNothing)
{
    ui::MainWindow& f = start();
    f.widgets().canvas->resize(700, 642);
    const size_t entries = f.state().history.undoStack.size();
    QTest::mouseClick(f.widgets().canvas, Qt::LeftButton, {}, QPoint(5, 300)); // in the margin
    EXPECT_EQ(f.state().history.undoStack.size(), entries);
    QTest::mouseClick(f.widgets().canvas, Qt::LeftButton, {}, f.widgets().canvas->canvasRect().center());
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
    EXPECT_EQ(countColour(f.state().document.image, kRed), 1);
}

using OtherTools = MainWindowFixture;

// The fill and its history entry both come from the press. Filling red over red changes no pixel,
// yet it sets the modified flag and adds an entry, so two presses give entries + 2.
TEST_F(OtherTools, FloodFillOnTheSameColourStillRecords)
{
    ui::MainWindow& f = start();
    f.selectFlood();
    const size_t entries = f.state().history.undoStack.size();
    f.canvasPressed(1, 0, 5, 5);
    EXPECT_EQ(countColour(f.state().document.image, kRed), 32 * 32);
    f.canvasReleased(1, 0, 5, 5); // the release does nothing
    // Reset by hand because the first fill has set it, and the check below has to see the second
    // fill set it.
    f.state().document.modified = false;
    f.canvasPressed(1, 0, 5, 5);
    EXPECT_EQ(countColour(f.state().document.image, kRed), 32 * 32);
    EXPECT_TRUE(f.state().document.modified);
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 2);
}

// A press puts the colour of the cell under it into the swatch of its button. On a grid line the
// position is first shifted off the line to a neighbouring pixel. Picking leaves the modified flag
// and the history alone.
TEST_F(OtherTools, PickerTakesTheCellOrCorrectsOnAGridLine)
{
    ui::MainWindow& f = start();
    f.state().document.image.setPixel(1, 1, RGB(0, 0, 255));
    f.selectPicker();
    f.canvasPressed(1, 0, 15, 15);
    EXPECT_EQ(f.widgets().leftSwatch->colour(), RGB(0, 0, 255));
    f.canvasPressed(2, 0, 10.0, 10.0); // a grid crossing: one unit right and down is (1, 1)
    EXPECT_EQ(f.widgets().rightSwatch->colour(), RGB(0, 0, 255));
    f.canvasPressed(1, 0, 25, 10.5); // on a horizontal line above pixel (2, 1)
    // The left swatch held blue from the first pick, so grey here shows that this press picked
    // anew.
    EXPECT_EQ(f.widgets().leftSwatch->colour(), kBg);
    f.canvasPressed(1, 0, -4, 5); // outside: the swatch keeps its colour
    EXPECT_EQ(f.widgets().leftSwatch->colour(), kBg);
    EXPECT_FALSE(f.state().document.modified);
    EXPECT_EQ(f.state().history.undoStack.size(), 1u);
}

// The colour under the click is the old colour, and its pixels across the whole image take the
// colour of the button, connected or not.
TEST_F(OtherTools, ChangerOnEqualColoursAndOnAGridLine)
{
    ui::MainWindow& f = start();
    f.selectChanger();
    f.state().document.image.setPixel(3, 3, kRed);
    f.state().document.image.setPixel(9, 20, kRed);
    click(f, 2, 35, 35); // red to yellow, everywhere
    EXPECT_EQ(countColour(f.state().document.image, kYellow), 2);
    EXPECT_EQ(f.state().history.undoStack.size(), 2u);

    f.state().document.modified = false;
    const core::Surface before = f.state().document.image;
    click(f, 2, 35, 35); // yellow on yellow: nothing changes, still changed and recorded
    EXPECT_EQ(f.state().document.image, before);
    EXPECT_TRUE(f.state().document.modified);
    EXPECT_EQ(f.state().history.undoStack.size(), 3u);

    // Gives pixel (0, 0) the colour of the grid lines. The click at x = 30, a multiple of ten,
    // reads a line and not a cell, so this distant pixel is the one that turns red.
    f.state().document.image.setPixel(0, 0, core::kGridColour);
    click(f, 1, 30, 5); // on a grid line: the grid colour is the old colour
    EXPECT_EQ(f.state().document.image.pixel(0, 0), kRed);
}

// Positions off the canvas are still reported: 400 / 10 + 1 is 41. For -15 the readout is -1,
// which fits column -2 plus one, where a division that drops the rest would give 0.
TEST_F(OtherTools, ReadoutsOutsideTheCanvas)
{
    ui::MainWindow& f = start();
    f.canvasMoved(1, 0, -15, 400);
    EXPECT_EQ(f.widgets().positionReadout->text(), QString("Position (X,Y) is -1,41"));
    EXPECT_EQ(f.widgets().colourReadout->toPlainText(), QString("R=-1\nG=0\nB=0\nColour=-1"));
}

using History = MainWindowFixture;

// Start-up takes the first snapshot, so a stack of one entry means there is nothing to undo. The
// buttons and the menu items must follow the history through a stroke, an undo and a redo.
TEST_F(History, StartUpStrokeUndoRedoAndTheButtons)
{
    ui::MainWindow& f = start();
    // Buttons are found by object name, skin_ plus the command name; findChild returns null when
    // no name matches.
    auto button = [&](const char* name) { return f.findChild<QToolButton*>(QString("skin_") + name); };
    ASSERT_EQ(f.state().history.undoStack.size(), 1u);
    EXPECT_FALSE(button("Undo")->isEnabled());
    EXPECT_FALSE(button("Redo")->isEnabled());
    // Brings the menu items up to date before they are read; item 0 is undo and item 1 is redo.
    f.refreshEditMenu();
    EXPECT_FALSE(f.editItem(0)->isEnabled());
    EXPECT_FALSE(f.editItem(1)->isEnabled());

    const core::Surface blank = f.state().document.image;
    click(f, 1, 5, 5);
    EXPECT_TRUE(button("Undo")->isEnabled());
    EXPECT_TRUE(f.editItem(0)->isEnabled());
    button("Undo")->click();
    EXPECT_EQ(f.state().document.image, blank);
    EXPECT_TRUE(f.state().document.modified); // undo leaves the modified flag alone
    EXPECT_FALSE(button("Undo")->isEnabled());
    EXPECT_TRUE(button("Redo")->isEnabled());
    f.editItem(1)->trigger();
    EXPECT_EQ(f.state().document.image.pixel(0, 0), kRed);
    EXPECT_FALSE(button("Redo")->isEnabled());
}

// A new edit after an undo does not discard what can be redone. With pixels 0 and 1 painted, undo
// leaves 0, and the third click gives 0 and 2. Redo then steps to the image with 0 and 1, and undo
// returns to the one with 0 and 2.
TEST_F(History, TwoEditsUndoAndAThirdKeepRedo)
{
    ui::MainWindow& f = start();
    click(f, 1, 5, 5);
    click(f, 1, 15, 5);
    const core::Surface second = f.state().document.image;
    f.undo();
    click(f, 1, 25, 5);
    const core::Surface third = f.state().document.image;
    EXPECT_TRUE(f.redoAvailable());
    f.redo();
    EXPECT_EQ(f.state().document.image, second);
    f.undo();
    EXPECT_EQ(f.state().document.image, third);
}

// A history entry brings back the image size and zoom with the pixels: ten units per pixel at 32 x
// 32 and seven at 48 x 48. The readout and the preview have to follow in both directions.
TEST_F(History, UndoAcrossASizeChange)
{
    ui::MainWindow& f = start();
    f.state().document.setSize(48, 48);
    f.state().document.resizePending = true;
    f.repaintCanvas();
    f.addSnapshot();
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Width =48 ; Height = 48"));
    f.undo();
    EXPECT_EQ(f.state().document.imageWidth, 32);
    EXPECT_EQ(f.state().document.zoomX, 10);
    EXPECT_EQ(f.state().document.image.width(), 32);
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Width =32 ; Height = 32"));
    f.redo();
    EXPECT_EQ(f.state().document.zoomY, 7);
    EXPECT_EQ(f.widgets().preview->imageRect().width(), 48);
}

using Palette = MainWindowFixture;

TEST_F(Palette, SwatchesSetTheCurrentColoursByButton)
{
    ui::MainWindow& f = start();
    f.paletteColourPressed(12, 1);
    EXPECT_EQ(f.leftColour(), RGB(255, 0, 0));
    f.paletteColourPressed(0, 2);
    EXPECT_EQ(f.rightColour(), RGB(0, 0, 0));
    QTest::mouseClick(f.widgets().paletteSwatches[9], Qt::RightButton);
    EXPECT_EQ(f.rightColour(), RGB(0, 0, 255));
    QTest::mouseClick(f.widgets().transparentSwatch, Qt::LeftButton);
    EXPECT_EQ(f.leftColour(), kBg);
    // Calls hovered() with the swatch's own colour, so no pointer has to be moved to fill the
    // readout.
    f.widgets().paletteSwatches[14]->hovered(f.widgets().paletteSwatches[14]->colour());
    EXPECT_TRUE(f.widgets().colourReadout->toPlainText().startsWith("R=255\nG=255\nB=0"));
}

TEST_F(Palette, MoreColorsAvoidsTheTransparentColourAndEndsTheEraser)
{
    ui::MainWindow& f = start();
    f.selectEraser();
    f.paletteColourPressed(2, 1); // a swatch leaves the eraser erasing
    EXPECT_EQ(f.state().tools.current(), core::Tool::Eraser);

    // One answer is used per request. The first equals the transparent colour, so the left colour
    // becomes the grey one step below it; the second is taken as it is for the right colour; the
    // empty one stands for a cancelled dialog.
    prompts.colourAnswers = {RGB(197, 197, 197), RGB(196, 196, 196), std::nullopt};
    QTest::mouseClick(f.widgets().moreColoursButton, Qt::LeftButton);
    EXPECT_EQ(f.leftColour(), RGB(196, 196, 196));
    EXPECT_EQ(f.state().tools.current(), core::Tool::Pencil); // now a pencil of that colour
    QTest::mouseClick(f.widgets().moreColoursButton, Qt::RightButton);
    EXPECT_EQ(f.rightColour(), RGB(196, 196, 196));
    f.moreColoursClicked(); // cancelled
    EXPECT_EQ(f.rightColour(), RGB(196, 196, 196));
    EXPECT_TRUE(prompts.colourAnswers.empty());

    prompts.colourAnswers = {RGB(255, 0, 255), RGB(255, 0, 255), RGB(1, 2, 3)};
    f.changeTransparentColour();
    // The pick equals the new transparent colour, magenta, and the left colour is again (196, 196,
    // 196). No second question is asked, as that would use up the (1, 2, 3) meant for the next
    // call.
    f.moreColoursPressed(1);
    EXPECT_EQ(f.leftColour(), RGB(196, 196, 196));
    f.moreColoursClicked(); // from the keyboard: always the right colour
    EXPECT_EQ(f.rightColour(), RGB(1, 2, 3));
}

TEST_F(Palette, ChangingTheTransparentColour)
{
    ui::MainWindow& f = start();
    const core::Surface before = f.state().document.image;
    prompts.colourAnswers = {std::nullopt, RGB(255, 0, 0)};
    f.changeTransparentColour();
    EXPECT_EQ(f.state().document.transparentColour, kBg);
    // The caption at start-up has two spaces after the hyphen, while the one written after a
    // change has one; the comparison is exact.
    EXPECT_EQ(f.widgets().transparentCaption->text(), QString("Transparent Color -  RGB (197, 197, 197)"));
    QTest::mouseClick(f.widgets().changeTransparentButton, Qt::LeftButton);
    EXPECT_EQ(f.state().document.transparentColour, kRed);
    EXPECT_EQ(f.widgets().transparentSwatch->colour(), kRed);
    EXPECT_EQ(f.widgets().transparentCaption->text(), QString("Transparent Color - RGB (255, 0, 0)"));
    EXPECT_EQ(f.state().document.image, before); // no pixel is recoloured
    EXPECT_FALSE(f.state().document.modified);
    EXPECT_EQ(f.state().history.undoStack.size(), 1u);
}
