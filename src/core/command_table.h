#pragma once
// Every command of the editor in one table: its name, and each way the user reaches it (menu
// item, skin button, letter key) with the rule that enables it. Keys, skin buttons, menus and
// the enabling of the Edit items and command-bar buttons all read this table; the main window
// maps each name to its action once.

#include <optional>
#include <vector>

#include <QString>

#include "core/tool_state.h"

namespace vrem::core {

// What the enable rules look at.
struct CommandState {
    bool selectionShown = false;      // a selection outline is on the canvas
    bool clipboardHasPicture = false;
    bool canUndo = false;             // the history has a step back
    bool canRedo = false;             // ... and one forward
};

// A key that runs its command whatever modifiers are held.
inline constexpr int kAnyShift = -1;

using EnableRule = bool (*)(const CommandState&);

struct Command {
    const char* name;          // what runCommand takes; a skin button has the same name
    const char* menuItem = ""; // its menu item's language key (objectName); empty: none
    int menuIndex = -1;        // the item's control-array index; -1: not an array member
    const char* shortcut = ""; // the menu item's shortcut, e.g. "Ctrl+X"; empty: none
    bool skinButton = false;   // a skin element of the command's name runs it
    bool skinOptional = false; // a skin may leave the button out
    int key = 0;               // the virtual-key code that runs it (a letter's upper case); 0: none
    int keyShift = 0;          // the modifier bits the key needs exactly (kShiftMask...), or kAnyShift
    EnableRule enabled = nullptr; // nullptr: always enabled
    std::optional<Tool> tool = std::nullopt; // the tool it selects
};

// Skin buttons first, in the plain look's order (tools, effects, shifts, then the command bar);
// then the commands reached only by menu or key.
const std::vector<Command>& commandTable();
// nullptr for an unknown name; names are exact.
const Command* findCommand(const QString& name);
// The command that selects the tool.
const Command& toolCommand(Tool tool);

// Enabled by its rule now (always, without one).
bool isEnabled(const Command& command, const CommandState& state);

} // namespace vrem::core
