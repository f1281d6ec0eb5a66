/*
 * Two independent lookups that keep no state: one maps a Qt key to a key code, the other folds the
 * modifiers into a small mask. Digits, letters and function keys are computed as offsets within
 * their range, and the rest go through a switch. Where a key exists on both blocks, the keypad
 * modifier chooses the code.
 */
#include "mainwindow/virtual_keys.h"

#include <QKeyEvent>

#include "core/commands.h"
#include "core/key_codes.h"

namespace vrem::ui {

using namespace core; // the key codes

int virtualKeyCode(const QKeyEvent& e)
{
    const int key = e.key();
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    // The offset works because both numberings run consecutively: Key_7 gives kKey0 + 7, or
    // kKeyPad0 + 7 from the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? kKeyPad0 : kKey0) + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return kKeyA + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return kKeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Tab: return kKeyTab;
    // Qt tells the main Return from the keypad's Enter; both become one code here.
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_Control: return kKeyControl;
    case Qt::Key_Alt: return kKeyAlt;
    case Qt::Key_Pause: return kKeyPause;
    case Qt::Key_CapsLock: return kKeyCapsLock;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    // The asterisk has a code only on the keypad; from the main block it counts as a key without
    // one.
    case Qt::Key_Asterisk: return keypad ? kKeyPadMultiply : 0;
    case Qt::Key_Plus: return keypad ? kKeyPadAdd : kKeyPlus;
    case Qt::Key_Minus: return keypad ? kKeyPadSubtract : kKeyMinus;
    case Qt::Key_Period: return keypad ? kKeyPadDecimal : kKeyPeriod;
    case Qt::Key_Slash: return keypad ? kKeyPadDivide : kKeySlash;
    case Qt::Key_Semicolon: return kKeySemicolon;
    case Qt::Key_Comma: return kKeyComma;
    default: return 0;
    }
}

int keyShiftState(const QKeyEvent& e)
{
    const Qt::KeyboardModifiers m = e.modifiers();
    // The bits add up, so Ctrl+Shift gives 2 | 1 = 3; Meta and the keypad modifier are dropped.
    return (m & Qt::ShiftModifier ? core::kShiftMask : 0) | (m & Qt::ControlModifier ? core::kCtrlMask : 0) |
           (m & Qt::AltModifier ? core::kAltMask : 0);
}

} // namespace vrem::ui
