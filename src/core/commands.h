#pragma once
// How keys, skin buttons and menu items turn into the editor's commands. Commands are named
// by strings; the main window keeps one table from names to actions, so wiring a command is
// one line there.

#include <optional>

#include <QString>
#include <QStringList>

namespace vrem::core {

// Modifier bits of a key or mouse event: 1 Shift, 2 Ctrl, 4 Alt.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// The commands a key runs, in order (at most a letter command, then Esc's or an arrow's).
// keyCode is the virtual-key code; its character, upper-cased, is matched against the letters,
// so F3/F4 and the keypad digits act as letters too.
QStringList handleKey(int keyCode, int shift);

// What the menus and the tool box enable at the moment of an element click.
struct DispatchState {
    bool cutEnabled = true; // the Edit menu items, as last refreshed
    bool copyEnabled = true;
    bool pasteEnabled = true;
    bool deleteEnabled = true;
    bool undoAvailable = false; // the history's availability flags
    bool redoAvailable = false;
};

// The command of a clicked skin element, or nothing (disabled, unknown, or its menu item off).
std::optional<QString> elementCommand(const QString& name, bool disabled, const DispatchState& state);

// Names that get a tooltip from the language file ("Help" and others get none).
bool hasToolTip(const QString& elementName);

} // namespace vrem::core
