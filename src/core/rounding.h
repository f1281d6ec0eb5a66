#pragma once
// Rounding rules shared by every step that turns a position into a whole number:
// halves go to the even neighbour; integer division truncates toward zero (C++'s own /).

#include <cmath>

namespace vrem::core {

inline long roundHalfEven(double v)
{
    const double floorV = std::floor(v);
    const double diff = v - floorV;
    if (diff < 0.5)
        return static_cast<long>(floorV);
    if (diff > 0.5)
        return static_cast<long>(floorV) + 1;
    const long f = static_cast<long>(floorV);
    return (f % 2 == 0) ? f : f + 1;
}

} // namespace vrem::core
