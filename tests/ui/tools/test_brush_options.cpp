/*
 * Drives the brush options group through the main window that the fixture starts: its visibility
 * per tool, the width list, form, hardness and replace, the outline under the pointer, the
 * language and mirrored strokes. Most tests set a control and then call the window's handler
 * themselves, and read the result from the window's state, the image's pixels or a grab of the
 * canvas. The two tests of remembered choices end the first window and start a second one, which
 * must come up with the same settings.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include "canvas/canvas_widget.h"
#include "support/main_window_fixture.h"
#include "tools/brush_options.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {

// No test here sets a drawing colour, so this has to be what the left button paints with at the
// start.
constexpr core::Colour kRed = RGB(255, 0, 0);

// Counts exact matches only: a pixel blended at a soft edge would not be counted.
int countColour(const core::Surface& s, core::Colour c)
{
    int n = 0;
    for (core::Colour p : s.pixels())
        n += p == c;
    return n;
}

// Finds the entry by its data, the size in pixels, not by its text: size 9 is the entry "5". A
// size not in the list gives index -1, and the assertion then leaves this helper before the
// handler runs, but not the calling test.
void chooseSize(ui::MainWindow& f, int size)
{
    QComboBox* list = f.widgets().brushWidthList;
    list->setCurrentIndex(list->findData(size));
    ASSERT_GE(list->currentIndex(), 0) << size;
    f.brushWidthChosen();
}

} // namespace

using BrushOptions = MainWindowFixture;

// isVisibleTo asks whether the group would show if the window did, so the answer does not depend
// on the window being on screen.
TEST_F(BrushOptions, TheGroupIsShownForThePencilAndTheEraserOnly)
{
    ui::MainWindow& f = start();
    EXPECT_TRUE(f.widgets().brushOptions->isVisibleTo(&f));
    f.selectLine();
    EXPECT_FALSE(f.widgets().brushOptions->isVisibleTo(&f));
    f.selectEraser();
    EXPECT_TRUE(f.widgets().brushOptions->isVisibleTo(&f));
    f.selectRegion();
    EXPECT_FALSE(f.widgets().brushOptions->isVisibleTo(&f));
}

TEST_F(BrushOptions, TheWidthListGoesOnPastItsFiveEntriesToLargeBrushes)
{
    ui::MainWindow& f = start();
    QComboBox* list = f.widgets().brushWidthList;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->itemText(i), QString::number(i + 1));
    EXPECT_EQ(list->itemText(list->count() - 1), QString("64 px"));

    // 32 pixels across, round: a disc on an image without alpha, hard; outlines 31 wide.
    chooseSize(f, 32);
    // The outline width follows from this value as 2 * 15 + 1 = 31, one less than the 32 chosen.
    EXPECT_EQ(f.state().document.brushWidth, 15);
    f.widgets().brushOptions->form->setCurrentIndex(1);
    f.brushOptionsChosen();
    f.state().document.setSize(64, 64);
    // An opaque grey ground replaces the image, so every red pixel counted below comes from the
    // brush.
    f.state().document.image = core::Surface(64, 64, RGB(197, 197, 197));
    // Pixel times zoom, plus 2 to land inside the cell of pixel (32, 32). The release at the same
    // point makes this a single dab, not a line.
    f.canvasPressed(1, 0, 32 * f.state().document.zoomX + 2, 32 * f.state().document.zoomY + 2);
    f.canvasReleased(1, 0, 32 * f.state().document.zoomX + 2, 32 * f.state().document.zoomY + 2);
    const int painted = countColour(f.state().document.image, kRed);
    // A disc of radius 16 covers about 804 pixels; a full 32 x 32 square would have 1024, far
    // outside the tolerance of 40.
    EXPECT_NEAR(painted, 3.14159 * 16 * 16, 40);
    // (32, 17) lies 15 above the centre, within the radius. (17, 17) is 15 away on both axes,
    // about 21 in a straight line, so only a square brush would reach it.
    EXPECT_EQ(f.state().document.image.pixel(32, 17), kRed);
    EXPECT_NE(f.state().document.image.pixel(17, 17), kRed);
    EXPECT_EQ(f.state().document.image.alpha(32, 17), 255);
}

TEST_F(BrushOptions, FormHardnessAndReplaceAreRememberedForTheNextStart)
{
    {
        ui::MainWindow& f = start();
        ui::BrushOptions* box = f.widgets().brushOptions;
        box->form->setCurrentIndex(1);
        box->hardness->setValue(40); // each change reaches the strokes at once
        box->replace->setChecked(true);
        f.brushOptionsChosen();
        EXPECT_TRUE(f.state().tools.brush.round);
        EXPECT_EQ(f.state().tools.brush.hardness, 40);
        EXPECT_TRUE(f.state().tools.brush.replace);
        // Ends the first run before the second start. The block closes here too, so the references
        // into the old window cannot be used afterwards.
        form.reset();
    }
    ui::MainWindow& again = start();
    EXPECT_TRUE(again.state().tools.brush.round);
    EXPECT_EQ(again.state().tools.brush.hardness, 40);
    EXPECT_TRUE(again.state().tools.brush.replace);
    EXPECT_EQ(again.widgets().brushOptions->form->currentIndex(), 1);
    EXPECT_EQ(again.widgets().brushOptions->hardness->value(), 40);
    EXPECT_TRUE(again.widgets().brushOptions->replace->isChecked());
    EXPECT_EQ(again.state().tools.brush.size, 1) << "the width list starts at 1 as it always has";
}

TEST_F(BrushOptions, TheOutlineFollowsThePointerWhileThePencilOrEraserIsOverTheCanvas)
{
    ui::MainWindow& f = start();
    chooseSize(f, 9); // the entry "5"
    // A reference into the view state, so the later checks see each move's result without fetching
    // it again.
    const core::BrushOutline& outline = f.state().view.brushOutline;
    f.canvasMoved(0, 0, 155, 75); // pixel (15, 7)
    EXPECT_TRUE(outline.visible);
    EXPECT_EQ(outline.cell, QPoint(15, 7));
    EXPECT_EQ(outline.size, 9);
    EXPECT_FALSE(outline.round);

    // Drawn over the canvas around the brush's cells, nowhere else; the cells themselves show.
    ui::CanvasWidget* canvas = f.widgets().canvas;
    // Grabbed while the outline is visible; the second grab follows once it is hidden, so the
    // pixels that differ are the outline's.
    const QImage with = canvas->grab().toImage();
    f.pointerOverBackground();
    EXPECT_FALSE(outline.visible);
    const QImage without = canvas->grab().toImage();
    const QRect r = canvas->canvasRect();
    // Turns a position in image cells into a widget point. The view is 321 units wide, 32 cells of
    // 10 and one closing line, and is scaled to the rectangle the canvas really has.
    const auto at = [&](double column, double row) {
        return (QPointF(r.topLeft()) + QPointF(r.width() * column * 10 / 321, r.height() * row * 10 / 321)).toPoint();
    };
    // A brush of 9 centred on (15, 7) covers columns 11 to 19 and rows 3 to 11, so its edges are
    // at 11 and 20, 3 and 12. Two pixels of margin allow for line width and rounding.
    const QRect around = QRect(at(11, 3), at(20, 12)).adjusted(-2, -2, 2, 2);
    int changed = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(around.contains(x, y)) << x << "," << y;
            }
    // Four sides of 9 cells, with more than 8 changed pixels per cell on average, so a few stray
    // marks cannot pass for an outline.
    EXPECT_GT(changed, 4 * 9 * 8);
    EXPECT_EQ(with.pixel(at(15.5, 7.5)), without.pixel(at(15.5, 7.5)));

    f.selectFlood();
    f.canvasMoved(0, 0, 155, 75);
    EXPECT_FALSE(outline.visible);
    f.selectEraser();
    f.canvasMoved(0, 0, 55, 75);
    EXPECT_TRUE(outline.visible);
    EXPECT_EQ(outline.cell, QPoint(5, 7));
}

TEST_F(BrushOptions, TheGroupSpeaksTheChosenLanguage)
{
    ui::MainWindow& f = start();
    EXPECT_EQ(f.widgets().brushOptions->title(), QString("Brush"));
    f.widgets().languageList->setCurrentIndex(f.widgets().languageList->findText("Deutsch"));
    f.languageChosen();
    EXPECT_EQ(f.widgets().brushOptions->title(), QString("Pinsel"));
    EXPECT_EQ(f.widgets().brushOptions->replace->text(), QString("Ersetzen"));
    EXPECT_EQ(f.widgets().brushOptions->form->itemText(1), QString("Rund"));
}

// View > Mirror Left and Right by its shortcut: a drag on the left half draws on the right
// half too, in one step; the choice is there at the next start.
TEST_F(BrushOptions, MirroredStrokesByTheirShortcutDrawOnBothHalves)
{
    {
        ui::MainWindow& f = start();
        f.activateWindow();
        // Shortcuts reach only the active window, so the key clicks have to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(f.state().tools.mirrorLeftRight);
        EXPECT_TRUE(f.action("mnuMirrorLeftRight")->isChecked());
        QTest::keyClick(&f, Qt::Key_P);
        ui::CanvasWidget* canvas = f.widgets().canvas;
        const auto cell = [&](int x, int y) {
            const auto [ax, ay] = canvas->layouts();
            return canvas->canvasRect().topLeft() +
                   QPoint(ax.cellStart(x) + ax.cellPx / 2, ay.cellStart(y) + ay.cellPx / 2);
        };
        const std::size_t steps = f.state().history.undoStack.size();
        QTest::mousePress(canvas, Qt::LeftButton, {}, cell(2, 5));
        // One move jumps from column 2 to column 6; the stroke itself has to fill the cells
        // between.
        QTest::mouseMove(canvas, cell(6, 5));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, cell(6, 5));
        const core::Surface& image = f.state().document.image;
        // Column x mirrors to right - x: in an image 32 wide, 2 goes to 29 and 6 to 25.
        const int right = image.width() - 1;
        for (int x = 2; x <= 6; ++x) {
            EXPECT_EQ(image.pixel(x, 5), kRed) << x;
            EXPECT_EQ(image.pixel(right - x, 5), kRed) << x;
        }
        // Five cells drawn and five mirrored, with nothing painted elsewhere.
        EXPECT_EQ(countColour(image, kRed), 10);
        EXPECT_EQ(f.state().history.undoStack.size(), steps + 1);
        form.reset();
    }
    ui::MainWindow& again = start();
    EXPECT_TRUE(again.state().tools.mirrorLeftRight);
    EXPECT_FALSE(again.state().tools.mirrorTopBottom);
    EXPECT_TRUE(again.action("mnuMirrorLeftRight")->isChecked());
}
