/*
 * Groups an X cursor's images by nominal size and turns one group into an animated cursor.
 * xcursorTracks does the grouping; the animation test and the track choice build on it, and
 * xcursorAnimation converts the chosen track. Tracks hold pointers into the caller's vector, which
 * must stay alive and unchanged while they are in use.
 */
#include "formats/xcursor_animation.h"

#include <algorithm>
#include <climits>

namespace vrem::formats {

int jiffiesToMs(std::uint32_t jiffies)
{
    // Adding half the divisor rounds to nearest: 1 jiffy gives 1030 / 60 = 17 ms.
    return static_cast<int>(std::min<std::uint64_t>((std::uint64_t{jiffies} * 1000 + 30) / 60, INT_MAX));
}

std::uint32_t msToJiffies(int ms)
{
    const std::uint64_t jiffies = (static_cast<std::uint64_t>(std::max(ms, 0)) * 60 + 500) / 1000;
    // A delay of 8 ms gives 980 / 1000 = 0 jiffies, raised here to 1 so that no step lasts zero
    // time.
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(jiffies, 1));
}

int addDelays(int a, int b)
{
    // The sum is formed in 64 bits, as two large ints would overflow; a negative sum becomes 0.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, 0, INT_MAX));
}

std::vector<std::vector<const XcursorFrame*>> xcursorTracks(const std::vector<XcursorFrame>& frames)
{
    std::vector<std::vector<const XcursorFrame*>> tracks;
    std::vector<int> sizes;
    for (const XcursorFrame& frame : frames) {
        // sizes[i] is the nominal size of tracks[i]: both grow together, so a position found in
        // one indexes the other.
        const auto at = std::find(sizes.begin(), sizes.end(), frame.nominalSize);
        if (at == sizes.end()) {
            sizes.push_back(frame.nominalSize);
            tracks.push_back({&frame});
        } else {
            tracks[static_cast<std::size_t>(at - sizes.begin())].push_back(&frame);
        }
    }
    return tracks;
}

bool isAnimatedXcursor(const std::vector<XcursorFrame>& frames)
{
    const auto tracks = xcursorTracks(frames);
    return std::any_of(tracks.begin(), tracks.end(), [](const auto& track) { return track.size() > 1; });
}

std::vector<const XcursorFrame*> xcursorAnimationTrack(const std::vector<XcursorFrame>& frames, int maxSide)
{
    const auto tracks = xcursorTracks(frames);
    if (tracks.empty())
        return {};
    std::size_t most = 0;
    for (const auto& track : tracks)
        most = std::max(most, track.size());
    const auto sideOf = [](const std::vector<const XcursorFrame*>& track) {
        return std::max(track.front()->image.width(), track.front()->image.height());
    };
    const std::vector<const XcursorFrame*>* chosen = nullptr;
    for (const auto& track : tracks) {
        if (track.size() != most)
            continue;
        const bool fits = sideOf(track) <= maxSide;
        if (!chosen) {
            chosen = &track;
            continue;
        }
        const bool chosenFits = sideOf(*chosen) <= maxSide;
        // With maxSide 64, sides 32, 48 and 96 choose 48, while 96 and 128 choose 96. The strict
        // comparisons keep the earlier track on a tie.
        if (fits && (!chosenFits || sideOf(track) > sideOf(*chosen)))
            chosen = &track;
        else if (!fits && !chosenFits && sideOf(track) < sideOf(*chosen))
            chosen = &track;
    }
    // Never null here: `most` is the length of some track, so at least one passes the filter.
    return *chosen;
}

AnimatedCursor xcursorAnimation(const std::vector<XcursorFrame>& frames, int maxSide)
{
    AnimatedCursor cursor;
    const std::vector<const XcursorFrame*> track = xcursorAnimationTrack(frames, maxSide);
    if (track.empty())
        return cursor;
    const auto* chosen = &track;
    for (std::size_t i = 0; i < chosen->size(); ++i) {
        const XcursorFrame& frame = *(*chosen)[i];
        AniFrame out;
        out.picture.image = frame.image;
        out.picture.hotspot = frame.hotspot;
        cursor.frames.push_back(std::move(out));
        cursor.sequence.push_back(static_cast<int>(i));
        cursor.rates.push_back(msToJiffies(frame.delayMs));
    }
    cursor.header.frameCount = static_cast<std::uint32_t>(cursor.frames.size());
    cursor.header.stepCount = cursor.header.frameCount;
    // front() needs a rate, which the early return for an empty track ensures.
    cursor.header.displayRate = cursor.rates.front();
    return cursor;
}

} // namespace vrem::formats
