/*
 * Follows a shape from press to release and checks both its preview and its pixels. The press arms
 * a shape family and stores the start point, moves update an overlay in the view, and the release
 * draws into the document and reports whether to record a step and to repaint. Previews and final
 * drawing use different colours, so a test can prove that a preview never reached the picture. The
 * later tests cover a missing press, an ellipse without width and a change of tool during a drag.
 */
#include <gtest/gtest.h>

#include "tools/shape_drag.h"

using namespace vrem;
using core::RGB;
using tools::ShapeFamily;

namespace {

constexpr core::Colour kBg = RGB(197, 197, 197);
constexpr core::Colour kHeld = RGB(0, 0, 255);
constexpr core::Colour kReleased = RGB(255, 0, 0);

struct Drawn {
    int count = 0;
    QRect box; // bounding box in image pixels
};

// Finds one exact colour. Uniting a null QRect with a cell gives that cell, so the first hit
// starts the box; with no hit the box stays null and the count 0.
Drawn drawnIn(const core::Surface& s, core::Colour c)
{
    Drawn d;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == c) {
                ++d.count;
                d.box |= QRect(x, y, 1, 1);
            }
    return d;
}

// A 32 x 32 document at 10 canvas units a pixel, brush 0.
struct Canvas {
    core::Document doc;
    core::CanvasView view;
    tools::ShapeDrag drag;
    Canvas() { doc.image = core::Surface(doc.imageWidth, doc.imageHeight, kBg); }

    // Dereferences the result unchecked, so t must be one of the five shape tools.
    tools::ShapeTool tool(core::Tool t) { return *tools::shapeTool(t); }
    // Lines have an overlay of their own, while boxes and ellipses share the other one.
    const core::CanvasOverlay& overlay(ShapeFamily f) const
    {
        return f == ShapeFamily::Line ? view.lineOverlay : view.shapeOverlay;
    }
};

} // namespace

TEST(ShapeDrag, OnlyTheFiveShapeToolsHaveOne)
{
    for (core::Tool t : {core::Tool::Pencil, core::Tool::Eraser, core::Tool::Flood, core::Tool::Text,
                         core::Tool::Region, core::Tool::Changer, core::Tool::Picker})
        EXPECT_FALSE(tools::shapeTool(t)) << static_cast<int>(t);
}

