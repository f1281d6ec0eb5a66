#pragma once
// Animations vrem-cli turns into animated cursors: the frames of a GIF, an animated WebP or
// any animation Qt's picture plugins read, each with its delay.

#include <vector>

#include <QImage>
#include <QString>

#include "core/error.h"

namespace vrem::document {

struct AnimationFrame {
    QImage image; // Format_ARGB32, the whole canvas as shown at that step
    int delayMs = 0;
};

// Every frame in playing order. A still picture gives one frame of delay 0. The frames are
// counted against the memory budget as they are read; errors are reasons (no full stop).
core::Result<std::vector<AnimationFrame>> loadAnimation(const QString& path);

// Whether the file is an animation of more than one frame that loadAnimation reads.
bool isAnimation(const QString& path);

} // namespace vrem::document
