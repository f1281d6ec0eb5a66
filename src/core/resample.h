#pragma once
// Scaling a picture to another size: the one resampler behind added sizes, conversions,
// thumbnails and the import window's previews.

#include <QImage>
#include <QSize>

namespace vrem::core {

// How a picture grows: smoothly, or crisp, each pixel repeated so pixel art stays sharp.
enum class Enlarging { Smooth, Crisp };

// The picture at `size` as Format_ARGB32 (the picture itself when it has that size already).
// Reductions, and sizes larger one way and smaller the other, are smooth and premultiplied, so
// clear pixels lend no colour to the edges; a photograph over 2048 x 2048 and at least four
// times the size asked for is halved first, pass by pass. Enlargements on both sides are as
// `enlarging` says.
QImage resampledImage(const QImage& picture, QSize size, Enlarging enlarging);

} // namespace vrem::core