TEST(ShapeDrag, PressMoveReleasePerTool)
{
    struct Case {
        core::Tool tool;
        double x0, y0, x1, y1;
        ShapeFamily family;
        QRectF previewRect; // shapeOverlay's; lineOverlay runs from the press to the pointer
        bool oval, solid;
        // The box from (2, 2) to (8, 6) is 7 x 5 pixels: the line sets one pixel per column, 7;
        // the outline 2 * 7 + 2 * 3 = 20; the filled box 35. A count of -1 is not checked.
        int count;
        QRect box;
    };
    // Pixel (2, 2) to (8, 6) for the line and boxes; the ellipses 5 x 3 pixels around (15, 15).
    const Case cases[] = {
        {core::Tool::Line, 25, 25, 85, 65, ShapeFamily::Line, {}, false, false, 7, QRect(QPoint(2, 2), QPoint(8, 6))},
        {core::Tool::Rect, 85, 65, 25, 25, ShapeFamily::Box, QRectF(25, 25, 60, 40), false, false, 20,
         QRect(QPoint(2, 2), QPoint(8, 6))},
        {core::Tool::FilledRect, 25, 25, 85, 65, ShapeFamily::Box, QRectF(25, 25, 60, 40), false, true, 35,
         QRect(QPoint(2, 2), QPoint(8, 6))},
        {core::Tool::FilledEllipse, 155, 155, 205, 185, ShapeFamily::Ellipse, QRectF(130, 140, 50, 30), true, true, -1,
         QRect(QPoint(13, 14), QPoint(17, 16))},
        {core::Tool::Ellipse, 155, 155, 105, 125, ShapeFamily::Ellipse, QRectF(130, 140, 50, 30), true, false, -1,
         QRect(QPoint(13, 14), QPoint(17, 16))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        Canvas k;
        const tools::ShapeTool shape = k.tool(c.tool);
        ASSERT_EQ(shape.family, c.family);
        k.drag.press(shape.family, c.x0, c.y0);
        EXPECT_TRUE(k.drag.armed(c.family));
        EXPECT_FALSE(k.overlay(c.family).visible) << "a press draws nothing";
        EXPECT_EQ(drawnIn(k.doc.image, kReleased).count, 0);

        ASSERT_TRUE(k.drag.move(&shape, c.x1, c.y1, kHeld, k.view));
        // A reference into the view, so the check after the release sees the overlay's new state.
        const core::CanvasOverlay& o = k.overlay(c.family);
        EXPECT_TRUE(o.visible);
        EXPECT_EQ(o.colour, kHeld);
        if (c.family == ShapeFamily::Line) {
            EXPECT_EQ(o.line, QLineF(c.x0, c.y0, c.x1, c.y1));
        } else {
            EXPECT_EQ(o.rect, c.previewRect);
            EXPECT_EQ(o.oval, c.oval);
            EXPECT_EQ(o.solid, c.solid);
        }
        EXPECT_EQ(drawnIn(k.doc.image, kReleased).count, 0) << "the preview is never part of the picture";

        const tools::ShapeRelease r = k.drag.release(shape, k.doc, k.view, c.x1, c.y1, kReleased);
        EXPECT_TRUE(r.historyStep && r.repaint);
        EXPECT_TRUE(k.doc.modified);
        EXPECT_FALSE(o.visible);
        // Without an argument this asks about every family at once.
        EXPECT_FALSE(k.drag.armed());
        const Drawn d = drawnIn(k.doc.image, kReleased);
        if (c.count >= 0)
            EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.box, c.box);
        EXPECT_EQ(drawnIn(k.doc.image, kHeld).count, 0) << "drawn in the released button's colour";
    }
}

// A brush width of 1 adds one pixel on each side, so the outline grows from (2, 2)-(8, 6) to (1,
// 1)-(9, 7). There is no move in between: lines and boxes need only the two end points.
TEST(ShapeDrag, BrushWidthThickensOutlinesButNotFilledShapes)
{
    for (auto [tool, thick] :
         {std::pair{core::Tool::Line, true}, {core::Tool::Rect, true}, {core::Tool::FilledRect, false}}) {
        Canvas k;
        k.doc.brushWidth = 1;
        const tools::ShapeTool shape = k.tool(tool);
        k.drag.press(shape.family, 25, 25);
        k.drag.release(shape, k.doc, k.view, 85, 65, kReleased);
        EXPECT_EQ(drawnIn(k.doc.image, kReleased).box,
                  thick ? QRect(QPoint(1, 1), QPoint(9, 7)) : QRect(QPoint(2, 2), QPoint(8, 6)))
            << static_cast<int>(tool);
    }
}

