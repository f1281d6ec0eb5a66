#pragma once
// Key events as virtual-key codes (core/key_codes.h), the numbering the keyboard shortcuts are
// defined in.

class QKeyEvent;

namespace vrem::ui {

// 0 for keys without a code.
int virtualKeyCode(const QKeyEvent& event);
// 1 Shift, 2 Ctrl, 4 Alt.
int keyShiftState(const QKeyEvent& event);

} // namespace vrem::ui
