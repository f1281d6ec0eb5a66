/*
 * Drives the main window's drawing tools, undo history and colour panel, partly through their
 * handlers and partly through simulated mouse events, then checks pixels, readouts and the undo
 * stack. Positions given to the picContainer handlers are canvas units: in a 32 x 32 document a
 * cell repeats every 10 units, so 5 lies in pixel 0 and 15 in pixel 1. Buttons are 1 for left, 2
 * for right and 4 for middle. A pencil stroke is painted as the pointer moves but recorded on
 * release, while a flood fill is painted and recorded on the press.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/canvas_widget.h"
#include "core/colour_swatch.h"
#include "support/form_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::FormFixture;

namespace {
// The colour a new document is filled with, which is also its transparent colour, so a pixel equal
// to it counts as unpainted.
constexpr core::Colour kBg = RGB(197, 197, 197);
constexpr core::Colour kRed = RGB(255, 0, 0);
constexpr core::Colour kYellow = RGB(255, 255, 0);

// Exact matches over the whole surface: together with a check of one pixel, a count shows that
// nothing else was painted.
int countColour(const core::Surface& s, core::Colour c)
{
    int n = 0;
    for (core::Colour p : s.pixels())
        n += p == c;
    return n;
}

// A click: press and release at one place.
void click(ui::Form1& f, int button, double x, double y)
{
    // Calling the handlers directly allows fractional and negative positions, which a QPoint sent
    // to the widget could not express inside the canvas.
    f.picContainer_MouseDown(button, 0, x, y);
    f.picContainer_MouseUp(button, 0, x, y);
}
} // namespace

using Pencil = FormFixture;

// The position is rounded first, halves going to the even number, and then divided by 10 without
// remainder: 9.5 becomes 10 and pixel 1, 8.5 becomes 8 and pixel 0, while 14.5 and 15.5 become 14
// and 16, both pixel 1.
TEST_F(Pencil, PositionsMapToPixelsByRoundingToEven)
{
    ui::Form1& f = start();
    struct Case {
        double x;
        int column;
    };
    for (Case c : {Case{14.5, 1}, Case{15.5, 1}, Case{9.5, 1}, Case{8.5, 0}}) {
        // Without this the last case, painting pixel 0 after the others painted pixel 1, would
        // count two red pixels.
        f.doc.picReal.Cls();
        click(f, 1, c.x, 5);
        EXPECT_EQ(f.doc.picReal.Point(c.column, 0), kRed) << c.x;
        EXPECT_EQ(countColour(f.doc.picReal, kRed), 1) << c.x;
    }
    f.picContainer_MouseMove(0, 0, 9.5, 5); // the readout truncates: the first pixel
    EXPECT_EQ(f.lblMsePos->text(), QString("Position (X,Y) is 1,1"));
}

TEST_F(Pencil, BrushWidthsMakeClippedSquares)
{
    ui::Form1& f = start();
    f.cmbBW->setCurrentIndex(2);
    f.cmbBW_Click();
    // BrushWidth is the reach on each side of the pixel, so the square's side is 2 x 2 + 1 = 5:
    // from pixel (15, 15) it covers 13 to 17 and 18 stays blank.
    EXPECT_EQ(f.doc.BrushWidth, 2);
    click(f, 1, 155, 155); // pixel (15, 15)
    EXPECT_EQ(countColour(f.doc.picReal, kRed), 25);
    EXPECT_EQ(f.doc.picReal.Point(13, 13), kRed);
    EXPECT_EQ(f.doc.picReal.Point(17, 17), kRed);
    EXPECT_EQ(f.doc.picReal.Point(18, 15), kBg);
    f.doc.picReal.Cls();
    click(f, 1, 2, 2); // pixel (0, 0): only the 3 x 3 inside the image
    EXPECT_EQ(countColour(f.doc.picReal, kRed), 9);
    f.cmbBW->setCurrentIndex(0);
    f.cmbBW_Click();
    EXPECT_EQ(f.doc.BrushWidth, 0);
}

TEST_F(Pencil, ButtonsColoursAndTheEraser)
{
    ui::Form1& f = start();
    click(f, 2, 5, 5);
    EXPECT_EQ(f.doc.picReal.Point(0, 0), kYellow);
    // The middle button paints with the right colour too.
    click(f, 4, 15, 5);
    EXPECT_EQ(f.doc.picReal.Point(1, 0), kYellow);
    // A drag with the left button alone paints left; with both held, right.
    f.picContainer_MouseDown(1, 0, 25, 5);
    // A move carries the mask of the held buttons, 1 + 2 = 3 for left and right together, and the
    // colour is chosen again at each move rather than fixed by the press.
    f.picContainer_MouseMove(3, 0, 35, 5);
    f.picContainer_MouseUp(1, 0, 35, 5);
    EXPECT_EQ(f.doc.picReal.Point(2, 0), kRed);
    EXPECT_EQ(f.doc.picReal.Point(3, 0), kYellow);

    // Pixels 0 and 1 are yellow by now, so finding the background there proves that the eraser
    // overwrites with either button.
    f.cmdErase_Click();
    click(f, 1, 5, 5);
    click(f, 2, 15, 5);
    EXPECT_EQ(f.doc.picReal.Point(0, 0), kBg);
    EXPECT_EQ(f.doc.picReal.Point(1, 0), kBg);
}

TEST_F(Pencil, AFastDragLeavesGapsAndIsOneHistoryEntry)
{
    ui::Form1& f = start();
    const size_t entries = f.history.UndoStack.size();
    f.picContainer_MouseDown(1, 0, 5, 5);
    // Each event stamps just its own pixel, with no line drawn between: 5, 55 and 105 paint pixels
    // 0, 5 and 10, hence three red pixels and a blank pixel 3.
    f.picContainer_MouseMove(1, 0, 55, 5);
    f.picContainer_MouseMove(1, 0, 105, 5);
    EXPECT_EQ(f.history.UndoStack.size(), entries); // no snapshot before the release
    // The stamps are on the canvas already, before the release repaints it.
    const QImage shown = f.picContainer->grab().toImage();
    const QRect r = f.picContainer->canvasRect();
    // The canvas is 32 x 10 + 1 = 321 units wide, counting the closing grid line; unit 55 scaled
    // to the widget falls in the middle of cell 5.
    const QPointF cell5 = QPointF(r.topLeft()) + QPointF(r.width() * 55.0 / 321, r.height() * 5.0 / 321);
    EXPECT_EQ(shown.pixel(cell5.toPoint()), qRgb(255, 0, 0));
    f.picContainer_MouseUp(1, 0, 105, 5);
    EXPECT_EQ(f.history.UndoStack.size(), entries + 1);
    EXPECT_EQ(countColour(f.doc.picReal, kRed), 3);
    EXPECT_EQ(f.doc.picReal.Point(3, 0), kBg);
    EXPECT_TRUE(f.doc.ImageChanged);
    f.picContainer_MouseMove(0, 0, 205, 5); // no stroke: only the readouts
    EXPECT_EQ(countColour(f.doc.picReal, kRed), 3);
}

TEST_F(Pencil, PressesOutsideTheSquareCanvasStartNothing)
{
    ui::Form1& f = start();
    // The canvas stays a centred square of 642 pixels, which leaves 29 on the left and right, so x
    // = 5 misses it.
    f.picContainer->resize(700, 642);
    const size_t entries = f.history.UndoStack.size();
    QTest::mouseClick(f.picContainer, Qt::LeftButton, {}, QPoint(5, 300)); // in the margin
    EXPECT_EQ(f.history.UndoStack.size(), entries);
    QTest::mouseClick(f.picContainer, Qt::LeftButton, {}, f.picContainer->canvasRect().center());
    EXPECT_EQ(f.history.UndoStack.size(), entries + 1);
    EXPECT_EQ(countColour(f.doc.picReal, kRed), 1);
}

using OtherTools = FormFixture;

// A fill that changes no pixel still sets the modified flag and adds a history entry, so two
// presses give two entries.
TEST_F(OtherTools, FloodFillOnTheSameColourStillRecords)
{
    ui::Form1& f = start();
    f.cmdFlood_Click();
    const size_t entries = f.history.UndoStack.size();
    f.picContainer_MouseDown(1, 0, 5, 5);
    EXPECT_EQ(countColour(f.doc.picReal, kRed), 32 * 32);
    f.picContainer_MouseUp(1, 0, 5, 5); // the release does nothing
    f.doc.ImageChanged = false;
    f.picContainer_MouseDown(1, 0, 5, 5);
    EXPECT_EQ(countColour(f.doc.picReal, kRed), 32 * 32);
    EXPECT_TRUE(f.doc.ImageChanged);
    EXPECT_EQ(f.history.UndoStack.size(), entries + 2);
}

TEST_F(OtherTools, PickerTakesTheCellOrCorrectsOnAGridLine)
{
    ui::Form1& f = start();
    f.doc.picReal.PSet(1, 1, RGB(0, 0, 255));
    f.cmdPicker_Click();
    f.picContainer_MouseDown(1, 0, 15, 15);
    EXPECT_EQ(f.PicMseColor->colour(), RGB(0, 0, 255));
    // The picker reads the drawn canvas, where this point has the grid's colour, so it looks again
    // at (11, 11), which is inside cell (1, 1).
    f.picContainer_MouseDown(2, 0, 10.0, 10.0); // a grid crossing: one unit right and down is (1, 1)
    EXPECT_EQ(f.PicMseColorR->colour(), RGB(0, 0, 255));
    f.picContainer_MouseDown(1, 0, 25, 10.5); // on a horizontal line above pixel (2, 1)
    // The left swatch was blue before, so the background colour shows that this pick was really
    // taken.
    EXPECT_EQ(f.PicMseColor->colour(), kBg);
    f.picContainer_MouseDown(1, 0, -4, 5); // outside: the swatch keeps its colour
    EXPECT_EQ(f.PicMseColor->colour(), kBg);
    EXPECT_FALSE(f.doc.ImageChanged);
    // Picking is no edit: the stack still holds just the start-up entry, and the PSet above was
    // never recorded.
    EXPECT_EQ(f.history.UndoStack.size(), 1u);
}

TEST_F(OtherTools, ChangerOnEqualColoursAndOnAGridLine)
{
    ui::Form1& f = start();
    f.cmdChanger_Click();
    f.doc.picReal.PSet(3, 3, kRed);
    f.doc.picReal.PSet(9, 20, kRed);
    // The old colour comes from the cell under the pointer, here (3, 3), and the new one from the
    // button; the distant pixel (9, 20) changes as well.
    click(f, 2, 35, 35); // red to yellow, everywhere
    EXPECT_EQ(countColour(f.doc.picReal, kYellow), 2);
    EXPECT_EQ(f.history.UndoStack.size(), 2u);

    f.doc.ImageChanged = false;
    const core::Surface before = f.doc.picReal;
    click(f, 2, 35, 35); // yellow on yellow: nothing changes, still changed and recorded
    EXPECT_EQ(f.doc.picReal, before);
    EXPECT_TRUE(f.doc.ImageChanged);
    EXPECT_EQ(f.history.UndoStack.size(), 3u);

    // Gives one image pixel the grid's colour, so that a click on a line has something to replace.
    f.doc.picReal.PSet(0, 0, core::kGridColour);
    click(f, 1, 30, 5); // on a grid line: the grid colour is the old colour
    EXPECT_EQ(f.doc.picReal.Point(0, 0), kRed);
}

TEST_F(OtherTools, ReadoutsOutsideTheCanvas)
{
    ui::Form1& f = start();
    f.picContainer_MouseMove(1, 0, -15, 400);
    EXPECT_EQ(f.lblMsePos->text(), QString("Position (X,Y) is -1,41"));
    // A place outside has colour -1, and its parts follow from division that cuts toward zero: the
    // remainder by 256 is -1 and the higher parts are 0. The position is rounded down and counted
    // from 1, so -15 gives -2 + 1 = -1.
    EXPECT_EQ(f.lblRGB->toPlainText(), QString("R=-1\nG=0\nB=0\nColour=-1"));
}

using History = FormFixture;

TEST_F(History, StartUpStrokeUndoRedoAndTheButtons)
{
    ui::Form1& f = start();
    auto button = [&](const char* name) { return f.findChild<QToolButton*>(QString("skin_") + name); };
    // The blank document is itself the first entry, and undo needs a second one to step back from.
    ASSERT_EQ(f.history.UndoStack.size(), 1u);
    EXPECT_FALSE(button("Undo")->isEnabled());
    EXPECT_FALSE(button("Redo")->isEnabled());
    f.MnuEdit_Click();
    EXPECT_FALSE(f.editItem(0)->isEnabled());
    EXPECT_FALSE(f.editItem(1)->isEnabled());

    const core::Surface blank = f.doc.picReal;
    click(f, 1, 5, 5);
    EXPECT_TRUE(button("Undo")->isEnabled());
    EXPECT_TRUE(f.editItem(0)->isEnabled());
    button("Undo")->click();
    EXPECT_EQ(f.doc.picReal, blank);
    EXPECT_TRUE(f.doc.ImageChanged); // undo leaves the modified flag alone
    EXPECT_FALSE(button("Undo")->isEnabled());
    EXPECT_TRUE(button("Redo")->isEnabled());
    // Qt ignores a trigger on a disabled action, so the red pixel coming back also shows that the
    // menu item was enabled.
    f.editItem(1)->trigger();
    EXPECT_EQ(f.doc.picReal.Point(0, 0), kRed);
    EXPECT_FALSE(button("Redo")->isEnabled());
}

TEST_F(History, TwoEditsUndoAndAThirdKeepRedo)
{
    ui::Form1& f = start();
    click(f, 1, 5, 5);
    click(f, 1, 15, 5);
    const core::Surface second = f.doc.picReal;
    f.DoUndo();
    // A stroke made after an undo does not drop the redo entry. Redo then brings back the image
    // with pixels 0 and 1, and undo returns to the one with pixels 0 and 2.
    click(f, 1, 25, 5);
    const core::Surface third = f.doc.picReal;
    EXPECT_TRUE(f.redoAvailable);
    f.DoRedo();
    EXPECT_EQ(f.doc.picReal, second);
    f.DoUndo();
    EXPECT_EQ(f.doc.picReal, third);
}

TEST_F(History, UndoAcrossASizeChange)
{
    ui::Form1& f = start();
    f.doc.setSize(48, 48);
    // The flag is set before MyPaint and the snapshot taken after it, so the entry holds the
    // resized 48 x 48 image.
    f.doc.Resize_it = true;
    f.MyPaint();
    f.AddSnapshot();
    EXPECT_EQ(f.lblD->text(), QString(" Width =48 ; Height = 48"));
    f.DoUndo();
    // A history step restores the document's size along with its pixels, and the cell size
    // follows: 10 units at 32 pixels, 7 at 48.
    EXPECT_EQ(f.doc.ImageWidth, 32);
    EXPECT_EQ(f.doc.PixelSizeX, 10);
    EXPECT_EQ(f.doc.picReal.width(), 32);
    EXPECT_EQ(f.lblD->text(), QString(" Width =32 ; Height = 32"));
    f.DoRedo();
    EXPECT_EQ(f.doc.PixelSizeY, 7);
    EXPECT_EQ(f.picRealView->imageRect().width(), 48);
}

using Palette = FormFixture;

TEST_F(Palette, SwatchesSetTheCurrentColoursByButton)
{
    ui::Form1& f = start();
    f.picColor_MouseDown(12, 1);
    EXPECT_EQ(f.leftColour(), RGB(255, 0, 0));
    f.picColor_MouseDown(0, 2);
    EXPECT_EQ(f.rightColour(), RGB(0, 0, 0));
    QTest::mouseClick(f.picColor[9], Qt::RightButton);
    EXPECT_EQ(f.rightColour(), RGB(0, 0, 255));
    QTest::mouseClick(f.picTransparent, Qt::LeftButton);
    EXPECT_EQ(f.leftColour(), kBg);
    // Emits the swatch's signal directly, which tests the readout without moving a pointer.
    f.picColor[14]->hovered(f.picColor[14]->colour());
    EXPECT_TRUE(f.lblRGB->toPlainText().startsWith("R=255\nG=255\nB=0"));
}

TEST_F(Palette, MoreColorsAvoidsTheTransparentColourAndEndsTheEraser)
{
    ui::Form1& f = start();
    f.cmdErase_Click();
    f.picColor_MouseDown(2, 1); // a swatch leaves the eraser erasing
    EXPECT_TRUE(f.tools.eraseIt);

    // One answer for each of the three dialogs below. The first equals the transparent colour and
    // is replaced by (196, 196, 196) without asking again; the last stands for Cancel. A click
    // that opened the dialog twice would use up the answers too early.
    prompts.colourAnswers = {RGB(197, 197, 197), RGB(196, 196, 196), std::nullopt};
    QTest::mouseClick(f.cmdMore, Qt::LeftButton);
    EXPECT_EQ(f.leftColour(), RGB(196, 196, 196));
    EXPECT_FALSE(f.tools.eraseIt);
    EXPECT_TRUE(f.tools.pixelDraw); // now a pencil of that colour
    QTest::mouseClick(f.cmdMore, Qt::RightButton);
    EXPECT_EQ(f.rightColour(), RGB(196, 196, 196));
    f.cmdMore_Click(); // cancelled
    EXPECT_EQ(f.rightColour(), RGB(196, 196, 196));
    EXPECT_TRUE(prompts.colourAnswers.empty());

    // The first answer becomes the new transparent colour, so the second is now the forbidden one;
    // (196, 196, 196) is still what the left colour shows, not a neighbour of the new colour.
    prompts.colourAnswers = {RGB(255, 0, 255), RGB(255, 0, 255), RGB(1, 2, 3)};
    f.cmdChangeTC_Click();
    f.cmdMore_MouseDown(1);
    EXPECT_EQ(f.leftColour(), RGB(196, 196, 196));
    f.cmdMore_Click(); // from the keyboard: always the right colour
    EXPECT_EQ(f.rightColour(), RGB(1, 2, 3));
}

TEST_F(Palette, ChangingTheTransparentColour)
{
    ui::Form1& f = start();
    const core::Surface before = f.doc.picReal;
    prompts.colourAnswers = {std::nullopt, RGB(255, 0, 0)};
    f.cmdChangeTC_Click();
    EXPECT_EQ(f.doc.TransparentColor, kBg);
    EXPECT_EQ(f.Label5->text(), QString("Transparent Color -  RGB (197, 197, 197)"));
    QTest::mouseClick(f.cmdChangeTC, Qt::LeftButton);
    EXPECT_EQ(f.doc.TransparentColor, kRed);
    EXPECT_EQ(f.picTransparent->colour(), kRed);
    // The start-up caption has two spaces after the dash and the rewritten one has a single space,
    // so the texts also show whether the caption was written anew.
    EXPECT_EQ(f.Label5->text(), QString("Transparent Color - RGB (255, 0, 0)"));
    EXPECT_EQ(f.doc.picReal, before); // no pixel is recoloured
    EXPECT_FALSE(f.doc.ImageChanged);
    EXPECT_EQ(f.history.UndoStack.size(), 1u);
}
