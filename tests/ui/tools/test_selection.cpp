/*
 * Checks region selection, the clipboard commands and the floating pasted picture, from the
 * dragged outline to the pixels that end up in the image. A typical test fills the image with a
 * known pattern, selects or pastes, runs a command by name, key or button, and reads back the
 * document, the clipboard or a grab of the canvas. Cut, Copy and Delete need a visible selection,
 * whereas Paste makes a picture that floats until a press and release drops it or a tool change
 * abandons it. The clipboard belongs to the whole application and outlives a test's window, so its
 * earlier content can carry over.
 */
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QToolButton>

#include "support/main_window_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {
// The transparent colour at the start: cleared pixels take it, and pasted pixels that have it are
// left out.
constexpr core::Colour kT = RGB(197, 197, 197);

// Gives the tests a window whose pixels can be told apart, so that a copied or moved cell can be
// traced to where it came from.
class Selecting : public MainWindowFixture {
protected:
    ui::MainWindow& startSelecting()
    {
        ui::MainWindow& f = start();
        // Red encodes the column and green the row; 31 * 8 = 248 still fits a channel. Blue stays
        // at 100, so no pattern pixel can equal kT and be mistaken for a cleared one.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                f.state().document.image.setPixel(x, y, RGB(x * 8, y * 8, 100));
        // Records the pattern, so that undoing a later command returns to it and not to the blank
        // image.
        f.addSnapshot();
        f.selectRegion();
        return f;
    }
    // Calls the window's handlers directly in canvas units, bypassing the widget's mapping. The
    // two corners may be given in either order.
    void drag(ui::MainWindow& f, double x0, double y0, double x1, double y1)
    {
        f.canvasPressed(1, 0, x0, y0);
        f.canvasMoved(1, 0, x1, y1);
        f.canvasReleased(1, 0, x1, y1);
    }
    QToolButton* skinButton(ui::MainWindow& f, const char* name)
    {
        return f.findChild<QToolButton*>(QString("skin_") + name);
    }
};
} // namespace

// The drag runs right and upwards, from (23, 47) to (61, 12), and must be put in order: columns 2
// to 6 and rows 1 to 4, a 5 x 4 picture. Its first pixel is image pixel (2, 1), which the pattern
// makes (16, 8, 100).
TEST_F(Selecting, CopyPutsTheSelectedPixelsOnTheClipboard)
{
    ui::MainWindow& f = startSelecting();
    drag(f, 23, 47, 61, 12);
    EXPECT_TRUE(f.state().selection.outlineVisible());
    EXPECT_TRUE(skinButton(f, "Copy")->isEnabled());
    f.refreshEditMenu();
    EXPECT_TRUE(f.editItem(4)->isEnabled());
    const core::Surface before = f.state().document.image;
    const size_t entries = f.state().history.undoStack.size();
    f.runCommand("Copy");
    const QImage clip = QApplication::clipboard()->image();
    ASSERT_EQ(clip.size(), QSize(5, 4));
    EXPECT_EQ(core::fromQRgb(clip.pixel(0, 0)), RGB(16, 8, 100));
    // Other programs paste the PNG, which holds the same pixels.
    const QImage png = QImage::fromData(QApplication::clipboard()->mimeData()->data("image/png"), "PNG");
    // Both sides are brought to one format without alpha, so the comparison is about colours
    // alone.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), clip.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(f.state().document.image, before);
    EXPECT_FALSE(f.state().selection.outlineVisible()); // the selection goes
    // Copy adds a history entry although the image is unchanged.
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
    EXPECT_FALSE(skinButton(f, "Copy")->isEnabled());
}

