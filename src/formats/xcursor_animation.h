#pragma once
// An X cursor's images as animation steps: the images of one nominal size, in file order, are
// that size's frames. Delays are milliseconds in an X cursor and jiffies (1/60 s) in an
// animated cursor.

#include <cstdint>
#include <vector>

#include "formats/ani_reader.h"
#include "formats/xcursor.h"

namespace vrem::formats {

// Jiffies to milliseconds, rounded, and back (rounded, at least 1).
int jiffiesToMs(std::uint32_t jiffies);
std::uint32_t msToJiffies(int ms);
// a + b milliseconds, at most INT_MAX.
int addDelays(int a, int b);

// The frames of each nominal size, the sizes in the order the file first lists them.
std::vector<std::vector<const XcursorFrame*>> xcursorTracks(const std::vector<XcursorFrame>& frames);

// Whether some size has more than one frame: an animation rather than a still cursor.
bool isAnimatedXcursor(const std::vector<XcursorFrame>& frames);

// The animation the viewer plays: the frames of the size with the most frames (the largest
// such size with sides up to maxSide, else the smallest), each step shown for its delay.
// The frames of that size, in order; empty for no frames.
std::vector<const XcursorFrame*> xcursorAnimationTrack(const std::vector<XcursorFrame>& frames, int maxSide = 64);
AnimatedCursor xcursorAnimation(const std::vector<XcursorFrame>& frames, int maxSide = 64);

} // namespace vrem::formats
