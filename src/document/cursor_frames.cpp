/*
 * Turns an input file into whole cursor files that can serve as frames, and a list of steps into
 * one animated cursor file. The kind found in the file's bytes decides the path: a cursor or icon
 * passes through unchanged, while a picture or animation is decoded and each frame made into a
 * cursor. No state is kept between calls, so the functions that take a path read the file anew,
 * and failures travel back in the Result.
 */
#include "document/cursor_frames.h"

#include "document/animation_input.h"
#include "document/animation_output.h"
#include "formats/ani_format.h"
#include "formats/ani_writer.h"
#include "formats/xcursor_animation.h"
#include "formats/file_kind.h"
#include "formats/icon_reader.h"

namespace vrem::document {

int maxAnimationFrames()
{
    return static_cast<int>(formats::kMaxFrames);
}

std::uint32_t jiffiesOf(int ms)
{
    return formats::msToJiffies(ms);
}

core::Result<std::vector<CursorFrame>> cursorFramesOf(const QString& path, const ConvertSettings& settings)
{
    using R = core::Result<std::vector<CursorFrame>>;
    auto bytes = readInput(path);
    if (!bytes.ok())
        return R::failure(bytes.error);
    const formats::FileKind kind = formats::sniffFileKind(bytes.value);
    if (kind == formats::FileKind::Cursor || kind == formats::FileKind::Icon) {
        const auto directory = formats::readIconDirectory(bytes.value);
        // The directory is read only as a check: one readable image is enough for the file to pass
        // whole, unreadable ones included.
        if (!directory.ok() || formats::preferredIconEntry(directory.value) < 0)
            return R::failure(core::ErrorCode::NoImages, "holds no image that can be read");
        return {std::vector<CursorFrame>{{std::move(bytes.value), std::nullopt}}, {}};
    }
    // Animated cursors, programs and X cursors stop here, although isBuilderInput answers true for
    // them.
    if (kind != formats::FileKind::Picture && kind != formats::FileKind::Icns)
        return R::failure(core::ErrorCode::NotAPicture, "not a cursor, icon, picture or animation");
    std::vector<AnimationFrame> pictures;
    if (isAnimation(path)) {
        auto animation = loadAnimation(path);
        if (!animation.ok())
            return R::failure(animation.error);
        pictures = std::move(animation.value);
    } else {
        auto loaded = loadPictures(path);
        if (!loaded.ok())
            return R::failure(loaded.error);
        // A still picture with several images gives one frame, its largest. The 0 is a filler
        // delay that never gets out, since a lone picture is returned without a time.
        pictures.push_back({loaded.value[largestImage(loaded.value)].image, 0});
    }
    std::vector<CursorFrame> frames;
    for (const AnimationFrame& picture : pictures) {
        auto cursor = cursorOfFrame(picture.image, settings);
        if (!cursor.ok())
            return R::failure(cursor.error);
        // Only an animation of two or more frames carries its own times; nullopt tells the caller
        // that the input sets none.
        frames.push_back({std::move(cursor.value), pictures.size() > 1 ? std::optional(picture.delayMs) : std::nullopt});
    }
    return {std::move(frames), {}};
}

core::Result<Bytes> cursorFileOf(const QString& path)
{
    using R = core::Result<Bytes>;
    auto bytes = readInput(path);
    if (!bytes.ok())
        return bytes;
    const formats::FileKind kind = formats::sniffFileKind(bytes.value);
    const auto directory = formats::readIconDirectory(bytes.value);
    // The directory's own error is dropped: a wrong kind and an unreadable directory give the same
    // answer.
    if ((kind != formats::FileKind::Cursor && kind != formats::FileKind::Icon) || !directory.ok())
        return R::failure(core::ErrorCode::NotAnIcon, "not a cursor or icon file");
    if (formats::preferredIconEntry(directory.value) < 0)
        return R::failure(core::ErrorCode::NoImages, "holds no image that can be read");
    return bytes;
}

bool isBuilderInput(const QString& path)
{
    const auto bytes = readInput(path);
    if (!bytes.ok())
        return true;
    const formats::FileKind kind = formats::sniffFileKind(bytes.value);
    return kind == formats::FileKind::Cursor || kind == formats::FileKind::Icon ||
           kind == formats::FileKind::AnimatedCursor || kind == formats::FileKind::Program ||
           kind == formats::FileKind::Xcursor;
}

core::Result<Bytes> animatedCursorOfSteps(const std::vector<ani::AniStep>& steps,
                                          const std::optional<std::string>& title,
                                          const std::optional<std::string>& author)
{
    ani::PlannedCursor plan = ani::planSteps(steps);
    // The texts must be in the timing before the write, which takes them from there.
    plan.timing.title = title;
    plan.timing.author = author;
    auto file = formats::writeAnimatedCursor(plan.frames, plan.timing);
    if (!file.ok())
        return core::Result<Bytes>::failure(reasonOf(file.error));
    return file;
}

} // namespace vrem::document
