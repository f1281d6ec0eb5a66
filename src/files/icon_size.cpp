/*
 * Takes the number at the start of each typed text, checks both against the limits and only then
 * rounds them into a size.
 */
#include "files/icon_size.h"

#include <QRegularExpression>

#include "core/rounding.h"

namespace vrem::files {

double leadingValue(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

std::variant<QSize, i18n::Message> customSize(const QString& width, const QString& height)
{
    const double w = leadingValue(width), h = leadingValue(height);
    if (w < 4 || h < 4)
        return i18n::Message::SizeBelowFour;
    if (w > 64 || h > 64)
        return i18n::Message::SizeAboveSixtyFour;
    // The limits were tested before rounding, so 3.6 is already refused although it would round to
    // 4.
    const long roundedWidth = core::roundHalfEven(w);
    if (roundedWidth % 4 != 0)
        return i18n::Message::WidthNotMultipleOfFour;
    return QSize(static_cast<int>(roundedWidth), static_cast<int>(core::roundHalfEven(h)));
}

} // namespace vrem::files
