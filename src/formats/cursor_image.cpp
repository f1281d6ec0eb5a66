/*
 * Picks one image of an icon or cursor file and turns it into a pointer picture, returning the
 * first failure met in the directory, the budget or the decoder.
 */
#include "formats/cursor_image.h"

#include <algorithm>

#include "formats/icon_reader.h"

namespace vrem::formats {

using R = core::Result<CursorImage>;

R decodeCursorImage(std::span<const std::uint8_t> iconOrCursorFile, int maxSide, core::MemoryBudget* budget)
{
    const auto dir = readIconDirectory(iconOrCursorFile);
    if (!dir.ok())
        return R::failure(dir.error);
    const int chosen = preferredIconEntry(dir.value, maxSide);
    // Relies on a directory read without error having at least one entry, since front() of an
    // empty list is undefined.
    if (chosen < 0) {
        // With no readable image, the first one's problem says why.
        const core::Error& why = dir.value.entries.front().problem;
        return R::failure(why);
    }
    const IconEntry& entry = dir.value.entries[static_cast<std::size_t>(chosen)];
    // Counted before decoding, so an image over the budget is refused before it is decoded.
    if (budget && !budget->spend(core::pictureBytes(entry.width, entry.height)))
        return R::failure(budget->exceeded());
    const auto picture = decodeIconImage(iconOrCursorFile, entry);
    if (!picture.ok())
        return R::failure(picture.error);

    CursorImage out;
    out.image = picture.value.image;
    out.inverting = picture.value.inverting;
    // A 32 x 32 icon gets the hotspot (16, 16).
    out.hotspot = dir.value.kind == IconKind::Cursor ? picture.value.hotspot
                                                     : QPoint(entry.width / 2, entry.height / 2);
    return {std::move(out), {}};
}

} // namespace vrem::formats
