#pragma once
// vrem-cli convert to and from X cursors: the sizes, hotspots and animation steps of cursors,
// animated cursors and pictures carried into an X cursor file, and an X cursor's sizes and
// frames into a .cur or .ani file.

#include <vector>

#include <QStringList>

#include "document/convert_pictures.h"
#include "formats/xcursor.h"

namespace vrem::document {

// The X cursor of these inputs: every size of a cursor or icon, every step of an animated
// cursor (its time in milliseconds, several sizes where its frames have several images; steps
// in a row showing one frame as one image of their summed time), the images of an X cursor as
// they are, every frame of an animation, other pictures at their own size. Sizes asked for with
// --size that the inputs lack are scaled from the largest image of each step. Every image to
// write is counted against the memory budget first. Each input that fails adds its error,
// about that input, to `errors`; nothing is given then. Notes about inputs go to `notes`.
std::optional<Bytes> xcursorOf(const QStringList& inputs, const ConvertSettings& settings,
                               std::vector<core::Error>& errors, std::vector<core::Error>* notes = nullptr);

// An animated cursor of an X cursor's frames: step i holds frame i of every size (the last
// one of a size that has fewer) and lasts frame i's delay of the size with the most frames, in
// jiffies, at least 1.
core::Result<Bytes> animatedCursorOf(const std::vector<formats::XcursorFrame>& frames);

// The animated cursor of one X cursor input; its errors are about that input.
core::Result<Bytes> animatedCursorOf(const QStringList& inputs);

} // namespace vrem::document
