#pragma once
// Animated cursors made of steps, each a cursor file shown for its own time: the frames a file
// stores and how it replays them.

#include <cstdint>
#include <vector>

#include "formats/ani_writer.h"

namespace vrem::ani {

struct AniStep {
    std::vector<std::uint8_t> file; // a whole .cur (or .ico) file
    std::uint32_t jiffies = 1;      // 1/60 s, at least 1
};

struct PlannedCursor {
    std::vector<std::vector<std::uint8_t>> frames;
    formats::AniTiming timing;
};

// Identical frame files are stored once and replayed through a sequence (none when every
// step shows a frame of its own, in order); a time per step only when the steps' times
// differ, else one display rate.
PlannedCursor planSteps(const std::vector<AniStep>& steps);

} // namespace vrem::ani
