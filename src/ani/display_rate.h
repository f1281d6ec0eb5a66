#pragma once
// The display rate of an animated cursor from the builder's interval box: the frame interval
// in milliseconds becomes jiffies (sixtieths of a second) the way files written by this
// editor have always stored it, a tenth of the interval truncated, never below 1.

#include <optional>

#include <QString>

namespace vrem::ani {

// The number at the start of the text (leading blanks, an optional sign, digits and an
// optional fraction; anything else counts as 0) is the interval v. Below 1 the interval is
// invalid and gives no rate. Otherwise the rate is v / 10 truncated, or 1 when that is 0.
// An interval whose rate would not fit a signed 32-bit number is invalid as well.
std::optional<int> displayRate(const QString& intervalText);

} // namespace vrem::ani