TEST_F(Selecting, CutAndDeleteClearExactlyTheSelection)
{
    ui::MainWindow& f = startSelecting();
    drag(f, 23, 47, 61, 12);
    f.runCommand("Delete");
    // Comparing the two conditions for equality checks both directions at once: the pixels inside
    // are cleared and those outside are not.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(f.state().document.image.pixel(x, y) == kT, x >= 2 && x <= 6 && y >= 1 && y <= 4)
                << x << "," << y;
    EXPECT_TRUE(f.state().document.modified);
    // Emptied first, so that the picture found after Cut must have come from Cut.
    QApplication::clipboard()->clear();
    f.undo();
    drag(f, 0, 0, 1000, 1000); // clamped to the canvas, the last column and row included
    f.runCommand("Cut");
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(32, 32));
    EXPECT_EQ(f.state().document.image.pixel(31, 31), kT);
}

// A click without a drag selects too little: the user is told so, and no outline or enabled Cut
// button remains. Later steps check that cancelling also switches these off, and that Delete then
// leaves the image alone.
TEST_F(Selecting, SmallSelectionsOverlayClicksAndCancel)
{
    ui::MainWindow& f = startSelecting();
    f.canvasPressed(1, 0, 55, 55);
    f.canvasReleased(1, 0, 55, 55);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, f.message(i18n::Message::AreaTooSmall));
    EXPECT_FALSE(skinButton(f, "Cut")->isEnabled());
    EXPECT_FALSE(f.state().selection.outlineVisible());

    f.selectAll();
    EXPECT_EQ(f.state().selection.clip(), QRect(0, 0, 32, 32));
    // Pressing on the overlay of a selection brings up a hint, since there is no pasted picture to
    // move.
    f.floatingPicturePressed(1, QPoint());
    EXPECT_EQ(prompts.asked.back().text, f.message(i18n::Message::SelectionHint));
    f.handleKey(27, 0); // Esc: Cancel Select keeps the tool; Cut goes off with the selection
    EXPECT_FALSE(f.state().selection.outlineVisible());
    EXPECT_EQ(f.state().tools.current(), core::Tool::Region);
    EXPECT_FALSE(skinButton(f, "Cut")->isEnabled());
    f.refreshEditMenu();
    EXPECT_FALSE(f.editItem(3)->isEnabled());
    const core::Surface before = f.state().document.image;
    f.runCommand("Delete"); // no selection shown: nothing
    EXPECT_EQ(f.state().document.image, before);
}

