#pragma once
// Thumbnails without Qt: how a picture is fitted into a thumbnail (the one way, which
// document/thumbnail uses too), and the thumbnail of an icon or cursor where it can be made
// (or animated cursor, X cursor, Apple icon) exactly as document/thumbnail makes it: the image
// chosen the same way and fitted the same way.
// An image that cannot be read is left to document/thumbnail, which tries the next best.

#include <cstdint>
#include <optional>
#include <span>

#include "lean/pixels.h"

namespace vrem::lean {

// Each pixel repeated `factor` times each way.
Pixels enlargedByFactor(const Pixels& picture, int factor);

// The size a picture of w x h shrinks to inside size x size, its proportions kept (at least 1 x 1).
struct Size {
    int width = 0;
    int height = 0;
};
Size keptInside(int width, int height, int size);

// The picture at a smaller size (neither side larger than the picture's): each pixel the mean
// of the area it covers, colours weighted by their alpha, so clear pixels lend no colour.
Pixels shrunk(const Pixels& picture, Size size);

// A picture as a thumbnail of `size`: grown by the largest whole factor that fits, each pixel
// repeated so it stays crisp, or shrunk to fit, its proportions kept.
Pixels fittedThumbnail(const Pixels& picture, int size);

// Nothing when this file's thumbnail at `size` is not one this reader can make.
std::optional<Pixels> iconThumbnail(std::span<const std::uint8_t> file, int size);

// The same for any file a thumbnailer is given: an icon or cursor, an animated cursor (the
// frame its first step shows), an X cursor (the still that suits the size) or an Apple icon.
std::optional<Pixels> fileThumbnail(std::span<const std::uint8_t> file, int size);

} // namespace vrem::lean
