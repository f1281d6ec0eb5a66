/*
 * Tests snapshot undo and redo, the pixel tools and the palette's colour rules on small in-memory
 * pictures. In the history tests an edit is drawn into the document first and then stored with
 * addSnapshot, so the back of the undo stack is the current state. undo and redo move between the
 * two stacks and hand back a snapshot, but the document changes only when that is passed to
 * restoreSnapshot. The drawing tools work on a bare surface whose whole content is then checked.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "history/history.h"
#include "tools/palette.h"
#include "tools/pixel_tools.h"

using namespace vrem;
using core::RGB;

namespace {

constexpr core::Colour kRed = RGB(255, 0, 0);

// One letter per pixel: '.' background, '#' black, 'r' red, 'w' white.
core::Surface fromArt(std::initializer_list<const char*> rows)
{
    // The first row sets the width of the whole picture, so the list needs at least one row, and
    // later rows at least as many letters as the first.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(std::strlen(*rows.begin()));
    core::Surface s(w, h, RGB(197, 197, 197));
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x) {
            switch (row[x]) {
            case '#': s.setPixel(x, y, RGB(0, 0, 0)); break;
            case 'r': s.setPixel(x, y, kRed); break;
            case 'w': s.setPixel(x, y, RGB(255, 255, 255)); break;
            default: break;
            }
        }
        ++y;
    }
    return s;
}

} // namespace

TEST(History, StrokeUndoRedo)
{
    core::Document doc;
    history::History h;
    h.addSnapshot(doc); // start-up
    // A single snapshot is the current state itself, with nothing older beneath it to go back to.
    EXPECT_FALSE(h.undoAvailable());
    EXPECT_FALSE(h.redoAvailable());
    const core::Surface blank = doc.image;

    doc.image.setPixel(3, 3, kRed);
    h.addSnapshot(doc);
    EXPECT_TRUE(h.undoAvailable());
    doc.image.setPixel(4, 4, kRed); // later drawing never reaches a stored picture
    EXPECT_EQ(h.undoStack.back().picture.pixel(4, 4), RGB(197, 197, 197));

    // undo moves the newest snapshot to the redo side and returns the one now on top, here the
    // start-up picture. With nothing older left it returns null, so the pointer is tested before
    // use.
    const history::Snapshot* shown = h.undo();
    ASSERT_TRUE(shown);
    history::restoreSnapshot(doc, *shown);
    EXPECT_EQ(doc.image, blank);
    EXPECT_FALSE(h.undoAvailable());
    EXPECT_TRUE(h.redoAvailable());
    EXPECT_FALSE(h.undo());

    history::restoreSnapshot(doc, *h.redo());
    EXPECT_EQ(doc.image.pixel(3, 3), kRed);
    EXPECT_FALSE(h.redoAvailable());
    EXPECT_FALSE(h.redo());
}

TEST(History, ANewEditKeepsTheRedoStack)
{
    core::Document doc;
    history::History h;
    h.addSnapshot(doc);
    auto edit = [&](int x) {
        doc.image.setPixel(x, 0, kRed);
        h.addSnapshot(doc);
        return doc.image;
    };
    edit(1);
    const core::Surface second = edit(2);
    // With the start-up picture as 0, the stacks go from undo 0 1 2 to undo 0 1, redo 2. The third
    // edit makes that 0 1 3 with redo 2 kept, redo then gives 0 1 3 2, and the last undo uncovers
    // 3.
    history::restoreSnapshot(doc, *h.undo());
    const core::Surface third = edit(3);
    EXPECT_TRUE(h.redoAvailable());
    history::restoreSnapshot(doc, *h.redo());
    EXPECT_EQ(doc.image, second); // the undone second edit comes back on top of the third
    history::restoreSnapshot(doc, *h.undo());
    EXPECT_EQ(doc.image, third);
}

TEST(History, RestoringASnapshotOfAnotherSizeRestoresSizeAndZoom)
{
    core::Document doc;
    history::History h;
    h.addSnapshot(doc);
    doc.setSize(48, 48);
    doc.applyPendingSize();
    doc.image.setPixel(47, 47, kRed);
    h.addSnapshot(doc);
    doc.setSize(32, 16);
    doc.applyPendingSize();
    h.addSnapshot(doc);

    EXPECT_TRUE(history::restoreSnapshot(doc, *h.undo()));
    EXPECT_EQ(doc.imageWidth, 48);
    EXPECT_EQ(doc.zoomX, 7);
    EXPECT_EQ(doc.image.pixel(47, 47), kRed);
    EXPECT_TRUE(history::restoreSnapshot(doc, *h.undo()));
    EXPECT_EQ(doc.imageHeight, 32);
    EXPECT_EQ(doc.zoomY, 10);
    EXPECT_EQ(doc.image.width(), 32);
    EXPECT_TRUE(history::restoreSnapshot(doc, *h.redo()));
    EXPECT_EQ(doc.zoomX, 7);
    doc.modified = true;
    // The document already has this snapshot's 48 x 48 size, so the result is false; the true
    // results above each came with a change of size.
    EXPECT_FALSE(history::restoreSnapshot(doc, h.undoStack.back()));
    EXPECT_TRUE(doc.modified); // the history never touches it
}

TEST(PixelTools, ColourByButton)
{
    const core::Colour l = 1, r = 2;
    EXPECT_EQ(tools::colourByButton(1, l, r), l);
    EXPECT_EQ(tools::colourByButton(2, l, r), r);
    EXPECT_EQ(tools::colourByButton(4, l, r), r);
    // This variant takes a mask of held buttons, 1 for left and 2 for right; an empty mask also
    // gives the right colour.
    EXPECT_EQ(tools::colourByHeldButtons(1, l, r), l);
    EXPECT_EQ(tools::colourByHeldButtons(3, l, r), r); // both held: the right colour
    EXPECT_EQ(tools::colourByHeldButtons(0, l, r), r);
}

TEST(PixelTools, StampIsASquareClippedAtTheEdges)
{
    struct Case {
        core::CellRef cell;
        int width;
        QRect covered;
    };
    // The square reaches width cells out from its centre, a side of 2 * width + 1 before clipping.
    // Around (0, 7) with width 2 it spans x -2 to 2 and y 5 to 9, which the 8 x 8 surface cuts to
    // 3 x 3 at (0, 5). The cell (8, 8) is itself off the surface, yet its stamp still covers 4 to
    // 7 both ways.
    for (Case c : {Case{{3, 3}, 0, QRect(3, 3, 1, 1)}, Case{{3, 3}, 2, QRect(1, 1, 5, 5)},
                   Case{{0, 7}, 2, QRect(0, 5, 3, 3)}, Case{{8, 8}, 4, QRect(4, 4, 4, 4)}}) {
        core::Surface s(8, 8, 0);
        const QRect got = tools::stamp(s, c.cell, c.width, kRed);
        EXPECT_EQ(got, c.covered);
        int red = 0;
        for (core::Colour p : s.pixels())
            red += p == kRed;
        EXPECT_EQ(red, c.covered.width() * c.covered.height());
    }
}

TEST(PixelTools, FloodFillsOneFourConnectedRegion)
{
    core::Surface s = fromArt({
        "..#...",
        "..#.#.",
        "###.#.",
        "...#..",
        "......",
    });
    tools::floodFill(s, 0, 0, kRed);
    EXPECT_EQ(s, fromArt({
                     "rr#...",
                     "rr#.#.",
                     "###.#.",
                     "...#..",
                     "......",
                 }));
    // Diagonal neighbours are not connected.
    core::Surface corner = fromArt({".#..", "#...", "...."});
    tools::floodFill(corner, 0, 0, kRed);
    EXPECT_EQ(corner, fromArt({"r#..", "#...", "...."}));
    const core::Surface before = s;
    tools::floodFill(s, 0, 0, kRed); // same colour: nothing changes
    tools::floodFill(s, -1, 0, kRed);
    EXPECT_EQ(s, before);
}

TEST(PixelTools, ChangerReplacesEveryPixelOfTheColour)
{
    core::Surface s = fromArt({"r.r", "...", "r#r"});
    EXPECT_TRUE(tools::changeColour(s, kRed, RGB(255, 255, 255)));
    EXPECT_EQ(s, fromArt({"w.w", "...", "w#w"}));
    // No red is left by now and both colours are the same, so there is nothing to change and the
    // call reports false.
    EXPECT_FALSE(tools::changeColour(s, kRed, kRed));
}

TEST(PixelTools, PickerCorrectsForGridLines)
{
    core::Document doc;
    core::CanvasView view;
    view.choosePaintColours();
    doc.image.setPixel(0, 0, kRed);
    doc.image.setPixel(1, 0, RGB(1, 2, 3));
    // The start-up zoom is 10, so pixel n begins at 10 * n and the 32 pixels end at 320.
    EXPECT_EQ(tools::pickedColour(view, doc, 5, 5), kRed);
    EXPECT_EQ(tools::pickedColour(view, doc, 10.2, 5), RGB(1, 2, 3)); // line at x = 10: one unit right
    EXPECT_EQ(tools::pickedColour(view, doc, 9.5, 5), kRed);           // inside pixel 0, not on the line
    EXPECT_EQ(tools::pickedColour(view, doc, 10.5, 10.5), RGB(197, 197, 197)); // a crossing: pixel (1, 1)
    EXPECT_EQ(tools::pickedColour(view, doc, -3, 5), core::kOutside);
    EXPECT_EQ(tools::pickedColour(view, doc, 320.5, 5), core::kGridColour); // far edge: never -1
}

TEST(Palette, MoreColorsAvoidsTheTransparentColour)
{
    EXPECT_EQ(tools::moreColorsResult(RGB(197, 197, 197), RGB(197, 197, 197)), RGB(196, 196, 196));
    EXPECT_EQ(tools::moreColorsResult(RGB(196, 196, 196), RGB(197, 197, 197)), RGB(196, 196, 196));
    // The substitute is the same grey as in the first case, not a near neighbour of the colour
    // picked.
    EXPECT_EQ(tools::moreColorsResult(RGB(255, 0, 255), RGB(255, 0, 255)), RGB(196, 196, 196));
    EXPECT_EQ(tools::moreColorsResult(RGB(1, 2, 3), RGB(255, 0, 255)), RGB(1, 2, 3));
    EXPECT_EQ(tools::transparentLabelText("Transparent Color", kRed), QString("Transparent Color - RGB (255, 0, 0)"));
}
