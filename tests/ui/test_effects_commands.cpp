/*
 * Runs the shift, flip, rotate and filter commands on small documents and checks where a marked
 * pixel lands, what is recorded and whether the brush width frame stays shown. Commands go in by
 * name through runCommand or by key through HotKeys, and both act on the current document. The
 * fixture class prepares a white image with one red corner, whose position tells the moves apart.
 */
#include <QGroupBox>
#include <QLineEdit>

#include "support/form_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::FormFixture;

namespace {
constexpr core::Colour kRed = RGB(255, 0, 0);
constexpr core::Colour kWhite = RGB(255, 255, 255);

class EffectCommands : public FormFixture {
protected:
    // A 16 x 16 white document with one red pixel at (0, 0).
    ui::Form1& startWithRedCorner()
    {
        // The snapshot comes last, after the image is in place, so that undoing the first command
        // returns to the red corner and not to the blank start-up document.
        ui::Form1& f = start();
        f.doc.setSize(16, 16);
        f.doc.picReal = core::Surface(16, 16, kWhite);
        f.doc.picReal.PSet(0, 0, kRed);
        f.MyPaint();
        f.AddSnapshot();
        return f;
    }
    // Scans row by row and returns the first red pixel, or (-1, -1) when there is none, which
    // matches no expected place.
    std::pair<int, int> redAt() const
    {
        for (int y = 0; y < form->doc.picReal.height(); ++y)
            for (int x = 0; x < form->doc.picReal.width(); ++x)
                if (form->doc.picReal.Point(x, y) == kRed)
                    return {x, y};
        return {-1, -1};
    }
};
} // namespace

TEST_F(EffectCommands, EachCommandMovesTheRedPixelAndIsOneUndoStep)
{
    // Shifts wrap around, so column 0 moved left comes out at 15. RotatePlus90 turns
    // counter-clockwise and takes the top left corner to the bottom left.
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"MoveL", {15, 0}},          {"MoveU", {0, 15}},        {"MoveR", {1, 0}},      {"MoveD", {0, 1}},
        {"FlipHorizontally", {15, 0}}, {"FlipVertically", {0, 15}}, {"RotatePlus90", {0, 15}}, {"RotateMinus90", {15, 0}},
    };
    for (auto [command, where] : cases) {
        ui::Form1& f = startWithRedCorner();
        const size_t entries = f.history.UndoStack.size();
        f.doc.ImageChanged = false;
        f.runCommand(command);
        EXPECT_EQ(redAt(), where) << command;
        EXPECT_TRUE(f.doc.ImageChanged) << command;
        EXPECT_EQ(f.history.UndoStack.size(), entries + 1) << command;
        f.DoUndo();
        EXPECT_EQ(redAt(), std::make_pair(0, 0)) << command;
        // Destroys the window so that the next case starts with a new one; f must not be used
        // after this.
        form.reset();
    }
}

TEST_F(EffectCommands, ShiftsHideTheBrushWidthAndTwoShiftsUndoOneByOne)
{
    ui::Form1& f = startWithRedCorner();
    f.frameBW->show();
    f.runCommand("FlipVertically");
    // The flip leaves the frame shown and the first shift hides it. Visibility is asked relative
    // to the form, so it does not depend on the form being on screen.
    EXPECT_TRUE(f.frameBW->isVisibleTo(&f));
    f.runCommand("MoveR");
    EXPECT_FALSE(f.frameBW->isVisibleTo(&f));
    f.runCommand("MoveR");
    EXPECT_EQ(redAt(), std::make_pair(2, 15));
    f.DoUndo();
    EXPECT_EQ(redAt(), std::make_pair(1, 15));
    f.DoUndo();
    EXPECT_EQ(redAt(), std::make_pair(0, 15));
}

TEST_F(EffectCommands, ANonSquareDocumentTurnsForReal)
{
    ui::Form1& f = start();
    f.doc.setSize(32, 16);
    f.doc.picReal = core::Surface(32, 16, kWhite);
    f.doc.picReal.PSet(31, 0, kRed);
    f.AddSnapshot();
    f.runCommand("RotatePlus90"); // counter-clockwise: the top right corner goes to the top left
    // Width and height swap with the turn, and the cell sizes become 20 and 10 units. The red
    // pixel's old column 31 becomes row 31 - 31 = 0.
    EXPECT_EQ(f.doc.ImageWidth, 16);
    EXPECT_EQ(f.doc.ImageHeight, 32);
    EXPECT_EQ(f.doc.PixelSizeX, 20);
    EXPECT_EQ(f.doc.PixelSizeY, 10);
    EXPECT_EQ(f.doc.picReal.Point(0, 0), kRed);
    EXPECT_EQ(f.lblD->text(), QString(" Width =16 ; Height = 32"));
    f.DoUndo();
    EXPECT_EQ(f.doc.ImageWidth, 32);
    EXPECT_EQ(f.doc.picReal.Point(31, 0), kRed);
}

TEST_F(EffectCommands, FiltersFromTheirKeysAndButtons)
{
    ui::Form1& f = start();
    f.doc.picReal.PSet(0, 0, RGB(58, 58, 58));
    f.doc.picReal.PSet(1, 0, RGB(10, 20, 31));
    f.frameBW->show();
    // 255 - 58 = 197 in each channel.
    f.HotKeys('S', 0); // Inverse: 58 becomes the transparent 197
    EXPECT_EQ(f.doc.picReal.Point(0, 0), RGB(197, 197, 197));
    EXPECT_FALSE(f.frameBW->isVisibleTo(&f));
    f.HotKeys('S', 0);
    f.HotKeys('Y', 0); // Gray Level: (10 + 20 + 31) div 3 = 20, after a double inverse
    EXPECT_EQ(f.doc.picReal.Point(1, 0), RGB(20, 20, 20));
    f.frameBW->show();
    f.HotKeys('H', 0); // Sharp keeps the brush width shown
    EXPECT_TRUE(f.frameBW->isVisibleTo(&f));
    // The start-up entry plus four filters; the two PSet calls recorded nothing.
    EXPECT_EQ(f.history.UndoStack.size(), 5u);
    f.DoUndo();
    EXPECT_EQ(f.doc.picReal.Point(1, 0), RGB(20, 20, 20));
}
