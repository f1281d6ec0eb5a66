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
// time), an X cursor's frames, or any animation or picture; errors are reasons.
core::Result<std::vector<AnimationFrame>> stepsOf(const QString& input);

// A looping GIF animation of those steps with their times.
core::Result<Bytes> gifOf(const QString& input);

// A PNG of those steps side by side, left to right (Qt writes no animated PNG).
core::Result<Bytes> sheetOf(const QString& input);

} // namespace vrem::document
