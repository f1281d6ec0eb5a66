/*
 * Converts between animations and files: timed frames become an animated cursor, and an input file
 * becomes a GIF or a one-row PNG sheet. Both of the latter first reduce the input, whatever its
 * kind, to a list of whole images with delays in milliseconds. The GIF path then joins
 * neighbouring steps that look the same, while the sheet keeps each step and drops the delays.
 * Both charge their pixels to a memory budget before encoding, and the first failure ends the
 * conversion with its reason.
 */
#include "document/animation_output.h"

#include "ani/ani_steps.h"
#include "core/memory_budget.h"
#include "formats/ani_reader.h"
#include "formats/gif_writer.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_reader.h"
#include "formats/png_image.h"
#include "formats/xcursor_animation.h"

namespace vrem::document {

// Works on a copy of the settings, so whatever output type the caller chose, the frame is
// converted as a cursor and the caller's settings stay as they were.
core::Result<Bytes> cursorOfFrame(const QImage& image, const ConvertSettings& settings)
{
    ConvertSettings cursor = settings;
    cursor.type = OutputType::Cursor;
    SourceImage source;
    source.image = image.convertToFormat(QImage::Format_ARGB32);
    return convertPictures({std::move(source)}, cursor);
}

// Each frame becomes a complete cursor file of its own before the steps are planned, so one frame
// that cannot be converted fails the whole animation. Delays change from milliseconds to jiffies,
// the unit of 1/60 second that animated cursors count in.
core::Result<Bytes> animatedCursorOfAnimation(const std::vector<AnimationFrame>& frames,
                                              const ConvertSettings& settings)
{
    std::vector<ani::AniStep> steps;
    steps.reserve(frames.size());
    for (const AnimationFrame& frame : frames) {
        auto cursor = cursorOfFrame(frame.image, settings);
        if (!cursor.ok())
            return cursor;
        steps.push_back({std::move(cursor.value), formats::msToJiffies(frame.delayMs)});
    }
    const ani::PlannedCursor plan = ani::planSteps(steps);
    auto bytes = formats::writeAnimatedCursor(plan.frames, plan.timing);
    if (!bytes.ok())
        return core::Result<Bytes>::failure(reasonOf(bytes.error));
    return bytes;
}

// The kind is decided from the file's bytes, not its name. Only the picture branch can add to
// `notes`.
core::Result<std::vector<AnimationFrame>> stepsOf(const QString& input, std::vector<core::Error>* notes)
{
    using R = core::Result<std::vector<AnimationFrame>>;
    const auto bytes = readInput(input);
    if (!bytes.ok())
        return R::failure(bytes.error);
    std::vector<AnimationFrame> frames;
    switch (formats::sniffFileKind(bytes.value)) {
    case formats::FileKind::AnimatedCursor: {
        const auto cursor = formats::readAnimatedCursor(bytes.value, formats::kMaxReadableSide);
        if (!cursor.ok())
            return R::failure(reasonOf(cursor.error));
        // GIF and PNG cannot invert the screen. Each frame is drawn once; its steps share it.
        std::vector<QImage> shown;
        // Indexed by frame, not by step: a sequence of 0, 1, 1, 2 draws three images and gives
        // four steps. QImage copies share their pixels, so the two steps of frame 1 have the same
        // cache key, which mergedSteps relies on.
        for (const formats::AniFrame& frame : cursor.value.frames)
            shown.push_back(formats::withInvertingOutlined(frame.picture.image, frame.picture.inverting));
        // A rate of 0 counts as one jiffy, so no step of an animated cursor is passed on with a
        // zero rate.
        frames.reserve(cursor.value.sequence.size());
        for (std::size_t step = 0; step < cursor.value.sequence.size(); ++step)
            frames.push_back({shown[static_cast<std::size_t>(cursor.value.sequence[step])],
                              formats::jiffiesToMs(std::max<std::uint32_t>(1, cursor.value.rates[step]))});
        break;
    }
    case formats::FileKind::Xcursor: {
        const auto xcursor = formats::readXcursor(bytes.value);
        if (!xcursor.ok())
            return R::failure(reasonOf(xcursor.error));
        // The X cursor's own milliseconds.
        for (const formats::XcursorFrame* frame : formats::xcursorAnimationTrack(xcursor.value, formats::kMaxReadableSide))
            frames.push_back({frame->image, frame->delayMs});
        break;
    }
    case formats::FileKind::Icon:
    case formats::FileKind::Cursor:
    case formats::FileKind::Icns:
    case formats::FileKind::Program: {
        auto pictures = loadPictures(input);
        if (!pictures.ok())
            return R::failure(pictures.error);
        // A still file gives a single step of delay 0, made from its largest image alone.
        const SourceImage& largest = pictures.value[largestImage(pictures.value)];
        frames.push_back({formats::withInvertingOutlined(largest.image, largest.inverting), 0});
        break;
    }
    case formats::FileKind::Picture: {
        auto animation = loadAnimation(input, notes);
        if (!animation.ok())
            return R::failure(animation.error);
        frames = std::move(animation.value);
        break;
    }
    }
    return {std::move(frames), {}};
}

// Compares each step with the last one kept, so only neighbours join: A, A, B, A becomes A, B, A,
// the first A carrying both delays. Order matters for playback, so the later A stays a step of its
// own.
std::vector<AnimationFrame> mergedSteps(const std::vector<AnimationFrame>& steps, bool comparePixels)
{
    std::vector<AnimationFrame> merged;
    for (const AnimationFrame& step : steps) {
        if (!merged.empty()) {
            const QImage& last = merged.back().image;
            // An equal cache key means the same shared pixels and costs nothing to test; comparing
            // the pixels themselves is left to callers that ask for it.
            if (last.cacheKey() == step.image.cacheKey() || (comparePixels && last == step.image)) {
                merged.back().delayMs = formats::addDelays(merged.back().delayMs, step.delayMs);
                continue;
            }
        }
        merged.push_back(step);
    }
    return merged;
}

core::Error tooManySteps(std::size_t steps, std::uint64_t limit, const char* what)
{
    return {core::ErrorCode::TooLarge, 0,
            "Writing its " + std::to_string(steps) + " " + what +
                ", each a whole image, takes more memory than the limit of " + core::describeBytes(limit)};
}

core::Result<Bytes> gifOf(const QString& input, std::vector<core::Error>* notes)
{
    using R = core::Result<Bytes>;
    const auto steps = stepsOf(input, notes);
    if (!steps.ok())
        return R::failure(steps.error);
    // Steps that show the same frame in a row are one GIF frame shown for all their time.
    std::vector<AnimationFrame> merged = mergedSteps(steps.value, false);
    // Every GIF frame covers the whole canvas: its pixels are encoded and written, each step.
    int width = 0, height = 0;
    // The canvas takes the largest width and the largest height separately: steps of 32x32 and
    // 48x16 are each charged as 48x32.
    for (const AnimationFrame& step : merged) {
        width = std::max(width, step.image.width());
        height = std::max(height, step.image.height());
    }
    // Charged after the cheap merge, so a frame held over several steps counts once, and before
    // the merge by pixels, so steps that are equal but stored apart still count separately.
    core::MemoryBudget budget;
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (!budget.spend(core::pictureBytes(width, height)))
            return R::failure(tooManySteps(merged.size(), budget.limit()));
    merged = mergedSteps(merged, true);
    std::vector<formats::GifFrame> frames;
    frames.reserve(merged.size());
    for (const AnimationFrame& step : merged)
        frames.push_back({step.image, step.delayMs});
    auto gif = formats::writeGifAnimation(frames);
    if (!gif.ok())
        return R::failure(reasonOf(gif.error));
    return gif;
}

core::Result<Bytes> sheetOf(const QString& input, std::vector<core::Error>* notes)
{
    using R = core::Result<Bytes>;
    const auto steps = stepsOf(input, notes);
    if (!steps.ok())
        return R::failure(steps.error);
    // Summed in 64 bits and checked against the limit before the casts to int below.
    qint64 width = 0;
    int height = 0;
    for (const AnimationFrame& step : steps.value) {
        width += step.image.width();
        height = std::max(height, step.image.height());
    }
    if (width > formats::kMaxReadableSide * 64)
        return R::failure(core::ErrorCode::TooLarge, "the steps are too many for one sheet");
    if (core::MemoryBudget budget; !budget.spend(core::pictureBytes(static_cast<int>(width), height)))
        return R::failure(tooManySteps(steps.value.size(), budget.limit()));
    QImage sheet(static_cast<int>(width), height, QImage::Format_ARGB32);
    // A new QImage's pixels are uninitialised; the fill leaves the space under steps shorter than
    // the sheet transparent.
    sheet.fill(Qt::transparent);
    int x = 0;
    // Steps stand left to right, aligned at the top: widths 32, 48 and 32 start at x 0, 32 and 80
    // in a sheet 112 wide. The conversion to 32 bits per pixel is what lets a row be copied as
    // QRgb values.
    for (const AnimationFrame& step : steps.value) {
        const QImage argb = step.image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(argb.constScanLine(y)), argb.width(),
                        reinterpret_cast<QRgb*>(sheet.scanLine(y)) + x);
        x += argb.width();
    }
    Bytes png = formats::encodePng(sheet);
    // The encoder reports failure as an empty result, which is turned into an error here so that
    // no empty file passes for a sheet.
    if (png.empty())
        return R::failure(core::ErrorCode::TooLarge, "there is not enough memory to encode the PNG image");
    return {std::move(png), {}};
}

} // namespace vrem::document
