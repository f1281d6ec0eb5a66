/*
 * Tests the lookups that turn user input into commands and tool settings: key presses to command
 * names, names of on-screen elements to commands, and tools to the switches they set. The first
 * two depend only on their arguments, with DispatchState telling which menu items are available.
 * ToolState holds the switches themselves, and a tool change takes two calls in order,
 * clearToolSwitches and then select. The expected results stand here row by row, so a change to
 * one of the tables needs the same change here.
 */
#include <gtest/gtest.h>

#include "core/commands.h"
#include "core/tool_state.h"

using namespace vrem::core;

TEST(handleKey, EveryRowOfTheTable)
{
    struct Case {
        int key;
        int shift;
        QStringList commands;
    };
    // The second number is a mask of 1 for Shift, 2 for Ctrl and 4 for Alt. It has to match the
    // row exactly, except for Escape (27), which is taken with none held and with all three. Codes
    // 37 to 40 are the left, up, right and down arrows.
    const Case cases[] = {
        {'P', 0, {"Pencil"}},      {'P', 1, {"Picker"}},         {'E', 0, {"Eraser"}},
        {'F', 0, {"Flood"}},       {'R', 0, {"Rect"}},           {'R', 1, {"FilledRect"}},
        {'C', 0, {"Ellipse"}},     {'C', 1, {"FilledEllipse"}},  {'L', 0, {"Line"}},
        {'T', 0, {"Text"}},        {'G', 0, {"Changer"}},        {'I', 0, {"Region"}},
        {'Y', 0, {"Gray"}},        {'S', 0, {"Inverse"}},        {'B', 0, {"Blur"}},
        {'H', 0, {"Sharp"}},       {27, 0, {"CancelSelect"}},    {27, 7, {"CancelSelect"}},
        {39, 2, {"MoveR"}},        {37, 2, {"MoveL"}},           {38, 2, {"MoveU"}},
        {40, 2, {"MoveD"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handleKey(c.key, c.shift), c.commands) << c.key << " shift " << c.shift;
}

TEST(handleKey, QuirksOfVirtualKeyCodes)
{
    struct Case {
        int key;
        int shift;
        QStringList commands;
        const char* what;
    };
    // The codes of F3, F4 and these keypad digits equal the ASCII codes of small letters: 114 is
    // r, 98 is b. They act as the capital 32 below, 114 - 32 = 82 for R, while 97 is a, and A has
    // no row.
    const Case cases[] = {
        {'P', 2, {}, "Ctrl+P does nothing"},
        {'S', 4, {}, "Alt+S does nothing"},
        {'E', 1, {}, "Shift+E has no row"},
        {39, 3, {}, "Ctrl+Shift+Right does nothing"},
        {39, 0, {}, "a plain arrow does nothing"},
        {114, 0, {"Rect"}, "F3 acts as R"},
        {115, 0, {"Inverse"}, "F4 acts as S"},
        {98, 0, {"Blur"}, "keypad 2 acts as B"},
        {99, 0, {"Ellipse"}, "keypad 3 acts as C"},
        {101, 0, {"Eraser"}, "keypad 5 acts as E"},
        {102, 0, {"Flood"}, "keypad 6 acts as F"},
        {103, 0, {"Changer"}, "keypad 7 acts as G"},
        {104, 0, {"Sharp"}, "keypad 8 acts as H"},
        {105, 0, {"Region"}, "keypad 9 acts as I"},
        {97, 0, {}, "keypad 1 is A: nothing"},
        {'Z', 0, {}, "an unlisted letter"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handleKey(c.key, c.shift), c.commands) << c.what;
}

TEST(ElementDispatch, OrderAndGates)
{
    DispatchState fresh; // the window layout: Undo and Redo unavailable, the Edit items enabled
    EXPECT_EQ(elementCommand("Help", false, fresh), QString("Help"));
    EXPECT_EQ(elementCommand("FilledEllipse", false, fresh), QString("FilledEllipse"));
    EXPECT_EQ(elementCommand("MoveL", false, fresh), QString("MoveL"));
    EXPECT_EQ(elementCommand("Save", false, fresh), QString("Save"));
    EXPECT_EQ(elementCommand("Cut", false, fresh), QString("Cut"));
    EXPECT_FALSE(elementCommand("Undo", false, fresh));
    EXPECT_FALSE(elementCommand("Redo", false, fresh));
    EXPECT_FALSE(elementCommand("ToolBox", false, fresh));
    EXPECT_FALSE(elementCommand("pencil", false, fresh)); // names are exact

    // A disabled element does nothing, even when its menu item is enabled.
    EXPECT_FALSE(elementCommand("Cut", true, fresh));
    EXPECT_FALSE(elementCommand("Pencil", true, fresh));

    // The reverse of fresh: the four Edit items are off and Undo and Redo are on, so the results
    // for Cut, Undo and Redo flip.
    DispatchState s;
    s.cutEnabled = s.copyEnabled = s.pasteEnabled = s.deleteEnabled = false;
    s.undoAvailable = s.redoAvailable = true;
    for (const char* name : {"Cut", "Copy", "Paste", "Delete"})
        EXPECT_FALSE(elementCommand(name, false, s)) << name;
    EXPECT_EQ(elementCommand("Undo", false, s), QString("Undo"));
    EXPECT_EQ(elementCommand("Redo", false, s), QString("Redo"));
}

TEST(ElementDispatch, TooltipsForEveryButtonButHelp)
{
    EXPECT_TRUE(hasToolTip("MoveR"));
    EXPECT_TRUE(hasToolTip("New"));
    // Help is a command above but has no tooltip, and ToolBox is neither.
    EXPECT_FALSE(hasToolTip("Help"));
    EXPECT_FALSE(hasToolTip("ToolBox"));
}

TEST(ToolState, EachSelectionSetsOnlyItsFlagsAndShape)
{
    struct Row {
        Tool tool;
        // A pointer to member names the switch the tool sets, so the loops below can read and
        // write switches through s.*f.
        bool ToolState::*flag;
        // The eraser sets pixelDraw just like the pencil; eraseIt is what tells the two apart.
        bool eraser;
        BrushWidthFrame frame;
        Pointer pointer;
        std::optional<ShapeKind> kind;
        std::optional<FillStyle> fill;
    };
    using F = BrushWidthFrame;
    using P = Pointer;
    const Row rows[] = {
        {Tool::Pencil, &ToolState::pixelDraw, false, F::Shown, P::Draw, {}, {}},
        {Tool::Eraser, &ToolState::pixelDraw, true, F::Shown, P::Erase, {}, {}},
        {Tool::Line, &ToolState::lineDraw, false, F::Shown, P::Draw, {}, {}},
        {Tool::Flood, &ToolState::floodDraw, false, F::Hidden, P::Draw, {}, {}},
        {Tool::FilledRect, &ToolState::fillBoxDraw, false, F::Hidden, P::Cross, ShapeKind::Rectangle, FillStyle::Solid},
        {Tool::Rect, &ToolState::rectDraw, false, F::Shown, P::Cross, ShapeKind::Rectangle, FillStyle::Transparent},
        {Tool::FilledEllipse, &ToolState::fillCircleDraw, false, F::Hidden, P::Cross, ShapeKind::Oval, FillStyle::Solid},
        {Tool::Ellipse, &ToolState::circleDraw, false, F::Shown, P::Cross, ShapeKind::Oval, FillStyle::Transparent},
        {Tool::Text, &ToolState::textDraw, false, F::Hidden, P::Text, {}, {}},
        {Tool::Region, &ToolState::selRegion, false, F::Unchanged, P::Cross, {}, {}},
        {Tool::Changer, &ToolState::changeColour, false, F::Hidden, P::Draw, {}, {}},
        {Tool::Picker, &ToolState::pickColor, false, F::Hidden, P::Draw, {}, {}},
    };
    bool ToolState::*const allFlags[] = {
        &ToolState::pixelDraw,   &ToolState::eraseIt,        &ToolState::floodDraw, &ToolState::pickColor,
        &ToolState::changeColour, &ToolState::lineDraw,       &ToolState::rectDraw,  &ToolState::fillBoxDraw,
        &ToolState::circleDraw,  &ToolState::fillCircleDraw, &ToolState::textDraw,  &ToolState::selRegion,
        &ToolState::okToMove};
    // A tool added to the table without a row here fails at once, before the rows are run.
    ASSERT_EQ(toolTable().size(), std::size(rows));
    for (const Row& r : rows) {
        // Each switch starts on, since one left over from an earlier tool would go unnoticed if
        // the state began clear.
        ToolState s;
        for (auto f : allFlags)
            s.*f = true;
        // Unlike the switches in allFlags, these two have to survive both calls below.
        s.canDraw = s.rectOKDraw = true;
        s.clearToolSwitches();
        s.select(r.tool);
        for (auto f : allFlags) {
            // For the eraser, pixelDraw and eraseIt are expected on and the other eleven off.
            // okToMove is no row's flag, so it has to end off for each tool.
            const bool expected = f == r.flag || (r.eraser && f == &ToolState::eraseIt);
            EXPECT_EQ(s.*f, expected) << toolSpec(r.tool).command;
        }
        EXPECT_TRUE(s.canDraw && s.rectOKDraw) << "drags are the tools' own";
        EXPECT_EQ(s.current(), r.tool);
        const ToolSpec& spec = toolSpec(r.tool);
        EXPECT_EQ(spec.brushWidthFrame, r.frame) << spec.command;
        EXPECT_EQ(spec.pointer, r.pointer) << spec.command;
        EXPECT_EQ(spec.shapeKind, r.kind) << spec.command;
        EXPECT_EQ(spec.fill, r.fill) << spec.command;
        // The shape settings are checked only for the tools that have a shape; their fill goes to
        // both shape1Fill and fillStyle.
        if (r.kind) {
            EXPECT_EQ(s.shape1Kind, *r.kind);
            EXPECT_EQ(s.shape1Fill, *r.fill);
            EXPECT_EQ(s.fillStyle, *r.fill);
        }
        EXPECT_EQ(toolBySkinName(spec.skinName), r.tool);
    }
}
