/*
 * Selections are dragged out with the region tool here, and then copied, cut, deleted or filtered,
 * with the pixels compared one by one. A drag arrives in canvas units and has to become whole
 * pixels, both ends included, whatever its direction. The clipboard belongs to the whole
 * application, so a test that depends on its contents sets or clears it first.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QToolButton>

#include "support/form_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::FormFixture;

namespace {
// Cut and Delete leave this colour in the cleared pixels. The test picture has blue fixed at 100,
// so none of its own pixels can be mistaken for a cleared one.
constexpr core::Colour kT = RGB(197, 197, 197);

class Selecting : public FormFixture {
protected:
    // Paints a picture in which each pixel's colour gives its position: (2, 1) is RGB(16, 8, 100).
    // The snapshot comes after the painting, so that an undo returns to this picture and not to
    // the empty one.
    ui::Form1& startSelecting()
    {
        ui::Form1& f = start();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                f.doc.picReal.PSet(x, y, RGB(x * 8, y * 8, 100));
        f.AddSnapshot();
        f.cmdRegion_Click();
        return f;
    }
    void drag(ui::Form1& f, double x0, double y0, double x1, double y1)
    {
        f.picContainer_MouseDown(1, 0, x0, y0);
        f.picContainer_MouseMove(1, 0, x1, y1);
        f.picContainer_MouseUp(1, 0, x1, y1);
    }
    QToolButton* skinButton(ui::Form1& f, const char* name)
    {
        return f.findChild<QToolButton*>(QString("skin_") + name);
    }
};
} // namespace

TEST_F(Selecting, CopyPutsTheSelectedPixelsOnTheClipboard)
{
    ui::Form1& f = startSelecting();
    // At 10 units per pixel, x from 23 to 61 covers columns 2 to 6 and y from 47 up to 12 covers
    // rows 4 to 1: 5 by 4 pixels. The drag runs upwards, so the corners have to be put in order.
    drag(f, 23, 47, 61, 12);
    EXPECT_TRUE(f.selection.outlineVisible());
    EXPECT_TRUE(skinButton(f, "Copy")->isEnabled());
    f.MnuEdit_Click();
    EXPECT_TRUE(f.editItem(4)->isEnabled());
    const core::Surface before = f.doc.picReal;
    const size_t entries = f.history.UndoStack.size();
    f.runCommand("Copy");
    const QImage clip = QApplication::clipboard()->image();
    ASSERT_EQ(clip.size(), QSize(5, 4));
    EXPECT_EQ(core::fromQRgb(clip.pixel(0, 0)), RGB(16, 8, 100));
    EXPECT_EQ(f.doc.picReal, before);
    EXPECT_FALSE(f.selection.outlineVisible()); // the selection goes
    // Copy adds a history entry although the picture is unchanged.
    EXPECT_EQ(f.history.UndoStack.size(), entries + 1);
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
    EXPECT_FALSE(skinButton(f, "Copy")->isEnabled());
}

TEST_F(Selecting, CutAndDeleteClearExactlyTheSelection)
{
    ui::Form1& f = startSelecting();
    drag(f, 23, 47, 61, 12);
    f.runCommand("Delete");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(f.doc.picReal.Point(x, y) == kT, x >= 2 && x <= 6 && y >= 1 && y <= 4) << x << "," << y;
    EXPECT_TRUE(f.doc.ImageChanged);
    // Emptied so that the image found later can only come from Cut.
    QApplication::clipboard()->clear();
    f.DoUndo();
    drag(f, 0, 0, 1000, 1000); // clamped to the canvas, the last column and row included
    f.runCommand("Cut");
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(32, 32));
    EXPECT_EQ(f.doc.picReal.Point(31, 31), kT);
}

TEST_F(Selecting, SmallSelectionsOverlayClicksAndCancel)
{
    ui::Form1& f = startSelecting();
    // Press and release at one point make a selection too small to use. It is answered with a
    // message and leaves nothing selected.
    f.picContainer_MouseDown(1, 0, 55, 55);
    f.picContainer_MouseUp(1, 0, 55, 55);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, f.message(23));
    EXPECT_FALSE(skinButton(f, "Cut")->isEnabled());
    EXPECT_FALSE(f.selection.outlineVisible());

    f.mnuSelectAll_Click();
    EXPECT_EQ(f.selection.clip(), QRect(0, 0, 32, 32));
    f.picMove_MouseDown(1, QPoint());
    EXPECT_EQ(prompts.asked.back().text, f.message(26));
    f.HotKeys(27, 0); // Esc: Cancel Select keeps the tool and the buttons
    EXPECT_FALSE(f.selection.outlineVisible());
    EXPECT_TRUE(f.tools.selRegion);
    EXPECT_TRUE(skinButton(f, "Cut")->isEnabled());
    // Opening the Edit menu refreshes its items from the current selection, so Cut is off there
    // although its button is still on.
    f.MnuEdit_Click();
    EXPECT_FALSE(f.editItem(3)->isEnabled());
    const core::Surface before = f.doc.picReal;
    f.runCommand("Delete"); // no selection shown: nothing
    EXPECT_EQ(f.doc.picReal, before);
}

TEST_F(Selecting, FiltersWorkInsideTheSelection)
{
    ui::Form1& f = startSelecting();
    f.doc.setSize(16, 16);
    f.doc.picReal = core::Surface(16, 16, RGB(10, 20, 31));
    f.cmdRegion_Click();
    drag(f, 41, 41, 119, 119); // pixels 2..5
    // Gray turns RGB(10, 20, 31) into the plain average: 61 / 3 = 20.33, cut to 20. At 16 pixels a
    // cell is 20 units wide, so 41 falls in pixel 2 and 119 in pixel 5.
    f.HotKeys('Y', 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(f.doc.picReal.Point(x, y) == RGB(20, 20, 20), x >= 2 && x <= 5 && y >= 2 && y <= 5)
                << x << "," << y;
}
