#pragma once
// Which of the images of one file to use. Two questions are asked of every family of images,
// by the editor, the readers, the converter and the thumbnailer alike: which image to show in
// a place of a given size, and which image to make a picture of another size from.

#include <climits>
#include <span>

#include <QSize>

#include "lean/image_choice.h"

namespace vrem::core {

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
