#pragma once
// Virtual-key codes: the numbering the editor's keyboard shortcuts are defined in. Letters and
// digits are their upper-case ASCII codes; the named keys are below.

namespace vrem::core {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyAlt = 18;
inline constexpr int kKeyPause = 19;
inline constexpr int kKeyCapsLock = 20;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKey0 = 48; // to 57 for 9
inline constexpr int kKeyA = 65; // to 90 for Z
inline constexpr int kKeyPad0 = 96; // keypad digits to 105; they read as the letters a to i
inline constexpr int kKeyPadMultiply = 106;
inline constexpr int kKeyPadAdd = 107;
inline constexpr int kKeyPadSubtract = 109;
inline constexpr int kKeyPadDecimal = 110;
inline constexpr int kKeyPadDivide = 111;
inline constexpr int kKeyF1 = 112; // to 135 for F24; F3 and F4 read as the letters r and s
inline constexpr int kKeySemicolon = 186;
inline constexpr int kKeyPlus = 187;
inline constexpr int kKeyComma = 188;
inline constexpr int kKeyMinus = 189;
inline constexpr int kKeyPeriod = 190;
inline constexpr int kKeySlash = 191;

} // namespace vrem::core
