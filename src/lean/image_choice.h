#pragma once
// Which of the images of one file to show in a place of a given size, without Qt: the one
// choice behind the editor, the readers, the converter and the thumbnailer (core/image_choice
// adds the choice of a source for another size).

#include <cstddef>
#include <cstdint>
#include <span>

namespace vrem::core {

struct ImageCandidate {
    int width = 0;
    int height = 0;
    int depth = 0;      // bits per pixel
    bool usable = true; // false for an image that cannot be read: never chosen
};

// When no image fits the place: a preview takes the smallest (the least detail lost), the editor
// the largest (all the detail there is to work on).
enum class WhenNoneFits { Smallest, Largest };

// The image to show in a place of at most maxSide x maxSide pixels: the largest that fits, the
// deepest among equals; when none fits, the smallest or the largest as asked. Among images alike
// in size and depth the first. -1 when no image is usable.
int imageToShow(std::span<const ImageCandidate> candidates, int maxSide,
                WhenNoneFits noneFits = WhenNoneFits::Smallest);

inline std::int64_t areaOf(const ImageCandidate& c)
{
    return std::int64_t{c.width} * c.height;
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

} // namespace vrem::core
