#pragma once
// Edits of the document's family as a whole: adding a size, duplicating, deleting and moving
// images. Each leaves the document showing the image it names; the caller records the step.

#include <QPoint>
#include <QSize>

#include "core/document.h"
#include "core/hotspot.h"

namespace vrem::core {

// The depth and storage a new image of this size gets: 256 x 256 is 32 bits PNG, smaller
// images 32 bits as bitmaps.
FamilyImage newFamilyImage(QSize size, Colour transparent);

// The picture resampled to a new size with a smooth filter that keeps soft edges: colours are
// weighed by their opacity, so clear pixels lend no colour to their neighbours.
Surface resampled(const Surface& picture, QSize size, Colour transparent);

// Adds an image of the size (1 to 256 each side), empty or resampled from the largest image,
// its hotspot scaled from that image. It goes before the first larger image; returns its
// index, now current, or -1 for a size out of range.
int addFamilyImage(Document& doc, QSize size, bool resample);
// A copy of the current image right after it, made current.
int duplicateCurrentImage(Document& doc);
// Deletes the current image unless it is the only one; the next (or last) one is shown.
bool deleteCurrentImage(Document& doc);
// Moves the current image one place up (-1) or down (+1); false at the ends.
bool moveCurrentImage(Document& doc, int delta);

} // namespace vrem::core
