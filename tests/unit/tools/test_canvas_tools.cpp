#include <set>

#include <gtest/gtest.h>

#include "tools/canvas_tools.h"

using namespace vrem;
using core::RGB;
using core::Tool;

namespace {

// The background and the two button colours must differ from each other: drawn() finds pixels by
// comparing with kBg, and the tests tell the buttons apart by colour.
constexpr core::Colour kBg = RGB(0, 128, 0);
constexpr core::Colour kLeft = RGB(255, 0, 0);
constexpr core::Colour kRight = RGB(0, 0, 255);

using Cells = std::vector<QPoint>;

// The window as the tools see it: two colours with their opacities, a text dialog that is
// cancelled, and counts of what the tools asked for.
struct FakeHost : tools::ToolHost {
    core::Document doc;
    core::CanvasView canvasView;
    int steps = 0;
    int repaints = 0;
    int overlayChanges = 0;
    QRect changedCells;
    struct Picked {
        int button;
        core::Colour colour;
        int alpha;
    };
    std::vector<Picked> picked;

    // Fills the picture with kBg, so that any pixel a tool touches stands out.
    FakeHost() { doc.image = core::Surface(doc.imageWidth, doc.imageHeight, kBg); }

    core::Document& document() override { return doc; }
    core::CanvasView& view() override { return canvasView; }
    core::Colour leftColour() const override { return kLeft; }
    core::Colour rightColour() const override { return kRight; }
    // Different values for the two buttons, so a test notices when a tool takes the opacity of the
    // wrong one.
    int opacityByButton(int button) const override { return button == 1 ? 200 : 100; }
    int alphaShownAt(double, double) const override { return 77; }
    std::optional<core::TextSettings> editText(core::Colour) override { return std::nullopt; }
    void colourPicked(int button, core::Colour colour, int alpha) override { picked.push_back({button, colour, alpha}); }
    void recordStep() override { ++steps; }
    void repaint() override { ++repaints; }
    // Collects the union of the reported areas, not the separate calls.
    void cellsChanged(const QRect& cells) override { changedCells |= cells; }
    void overlayChanged() override { ++overlayChanges; }
    void selectionChanged() override {}
    void selectionTooSmall() override {}
};

// A 32 x 32 picture at 10 canvas units a pixel, brush 0, and the tool set over it.
class CanvasToolsTest : public ::testing::Test {
protected:
    FakeHost host;
    core::ToolState state;
    tools::ShapeDrag drag;
    tools::RegionSelection selection;
    // Declared last because it is built from the four members above. Tests replace the host by
    // assigning to it, which keeps the object in place and the set's view of it intact.
    tools::CanvasTools set{host, state, drag, selection};

    // Selects the tool in the state as well as fetching it, as the two are separate: a test can
    // change the state alone and keep using the old object.
    tools::CanvasTool& choose(Tool tool)
    {
        state.select(tool);
        return set.of(tool);
    }
    // Takes canvas units and adds the pixel below them: (55, 95) lies on pixel (5, 9).
    tools::ToolEvent at(int button, double x, double y) const
    {
        return {button, x, y, host.doc.pixelUnderPointer(x, y)};
    }
    // The pixels that are no longer the background.
    Cells drawn() const
    {
        // Scanned row by row, so expected lists must be ordered by y and then by x. Only the
        // colour is compared, so a change of opacity alone goes unseen.
        Cells cells;
        for (int y = 0; y < host.doc.image.height(); ++y)
            for (int x = 0; x < host.doc.image.width(); ++x)
                if (host.doc.image.pixel(x, y) != kBg)
                    cells.emplace_back(x, y);
        return cells;
    }
};

} // namespace

TEST_F(CanvasToolsTest, AStrokeStampsThePressAndEachMoveAndTheReleaseRecordsOneStep)
{
    struct Case {
        Tool tool;
        int button;
        core::Colour colour;
        int alpha;
    } cases[] = {
        {Tool::Pencil, 1, kLeft, 200},
        {Tool::Pencil, 2, kRight, 100},
        {Tool::Eraser, 1, core::Document().transparentColour, 255}, // not the button's colour or opacity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool) * 10 + c.button);
        host = FakeHost();
        tools::CanvasTool& tool = choose(c.tool);
        tool.press(at(c.button, 55, 55));
        tool.move(at(c.button, 95, 55));
        EXPECT_EQ(host.steps, 0);
        EXPECT_EQ(host.repaints, 0) << "only the stamped cells are shown until the release";
        tool.release(at(c.button, 95, 55));
        EXPECT_EQ(host.steps, 1);
        EXPECT_EQ(drawn(), (Cells{QPoint(5, 5), QPoint(6, 5), QPoint(7, 5), QPoint(8, 5), QPoint(9, 5)}));
        EXPECT_EQ(host.changedCells, QRect(5, 5, 5, 1));
        for (const QPoint p : drawn()) {
            EXPECT_EQ(host.doc.image.pixel(p.x(), p.y()), c.colour);
            EXPECT_EQ(host.doc.image.alpha(p.x(), p.y()), c.alpha);
        }
        EXPECT_TRUE(host.doc.modified);
    }
}

