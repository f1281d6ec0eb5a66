/*
 * Checks how a mouse drag becomes a region of whole pixels. Points go in as canvas units; the
 * selection gives back the pixel range, its rectangle and the frames to show, and release tells
 * whether the drag counted.
 */
#include <gtest/gtest.h>

#include "tools/region_selection.h"

using namespace vrem;

namespace {
// Release takes no point of its own, so the last move has to reach the end point first.
tools::RegionSelection::Release drag(tools::RegionSelection& s, const core::Document& doc, double x0, double y0,
                                      double x1, double y1)
{
    s.press(doc, x0, y0);
    s.move(doc, (x0 + x1) / 2, (y0 + y1) / 2);
    s.move(doc, x1, y1);
    return s.release(doc);
}
} // namespace

TEST(RegionSelection, DragToTheUpperRight)
{
    core::Document doc;
    tools::RegionSelection s;
    ASSERT_EQ(drag(s, doc, 23, 47, 61, 12), tools::RegionSelection::Release::Finished);
    // Columns 2 to 6 and rows 1 to 4, both ends included. The drag went upwards, so the ends had
    // to be put in order.
    EXPECT_EQ(s.clip(), QRect(2, 1, 5, 4));
    EXPECT_EQ(s.xDelLo(), 2);
    EXPECT_EQ(s.xdelHi(), 6);
    EXPECT_EQ(s.yDelLo(), 1);
    EXPECT_EQ(s.ydelHi(), 4);
    // The overlay covers the 5 x 4 pixels exactly, and the outline lies one unit outside it on
    // each side.
    EXPECT_EQ(s.outline(), QRectF(19, 9, 52, 42));
    EXPECT_EQ(s.overlay(), QRectF(20, 10, 50, 40));
    EXPECT_TRUE(s.outlineVisible() && s.overlayVisible());
}

TEST(RegionSelection, EdgesIncludeTheLastColumnAndRow)
{
    core::Document doc;
    doc.setSize(16, 48); // factors 20 and 7
    doc.image = core::Surface(16, 48, doc.transparentColour);
    tools::RegionSelection s;
    drag(s, doc, 5, 3, 45, 44 * 7 + 3); // down to row 44
    // 44 * 7 + 3 = 311, and 311 / 7 falls in row 44; rows 0 to 44 make 45.
    EXPECT_EQ(s.yDelLo(), 0);
    EXPECT_EQ(s.ydelHi(), 44);
    EXPECT_EQ(s.clip().height(), 45);
    drag(s, doc, 5, 3, 45, 1000); // beyond the bottom edge
    EXPECT_EQ(s.ydelHi(), 47);
    EXPECT_EQ(s.clip().height(), 48);

    core::Document square;
    tools::RegionSelection all;
    // 331 lies past the canvas, which ends at 32 * 10 = 320, and is held to pixel 31.
    drag(all, square, 1, 1, 331, 331); // what Select All plays
    EXPECT_EQ(all.clip(), QRect(0, 0, 32, 32));
    EXPECT_EQ(all.xdelHi(), 31);
    EXPECT_EQ(all.ydelHi(), 31);
}

TEST(RegionSelection, AClickIsTooSmallAndMovesWithoutAPressShowNothing)
{
    core::Document doc;
    tools::RegionSelection s;
    s.move(doc, 50, 50);
    EXPECT_FALSE(s.outlineVisible());
    s.press(doc, 55, 55);
    EXPECT_EQ(s.release(doc), tools::RegionSelection::Release::TooSmall);
    // The release that was too small has still ended the selection.
    EXPECT_EQ(s.release(doc), tools::RegionSelection::Release::NotSelecting);
}
