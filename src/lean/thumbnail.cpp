/*
 * Makes the thumbnail of an icon, cursor, animated cursor, X cursor or Apple icon from the file's
 * bytes. fileThumbnail sniffs the kind and picks one image; icons, and the first shown frame of an
 * animated cursor, go through iconThumbnail. Either way the picture ends in fittedThumbnail, which
 * repeats pixels by a whole factor or averages them down with shrunk. A failure on the way gives
 * no thumbnail rather than a second choice of image.
 */
#include "lean/thumbnail.h"

#include <algorithm>
#include <new>
#include <vector>

#include "formats/file_kind.h"
#include "lean/ani_core.h"
#include "lean/icns_core.h"
#include "lean/icon_core.h"
#include "lean/image_choice.h"
#include "lean/png_read.h"
#include "lean/xcursor_core.h"

namespace vrem::lean {

Pixels enlargedByFactor(const Pixels& picture, int factor)
{
    if (factor <= 1)
        return picture;
    Pixels out(picture.width * factor, picture.height * factor);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* from = picture.row(y);
        // Only the first of the factor rows is built pixel by pixel; the others are copies of it.
        std::uint32_t* to = out.row(y * factor);
        for (int x = 0; x < picture.width; ++x)
            std::fill_n(to + x * factor, factor, from[x]);
        for (int repeat = 1; repeat < factor; ++repeat)
            std::copy_n(to, out.width, out.row(y * factor + repeat));
    }
    return out;
}

Size keptInside(int width, int height, int size)
{
    // As QSize::scaled with Qt::KeepAspectRatio: the side that limits is size, the other rounded down.
    const std::int64_t byHeight = std::int64_t{size} * width / height;
    // 100 x 50 into 48: byHeight is 96, too wide, so the width limits and the result is 48 x 24.
    // 50 x 100 gives byHeight 24 and so 24 x 48. The height must not be zero.
    Size kept = byHeight <= size ? Size{static_cast<int>(byHeight), size}
                                 : Size{size, static_cast<int>(std::int64_t{size} * height / width)};
    // A very long picture would round down to nothing: 1000 x 10 into 48 gives a height of 0,
    // raised to 1 here.
    kept.width = std::max(kept.width, 1);
    kept.height = std::max(kept.height, 1);
    return kept;
}

namespace {

// For each target position along one side, the source positions it covers and by how much:
// target t covers [t * from, (t + 1) * from) in units where source s spans [s * to, (s + 1) * to),
// so the weights of each target sum to `from`.
struct Tap {
    int source;
    // Counted in parts of a source pixel, `to` parts to each, so that the weights stay whole
    // numbers.
    std::uint32_t weight;
};

// From 5 to 2, target 0 covers [0, 5) and takes sources 0, 1 and 2 with weights 2, 2 and 1; target
// 1 covers [5, 10) and takes sources 2, 3 and 4 with weights 1, 2 and 2. Source 2 is split between
// them and both sum to 5.
std::vector<std::vector<Tap>> coverage(int from, int to)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    for (int t = 0; t < to; ++t) {
        const std::int64_t start = std::int64_t{t} * from, end = start + from;
        // The division finds the source that holds the start, so sources before it are not
        // visited.
        for (std::int64_t s = start / to; s * to < end && s < from; ++s) {
            const std::int64_t overlap = std::min(end, (s + 1) * to) - std::max(start, s * to);
            if (overlap > 0)
                taps[static_cast<std::size_t>(t)].push_back({static_cast<int>(s), static_cast<std::uint32_t>(overlap)});
        }
    }
    return taps;
}

} // namespace

