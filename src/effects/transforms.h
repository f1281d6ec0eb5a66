#pragma once
// The geometric commands of the Effects menu and the move buttons: mirror flips, quarter
// turns and one-pixel shifts with wrap-around. They move pixels of the whole image and never
// change a colour; transparent pixels move like any other. The caller cancels the selection
// first and records the history snapshot afterwards.

#include "core/document.h"
#include "core/surface.h"

namespace vrem::effects {

// new(x, y) = old(W - 1 - x, y)
void flipHorizontal(core::Surface& picture);
// new(x, y) = old(x, H - 1 - y)
void flipVertical(core::Surface& picture);

// Rotate +90 turns a quarter counter-clockwise: new(x, y) = old(W - 1 - y, x).
// Rotate -90 turns a quarter clockwise: new(x, y) = old(y, H - 1 - x).
// The turned image is H wide and W high; a non-square document takes that size and its zoom
// factors. Returns true when the document's size changed (the size label needs rewriting).
bool rotatePlus90(core::Document& doc);
bool rotateMinus90(core::Document& doc);

// One pixel in the named direction; the row or column that leaves one edge comes back at the
// opposite edge.
void moveUp(core::Surface& picture);
void moveDown(core::Surface& picture);
void moveLeft(core::Surface& picture);
void moveRight(core::Surface& picture);

} // namespace vrem::effects
