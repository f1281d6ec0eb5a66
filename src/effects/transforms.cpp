/*
 * Flips, quarter turns and one-pixel moves, all done by building a new picture and asking, for
 * each of its pixels, which old pixel belongs there. Colour and opacity travel together. Turns
 * work on the document, since they can change its size; the others replace the surface alone.
 */
#include "effects/transforms.h"

#include <utility>

namespace vrem::effects {

using core::Surface;

namespace {

// Builds the new picture of size width x height from new(x, y) = picture.Point(from(x, y)).
template <typename Fn>
Surface remapped(const Surface& picture, int width, int height, Fn from)
{
    // Going through the new pixels fills each exactly once, and the old picture stays unchanged
    // while it is read.
    Surface out = picture.blank(width, height, picture.backColor());
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const auto [ox, oy] = from(x, y);
            out.setPixel(x, y, picture.pixel(ox, oy), picture.alpha(ox, oy));
        }
    }
    return out;
}

// Into 0 .. n - 1, also for negative v.
int wrap(int v, int n)
{
    // wrap(-1, 32): the remainder is -1, adding 32 gives 31. `n` must be positive.
    return ((v % n) + n) % n;
}

void shift(Surface& picture, int dx, int dy)
{
    const int w = picture.width(), h = picture.height();
    if (w == 0 || h == 0)
        return;
    // The offset is subtracted because the lookup runs from new to old: with dx = -1, column 0
    // reads column 1 and the last column reads column 0.
    picture = remapped(picture, w, h, [&](int x, int y) { return std::pair{wrap(x - dx, w), wrap(y - dy, h)}; });
}

template <typename Fn>
bool turn(core::Document& doc, Fn from)
{
    // A size change still pending is applied first, so the turn sees the document's own size.
    const bool pending = doc.resizePending;
    if (pending)
        doc.applyPendingSize();
    const int w = doc.image.width(), h = doc.image.height();
    // Width and height swap for the new picture, while `from` gets the old ones.
    doc.image = remapped(doc.image, h, w, [&](int x, int y) { return from(x, y, w, h); });
    const bool resized = doc.imageWidth != h || doc.imageHeight != w;
    if (resized)
        doc.setSize(h, w);
    // True also when only the pending size was applied; a square picture with nothing pending
    // gives false.
    return resized || pending;
}

} // namespace

void flipHorizontal(Surface& picture)
{
    const int w = picture.width();
    picture = remapped(picture, w, picture.height(), [w](int x, int y) { return std::pair{w - 1 - x, y}; });
}

void flipVertical(Surface& picture)
{
    const int h = picture.height();
    picture = remapped(picture, picture.width(), h, [h](int x, int y) { return std::pair{x, h - 1 - y}; });
}

bool rotatePlus90(core::Document& doc)
{
    // The new top-left pixel comes from the old top-right, so the picture turns counter-clockwise.
    return turn(doc, [](int x, int y, int w, int) { return std::pair{w - 1 - y, x}; });
}

bool rotateMinus90(core::Document& doc)
{
    // The new top-left pixel comes from the old bottom-left: a clockwise turn.
    return turn(doc, [](int x, int y, int, int h) { return std::pair{y, h - 1 - x}; });
}

void moveUp(Surface& picture)
{
    shift(picture, 0, -1);
}

void moveDown(Surface& picture)
{
    shift(picture, 0, 1);
}

void moveLeft(Surface& picture)
{
    shift(picture, -1, 0);
}

void moveRight(Surface& picture)
{
    shift(picture, 1, 0);
}

} // namespace vrem::effects