TEST(ShapeDrag, ReleaseWithoutAPress)
{
    // A line needs its press: nothing is drawn or recorded, but the canvas is repainted.
    {
        Canvas k;
        const tools::ShapeTool line = k.tool(core::Tool::Line);
        const tools::ShapeRelease r = k.drag.release(line, k.doc, k.view, 55, 55, kReleased);
        EXPECT_FALSE(r.historyStep);
        EXPECT_TRUE(r.repaint);
        // The document counts as modified even though no pixel changed.
        EXPECT_TRUE(k.doc.modified);
        EXPECT_EQ(drawnIn(k.doc.image, kReleased).count, 0);
    }
    // A box is drawn from the last press, which is the canvas's corner before any.
    {
        Canvas k;
        const tools::ShapeTool box = k.tool(core::Tool::FilledRect);
        const tools::ShapeRelease r = k.drag.release(box, k.doc, k.view, 25, 15, kReleased);
        EXPECT_TRUE(r.historyStep && r.repaint);
        // From the corner (0, 0) to (25, 15), which lies on pixel (2, 1).
        EXPECT_EQ(drawnIn(k.doc.image, kReleased).box, QRect(QPoint(0, 0), QPoint(2, 1)));
    }
    // An ellipse takes the size of the previous preview, centred on the last press.
    {
        Canvas k;
        const tools::ShapeTool ellipse = k.tool(core::Tool::FilledEllipse);
        k.drag.press(ShapeFamily::Ellipse, 155, 155);
        k.drag.move(&ellipse, 205, 185, kHeld, k.view);
        k.drag.release(ellipse, k.doc, k.view, 205, 185, kReleased);
        const Drawn first = drawnIn(k.doc.image, kReleased);
        // Wipes the first ellipse, so that the next count covers the second alone.
        k.doc.image.clear();
        // The release point (0, 0) plays no part; the size kept from the last move decides, so the
        // count is the same as before.
        const tools::ShapeRelease r = k.drag.release(ellipse, k.doc, k.view, 0, 0, kReleased);
        EXPECT_TRUE(r.historyStep);
        EXPECT_EQ(drawnIn(k.doc.image, kReleased).count, first.count);
    }
}

TEST(ShapeDrag, ZeroWidthEllipseDrawsAndRecordsNothing)
{
    Canvas k;
    const tools::ShapeTool ellipse = k.tool(core::Tool::Ellipse);
    k.drag.press(ShapeFamily::Ellipse, 155, 155);
    // The width is 158 - 155 = 3 units, and a pixel takes 10.
    k.drag.move(&ellipse, 158, 185, kHeld, k.view); // less than one pixel wide
    const tools::ShapeRelease r = k.drag.release(ellipse, k.doc, k.view, 158, 185, kReleased);
    // Unlike a line without a press, this asks for no repaint either, but it still hides the
    // preview and ends the drag.
    EXPECT_FALSE(r.historyStep || r.repaint);
    EXPECT_TRUE(k.doc.modified);
    EXPECT_FALSE(k.view.shapeOverlay.visible);
    EXPECT_FALSE(k.drag.armed());
    EXPECT_EQ(drawnIn(k.doc.image, kReleased).count, 0);
}

// Each family is armed on its own. A release clears only the family of the tool it is given, so a
// box and a line can be pending together.
TEST(ShapeDrag, ADragOutlivesAChangeOfTool)
{
    Canvas k;
    const tools::ShapeTool box = k.tool(core::Tool::Rect), ellipse = k.tool(core::Tool::Ellipse),
                           line = k.tool(core::Tool::Line);
    k.drag.press(ShapeFamily::Box, 25, 25);
    // Another family chosen: no preview, and its release leaves the box armed.
    EXPECT_FALSE(k.drag.move(&ellipse, 85, 65, kHeld, k.view));
    // A null shape means that the chosen tool is not a shape tool.
    EXPECT_FALSE(k.drag.move(nullptr, 85, 65, kHeld, k.view));
    EXPECT_FALSE(k.view.shapeOverlay.visible);
    k.drag.release(ellipse, k.doc, k.view, 85, 65, kReleased);
    EXPECT_TRUE(k.drag.armed(ShapeFamily::Box));
    EXPECT_TRUE(k.drag.move(&box, 85, 65, kHeld, k.view));

    // An armed line previews whatever tool is chosen, until a line release.
    k.drag.press(ShapeFamily::Line, 5, 5);
    EXPECT_TRUE(k.drag.move(nullptr, 45, 5, kHeld, k.view));
    EXPECT_EQ(k.view.lineOverlay.line, QLineF(5, 5, 45, 5));
    k.drag.release(line, k.doc, k.view, 45, 5, kReleased);
    EXPECT_FALSE(k.drag.armed(ShapeFamily::Line));
    // The line's release has left the older box drag waiting.
    EXPECT_TRUE(k.drag.armed(ShapeFamily::Box));
}
