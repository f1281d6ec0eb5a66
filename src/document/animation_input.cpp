#include "document/animation_input.h"

#include <QImageReader>

#include "formats/ani_format.h"
#include "core/memory_budget.h"
#include "document/picture_input.h"

namespace vrem::document {

core::Result<std::vector<AnimationFrame>> loadAnimation(const QString& path)
{
    using R = core::Result<std::vector<AnimationFrame>>;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return R::failure(core::ErrorCode::NotAPicture, "not an animation that can be read");
    core::MemoryBudget budget;
    std::vector<AnimationFrame> frames;
    do {
        const QSize size = reader.size();
        if (size.isValid() && !budget.spend(core::pictureBytes(size.width(), size.height())))
            return R::failure(reasonOf(budget.exceeded()));
        QImage image;
        if (!reader.read(&image))
            break;
        AnimationFrame frame;
        frame.image = image.convertToFormat(QImage::Format_ARGB32);
        // The delay of the frame just read: Qt gives it as the wait before the next one.
        frame.delayMs = std::max(0, reader.nextImageDelay());
        frames.push_back(std::move(frame));
        // Each read of an animation gives its next frame, until there is none.
    } while (reader.supportsAnimation() && reader.canRead() && frames.size() < formats::kMaxFrames);
    if (frames.empty())
        return R::failure(core::ErrorCode::NotAPicture,
                          "not an animation that can be read (" + reader.errorString().toStdString() + ")");
    return {std::move(frames), {}};
}

bool isAnimation(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.supportsAnimation() && reader.imageCount() != 1;
}

} // namespace vrem::document
