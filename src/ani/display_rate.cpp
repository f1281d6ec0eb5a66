#include "ani/display_rate.h"

#include <cmath>
#include <limits>

namespace vrem::ani {

namespace {

// The numeric prefix of the text; 0 when the text does not start with a number.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    const auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    for (; isDigit(i); ++i)
        ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        for (; isDigit(i); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0.0;
    // Only a number too large for a double fails to convert here.
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : std::numeric_limits<double>::infinity();
}

} // namespace

std::optional<int> displayRate(const QString& intervalText)
{
    const double v = leadingNumber(intervalText);
    if (!(v >= 1.0))
        return std::nullopt;
    const double whole = std::trunc(v / 10.0);
    if (whole > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return whole < 1.0 ? 1 : static_cast<int>(whole);
}

} // namespace vrem::ani
