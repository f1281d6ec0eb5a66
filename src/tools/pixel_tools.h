#pragma once
// The tools that work pixel by pixel on image: the pencil and eraser stamp, the flood fill,
// the colour changer and the colour picker, and which colour a mouse button paints with.

#include <QRect>

#include "core/canvas_view.h"
#include "core/document.h"

namespace vrem::tools {

// Buttons: 1 left, 2 right, 4 middle.
// Press and release: the left colour for the left button, the right colour for any other.
core::Colour colourByButton(int button, core::Colour left, core::Colour right);
// Moves: the left colour only when the left button alone is held.
core::Colour colourByHeldButtons(int buttons, core::Colour left, core::Colour right);

// Sets the square of (2 * brushWidth + 1) pixels centred on `cell` (clipped at the image's
// edges) and returns the cells it covers, clipped, in image pixels.
QRect stamp(core::Surface& picture, core::CellRef cell, int brushWidth, core::Colour colour);

// Paints the 4-connected region of the start pixel's colour; nothing outside the image. A
// tolerance above 0 takes the colours near it too (see fillRegion).
void floodFill(core::Surface& picture, int x, int y, core::Colour colour, int tolerance = 0);

// Replaces every pixel of oldColour by newColour; false when the two are equal.
bool changeColour(core::Surface& picture, core::Colour oldColour, core::Colour newColour);

// The colour the picker takes at canvas units (x, y): on a grid line, the colour one unit
// right and one unit down instead; where that lies outside the canvas, the grid colour.
core::Colour pickedColour(const core::CanvasView& view, const core::Document& doc, double x, double y);

} // namespace vrem::tools
