/*
 * Maps an index to one of sixteen fixed colours, with a range check ahead of the lookup so that a
 * bad index such as 16 gives entry 0, black.
 */
#include "core/colour.h"

#include <array>

namespace vrem::core {

Colour QBColor(int n)
{
    static constexpr std::array<Colour, 16> table = {
        RGB(0, 0, 0),     RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
        RGB(128, 0, 0),   RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(0, 0, 255), RGB(0, 255, 0),   RGB(0, 255, 255),
        RGB(255, 0, 0),   RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255),
    };
    if (n < 0 || n > 15)
        return table[0];
    return table[static_cast<std::size_t>(n)];
}

} // namespace vrem::core