TEST_F(CanvasToolsTest, FarApartMovesAreJoinedByUnbrokenLines)
{
    tools::CanvasTool& tool = choose(Tool::Pencil);
    tool.press(at(1, 25, 25));  // pixel (2, 2)
    tool.move(at(1, 205, 95));  // (20, 9): a shallow line
    tool.move(at(1, 35, 305));  // (3, 30): a steep one back
    tool.release(at(1, 35, 305));
    // A line without gaps has one pixel per step along its longer axis, each touching the
    // one before (of eight neighbours); the two lines share their corner.
    const Cells cells = drawn();
    EXPECT_EQ(cells.size(), std::size_t(19 + 22 - 1));
    std::vector<QPoint> todo{QPoint(2, 2)};
    std::set<std::pair<int, int>> reached{{2, 2}};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        for (const QPoint q : cells)
            if (std::abs(q.x() - p.x()) <= 1 && std::abs(q.y() - p.y()) <= 1 && reached.insert({q.x(), q.y()}).second)
                todo.push_back(q);
    }
    EXPECT_EQ(reached.size(), cells.size()) << "every stamped pixel joins the press's";
    EXPECT_TRUE(reached.count({20, 9}) && reached.count({3, 30}));
    EXPECT_EQ(host.changedCells, QRect(2, 2, 19, 29));
    EXPECT_EQ(host.steps, 1);
}

// Mirrored strokes: each pixel the stroke paints is painted at its mirror too, in one step; a
// pixel on the middle line is its own mirror.
TEST_F(CanvasToolsTest, MirroredStrokesPaintBothHalvesOrAllFourQuarters)
{
    struct Case {
        bool leftRight, topBottom;
        Cells expected;
    };
    const Case cases[] = {
        {false, false, {{2, 3}, {3, 3}, {4, 3}}},
        {true, false, {{2, 3}, {3, 3}, {4, 3}, {27, 3}, {28, 3}, {29, 3}}},
        {false, true, {{2, 3}, {3, 3}, {4, 3}, {2, 28}, {3, 28}, {4, 28}}},
        {true, true, {{2, 3}, {3, 3}, {4, 3}, {27, 3}, {28, 3}, {29, 3}, {2, 28}, {3, 28}, {4, 28}, {27, 28}, {28, 28}, {29, 28}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leftRight << c.topBottom);
        host.doc.image = core::Surface(32, 32, kBg);
        host.steps = 0;
        state.mirrorLeftRight = c.leftRight;
        state.mirrorTopBottom = c.topBottom;
        tools::CanvasTool& tool = choose(Tool::Pencil);
        tool.press(at(1, 25, 35)); // pixel (2, 3)
        tool.move(at(1, 45, 35));  // (4, 3): the line between is drawn, and so are its mirrors
        tool.release(at(1, 45, 35));
        Cells cells = drawn();
        Cells expected = c.expected;
        const auto byPlace = [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); };
        std::sort(cells.begin(), cells.end(), byPlace);
        std::sort(expected.begin(), expected.end(), byPlace);
        EXPECT_EQ(cells, expected);
        EXPECT_EQ(host.steps, 1);
    }
    // On the middle line of an odd width a pixel is its own mirror.
    host.doc.image = core::Surface(31, 31, kBg);
    state.mirrorLeftRight = true;
    state.mirrorTopBottom = false;
    tools::CanvasTool& tool = choose(Tool::Pencil);
    tool.press(at(1, 155, 35)); // (15, 3)
    tool.release(at(1, 155, 35));
    EXPECT_EQ(drawn(), (Cells{{15, 3}}));
}

TEST_F(CanvasToolsTest, OnAnImageWithAlphaTheStrokePaintsOverUnlessReplaceIsChosen)
{
    struct Case {
        bool withAlpha;
        bool replace;
        core::Colour colour;
        int alpha;
    } cases[] = {
        {true, false, RGB(0, 78, 100), 255}, // the right colour at 100 over opaque green
        {true, true, kRight, 100},
        {false, false, kRight, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withAlpha * 10 + c.replace);
        host = FakeHost();
        if (c.withAlpha)
            host.doc.image.carryAlpha(host.doc.transparentColour);
        state.brush = {.size = 3, .replace = c.replace};
        tools::CanvasTool& tool = choose(Tool::Pencil);
        tool.press(at(2, 55, 55));
        tool.move(at(2, 75, 55)); // over the press's pixels again: still painted once
        tool.move(at(2, 55, 55));
        tool.release(at(2, 55, 55));
        for (const QPoint p : {QPoint(5, 5), QPoint(8, 6)}) {
            EXPECT_EQ(host.doc.image.pixel(p.x(), p.y()), c.colour);
            EXPECT_EQ(host.doc.image.alpha(p.x(), p.y()), c.alpha);
        }
        EXPECT_EQ(host.steps, 1);
    }
    state.brush = {};
}

