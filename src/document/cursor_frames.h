#pragma once
// The frames vrem-cli ani builds an animated cursor from: cursor and icon files as they are,
// pictures and the frames of animations made into cursors; and the file of their steps.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "ani/ani_steps.h"
#include "document/convert_pictures.h"

namespace vrem::document {

// The most frames an animated cursor holds.
int maxAnimationFrames();
// Milliseconds as the 1/60 s an animated cursor counts, at least 1.
std::uint32_t jiffiesOf(int ms);

struct CursorFrame {
    Bytes file;                  // a whole .cur or .ico file
    std::optional<int> delayMs;  // an animation's own time for it
};

// The frames of one input: a cursor or icon file as it is, each frame of an animation, or a
// picture made into a cursor as `settings` say. Errors are reasons.
core::Result<std::vector<CursorFrame>> cursorFramesOf(const QString& path, const ConvertSettings& settings);

// A cursor or icon file as the builder takes it, with a readable image; errors are reasons.
core::Result<Bytes> cursorFileOf(const QString& path);

// Whether a file is one the builder takes whole (a cursor, icon, animated cursor, program or
// X cursor), not a picture; a file that cannot be read counts as one, so the builder reports it.
bool isBuilderInput(const QString& path);

// The animated cursor of these steps, identical frames stored once, with its texts.
core::Result<Bytes> animatedCursorOfSteps(const std::vector<ani::AniStep>& steps,
                                          const std::optional<std::string>& title,
                                          const std::optional<std::string>& author);

} // namespace vrem::document
