/*
 * Turns a Qt key event into the number shortcuts are matched by, and its modifiers into a bit
 * mask. Neither function keeps state, so they can be called in either order. Keys with consecutive
 * codes are computed by offset; the others go through a switch, and whatever falls outside both
 * gives 0.
 */
#include "core/virtual_keys.h"

#include <QKeyEvent>

#include "core/commands.h"

namespace vrem::ui {

int virtualKeyCode(const QKeyEvent& e)
{
    const int key = e.key();
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    // Qt reports a keypad digit as the same key plus a modifier, so 5 gives 48 + 5 = 53 from the
    // main row and 96 + 5 = 101 from the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? 96 : 48) + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Only the keypad asterisk has a code here; the four operators below have one for either
    // place.
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Comma: return 188;
    default: return 0;
    }
}

int keyShiftState(const QKeyEvent& e)
{
    const Qt::KeyboardModifiers m = e.modifiers();
    return (m & Qt::ShiftModifier ? core::kShiftMask : 0) | (m & Qt::ControlModifier ? core::kCtrlMask : 0) |
           (m & Qt::AltModifier ? core::kAltMask : 0);
}

} // namespace vrem::ui
