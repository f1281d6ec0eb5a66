/*
 * Replaces a chosen colour that equals the transparent one with a fixed opaque grey, and spells
 * out a colour's red, green and blue in decimal for a label.
 */
#include "tools/palette.h"

namespace vrem::tools {

core::Colour moreColorsResult(core::Colour chosen, core::Colour transparent)
{
    return chosen == transparent ? core::RGB(196, 196, 196) : chosen;
}

QString transparentLabelText(const QString& msg0, core::Colour c)
{
    return msg0 + QStringLiteral(" - RGB (") + QString::number(core::redOf(c)) + QStringLiteral(", ") +
           QString::number(core::greenOf(c)) + QStringLiteral(", ") + QString::number(core::blueOf(c)) +
           QLatin1Char(')');
}

} // namespace vrem::tools
