/*
 * Reads the chosen frames into memory and picks one of two writer calls, a rate per frame or a
 * single rate. An empty optional means a frame could not be read, while a Result carries the
 * writer's own outcome.
 */
#include "ani/ani_builder.h"

#include <algorithm>

#include "formats/ani_writer.h"

namespace vrem::ani {

std::optional<core::Result<FrameBytes>> buildAnimatedCursor(const QStringList& framePaths, int rate,
                                                               const FrameReader& read, FrameFailure onFailure,
                                                               const std::vector<std::uint32_t>& rates)
{
    std::vector<FrameBytes> frames;
    bool failed = false;
    for (const QString& path : framePaths) {
        auto bytes = read(path);
        if (!bytes) {
            failed = true;
            if (onFailure == FrameFailure::StopAtFirst)
                break;
            continue;
        }
        frames.push_back(std::move(*bytes));
    }
    if (failed)
        return std::nullopt;
    // Rates {6, 6, 9} go to the writer as a list; {6, 6, 6} fall through to the single rate.
    if (!rates.empty() && std::any_of(rates.begin(), rates.end(), [&](std::uint32_t r) { return r != rates.front(); }))
        return formats::writeAnimatedCursor(frames, std::span(rates));
    // Equal rates replace the rate argument, capped so the cast to int cannot turn negative.
    if (!rates.empty())
        rate = static_cast<int>(std::min<std::uint32_t>(rates.front(), 0x7fffffff));
    return formats::writeAnimatedCursor(frames, rate);
}

} // namespace vrem::ani
