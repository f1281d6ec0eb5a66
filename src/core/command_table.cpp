/*
 * Holds the editor's commands as constant rows and answers three questions about them: which row
 * has a name, which row selects a tool, and whether a row's command may run now. The table is
 * built on the first call of commandTable and lives to the end of the run, so the pointers and
 * references the lookups hand out stay valid. Both lookups scan from the top and stop at the first
 * match, so a second row with the same name or tool would never be found. No editor state is kept
 * here: the enable rules judge only the CommandState the caller passes in.
 */
#include "core/command_table.h"

#include <stdexcept>

#include "core/commands.h"
#include "core/key_codes.h"

namespace vrem::core {

namespace {

// The rules are stored in the rows as plain function pointers and so can capture nothing; whatever
// a new rule depends on has to become a field of CommandState. This one serves Cut, Copy, Delete
// and CancelSelect.
bool selectionShown(const CommandState& s) { return s.selectionShown; }
// Shared by Paste and ClearClipboard, so both are off while the clipboard holds no picture.
bool clipboardHasPicture(const CommandState& s) { return s.clipboardHasPicture; }
bool canUndo(const CommandState& s) { return s.canUndo; }
bool canRedo(const CommandState& s) { return s.canRedo; }

// A row for a drawing tool. The letter must be given in upper case, because it is stored as the
// virtual-key code. A shift of 0 means that no modifier may be held, not that modifiers are
// ignored.
Command tool(const char* name, Tool t, char letter, int shift = 0)
{
    // Designated initializers must follow the order in which Command declares its fields, so
    // reordering the struct breaks these rows. Fields left out keep their defaults: no menu item,
    // no shortcut, and no rule, which means always enabled.
    return {.name = name, .skinButton = true, .key = letter, .keyShift = shift, .tool = t};
}

// A row for an effect or a shift of the picture. Its tool stays unset, so toolCommand never
// returns it. The key is an int rather than a char because arrow key codes are passed here as well
// as letters.
Command button(const char* name, int key = 0, int shift = 0)
{
    return {.name = name, .skinButton = true, .key = key, .keyShift = shift};
}

} // namespace

// A static inside the function is initialized on first use, so callers do not depend on the order
// in which globals of different source files are set up.
const std::vector<Command>& commandTable()
{
    // Shift tells apart the tools that share a letter, as keyShift must match exactly: 'R' with 0
    // is Rect and with 1 FilledRect; 'C', 'P' and 'G' are paired in the same way.
    constexpr int S = kShiftMask;
    // Rows under "MnuEditOpts" share one menu key, so only the pair of menuItem and menuIndex
    // identifies an item; indexes 2 and 6 have no command. Names and keys are kept as bare
    // pointers, which is sound because they are string literals.
    static const std::vector<Command> table = {
        tool("Pencil", Tool::Pencil, 'P'),
        tool("Eraser", Tool::Eraser, 'E'),
        tool("Line", Tool::Line, 'L'),
        tool("Flood", Tool::Flood, 'F'),
        tool("FilledRect", Tool::FilledRect, 'R', S),
        tool("Rect", Tool::Rect, 'R'),
        tool("FilledEllipse", Tool::FilledEllipse, 'C', S),
        tool("Ellipse", Tool::Ellipse, 'C'),
        tool("Text", Tool::Text, 'T'),
        tool("Region", Tool::Region, 'I'),
        tool("Changer", Tool::Changer, 'G'),
        tool("Picker", Tool::Picker, 'P', S),
        button("Inverse", 'S'),
        button("Gray", 'Y'),
        button("Sharp", 'H'),
        button("Blur", 'B'),
        button("MoveU", kKeyUp, kCtrlMask),
        button("MoveD", kKeyDown, kCtrlMask),
        button("MoveR", kKeyRight, kCtrlMask),
        button("MoveL", kKeyLeft, kCtrlMask),
        {.name = "New", .menuItem = "mnuNew", .shortcut = "Ctrl+N", .skinButton = true},
        {.name = "Open", .menuItem = "mnuOpen", .shortcut = "Ctrl+O", .skinButton = true},
        {.name = "Save", .menuItem = "mnuNormalSave", .shortcut = "Ctrl+S", .skinButton = true},
        {.name = "Cut", .menuItem = "MnuEditOpts", .menuIndex = 3, .shortcut = "Ctrl+X", .skinButton = true,
         .enabled = selectionShown},
        {.name = "Copy", .menuItem = "MnuEditOpts", .menuIndex = 4, .shortcut = "Ctrl+C", .skinButton = true,
         .enabled = selectionShown},
        {.name = "Paste", .menuItem = "MnuEditOpts", .menuIndex = 5, .shortcut = "Ctrl+V", .skinButton = true,
         .enabled = clipboardHasPicture},
        {.name = "Delete", .menuItem = "MnuEditOpts", .menuIndex = 7, .shortcut = "Del", .skinButton = true,
         .enabled = selectionShown},
        {.name = "Undo", .menuItem = "MnuEditOpts", .menuIndex = 0, .shortcut = "Ctrl+Z", .skinButton = true,
         .enabled = canUndo},
        {.name = "Redo", .menuItem = "MnuEditOpts", .menuIndex = 1, .shortcut = "Ctrl+Y", .skinButton = true,
         .enabled = canRedo},
        {.name = "Help", .menuItem = "mnuHelpContent", .shortcut = "F1", .skinButton = true},
        // Skins written before the gradient tool may leave its button out.
        {.name = "Gradient", .skinButton = true, .skinOptional = true, .key = 'G', .keyShift = S,
         .tool = Tool::Gradient},

        {.name = "Extract", .menuItem = "mnuExtract", .shortcut = "Ctrl+E"},
        {.name = "SaveAs", .menuItem = "mnuSave", .shortcut = "Ctrl+U"},
        {.name = "ExportXcursor", .menuItem = "mnuExportXcursor", .shortcut = "Ctrl+Shift+X"},
        {.name = "PutIcon", .menuItem = "mnuPutIcon"},
        {.name = "CheckIcon", .menuItem = "mnuCheckIcon"},
        {.name = "Size", .menuItem = "mnuSize", .shortcut = "Ctrl+I"},
        {.name = "Associate", .menuItem = "mnuAssoc"},
        {.name = "Exit", .menuItem = "mnuExit", .shortcut = "Ctrl+Q"},
        {.name = "ClearClipboard", .menuItem = "MnuEditOpts", .menuIndex = 8, .shortcut = "Shift+Del",
         .enabled = clipboardHasPicture},
        // Esc cancels with any modifiers; the menu item only while there is a selection to cancel.
        {.name = "CancelSelect", .menuItem = "MnuEditOpts", .menuIndex = 9, .shortcut = "Alt+Backspace",
         .key = kKeyEscape, .keyShift = kAnyShift, .enabled = selectionShown},
        {.name = "SelectAll", .menuItem = "mnuSelectAll", .shortcut = "Ctrl+A"},
        {.name = "FlipHorizontally", .menuItem = "mnuHorz", .shortcut = "F5"},
        {.name = "FlipVertically", .menuItem = "mnuVert", .shortcut = "F6"},
        {.name = "RotatePlus90", .menuItem = "mnuRotateLeft", .shortcut = "F7"},
        {.name = "RotateMinus90", .menuItem = "mnuRotateRight", .shortcut = "F8"},
        {.name = "DropShadow", .menuItem = "mnuDropShadow"},
        {.name = "OutlineGlow", .menuItem = "mnuOutlineGlow"},
        {.name = "CreateAnimatedCursor", .menuItem = "mnuAni", .shortcut = "Ctrl+R"},
        {.name = "ViewAnimatedCursor", .menuItem = "nmuAni", .shortcut = "Ctrl+W"},
        {.name = "About", .menuItem = "mnuHelpAbout"},
        {.name = "ZoomIn", .menuItem = "mnuZoomIn", .shortcut = "Ctrl++"},
        {.name = "ZoomOut", .menuItem = "mnuZoomOut", .shortcut = "Ctrl+-"},
        {.name = "ZoomFit", .menuItem = "mnuZoomFit", .shortcut = "Ctrl+0"},
        {.name = "Checkerboard", .menuItem = "mnuCheckerboard", .shortcut = "Ctrl+Shift+K"},
        {.name = "FamilyPanel", .menuItem = "mnuFamilyPanel", .shortcut = "Ctrl+Shift+F"},
        {.name = "BackgroundPreviews", .menuItem = "mnuBackgroundPreviews", .shortcut = "Ctrl+Shift+B"},
        {.name = "PreviousImage", .menuItem = "mnuPrevImage", .shortcut = "Ctrl+PgUp"},
        {.name = "NextImage", .menuItem = "mnuNextImage", .shortcut = "Ctrl+PgDown"},
        {.name = "PreviousFrame", .menuItem = "mnuPrevFrame", .shortcut = "Alt+PgUp"},
        {.name = "NextFrame", .menuItem = "mnuNextFrame", .shortcut = "Alt+PgDown"},
        {.name = "PlayAnimation", .menuItem = "mnuPlayAnimation", .shortcut = "Ctrl+Shift+P"},
        {.name = "OnionSkin", .menuItem = "mnuOnionSkin", .shortcut = "Ctrl+Shift+O"},
        {.name = "MirrorLeftRight", .menuItem = "mnuMirrorLeftRight", .shortcut = "Ctrl+Shift+M"},
        {.name = "MirrorTopBottom", .menuItem = "mnuMirrorTopBottom", .shortcut = "Ctrl+Shift+T"},
        // The canvas's pop-up menu acts without the Edit items' rules.
        {.name = "PopCut", .menuItem = "mnuPopCut"},
        {.name = "PopCopy", .menuItem = "mnuPopCopy"},
        {.name = "PopPaste", .menuItem = "mnuPopPaste"},
        {.name = "PopDelete", .menuItem = "mnuPopDelete"},
        {.name = "PopCancelSelect", .menuItem = "mnuPopCancel"},
        {.name = "EditMenuOpening"}, // the Edit menu is about to show: its items are refreshed
    };
    return table;
}

const Command* findCommand(const QString& name)
{
    // The comparison is case-sensitive, so "cut" does not find "Cut". QLatin1String wraps the
    // row's name without building a QString for each row; names must therefore stay within
    // Latin-1.
    for (const Command& c : commandTable())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

const Command& toolCommand(Tool t)
{
    // An empty optional never equals a Tool, so rows that select no tool are passed over without a
    // separate test.
    for (const Command& c : commandTable())
        if (c.tool == t)
            return c;
    // A reference cannot say "not found", so a tool without a row ends in an exception; a new Tool
    // value needs its row before it is passed here.
    throw std::logic_error("tool without a command");
}

bool isEnabled(const Command& command, const CommandState& state)
{
    // The null test must come first, since the short circuit keeps a missing rule from being
    // called. Cut with selectionShown false gives false, while Pencil, having no rule, gives true
    // for any state.
    return !command.enabled || command.enabled(state);
}

} // namespace vrem::core
