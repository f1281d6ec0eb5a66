#pragma once
// Animations vrem-cli turns into animated cursors: the frames of a GIF, an animated WebP or
// any animation Qt's picture plugins read, each with its delay.

#include <cstdint>
#include <span>
#include <vector>

#include <QImage>
#include <QString>

#include "core/error.h"

namespace vrem::document {

struct AnimationFrame {
    QImage image; // Format_ARGB32, the whole canvas as shown at that step
    int delayMs = 0;
};

// Every frame in playing order, clear pixels all 0x00000000. A still picture gives one frame
// of delay 0. Each frame is counted against the memory budget before it is read, at least at
// the size of a GIF's logical screen, which Qt decodes every frame into; errors are reasons
// (no full stop). Past kMaxFrames frames the rest is left out and `notes` gets a note about it.
core::Result<std::vector<AnimationFrame>> loadAnimation(const QString& path,
                                                        std::vector<core::Error>* notes = nullptr);

// Whether a picture of these bytes may be an animation that Qt's plugins read: a GIF or a
// WebP. Other pictures are read without looking for frames (and without loading a plugin).
bool mayBeAnimation(std::span<const std::uint8_t> bytes);

// How many frames the picture file has: 1 for a still picture.
int frameCountOf(const QString& path);

// Whether the file is an animation of more than one frame that loadAnimation reads.
bool isAnimation(const QString& path);

} // namespace vrem::document
