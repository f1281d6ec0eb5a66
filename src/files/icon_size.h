#pragma once
// The size dialog's custom size: width and height typed as text, each 4 to 64, the width a
// multiple of 4.

#include <variant>

#include <QSize>
#include <QString>

#include "i18n/message.h"

namespace vrem::files {

// The leading decimal number of a text, as typed ("3.6px" is 3.6; no number is 0).
double leadingValue(const QString& text);

// The size to use, or the message to show: below 4, above 64, or the width (rounded) not a
// multiple of 4. The sizes are rounded halves to even.
std::variant<QSize, i18n::Message> customSize(const QString& width, const QString& height);

} // namespace vrem::files
