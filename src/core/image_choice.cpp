/*
 * Picks one image out of a family in a single pass over the candidates. Both choices share bestOf
 * and differ in the comparison they hand it, which ranks by fit or coverage before area and by
 * depth last. The result is an index into the caller's span, so candidates must be in the order of
 * the images they describe.
 */
#include "core/image_choice.h"

#include <algorithm>

namespace vrem::core {

namespace {

qint64 areaOf(const ImageCandidate& c)
{
    return qint64{c.width} * c.height;
}

// The index of the best usable candidate by `better`, the first among equals.
template <typename Better>
int bestOf(std::span<const ImageCandidate> candidates, Better better)
{
    int best = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].usable && (best < 0 || better(candidates[i], candidates[static_cast<std::size_t>(best)])))
            best = static_cast<int>(i);
    return best;
}

} // namespace

int imageToShow(std::span<const ImageCandidate> candidates, int maxSide, WhenNoneFits noneFits)
{
    const bool largerWhenNoneFits = noneFits == WhenNoneFits::Largest;
    return bestOf(candidates, [&](const ImageCandidate& a, const ImageCandidate& b) {
        const bool aFits = std::max(a.width, a.height) <= maxSide, bFits = std::max(b.width, b.height) <= maxSide;
        if (aFits != bFits)
            return aFits;
        // Both fit or both do not, so aFits speaks for the pair. With maxSide 32, 32 beats 16;
        // between 48 and 64, Smallest takes 48.
        if (areaOf(a) != areaOf(b))
            return aFits || largerWhenNoneFits ? areaOf(a) > areaOf(b) : areaOf(a) < areaOf(b);
        return a.depth > b.depth;
    });
}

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
        // For a size of 40, 48 beats 64 as both cover it; between 16 and 32 neither does, and 32
        // wins.
        if (areaOf(a) != areaOf(b))
            return aCovers ? areaOf(a) < areaOf(b) : areaOf(a) > areaOf(b);
        return a.depth > b.depth;
    });
}

} // namespace vrem::core
