#include "document/animation_output.h"

#include "ani/ani_steps.h"
#include "formats/ani_reader.h"
#include "formats/gif_writer.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_reader.h"
#include "formats/png_image.h"
#include "formats/xcursor_animation.h"

namespace vrem::document {

core::Result<Bytes> cursorOfFrame(const QImage& image, const ConvertSettings& settings)
{
    ConvertSettings cursor = settings;
    cursor.type = OutputType::Cursor;
    SourceImage source;
    source.image = image.convertToFormat(QImage::Format_ARGB32);
    return convertPictures({std::move(source)}, cursor);
}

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

core::Result<std::vector<AnimationFrame>> stepsOf(const QString& input)
{
    using R = core::Result<std::vector<AnimationFrame>>;
    const auto bytes = readInput(input);
    if (!bytes.ok())
        return R::failure(bytes.error);
    std::vector<AnimationFrame> frames;
    const auto addCursor = [&](const formats::AnimatedCursor& cursor) {
        for (std::size_t step = 0; step < cursor.sequence.size(); ++step) {
            const auto& frame = cursor.frames[static_cast<std::size_t>(cursor.sequence[step])];
            // GIF and PNG cannot invert the screen.
            frames.push_back({formats::withInvertingOutlined(frame.picture.image, frame.picture.inverting),
                              formats::jiffiesToMs(std::max<std::uint32_t>(1, cursor.rates[step]))});
        }
    };
    switch (formats::sniffFileKind(bytes.value)) {
    case formats::FileKind::AnimatedCursor: {
        const auto cursor = formats::readAnimatedCursor(bytes.value, formats::kMaxReadableSide);
        if (!cursor.ok())
            return R::failure(reasonOf(cursor.error));
        addCursor(cursor.value);
        break;
    }
    case formats::FileKind::Xcursor: {
        const auto xcursor = formats::readXcursor(bytes.value);
        if (!xcursor.ok())
            return R::failure(reasonOf(xcursor.error));
        addCursor(formats::xcursorAnimation(xcursor.value, formats::kMaxReadableSide));
        break;
    }
    case formats::FileKind::Icon:
    case formats::FileKind::Cursor:
    case formats::FileKind::Program: {
        auto pictures = loadPictures(input);
        if (!pictures.ok())
            return R::failure(pictures.error);
        const SourceImage& largest = pictures.value[largestImage(pictures.value)];
        frames.push_back({formats::withInvertingOutlined(largest.image, largest.inverting), 0});
        break;
    }
    case formats::FileKind::Picture: {
        auto animation = loadAnimation(input);
        if (!animation.ok())
            return R::failure(animation.error);
        frames = std::move(animation.value);
        break;
    }
    }
    return {std::move(frames), {}};
}

core::Result<Bytes> gifOf(const QString& input)
{
    using R = core::Result<Bytes>;
    const auto steps = stepsOf(input);
    if (!steps.ok())
        return R::failure(steps.error);
    std::vector<formats::GifFrame> frames;
    for (const AnimationFrame& step : steps.value)
        frames.push_back({step.image, step.delayMs});
    auto gif = formats::writeGifAnimation(frames);
    if (!gif.ok())
        return R::failure(reasonOf(gif.error));
    return gif;
}

core::Result<Bytes> sheetOf(const QString& input)
{
    using R = core::Result<Bytes>;
    const auto steps = stepsOf(input);
    if (!steps.ok())
        return R::failure(steps.error);
    qint64 width = 0;
    int height = 0;
    for (const AnimationFrame& step : steps.value) {
        width += step.image.width();
        height = std::max(height, step.image.height());
    }
    if (width > formats::kMaxReadableSide * 64)
        return R::failure(core::ErrorCode::TooLarge, "the steps are too many for one sheet");
    QImage sheet(static_cast<int>(width), height, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    int x = 0;
    for (const AnimationFrame& step : steps.value) {
        const QImage argb = step.image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(argb.constScanLine(y)), argb.width(),
                        reinterpret_cast<QRgb*>(sheet.scanLine(y)) + x);
        x += argb.width();
    }
    Bytes png = formats::encodePng(sheet);
    if (png.empty())
        return R::failure(core::ErrorCode::TooLarge, "there is not enough memory to encode the PNG image");
    return {std::move(png), {}};
}

} // namespace vrem::document
