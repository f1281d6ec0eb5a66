/*
 * Checks the command table, the key lookup, the button dispatch and the tool state against one
 * another. handleKey turns a key code and shift state into command names, elementCommand turns a
 * button name into a command if its rule allows it, and findCommand leads from a name to its table
 * row. CommandState carries the facts those rules look at. The later tests walk the real tables
 * and the shipped skin, so that a mismatch between them shows here.
 */
#include <set>

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "core/commands.h"
#include "core/key_codes.h"
#include "core/skin_definition.h"
#include "core/tool_state.h"
#include "tools/shape_drag.h"

using namespace vrem::core;

TEST(handleKey, EveryRowOfTheTable)
{
    struct Case {
        int key;
        int shift;
        QStringList commands;
    };
    // The shift value is a bit mask: 1 for Shift, 2 for Ctrl and 4 for Alt. Escape appears with 0
    // and with 7 because it works whichever of them are held, whereas the other rows need their
    // exact value.
    const Case cases[] = {
        {'P', 0, {"Pencil"}},      {'P', 1, {"Picker"}},         {'E', 0, {"Eraser"}},
        {'F', 0, {"Flood"}},       {'R', 0, {"Rect"}},           {'R', 1, {"FilledRect"}},
        {'C', 0, {"Ellipse"}},     {'C', 1, {"FilledEllipse"}},  {'L', 0, {"Line"}},
        {'T', 0, {"Text"}},        {'G', 0, {"Changer"}},        {'I', 0, {"Region"}},
        {'Y', 0, {"Gray"}},        {'S', 0, {"Inverse"}},        {'B', 0, {"Blur"}},
        {'H', 0, {"Sharp"}},       {kKeyEscape, 0, {"CancelSelect"}}, {kKeyEscape, 7, {"CancelSelect"}},
        {kKeyRight, 2, {"MoveR"}}, {kKeyLeft, 2, {"MoveL"}},     {kKeyUp, 2, {"MoveU"}},
        {kKeyDown, 2, {"MoveD"}},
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
    // Some function and keypad keys share their codes with lower-case letters: F3 is 114, the code
    // of 'r', and keypad 2 is 98, the code of 'b'. They therefore act as those letters, and keypad
    // 1, being 'a', finds no row.
    const Case cases[] = {
        {'P', 2, {}, "Ctrl+P does nothing"},
        {'S', 4, {}, "Alt+S does nothing"},
        {'E', 1, {}, "Shift+E has no row"},
        {kKeyRight, 3, {}, "Ctrl+Shift+Right does nothing"},
        {kKeyRight, 0, {}, "a plain arrow does nothing"},
        {kKeyF1 + 2, 0, {"Rect"}, "F3 acts as R"},
        {kKeyF1 + 3, 0, {"Inverse"}, "F4 acts as S"},
        {kKeyPad0 + 2, 0, {"Blur"}, "keypad 2 acts as B"},
        {kKeyPad0 + 3, 0, {"Ellipse"}, "keypad 3 acts as C"},
        {kKeyPad0 + 5, 0, {"Eraser"}, "keypad 5 acts as E"},
        {kKeyPad0 + 6, 0, {"Flood"}, "keypad 6 acts as F"},
        {kKeyPad0 + 7, 0, {"Changer"}, "keypad 7 acts as G"},
        {kKeyPad0 + 8, 0, {"Sharp"}, "keypad 8 acts as H"},
        {kKeyPad0 + 9, 0, {"Region"}, "keypad 9 acts as I"},
        {kKeyPad0 + 1, 0, {}, "keypad 1 is A: nothing"},
        {'Z', 0, {}, "an unlisted letter"},
        {kKeyDelete, 0, {}, "Del is the menu's, not a key command"},
        {0, 0, {}, "keys without a code"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handleKey(c.key, c.shift), c.commands) << c.what;
}

TEST(ElementDispatch, ButtonsRunTheirCommandWhileTheirRuleHolds)
{
    const CommandState idle; // nothing selected, an empty clipboard, no history
    for (const char* name : {"Help", "FilledEllipse", "MoveL", "Save", "Inverse"})
        EXPECT_EQ(elementCommand(name, false, idle), QString(name)) << name;
    for (const char* name : {"Cut", "Copy", "Paste", "Delete", "Undo", "Redo"})
        EXPECT_FALSE(elementCommand(name, false, idle)) << name;
    EXPECT_FALSE(elementCommand("ToolBox", false, idle));
    EXPECT_FALSE(elementCommand("pencil", false, idle)); // names are exact
    EXPECT_FALSE(elementCommand("Exit", false, idle)) << "a menu-only command has no button";
    EXPECT_FALSE(elementCommand("CancelSelect", false, idle));

    // Each of the next two states sets a single flag, showing that a selection governs Cut, Copy
    // and Delete while the clipboard governs Paste, and that neither enables the other's buttons.
    CommandState selected;
    selected.selectionShown = true;
    for (const char* name : {"Cut", "Copy", "Delete"})
        EXPECT_EQ(elementCommand(name, false, selected), QString(name)) << name;
    EXPECT_FALSE(elementCommand("Paste", false, selected));

    CommandState picture;
    picture.clipboardHasPicture = true;
    EXPECT_EQ(elementCommand("Paste", false, picture), QString("Paste"));
    EXPECT_FALSE(elementCommand("Cut", false, picture));

    CommandState history;
    history.canUndo = true;
    EXPECT_EQ(elementCommand("Undo", false, history), QString("Undo"));
    EXPECT_FALSE(elementCommand("Redo", false, history));
    history.canRedo = true;
    EXPECT_EQ(elementCommand("Redo", false, history), QString("Redo"));

    // A disabled element does nothing, even when its rule holds.
    EXPECT_FALSE(elementCommand("Cut", true, selected));
    EXPECT_FALSE(elementCommand("Pencil", true, idle));
}

// Help runs as a button in the dispatch test yet has no tooltip, so being a button is not enough
// to have one.
TEST(ElementDispatch, TooltipsForEveryButtonButHelp)
{
    EXPECT_TRUE(hasToolTip("MoveR"));
    EXPECT_TRUE(hasToolTip("New"));
    EXPECT_FALSE(hasToolTip("Help"));
    EXPECT_FALSE(hasToolTip("ToolBox"));
    EXPECT_FALSE(hasToolTip("SaveAs")); // a menu item, not a button
}

TEST(CommandTable, NamesKeysShortcutsAndMenuItemsAreUnique)
{
    std::set<QString> names, shortcuts;
    std::set<std::pair<int, int>> keys;
    std::set<std::pair<QString, int>> items;
    for (const Command& c : commandTable()) {
        // insert().second is false for a duplicate. Key 0, an empty shortcut and an empty menu
        // item mean that the command has none, so they are left out of the sets, where commands
        // without one would clash.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        if (c.key)
            EXPECT_TRUE(keys.insert({c.key, c.keyShift}).second) << c.name;
        if (*c.shortcut)
            EXPECT_TRUE(shortcuts.insert(c.shortcut).second) << c.name;
        if (*c.menuItem)
            EXPECT_TRUE(items.insert({c.menuItem, c.menuIndex}).second) << c.name;
        // Compares addresses, so the lookup has to return the table's own row and not a copy.
        EXPECT_EQ(findCommand(c.name), &c);
        // A key reaches exactly its own command.
        if (c.key && c.keyShift != kAnyShift)
            EXPECT_EQ(handleKey(c.key, c.keyShift), QStringList{c.name});
    }
    EXPECT_EQ(findCommand("NoSuchCommand"), nullptr);
}

TEST(CommandTable, ShippedSkinButtonsAllRunCommands)
{
    auto def = SkinDefinition::load(VREM_SOURCE_DIR "/data/vrem.skn");
    ASSERT_TRUE(def);
    int buttons = 0;
    for (const SkinPanel& p : def->panels) {
        for (const QString& b : p.buttons) {
            if (b == QLatin1String(kSeparator))
                continue;
            ++buttons;
            const Command* c = findCommand(b);
            ASSERT_TRUE(c) << b.toStdString();
            EXPECT_TRUE(c->skinButton) << b.toStdString();
            // Only the command bar's buttons are ever disabled.
            if (c->enabled)
                EXPECT_EQ(p.name, QString("ToolBar")) << b.toStdString();
        }
    }
    // Separators were skipped above, so the total falls short when the panels leave a button out.
    EXPECT_EQ(buttons, allButtonNames().size());
}

TEST(ToolState, EachToolsCommandSelectsItAloneWithItsShape)
{
    std::set<Tool> seen;
    for (const ToolSpec& spec : toolTable()) {
        const Command& command = toolCommand(spec.tool);
        SCOPED_TRACE(command.name);
        EXPECT_TRUE(seen.insert(spec.tool).second);
        EXPECT_TRUE(command.skinButton);
        EXPECT_EQ(handleKey(command.key, command.keyShift), QStringList{command.name});

        // The state is first given another tool and a movable pasted picture, so that clear() has
        // something to reset before the tool under test is selected.
        ToolState s;
        s.select(Tool::Picker);
        s.pastedPictureMovable = true;
        s.clear();
        EXPECT_EQ(s.current(), std::nullopt);
        EXPECT_FALSE(s.pastedPictureMovable);
        s.select(*findCommand(command.name)->tool);
        EXPECT_EQ(s.current(), spec.tool);

        // The shape settings and the shape drag agree on what the tool draws.
        const auto shape = vrem::tools::shapeTool(spec.tool);
        // Line is dragged like the shapes but has no shape kind. For a tool that shapeTool does
        // not know, shape is empty and both sides have to be false.
        EXPECT_EQ(spec.shapeKind.has_value(), shape && shape->family != vrem::tools::ShapeFamily::Line);
        if (spec.shapeKind) {
            // A shape tool's fill goes into both shape1Fill and fillStyle, so the two have to
            // agree after a selection.
            EXPECT_EQ(s.shape1Kind, *spec.shapeKind);
            EXPECT_EQ(s.shape1Fill, *spec.fill);
            EXPECT_EQ(s.fillStyle, *spec.fill);
            EXPECT_EQ(*spec.shapeKind == ShapeKind::Oval, shape->family == vrem::tools::ShapeFamily::Ellipse);
            EXPECT_EQ(*spec.fill == FillStyle::Solid, shape->filled);
            // A filled shape ignores the brush, so its width list is hidden.
            EXPECT_EQ(spec.brushWidthFrame, shape->filled ? BrushWidthFrame::Hidden : BrushWidthFrame::Shown);
        }
    }
    // The inserts above had to be unique, so this also fixes the table at twelve rows.
    EXPECT_EQ(seen.size(), 12u);
}