// Works in two passes, across each row and then down the columns, which gives the same sums as
// visiting each target's whole area but with far fewer steps. Nothing is rounded until the end, so
// the order of the passes does not show in the result.
Pixels shrunk(const Pixels& picture, Size size)
{
    const int sw = picture.width, sh = picture.height, dw = size.width, dh = size.height;
    if (dw == sw && dh == sh)
        return picture;
    const auto across = coverage(sw, dw), down = coverage(sh, dh);
    // Each row across: alpha, and each colour times its alpha.
    struct Sums {
        // 64 bits, because weight times alpha times colour soon outgrows 32: an opaque white 258 x
        // 258 picture shrunk to one pixel sums to 4,328,324,100.
        std::uint64_t a = 0, r = 0, g = 0, b = 0;
    };
    // Already as narrow as the target but still as tall as the source.
    std::vector<Sums> rows(static_cast<std::size_t>(dw) * static_cast<std::size_t>(sh));
    for (int y = 0; y < sh; ++y) {
        const std::uint32_t* line = picture.row(y);
        for (int x = 0; x < dw; ++x) {
            Sums sum;
            for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
                const std::uint32_t p = line[tap.source];
                const std::uint64_t wa = std::uint64_t{tap.weight} * alphaOf(p);
                sum.a += wa;
                sum.r += wa * (p >> 16 & 0xFF);
                sum.g += wa * (p >> 8 & 0xFF);
                sum.b += wa * (p & 0xFF);
            }
            rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)] = sum;
        }
    }
    Pixels out(dw, dh);
    // The weights across sum to sw and those down to sh, so this is the total weight behind each
    // target pixel, and dividing by it keeps alpha within 255.
    const std::uint64_t whole = std::uint64_t{static_cast<std::uint32_t>(sw)} * static_cast<std::uint32_t>(sh);
    for (int y = 0; y < dh; ++y) {
        std::uint32_t* line = out.row(y);
        for (int x = 0; x < dw; ++x) {
            Sums sum;
            for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
                const Sums& row = rows[static_cast<std::size_t>(tap.source) * static_cast<std::size_t>(dw) +
                                       static_cast<std::size_t>(x)];
                sum.a += tap.weight * row.a;
                sum.r += tap.weight * row.r;
                sum.g += tap.weight * row.g;
                sum.b += tap.weight * row.b;
            }
            // Wholly clear: there is no colour to find, and mean would divide by zero.
            if (sum.a == 0) {
                line[x] = 0;
                continue;
            }
            // Rounded to the nearest: alpha over the whole area, colours over their alpha.
            const auto mean = [&](std::uint64_t v) {
                return static_cast<unsigned>(std::min<std::uint64_t>(255, (2 * v + sum.a) / (2 * sum.a)));
            };
            // Red beside a clear pixel, shrunk from 2 x 1 to 1 x 1: sum.a is 255, sum.r is 65025
            // and whole is 2. Alpha becomes (510 + 2) / 4 = 128 and red stays 255, where a plain
            // mean of the colours would have darkened it.
            const auto alpha = static_cast<unsigned>((2 * sum.a + whole) / (2 * whole));
            line[x] = alpha == 0 ? 0u : argbOf(mean(sum.r), mean(sum.g), mean(sum.b), alpha);
        }
    }
    return out;
}

// A side of 32 at size 100 grows by 3 to 96, not to 100, while 64 at size 48 shrinks. The picture
// must have at least one pixel, since its longer side is divided by. May throw std::bad_alloc,
// which both callers here catch.
Pixels fittedThumbnail(const Pixels& picture, int size)
{
    const int side = std::max(picture.width, picture.height);
    if (side <= size)
        return enlargedByFactor(picture, size / side);
    return shrunk(picture, keptInside(picture.width, picture.height, size));
}

std::optional<Pixels> iconThumbnail(std::span<const std::uint8_t> file, int size)
{
    const auto directory = readIconDirectory(file);
    if (!directory.ok() || size < 1)
        return std::nullopt;
    std::vector<core::ImageCandidate> candidates;
    candidates.reserve(directory.value.entries.size());
    // Entries with a problem are listed too, marked as such, so that a candidate's index is also
    // its entry's index.
    for (const IconEntry& e : directory.value.entries)
        candidates.push_back({e.width, e.height, e.bitDepth, !e.problem});
    const int chosen = core::imageToShow(candidates, size);
    if (chosen < 0)
        return std::nullopt;
    const IconEntry& entry = directory.value.entries[static_cast<std::size_t>(chosen)];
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
    // The image was chosen by the size in its entry, so a picture that decodes to another size is
    // not used.
    if (!picture || picture->width != entry.width || picture->height != entry.height)
        return std::nullopt;
    try {
        return fittedThumbnail(*picture, size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<Pixels> fileThumbnail(std::span<const std::uint8_t> file, int size)
{
    if (size < 1)
        return std::nullopt;
    std::optional<Pixels> picture;
    switch (formats::sniffFileKind(file)) {
    case formats::FileKind::Icon:
    case formats::FileKind::Cursor:
        // Returned at once because iconThumbnail fits the picture itself; the X cursor and Apple
        // icon cases leave that to the end of this function.
        return iconThumbnail(file, size);
    case formats::FileKind::AnimatedCursor: {
        const auto frame = firstShownFrame(file);
        // The frame is a file of its own inside the animated cursor, so its kind is sniffed
        // afresh; only an icon or cursor goes on, which also rules out a nested animation.
        const auto kind = formats::sniffFileKind(frame);
        if (kind != formats::FileKind::Icon && kind != formats::FileKind::Cursor)
            return std::nullopt;
        return iconThumbnail(frame, size);
    }
    case formats::FileKind::Xcursor: {
        const auto listed = listXcursorImages(file);
        if (!listed.ok())
            return std::nullopt;
        const int chosen = xcursorImageToShow(listed.value, size);
        if (chosen < 0)
            return std::nullopt;
        auto read = readXcursorImage(file, listed.value[static_cast<std::size_t>(chosen)]);
        if (!read.ok())
            return std::nullopt;
        picture = std::move(read.value.pixels);
        break;
    }
    case formats::FileKind::Icns:
        picture = icnsPictureToShow(file, size);
        break;
    default:
        return std::nullopt;
    }
    if (!picture)
        return std::nullopt;
    try {
        return fittedThumbnail(*picture, size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace vrem::lean
