#include "lean/thumbnail.h"

#include <algorithm>
#include <vector>

#include "lean/icon_core.h"
#include "lean/image_choice.h"
#include "lean/png_read.h"

namespace vrem::lean {

Pixels enlargedByFactor(const Pixels& picture, int factor)
{
    if (factor <= 1)
        return picture;
    Pixels out(picture.width * factor, picture.height * factor);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* from = picture.row(y);
        std::uint32_t* to = out.row(y * factor);
        for (int x = 0; x < picture.width; ++x)
            std::fill_n(to + x * factor, factor, from[x]);
        for (int repeat = 1; repeat < factor; ++repeat)
            std::copy_n(to, out.width, out.row(y * factor + repeat));
    }
    return out;
}

std::optional<Pixels> iconThumbnail(std::span<const std::uint8_t> file, int size)
{
    const auto directory = readIconDirectory(file);
    if (!directory.ok() || size < 1)
        return std::nullopt;
    std::vector<core::ImageCandidate> candidates;
    candidates.reserve(directory.value.entries.size());
    for (const IconEntry& e : directory.value.entries)
        candidates.push_back({e.width, e.height, e.bitDepth, !e.problem});
    const int chosen = core::imageToShow(candidates, size);
    if (chosen < 0)
        return std::nullopt;
    const IconEntry& entry = directory.value.entries[static_cast<std::size_t>(chosen)];
    if (std::max(entry.width, entry.height) > size)
        return std::nullopt;
    const auto bytes = iconEntryBytes(file, entry, formats::iconDirectorySize(1));
    if (!bytes.ok())
        return std::nullopt;
    std::optional<Pixels> picture;
    if (isPng(bytes.value)) {
        picture = readPngExactly(bytes.value);
    } else {
        IconBitmapExtras extras;
        auto decoded = decodeIconBitmap(bytes.value, entry.directoryWidth, entry.directoryHeight, &extras);
        if (decoded.ok()) {
            // A thumbnail cannot invert the screen.
            outlineInverting(decoded.value, extras.inverting);
            picture = std::move(decoded.value);
        }
    }
    if (!picture || picture->width != entry.width || picture->height != entry.height)
        return std::nullopt;
    return enlargedByFactor(*picture, size / std::max(picture->width, picture->height));
}

} // namespace vrem::lean
