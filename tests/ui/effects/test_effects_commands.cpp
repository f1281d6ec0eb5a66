/*
 * Runs the picture effects on small documents whose pixels are known and compares the result pixel
 * by pixel, along with the modified flag and the length of the undo stack. The helpers put a
 * picture straight into the document and then call addSnapshot(), so that undo() has this picture
 * to come back to. Effects are started by command name, by key or by menu item. Those that open a
 * dialog take their answer from a queue in prompts, which must be filled before the menu item is
 * triggered.
 */
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>

#include "support/main_window_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {
constexpr core::Colour kRed = RGB(255, 0, 0);
constexpr core::Colour kWhite = RGB(255, 255, 255);

class EffectCommands : public MainWindowFixture {
protected:
    // A 16 x 16 white document with one red pixel at (0, 0).
    ui::MainWindow& startWithRedCorner()
    {
        ui::MainWindow& f = start();
        // The document's size and its image are set separately and have to agree. The snapshot
        // comes last, since one taken before the red pixel was set would make undo() bring back a
        // picture without it.
        f.state().document.setSize(16, 16);
        f.state().document.image = core::Surface(16, 16, kWhite);
        f.state().document.image.setPixel(0, 0, kRed);
        f.repaintCanvas();
        f.addSnapshot();
        return f;
    }
    // Scans row by row and returns the first exact match, or (-1, -1) when no red is left, so a
    // lost pixel fails the comparison instead of passing unnoticed.
    std::pair<int, int> redAt() const
    {
        for (int y = 0; y < form->state().document.image.height(); ++y)
            for (int x = 0; x < form->state().document.image.width(); ++x)
                if (form->state().document.image.pixel(x, y) == kRed)
                    return {x, y};
        return {-1, -1};
    }
};
} // namespace

TEST_F(EffectCommands, EachCommandMovesTheRedPixelAndIsOneUndoStep)
{
    // Shifts wrap around: MoveL takes x from 0 to 15. RotatePlus90 turns counter-clockwise, so the
    // top left corner goes to the bottom left, (0, 15).
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"MoveL", {15, 0}},
        {"MoveU", {0, 15}},
        {"MoveR", {1, 0}},
        {"MoveD", {0, 1}},
        {"FlipHorizontally", {15, 0}},
        {"FlipVertically", {0, 15}},
        {"RotatePlus90", {0, 15}},
        {"RotateMinus90", {15, 0}},
    };
    for (auto [command, where] : cases) {
        ui::MainWindow& f = startWithRedCorner();
        const size_t entries = f.state().history.undoStack.size();
        // Cleared after the set-up, so only the command itself can set it again.
        f.state().document.modified = false;
        f.runCommand(command);
        EXPECT_EQ(redAt(), where) << command;
        EXPECT_TRUE(f.state().document.modified) << command;
        EXPECT_EQ(f.state().history.undoStack.size(), entries + 1) << command;
        f.undo();
        EXPECT_EQ(redAt(), std::make_pair(0, 0)) << command;
        // Closes this window so the next case starts with a fresh history; f must not be used
        // after this.
        form.reset();
    }
}

TEST_F(EffectCommands, ShiftsHideTheBrushWidthAndTwoShiftsUndoOneByOne)
{
    ui::MainWindow& f = startWithRedCorner();
    f.widgets().brushWidthFrame->show();
    f.runCommand("FlipVertically");
    EXPECT_TRUE(f.widgets().brushWidthFrame->isVisibleTo(&f));
    // The flip left the frame shown, so it is this shift that hides it. The pixel goes (0, 15),
    // (1, 15), (2, 15), and each undo takes back one shift, although both are the same command.
    f.runCommand("MoveR");
    EXPECT_FALSE(f.widgets().brushWidthFrame->isVisibleTo(&f));
    f.runCommand("MoveR");
    EXPECT_EQ(redAt(), std::make_pair(2, 15));
    f.undo();
    EXPECT_EQ(redAt(), std::make_pair(1, 15));
    f.undo();
    EXPECT_EQ(redAt(), std::make_pair(0, 15));
}

TEST_F(EffectCommands, ANonSquareDocumentTurnsForReal)
{
    ui::MainWindow& f = start();
    f.state().document.setSize(32, 16);
    f.state().document.image = core::Surface(32, 16, kWhite);
    f.state().document.image.setPixel(31, 0, kRed);
    f.addSnapshot();
    f.runCommand("RotatePlus90"); // counter-clockwise: the top right corner goes to the top left
    EXPECT_EQ(f.state().document.imageWidth, 16);
    EXPECT_EQ(f.state().document.imageHeight, 32);
    // The zoom changes with the shape: 16 * 20 and 32 * 10 both give 320, so the two sides appear
    // equally long.
    EXPECT_EQ(f.state().document.zoomX, 20);
    EXPECT_EQ(f.state().document.zoomY, 10);
    EXPECT_EQ(f.state().document.image.pixel(0, 0), kRed);
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Width =16 ; Height = 32"));
    f.undo();
    EXPECT_EQ(f.state().document.imageWidth, 32);
    EXPECT_EQ(f.state().document.image.pixel(31, 0), kRed);
}

