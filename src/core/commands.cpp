/*
 * Turns key presses and skin-element clicks into command names and runs none of them itself.
 * handleKey works from the key code and exact modifier bits alone, while elementCommand also
 * weighs the enable flags passed in by its caller. An empty list or empty optional means there is
 * nothing to run.
 */
#include "core/commands.h"

#include <array>

#include "core/skin_definition.h"

namespace vrem::core {

namespace {

// The modifiers must match exactly, so Ctrl+P (shift 2) matches neither 'P' row.
struct LetterKey {
    char letter;
    int shift;
    const char* command;
};

// In the order they are compared.
constexpr std::array<LetterKey, 16> kLetters = {{
    {'P', 0, "Pencil"},
    {'P', kShiftMask, "Picker"},
    {'E', 0, "Eraser"},
    {'F', 0, "Flood"},
    {'R', 0, "Rect"},
    {'R', kShiftMask, "FilledRect"},
    {'C', 0, "Ellipse"},
    {'C', kShiftMask, "FilledEllipse"},
    {'L', 0, "Line"},
    {'T', 0, "Text"},
    {'G', 0, "Changer"},
    {'I', 0, "Region"},
    {'Y', 0, "Gray"},
    {'S', 0, "Inverse"},
    {'B', 0, "Blur"},
    {'H', 0, "Sharp"},
}};

} // namespace

QStringList handleKey(int keyCode, int shift)
{
    QStringList commands;
    // Lower-case codes are folded to the table's capitals. F3 has code 114, the same as 'r', so it
    // becomes 82, 'R', and runs Rect when no modifier is held.
    int ch = keyCode;
    if (ch >= 'a' && ch <= 'z')
        ch -= 'a' - 'A';
    for (const LetterKey& k : kLetters) {
        if (k.letter == ch && k.shift == shift) {
            commands << QString::fromLatin1(k.command);
            break;
        }
    }
    if (keyCode == 27)
        commands << QStringLiteral("CancelSelect");
    // Equality, not a bit test: Ctrl+Shift with an arrow (shift 3) moves nothing.
    if (shift == kCtrlMask) {
        switch (keyCode) {
        case 39: commands << QStringLiteral("MoveR"); break;
        case 37: commands << QStringLiteral("MoveL"); break;
        case 38: commands << QStringLiteral("MoveU"); break;
        case 40: commands << QStringLiteral("MoveD"); break;
        default: break;
        }
    }
    return commands;
}

// The disabled flag wins over everything else. Names in the direct list then pass unconditionally,
// and six more depend on their flag in s. A new skin button has to be added to one of the two
// lists, or its clicks fall through to the final empty result.
std::optional<QString> elementCommand(const QString& name, bool disabled, const DispatchState& s)
{
    if (disabled)
        return std::nullopt;
    static const QStringList direct = {
        QStringLiteral("Help"),   QStringLiteral("Pencil"),        QStringLiteral("Eraser"),
        QStringLiteral("Line"),   QStringLiteral("Flood"),         QStringLiteral("FilledRect"),
        QStringLiteral("Rect"),   QStringLiteral("FilledEllipse"), QStringLiteral("Ellipse"),
        QStringLiteral("Text"),   QStringLiteral("Region"),        QStringLiteral("Changer"),
        QStringLiteral("Picker"), QStringLiteral("Inverse"),       QStringLiteral("Gray"),
        QStringLiteral("Sharp"),  QStringLiteral("Blur"),          QStringLiteral("MoveU"),
        QStringLiteral("MoveD"),  QStringLiteral("MoveR"),         QStringLiteral("MoveL"),
        QStringLiteral("New"),    QStringLiteral("Open"),          QStringLiteral("Save")};
    if (direct.contains(name))
        return name;
    const std::pair<const char*, bool> gated[] = {
        {"Cut", s.cutEnabled},           {"Copy", s.copyEnabled},         {"Paste", s.pasteEnabled},
        {"Delete", s.deleteEnabled},     {"Undo", s.undoAvailable},       {"Redo", s.redoAvailable}};
    for (auto [gatedName, on] : gated)
        if (name == QLatin1String(gatedName))
            return on ? std::optional<QString>(name) : std::nullopt;
    return std::nullopt;
}

// Help is excluded explicitly, whether or not allButtonNames lists it.
bool hasToolTip(const QString& elementName)
{
    return elementName != QLatin1String("Help") && allButtonNames().contains(elementName);
}

} // namespace vrem::core