// With a selection shown, a filter changes just the selected pixels. At 16 x 16 a pixel is 20
// units wide, so 41 to 119 covers pixels 2 to 5. The result matches the mean of the channels, (10
// + 20 + 31) / 3 = 20 with the rest dropped.
TEST_F(Selecting, FiltersWorkInsideTheSelection)
{
    ui::MainWindow& f = startSelecting();
    f.state().document.setSize(16, 16);
    f.state().document.image = core::Surface(16, 16, RGB(10, 20, 31));
    f.selectRegion();
    drag(f, 41, 41, 119, 119); // pixels 2..5
    f.handleKey('Y', 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(f.state().document.image.pixel(x, y) == RGB(20, 20, 20), x >= 2 && x <= 5 && y >= 2 && y <= 5)
                << x << "," << y;
}

using Pasting = Selecting;

// Paste puts the picture at the top left corner, marks the document modified at once and waits for
// a click. The drop then writes the pixels that are not transparent and adds one history entry.
TEST_F(Pasting, APastedPictureFloatsAndDropsWithoutItsTransparentPixels)
{
    ui::MainWindow& f = start();
    f.state().document.image = core::Surface(32, 32, RGB(0, 0, 255));
    QImage clip(10, 8, QImage::Format_RGB32);
    clip.fill(qRgb(255, 0, 0));
    clip.setPixel(1, 1, qRgb(197, 197, 197)); // the transparent colour: left out
    QApplication::clipboard()->setImage(clip);
    f.runCommand("Paste");
    EXPECT_TRUE(f.state().tools.pastedPictureMovable);
    EXPECT_TRUE(f.state().document.modified);
    // Ten by eight cells of ten units are 100 x 80; the outline is four units larger each way.
    EXPECT_EQ(f.state().floating.outline(), QRectF(0, 0, 104, 84));
    const size_t entries = f.state().history.undoStack.size();
    f.canvasPressed(1, 0, 50, 50); // a click without a move drops it where it floats
    f.canvasReleased(1, 0, 50, 50);
    EXPECT_EQ(f.state().document.image.pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(f.state().document.image.pixel(9, 7), RGB(255, 0, 0));
    EXPECT_EQ(f.state().document.image.pixel(10, 0), RGB(0, 0, 255));
    EXPECT_EQ(f.state().document.image.pixel(1, 1), RGB(0, 0, 255)); // the image shows through
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
    EXPECT_FALSE(f.state().tools.pastedPictureMovable);
}

// The picture moves by the distance dragged, not to the pointer. The press at 150 and the move to
// 250, 160 shift it by 10 columns and 1 row, so it covers columns 10 to 19 and rows 1 to 8, and
// column 9 stays blank.
TEST_F(Pasting, DraggingKeepsTheGrabOffsetAndLosesWhatHangsOver)
{
    ui::MainWindow& f = start();
    QImage clip(10, 8, QImage::Format_RGB32);
    clip.fill(qRgb(0, 255, 0));
    QApplication::clipboard()->setImage(clip);
    f.runCommand("Paste");
    f.canvasPressed(1, 0, 150, 150); // far from the picture
    f.canvasMoved(1, 0, 250, 160); // 10 cells right, 1 down
    f.canvasReleased(1, 0, 250, 160);
    EXPECT_EQ(f.state().document.image.pixel(10, 1), RGB(0, 255, 0));
    EXPECT_EQ(f.state().document.image.pixel(19, 8), RGB(0, 255, 0));
    EXPECT_EQ(f.state().document.image.pixel(9, 1), kT);

    f.runCommand("Paste");
    f.canvasPressed(1, 0, 5, 5);
    // The ten columns would land on 28 to 37; those from 32 on lie outside the image and are
    // dropped, while column 31 is still painted.
    f.canvasMoved(1, 0, 285, 5); // 28 cells right: six columns hang over
    f.canvasReleased(1, 0, 285, 5);
    EXPECT_EQ(f.state().document.image.pixel(31, 0), RGB(0, 255, 0));
}

// Choosing a tool throws the floating picture away without touching the image, but the modified
// flag that Paste set remains. A picture larger than the image goes through the import prompt
// first.
TEST_F(Pasting, ChoosingAToolAbandonsAndLargePicturesAreImported)
{
    ui::MainWindow& f = start();
    // The pixels are left unset, as this part depends on the size and not on the content.
    QApplication::clipboard()->setImage(QImage(10, 8, QImage::Format_RGB32));
    f.runCommand("Paste");
    const core::Surface before = f.state().document.image;
    f.selectPencil();
    EXPECT_FALSE(f.state().tools.pastedPictureMovable);
    EXPECT_EQ(f.state().document.image, before);
    EXPECT_TRUE(f.state().document.modified);

    QImage big(64, 64, QImage::Format_RGB32);
    big.fill(qRgb(255, 255, 0));
    QApplication::clipboard()->setImage(big);
    // The first Paste gets no area, as if the prompt were closed; the second gets the whole 64 x
    // 64 picture, which must come back reduced to the 32 x 32 image.
    prompts.importAnswers = {std::nullopt, test::ScriptedPrompts::ImportAnswer{QRect(0, 0, 64, 64), false}};
    f.runCommand("Paste");
    EXPECT_FALSE(f.state().tools.pastedPictureMovable); // closed without an area: nothing floats
    f.runCommand("Paste");
    EXPECT_EQ(prompts.importTargets.back(), QSize(32, 32));
    EXPECT_EQ(f.state().floating.picture().width(), 32);

    QApplication::clipboard()->clear();
    // The picture from the previous Paste must go on floating, as nothing replaces it.
    f.runCommand("PopPaste"); // an empty clipboard: nothing happens
    EXPECT_TRUE(f.state().tools.pastedPictureMovable);
}

// The test for transparency uses the colour in force and not the one from the start. After the
// change the grey corner pixel is painted, while the magenta pixels let the blue image show
// through.
TEST_F(Pasting, TheTransparentColourInForceDecidesAndSmallImportsFloatAtTheirSize)
{
    ui::MainWindow& f = start();
    f.state().document.image = core::Surface(32, 32, RGB(0, 0, 255));
    QImage clip(4, 4, QImage::Format_RGB32);
    clip.fill(qRgb(255, 0, 255));
    clip.setPixel(0, 0, qRgb(197, 197, 197));
    QApplication::clipboard()->setImage(clip);
    prompts.colourAnswers = {RGB(255, 0, 255)};
    f.changeTransparentColour(); // magenta is transparent now; the old grey is an ordinary colour
    f.runCommand("Paste");
    f.canvasPressed(1, 0, 5, 5);
    f.canvasReleased(1, 0, 5, 5);
    EXPECT_EQ(f.state().document.image.pixel(0, 0), RGB(197, 197, 197));
    EXPECT_EQ(f.state().document.image.pixel(1, 1), RGB(0, 0, 255));

    QImage big(64, 64, QImage::Format_RGB32);
    big.fill(qRgb(0, 255, 0));
    QApplication::clipboard()->setImage(big);
    // The chosen area is smaller than the 32 x 32 image, so it is not scaled up: 20 x 12 stays 20
    // x 12.
    prompts.importAnswers = {test::ScriptedPrompts::ImportAnswer{QRect(0, 0, 20, 12), false}};
    f.runCommand("Paste");
    EXPECT_EQ(f.state().floating.picture().width(), 20);
    EXPECT_EQ(f.state().floating.picture().height(), 12);
}

#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTest>

#include "canvas/canvas_widget.h"

namespace {
// The widget position of canvas units (x, y).
QPoint canvasPoint(ui::MainWindow& f, double x, double y)
{
    const QRect r = f.widgets().canvas->canvasRect();
    // Units run from 0 to canvasWidthUnits() with both end lines included, so the rectangle is
    // divided by one more than that. The cast drops the fraction, so the result lies at most one
    // widget pixel left of or above the exact place.
    return {r.left() + static_cast<int>(r.width() * x / (f.state().document.canvasWidthUnits() + 1)),
            r.top() + static_cast<int>(r.height() * y / (f.state().document.canvasHeightUnits() + 1))};
}
} // namespace

// Qt does not fire the shortcut of a disabled action. If the Edit menu updated its items just when
// opened, Ctrl+C would stay dead after a selection made later, so the test first leaves the menu
// in its disabled state and then selects with the mouse.
TEST_F(Selecting, ShortcutsWorkAfterAFreshSelectionWhateverTheMenuLastShowed)
{
    ui::MainWindow& f = startSelecting();
    f.activateWindow();
    // Shortcuts and focus depend on the window being active, which the window system grants with a
    // delay.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The Edit menu opened and closed while nothing was selected.
    QMenu* edit = f.action("MnuEdit")->menu();
    edit->popup(f.mapToGlobal(QPoint(20, 20)));
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_FALSE(f.editItem(4)->isEnabled());
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    // A selection dragged with the mouse, then the keys go to whatever has the focus.
    QTest::mousePress(f.widgets().canvas, Qt::LeftButton, {}, canvasPoint(f, 25, 15));
    QTest::mouseMove(f.widgets().canvas, canvasPoint(f, 65, 45));
    QTest::mouseRelease(f.widgets().canvas, Qt::LeftButton, {}, canvasPoint(f, 65, 45));
    ASSERT_TRUE(f.state().selection.outlineVisible());
    EXPECT_TRUE(f.editItem(4)->isEnabled());
    // Cleared so that the 5 x 4 picture found below can have come from this key press alone.
    QApplication::clipboard()->clear();
    // focusWidget() is null when no widget of the application has the focus; the window itself
    // then takes the keys.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(5, 4));
    EXPECT_EQ(core::fromQRgb(copied.pixel(0, 0)), RGB(16, 8, 100));

    // Copy ended the selection: Delete has nothing to clear, its button looks it.
    EXPECT_FALSE(skinButton(f, "Delete")->isEnabled());
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
    const core::Surface before = f.state().document.image;
    QTest::keyClick(keys, Qt::Key_Delete);
    EXPECT_EQ(f.state().document.image, before);

    // Select All, then Delete by its key and Paste by its button.
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(skinButton(f, "Delete")->isEnabled());
    QTest::keyClick(keys, Qt::Key_Delete);
    EXPECT_EQ(f.state().document.image.pixel(31, 31), kT);
    skinButton(f, "Paste")->click();
    EXPECT_TRUE(f.state().tools.pastedPictureMovable);

    // Another program taking the clipboard away turns Paste off at once.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(skinButton(f, "Paste")->isEnabled());
    f.refreshEditMenu();
    EXPECT_FALSE(f.editItem(5)->isEnabled());
}

// The canvas is grabbed without and with a selection of the whole image, and the two pictures must
// agree inside the outline. Sides of 32, 24 and 17 give different cell sizes, and the widget's 650
// pixels are stretched over them, so a rounding difference between canvas and overlay would show.
TEST_F(Selecting, TheOverlayLinesUpWithTheCanvasCellsAtEverySize)
{
    for (int side : {32, 24, 17}) {
        ui::MainWindow& f = start();
        f.state().document.imageWidth = f.state().document.imageHeight = side;
        f.applyIconSize();
        // Blue flips between 40 and 220 from one cell to the next, so an overlay shifted by a
        // single widget pixel differs along the cell borders.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                f.state().document.image.setPixel(x, y, RGB(x * 7, y * 7, (x + y) % 2 ? 40 : 220));
        f.repaintCanvas();
        f.widgets().canvas->resize(650, 650);
        f.selectRegion();
        // Stopped because a tick between the two grabs could change what is drawn.
        f.widgets().selectionBlink->stop();
        const QImage canvas = f.widgets().canvas->grab().toImage();
        f.selectAll();
        ASSERT_TRUE(f.state().selection.overlayVisible()) << side;
        const QImage overlaid = f.widgets().canvas->grab().toImage();
        // Everything inside the outline shows exactly what the canvas shows.
        const QRect r = f.widgets().canvas->canvasRect();
        // Two units in from each edge keeps the outline, which is meant to differ, out of the
        // comparison.
        const QPoint inner = canvasPoint(f, 2, 2);
        const QPoint outer =
            canvasPoint(f, f.state().document.canvasWidthUnits() - 2, f.state().document.canvasHeightUnits() - 2);
        int differing = 0;
        for (int y = inner.y(); y <= outer.y(); ++y)
            for (int x = inner.x(); x <= outer.x(); ++x)
                differing += canvas.pixel(x, y) != overlaid.pixel(x, y);
        EXPECT_EQ(differing, 0) << side << " " << r.width();
        // Destroys this round's window before start() makes the next one; f must not be used after
        // this.
        form.reset();
    }
}

namespace {
// Presses and releases the left button at canvas units (x, y), with moves between, as the user does.
void mouseDrag(ui::MainWindow& f, QPointF from, QPointF to)
{
    // Goes through the canvas widget and its mapping, unlike Selecting::drag, which calls the
    // window's handlers. Equal ends make a click, which is enough to drop a floating picture.
    QTest::mousePress(f.widgets().canvas, Qt::LeftButton, {}, canvasPoint(f, from.x(), from.y()));
    QTest::mouseMove(f.widgets().canvas, canvasPoint(f, to.x(), to.y()));
    QTest::mouseRelease(f.widgets().canvas, Qt::LeftButton, {}, canvasPoint(f, to.x(), to.y()));
}

// Asked again for each key, since the focus can move between two key presses.
QWidget* keyTarget(ui::MainWindow& f)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : &f;
}
} // namespace

// Follows one half transparent pixel, one transparent and one opaque through Copy, the two
// clipboard forms and Paste. The PNG must carry alpha 128, 0 and 255 for them, while the plain
// image shows the transparent one as opaque kT.
TEST_F(Pasting, ASoftPixelKeepsItsOpacityThroughTheClipboard)
{
    ui::MainWindow& f = startSelecting();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const core::Colour soft = RGB(16, 8, 100);
    // These become the first two pixels of the copied picture, since the selection starts at
    // column 2, row 1.
    f.state().document.image.setPixel(2, 1, soft, 128);
    f.state().document.image.setPixel(3, 1, kT);
    // The pixels were written straight into the image, so the canvas has to be told to show them.
    f.repaintCanvas();
    mouseDrag(f, {25, 15}, {65, 45}); // columns 2..6, rows 1..4
    ASSERT_EQ(f.state().selection.clip(), QRect(2, 1, 5, 4));
    QTest::keyClick(keyTarget(f), Qt::Key_C, Qt::ControlModifier);

    // Another program reads the PNG with its alpha; older ones the plain opaque image.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("image/png"));
    const QImage png = QImage::fromData(data->data("image/png"), "PNG").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.size(), QSize(5, 4));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 128);
    EXPECT_EQ(core::fromQRgb(png.pixel(0, 0)), soft);
    EXPECT_EQ(qAlpha(png.pixel(1, 0)), 0); // the transparent colour is clear
    EXPECT_EQ(qAlpha(png.pixel(2, 0)), 255);
    const QImage plain = QApplication::clipboard()->image();
    EXPECT_EQ(core::fromQRgb(plain.pixel(1, 0)), kT);
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 255);

    // Pasted and dropped where it floats (pixel 0, 0), onto a clear pixel: it stays soft.
    f.state().document.image.setPixel(0, 0, kT);
    QTest::keyClick(keyTarget(f), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(f.state().tools.pastedPictureMovable);
    // A press and release at one point drops the picture where it floats, with its first pixel on
    // image pixel (0, 0).
    mouseDrag(f, {50, 50}, {50, 50});
    EXPECT_FALSE(f.state().tools.pastedPictureMovable);
    EXPECT_EQ(f.state().document.image.pixel(0, 0), soft);
    // Over a clear pixel there is nothing to blend with, so the colour and the alpha of 128 arrive
    // unchanged.
    EXPECT_EQ(f.state().document.image.alpha(0, 0), 128);
    EXPECT_EQ(f.state().document.image.pixel(1, 0), RGB(8, 0, 100)); // under the clear pixel: as it was
}

