#pragma once
// One icon or cursor file as a pointer picture: the image with its real transparency and the
// hotspot. Used for the frames of animated cursors and for previews of cursor files.

#include <cstdint>
#include <span>

#include <QImage>
#include <QPoint>
#include <QSize>

#include "core/error.h"
#include "core/memory_budget.h"

namespace vrem::formats {

struct CursorImage {
    QImage image; // as DecodedIcon holds it
    // Image pixels from the top left, as the cursor stores it; the centre for icons, which
    // store none.
    QPoint hotspot;
    // Pixels the mask inverts on screen, as DecodedIcon holds them; null when there are none.
    QImage inverting{};
};

// The image the editor would open from the file (the largest readable one not above
// maxSide x maxSide, see preferredIconEntry) with its hotspot. With a budget, the decoded image
// is counted against it first.
core::Result<CursorImage> decodeCursorImage(std::span<const std::uint8_t> iconOrCursorFile, int maxSide = 64,
                                             core::MemoryBudget* budget = nullptr);

} // namespace vrem::formats
