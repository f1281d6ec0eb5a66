/*
 * Ranks the candidates with one comparison handed to bestOf, which settles on exact size, then on
 * cover, then area, then depth.
 */
#include "core/image_choice.h"

#include <algorithm>

namespace vrem::core {

int sourceImageFor(std::span<const ImageCandidate> candidates, QSize size)
{
    return bestOf(candidates, [&](const ImageCandidate& a, const ImageCandidate& b) {
        const bool aExact = QSize(a.width, a.height) == size, bExact = QSize(b.width, b.height) == size;
        if (aExact != bExact)
            return aExact;
        if (aExact)
            return a.depth > b.depth;
        const bool aCovers = a.width >= size.width() && a.height >= size.height();
        const bool bCovers = b.width >= size.width() && b.height >= size.height();
        if (aCovers != bCovers)
            return aCovers;
        // For a 32 x 32 request, 48 x 48 beats 256 x 256 because both cover it, while 24 x 24
        // beats 16 x 16.
        if (areaOf(a) != areaOf(b))
            return aCovers ? areaOf(a) < areaOf(b) : areaOf(a) > areaOf(b);
        return a.depth > b.depth;
    });
}

} // namespace vrem::core