// Alpha from the clipboard has to be honoured on an opaque image: a half transparent pixel mixes
// with what is below, a clear one leaves it alone, and the image stays opaque in both places.
TEST_F(Pasting, ASoftPictureFromAnotherProgramBlendsOverTheImage)
{
    ui::MainWindow& f = start();
    f.state().document.image = core::Surface(32, 32, RGB(0, 0, 255));
    QImage clip(2, 1, QImage::Format_ARGB32);
    clip.setPixel(0, 0, qRgba(255, 0, 0, 128));
    clip.setPixel(1, 0, qRgba(255, 0, 0, 0));
    // Allocated with new and not deleted here, because the clipboard takes ownership in
    // setMimeData().
    auto* data = new QMimeData;
    QByteArray png;
    {
        // The inner scope closes the buffer before the bytes are handed over.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        clip.save(&buffer, "PNG");
    }
    data->setData("image/png", png); // a PNG alone, as many programs offer
    QApplication::clipboard()->setMimeData(data);
    f.runCommand("Paste");
    ASSERT_TRUE(f.state().tools.pastedPictureMovable);
    f.canvasPressed(1, 0, 5, 5);
    f.canvasReleased(1, 0, 5, 5);
    // Red keeps 255 * 128 / 255 = 128 and blue keeps the remaining 255 * 127 / 255 = 127.
    EXPECT_EQ(f.state().document.image.pixel(0, 0), RGB(128, 0, 127)); // half red over blue
    EXPECT_EQ(f.state().document.image.alpha(0, 0), 255);
    EXPECT_EQ(f.state().document.image.pixel(1, 0), RGB(0, 0, 255)); // the clear pixel leaves it
    EXPECT_EQ(f.state().document.image.alpha(1, 0), 255);
}

