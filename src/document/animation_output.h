#pragma once
// Animated cursors made from animations and pictures, and GIF animations made from animated
// cursors: the timing goes both ways (jiffies in a cursor, hundredths of a second in a GIF).

#include <vector>

#include <QString>

#include "document/animation_input.h"
#include "document/convert_pictures.h"

namespace vrem::document {

// The cursor file of one frame picture, made as convert makes a .cur (`settings.type` is
// taken as Cursor; the hotspot is 0,0 unless given).
core::Result<Bytes> cursorOfFrame(const QImage& image, const ConvertSettings& settings);

// An animated cursor of these frames, each shown for its delay (at least one jiffy);
// identical frames are stored once and replayed through a sequence.
core::Result<Bytes> animatedCursorOfAnimation(const std::vector<AnimationFrame>& frames,
                                              const ConvertSettings& settings);

// The steps of an animated cursor (each step's frame, its largest image up to 1024, and its
// time), an X cursor's frames with their milliseconds, or any animation or picture; errors are
// reasons, notes are about the input. Steps showing one frame share its image.
core::Result<std::vector<AnimationFrame>> stepsOf(const QString& input, std::vector<core::Error>* notes = nullptr);

// The steps with each run of steps in a row that show the same image made one, shown for
// their summed time: the same shared image, or with `comparePixels` equal pixels.
std::vector<AnimationFrame> mergedSteps(const std::vector<AnimationFrame>& steps, bool comparePixels);

// "Writing its N steps, each a whole image, takes more memory than the limit of 256 MiB".
core::Error tooManySteps(std::size_t steps, std::uint64_t limit, const char* what = "steps");

// A looping GIF animation of those steps with their times, a run of one image in a row as
// one frame. Every frame of the canvas is counted against the memory budget before any is
// encoded.
core::Result<Bytes> gifOf(const QString& input, std::vector<core::Error>* notes = nullptr);

// A PNG of those steps side by side, left to right (Qt writes no animated PNG).
core::Result<Bytes> sheetOf(const QString& input, std::vector<core::Error>* notes = nullptr);

} // namespace vrem::document
