/*
 * Ranks a file's images for a place of a given size by handing bestOf an ordering on fit, then
 * area, then depth.
 */
#include "lean/image_choice.h"

#include <algorithm>

namespace vrem::core {

int imageToShow(std::span<const ImageCandidate> candidates, int maxSide, WhenNoneFits noneFits)
{
    const bool largerWhenNoneFits = noneFits == WhenNoneFits::Largest;
    // With maxSide 48, 32 x 32 beats both 16 x 16 and 64 x 64; with only 64 and 128 on offer,
    // Smallest takes 64.
    return bestOf(candidates, [&](const ImageCandidate& a, const ImageCandidate& b) {
        const bool aFits = std::max(a.width, a.height) <= maxSide, bFits = std::max(b.width, b.height) <= maxSide;
        if (aFits != bFits)
            return aFits;
        if (areaOf(a) != areaOf(b))
            return aFits || largerWhenNoneFits ? areaOf(a) > areaOf(b) : areaOf(a) < areaOf(b);
        return a.depth > b.depth;
    });
}

} // namespace vrem::core
