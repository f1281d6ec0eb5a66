#pragma once
// How keys and skin buttons turn into the editor's commands, as the command table defines them.
// Commands are named by strings; the main window keeps one map from names to actions.

#include <optional>

#include <QString>
#include <QStringList>

namespace vrem::core {

struct CommandState;

// Modifier bits of a key or mouse event: 1 Shift, 2 Ctrl, 4 Alt.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// The commands a key runs (at most one). keyCode is the virtual-key code; lower-case codes
// are matched as their upper-case letters, so F3/F4 and the keypad digits act as letters too.
QStringList handleKey(int keyCode, int shift);

// The command of a clicked skin element, or nothing (disabled, unknown, or its rule off).
std::optional<QString> elementCommand(const QString& name, bool disabled, const CommandState& state);

// Names that get a tooltip from the language file ("Help" and others get none).
bool hasToolTip(const QString& elementName);

} // namespace vrem::core
