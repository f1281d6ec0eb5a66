#pragma once
// Key events as virtual-key codes, the numbering the keyboard shortcuts are defined in:
// letters 65-90, digits 48-57, keypad digits 96-105, F1-F24 112-135, Esc 27, arrows 37-40.

class QKeyEvent;

namespace vrem::ui {

// 0 for keys without a code.
int virtualKeyCode(const QKeyEvent& event);
// 1 Shift, 2 Ctrl, 4 Alt.
int keyShiftState(const QKeyEvent& event);

} // namespace vrem::ui
