#pragma once
// Building an animated cursor from chosen cursor (or icon) files: the steps the builder window
// and vrem-cli ani share. How a frame file is read and what is said when it cannot be is
// theirs; the order of the steps and the bytes written are the same for both.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QStringList>

#include "core/error.h"

namespace vrem::ani {

using FrameBytes = std::vector<std::uint8_t>;

// One frame file's bytes, or nothing when it cannot be used (the reader has said why).
using FrameReader = std::function<std::optional<FrameBytes>(const QString& path)>;

enum class FrameFailure {
    StopAtFirst, // the first frame that cannot be used ends the build
    ReadEveryFrame, // every frame is tried, so each unusable one is reported
};

// Every frame is read before anything is built: a cursor missing a frame would play wrongly,
// so any unusable frame gives nothing. Otherwise the .ani file showing each frame `rate`
// jiffies in list order, or why it cannot be made. With `rates` (one per frame) that differ,
// each frame is shown for its own; equal ones are one rate, as the file of one interval is.
std::optional<core::Result<FrameBytes>> buildAnimatedCursor(const QStringList& framePaths, int rate,
                                                               const FrameReader& read, FrameFailure onFailure,
                                                               const std::vector<std::uint32_t>& rates = {});

} // namespace vrem::ani
