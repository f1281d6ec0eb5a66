/*
 * Turns a byte count into the short text that the budget's message quotes.
 */
#include "lean/budget.h"

#include <cstdio>

namespace vrem::lean {

std::string describeBytes(std::uint64_t bytes)
{
    static const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    // A whole value prints without decimals: 1024 gives "1 KiB", while 1536 becomes 1.5 and gives
    // "1.5 KiB".
    if (unit == 0 || value == static_cast<double>(static_cast<std::uint64_t>(value)))
        std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(value), units[unit]);
    else
        std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

} // namespace vrem::lean
