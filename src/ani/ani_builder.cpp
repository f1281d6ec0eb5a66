#include "ani/ani_builder.h"

#include "formats/ani_writer.h"

namespace vrem::ani {

std::optional<core::Result<FrameBytes>> buildAnimatedCursor(const QStringList& framePaths, int rate,
                                                               const FrameReader& read, FrameFailure onFailure)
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
    return formats::writeAnimatedCursor(frames, rate);
}

} // namespace vrem::ani