TEST_F(EffectCommands, FiltersFromTheirKeysAndButtons)
{
    ui::MainWindow& f = start();
    f.state().document.image.setPixel(0, 0, RGB(58, 58, 58));
    f.state().document.image.setPixel(1, 0, RGB(10, 20, 31));
    f.widgets().brushWidthFrame->show();
    f.handleKey('S', 0); // Inverse: 58 becomes the transparent 197
    EXPECT_EQ(f.state().document.image.pixel(0, 0), RGB(197, 197, 197));
    EXPECT_FALSE(f.widgets().brushWidthFrame->isVisibleTo(&f));
    f.handleKey('S', 0);
    f.handleKey('Y', 0); // Gray Level: (10 + 20 + 31) div 3 = 20, after a double inverse
    EXPECT_EQ(f.state().document.image.pixel(1, 0), RGB(20, 20, 20));
    f.widgets().brushWidthFrame->show();
    f.handleKey('H', 0); // Sharp keeps the brush width shown
    EXPECT_TRUE(f.widgets().brushWidthFrame->isVisibleTo(&f));
    // One entry from the start of the window plus one for each of the four keys S, S, Y and H. The
    // undo below therefore takes back only Sharp and leaves the grey 20.
    EXPECT_EQ(f.state().history.undoStack.size(), 5u);
    f.undo();
    EXPECT_EQ(f.state().document.image.pixel(1, 0), RGB(20, 20, 20));
}

namespace {
constexpr core::Colour kKey = core::kStartTransparent;

// A 16 x 16 document carrying alpha: clear, with opaque blue squares at (3..4, 3..4) and
// (10..11, 10..11).
ui::MainWindow& withTwoSquares(ui::MainWindow& f)
{
    f.state().document.setSize(16, 16);
    core::Surface s(16, 16, kKey);
    s.carryAlpha(kKey);
    for (int y : {3, 4, 10, 11})
        for (int x : {3, 4, 10, 11})
            if ((x < 8) == (y < 8))
                s.setPixel(x, y, RGB(0, 0, 255), 255);
    f.state().document.image = s;
    f.repaintCanvas();
    f.addSnapshot();
    return f;
}

// Runs the first action with this object name. trigger() returns only after the handler has
// finished, so results can be checked at once; an unknown name fails the test without ending it.
void triggerMenuItem(ui::MainWindow& f, const char* name)
{
    for (QAction* a : f.findChildren<QAction*>())
        if (a->objectName() == QLatin1String(name)) {
            a->trigger();
            return;
        }
    ADD_FAILURE() << "no menu item " << name;
}
} // namespace

TEST_F(EffectCommands, DropShadowFromTheMenuIsOneUndoStepAndRemembersItsValues)
{
    ui::MainWindow& f = withTwoSquares(start());
    const core::Surface before = f.state().document.image;
    const size_t entries = f.state().history.undoStack.size();
    // Cancelling changes nothing.
    prompts.shadowAnswers.push_back(std::nullopt);
    triggerMenuItem(f, "mnuDropShadow");
    EXPECT_EQ(f.state().document.image, before);
    EXPECT_EQ(f.state().history.undoStack.size(), entries);

    const core::DropShadowSettings chosen{.offsetX = 1, .offsetY = 2, .blur = 1, .colour = RGB(40, 0, 0), .opacity = 180};
    prompts.shadowAnswers.push_back(chosen);
    triggerMenuItem(f, "mnuDropShadow");
    // Moved by (1, 2), the square at 3..4 casts its shadow on x 4..5 and y 5..6, which includes
    // (4, 6).
    EXPECT_GT(f.state().document.image.alpha(4, 6), 0);   // below the first square
    EXPECT_EQ(f.state().document.image.alpha(2, 2), 0);   // above and left of it
    EXPECT_EQ(f.state().document.image.pixel(3, 3), RGB(0, 0, 255));
    EXPECT_TRUE(f.state().document.modified);
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
    f.undo();
    EXPECT_EQ(f.state().document.image, before);

    // The next time the dialog opens on the values chosen last.
    prompts.shadowAnswers.push_back(std::nullopt);
    triggerMenuItem(f, "mnuDropShadow");
    // One entry for each time the dialog opened, the cancelled ones included; the last holds the
    // values it opened with this time.
    ASSERT_EQ(prompts.shadowsShown.size(), 3u);
    const core::DropShadowSettings& shown = prompts.shadowsShown.back();
    EXPECT_EQ(std::tuple(shown.offsetX, shown.offsetY, shown.blur, shown.colour, shown.opacity),
              std::tuple(1, 2, 1, RGB(40, 0, 0), 180));
}

TEST_F(EffectCommands, OutlineWorksInsideTheSelectionAsOneUndoStep)
{
    ui::MainWindow& f = withTwoSquares(start());
    const core::Surface before = f.state().document.image;
    const size_t entries = f.state().history.undoStack.size();
    f.selectRegion();
    // At 20 canvas units a pixel, 21 falls in pixel 1 and 21 + 120 - 2 = 139 in pixel 6. That
    // holds the first square and its ring, but not the square at 10..11.
    f.canvasPressed(1, 0, 21, 21);
    f.canvasMoved(1, 0, 21 + 6 * 20 - 2, 21 + 6 * 20 - 2);
    f.canvasReleased(1, 0, 21 + 6 * 20 - 2, 21 + 6 * 20 - 2); // pixels 1..6
    prompts.glowAnswers.push_back(core::GlowSettings{.width = 1, .colour = RGB(255, 255, 0), .opacity = 255, .softness = 0});
    triggerMenuItem(f, "mnuOutlineGlow");
    const core::Surface& image = f.state().document.image;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The block 2..5 without the square 3..4 inside it: 16 - 4 = 12 pixels, corners
            // included.
            const bool ring = x >= 2 && x <= 5 && y >= 2 && y <= 5 && !(x >= 3 && x <= 4 && y >= 3 && y <= 4);
            // The other square, outside the selection, gets no ring.
            ASSERT_EQ(image.pixel(x, y), ring ? RGB(255, 255, 0) : before.pixel(x, y)) << x << "," << y;
        }
    // The count was taken before the selection was drawn, so selecting must add no undo step of
    // its own.
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
    f.undo();
    EXPECT_EQ(f.state().document.image, before);
}