// Pencil and eraser share one stroke. The eraser gets no press of its own here, yet its move
// erases, because the pencil's press was never released.
TEST_F(CanvasToolsTest, AStrokeOutlivesAChangeOfToolAndCancelKeepsWhatItDrew)
{
    choose(Tool::Pencil).press(at(1, 55, 55));
    state.select(Tool::Line);
    set.cancelAll();
    // Cancelling neither records the stroke nor takes back its first pixel.
    EXPECT_EQ(host.steps, 0);
    EXPECT_EQ(drawn(), Cells{QPoint(5, 5)});

    // Back on the eraser the same stroke goes on, erasing.
    choose(Tool::Eraser).move(at(1, 75, 55));
    EXPECT_EQ(host.doc.image.pixel(7, 5), host.doc.transparentColour);
    EXPECT_EQ(host.steps, 0);
}

TEST_F(CanvasToolsTest, ThePickerReportsTheColourUnderThePressAndRecordsNothing)
{
    host.doc.image.setPixel(3, 4, RGB(10, 20, 30));
    tools::CanvasTool& picker = choose(Tool::Picker);
    picker.press(at(2, 35, 45));
    picker.release(at(2, 35, 45));
    picker.press(at(1, 1000, 1000)); // off the canvas: no colour
    ASSERT_EQ(host.picked.size(), 1u);
    // Button 2 shows that the one entry comes from the first press, so the press at (1000, 1000)
    // reported nothing.
    EXPECT_EQ(host.picked[0].button, 2);
    EXPECT_EQ(host.picked[0].colour, RGB(10, 20, 30));
    // The opacity comes from the host's alphaShownAt(), not from the picture.
    EXPECT_EQ(host.picked[0].alpha, 77);
    EXPECT_EQ(host.steps, 0);
    EXPECT_EQ(host.repaints, 0);
    // This pixel was set by the test itself, above.
    EXPECT_EQ(drawn(), Cells{QPoint(3, 4)});
}

TEST_F(CanvasToolsTest, EachToolRecordsItsStepsWhereItAlwaysHas)
{
    // Step counts are running totals: 1 and 1 means that the press recorded the step and the
    // release added none.
    struct Case {
        Tool tool;
        int button;
        int stepsAfterPress;
        int stepsAfterRelease;
        core::Colour pressedPixel; // after the release
    } cases[] = {
        {Tool::Flood, 1, 1, 1, kLeft},
        {Tool::Changer, 2, 0, 1, kRight}, // recorded at the release
        {Tool::Text, 1, 1, 1, kBg},       // the dialog was cancelled: still one step
        {Tool::Line, 1, 0, 1, kLeft},     // a click draws its one pixel
        {Tool::Region, 1, 0, 0, kBg},
        {Tool::Picker, 1, 0, 0, kBg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        host = FakeHost();
        tools::CanvasTool& tool = choose(c.tool);
        tool.press(at(c.button, 55, 55));
        EXPECT_EQ(host.steps, c.stepsAfterPress);
        tool.release(at(c.button, 55, 55));
        EXPECT_EQ(host.steps, c.stepsAfterRelease);
        EXPECT_EQ(host.doc.image.pixel(5, 5), c.pressedPixel);
    }
}

TEST_F(CanvasToolsTest, AShapeDragArmedBeforeAChangeOfToolTakesTheMovesOfMostTools)
{
    tools::CanvasTool& shapes = choose(Tool::Line);
    // With no drag armed, the chosen tool gets its own moves.
    EXPECT_EQ(set.takingMoves(Tool::Pencil), &set.of(Tool::Pencil));
    shapes.press(at(1, 55, 55));
    for (const core::ToolSpec& spec : core::toolTable()) {
        // These three keep their moves even while a shape is armed; the other tools in the table
        // give way to it.
        const bool ownMoves = spec.tool == Tool::Region || spec.tool == Tool::Picker || spec.tool == Tool::Flood;
        EXPECT_EQ(set.takingMoves(spec.tool), ownMoves ? &set.of(spec.tool) : &shapes) << static_cast<int>(spec.tool);
    }
    EXPECT_EQ(set.takingMoves(std::nullopt), &shapes);

    // On the pencil the line's preview follows and nothing is drawn.
    choose(Tool::Pencil).press(at(1, 95, 95));
    // The pencil is chosen, but the move goes to the armed line, so pixel (15, 5) is not stamped.
    set.takingMoves(state.current())->move(at(1, 155, 55));
    EXPECT_GT(host.overlayChanges, 0);
    EXPECT_EQ(drawn(), Cells{QPoint(9, 9)});

    choose(Tool::Line).release(at(1, 155, 55));
    EXPECT_EQ(set.takingMoves(Tool::Pencil), &set.of(Tool::Pencil));
    // Once the release has ended the drag, no tool chosen means that nobody takes the moves.
    EXPECT_EQ(set.takingMoves(std::nullopt), nullptr);
}
