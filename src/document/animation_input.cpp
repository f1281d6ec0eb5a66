#include "document/animation_input.h"

#include <QFile>
#include <QImageReader>

#include "formats/ani_format.h"
#include "core/memory_budget.h"
#include "document/picture_input.h"

namespace vrem::document {

namespace {

// The logical screen a GIF claims (bytes 6 to 9): Qt decodes every frame into a picture of
// that size, however small the frame itself.
QSize gifScreenOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(10);
    if (head.size() < 10 || !head.startsWith("GIF8"))
        return {};
    const auto byte = [&](int at) { return static_cast<int>(static_cast<unsigned char>(head[at])); };
    return {byte(6) | byte(7) << 8, byte(8) | byte(9) << 8};
}

// Clear pixels keep no colour: frames that look the same compare equal.
void clearTransparent(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) == 0)
                line[x] = 0;
    }
}

} // namespace

core::Result<std::vector<AnimationFrame>> loadAnimation(const QString& path, std::vector<core::Error>* notes)
{
    using R = core::Result<std::vector<AnimationFrame>>;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return R::failure(core::ErrorCode::NotAPicture, "not an animation that can be read");
    core::MemoryBudget budget;
    const QSize screen = gifScreenOf(path);
    const std::uint64_t screenBytes = core::pictureBytes(screen.width(), screen.height());
    // The decoder keeps a canvas of the whole screen besides each frame it gives.
    if (!budget.spend(screenBytes))
        return R::failure(reasonOf(budget.exceeded()));
    std::vector<AnimationFrame> frames;
    do {
        const QSize size = reader.size();
        const std::uint64_t frameBytes =
            std::max(screenBytes, size.isValid() ? core::pictureBytes(size.width(), size.height()) : 0);
        if (!budget.spend(frameBytes))
            return R::failure(reasonOf(budget.exceeded()));
        QImage image;
        if (!reader.read(&image))
            break;
        AnimationFrame frame;
        frame.image = image.convertToFormat(QImage::Format_ARGB32);
        clearTransparent(frame.image);
        // The delay of the frame just read: Qt gives it as the wait before the next one.
        frame.delayMs = std::max(0, reader.nextImageDelay());
        frames.push_back(std::move(frame));
        // Each read of an animation gives its next frame, until there is none.
    } while (reader.supportsAnimation() && reader.canRead() && frames.size() < formats::kMaxFrames);
    if (frames.empty())
        return R::failure(core::ErrorCode::NotAPicture,
                          "not an animation that can be read (" + reader.errorString().toStdString() + ")");
    if (frames.size() == formats::kMaxFrames && reader.supportsAnimation() && reader.canRead() && notes)
        notes->push_back(core::aboutFile({core::ErrorCode::TooLarge, 0,
                                          "only the first 4,095 frames were taken, the most an animated cursor "
                                          "holds"},
                                         path));
    return {std::move(frames), {}};
}

bool mayBeAnimation(std::span<const std::uint8_t> bytes)
{
    const auto is = [&](std::size_t at, const char* text) {
        const std::size_t n = std::char_traits<char>::length(text);
        return bytes.size() >= at + n && std::equal(text, text + n, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    return is(0, "GIF8") || (is(0, "RIFF") && is(8, "WEBP"));
}

int frameCountOf(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || !reader.supportsAnimation())
        return 1;
    return std::max(1, reader.imageCount());
}

bool isAnimation(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.supportsAnimation() && reader.imageCount() != 1;
}

} // namespace vrem::document