TEST_F(Selecting, AFilterOnASelectionShowsItsResultOnTheCanvas)
{
    // Each filter's key, with the selection shown: the overlay over the selected cells shows the
    // filtered pixels, so what the canvas shows is what the image now holds.
    for (int key : {'S', 'Y', 'H', 'B'}) {
        // A new window for each key, so a filter starts from the plain pattern and not from the
        // result of the one before.
        ui::MainWindow& f = startSelecting();
        f.widgets().canvas->resize(650, 650);
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        mouseDrag(f, {25, 15}, {65, 45}); // columns 2..6, rows 1..4
        ASSERT_TRUE(f.state().selection.overlayVisible());
        const core::Surface before = f.state().document.image;
        // Qt's key codes for letters equal their capital ASCII codes, so the character can be cast
        // directly.
        QTest::keyClick(keyTarget(f), Qt::Key(key));
        // Makes sure that the filter did something; otherwise the comparison below would pass with
        // an outdated overlay.
        ASSERT_NE(f.state().document.image, before) << char(key);
        ASSERT_TRUE(f.state().selection.outlineVisible()) << char(key);
        const QImage shown = f.widgets().canvas->grab().toImage();
        for (int y = 1; y <= 4; ++y)
            for (int x = 2; x <= 6; ++x) {
                const core::Colour now = f.state().document.image.pixel(x, y);
                // The overlay may be hidden at this moment. Its picture starts at the selection's
                // corner, hence x - 2 and y - 1; the check of the canvas below applies in both
                // states.
                if (f.state().selection.overlayVisible()) {
                    EXPECT_EQ(f.state().selection.overlayPicture().pixel(x - 2, y - 1), now) << char(key);
                }
                // The middle of a ten unit cell, clear of the grid lines and of the outline at the
                // edge of the selection.
                const QPoint centre = canvasPoint(f, x * 10 + 5, y * 10 + 5);
                EXPECT_EQ(core::fromQRgb(shown.pixel(centre)), now) << char(key) << " at " << x << "," << y;
            }
        form.reset();
    }
}

// Tool changes reuse what the clipboard was last found to hold; each change of the clipboard,
// by this editor or another program, is seen at once.
TEST_F(Selecting, PasteFollowsTheClipboardAcrossToolChanges)
{
    // Emptied before the window exists, so that Paste has to start out disabled.
    QApplication::clipboard()->clear();
    ui::MainWindow& f = start();
    EXPECT_FALSE(skinButton(f, "Paste")->isEnabled());
    // The window is already open, so it has to notice this change for itself; the tool changes
    // that follow must not bring back the earlier empty state.
    QApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_RGB32));
    f.selectLine();
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
    f.selectPencil();
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
    QApplication::clipboard()->clear();
    f.selectLine();
    EXPECT_FALSE(skinButton(f, "Paste")->isEnabled());
    f.runCommand("Paste"); // asks the clipboard itself: nothing to paste
    EXPECT_FALSE(f.state().floating.active());
}
