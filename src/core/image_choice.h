#pragma once
// Which of the images of one file to use. Two questions are asked of every family of images,
// by the editor, the readers, the converter and the thumbnailer alike: which image to show in
// a place of a given size, and which image to make a picture of another size from.

#include <climits>
#include <span>

#include <QSize>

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

// The largest usable image, the deepest among equals: the image to show with no limit.
inline int largestImageOf(std::span<const ImageCandidate> candidates)
{
    return imageToShow(candidates, INT_MAX);
}

// The image to make a picture of `size` from: one of that very size, the deepest first; else
// the smallest that covers it; else the largest (the deepest, then the first, among equals).
// -1 when no image is usable.
int sourceImageFor(std::span<const ImageCandidate> candidates, QSize size);

} // namespace vrem::core
