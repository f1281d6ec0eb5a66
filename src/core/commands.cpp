#include "core/commands.h"

#include "core/command_table.h"

namespace vrem::core {

QStringList handleKey(int keyCode, int shift)
{
    // The keypad digits 97-105 read as a-i and F3, F4 (114, 115) as r, s.
    const int key = keyCode >= 'a' && keyCode <= 'z' ? keyCode - ('a' - 'A') : keyCode;
    for (const Command& c : commandTable())
        if (c.key != 0 && c.key == key && (c.keyShift == kAnyShift || c.keyShift == shift))
            return {QString::fromLatin1(c.name)};
    return {};
}

std::optional<QString> elementCommand(const QString& name, bool disabled, const CommandState& state)
{
    if (disabled)
        return std::nullopt;
    const Command* c = findCommand(name);
    if (!c || !c->skinButton || !isEnabled(*c, state))
        return std::nullopt;
    return name;
}

bool hasToolTip(const QString& elementName)
{
    const Command* c = findCommand(elementName);
    return c && c->skinButton && elementName != QLatin1String("Help");
}

} // namespace vrem::core
