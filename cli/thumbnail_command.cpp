// vrem-cli thumbnail: the picture a file manager shows for an icon, cursor, animated cursor or
// X cursor, as its thumbnailer entry (data/thumbnailers/vrem.thumbnailer.in) runs it.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "document/icon_doctor.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_reader.h"
#include "formats/png_image.h"
#include "formats/xcursor.h"
#include "document/picture_input.h"

namespace vrem::cli {

using namespace document;

namespace {

// File managers hand over a path (%i) or a URI (%u); a file:// URI is percent-decoded.
QString localPath(const QString& input)
{
    if (input.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl::fromEncoded(input.toUtf8()).toLocalFile();
    return input;
}

struct Candidate {
    int width = 0;
    int height = 0;
    int depth = 0;
};

// Which candidate to show at `size`: the largest whose sides fit, the deepest among equals;
// when none fits, the smallest. -1 for none.
int chooseCandidate(const std::vector<Candidate>& candidates, int size)
{
    int best = -1;
    const auto better = [&](const Candidate& a, const Candidate& b) {
        const bool aFits = std::max(a.width, a.height) <= size, bFits = std::max(b.width, b.height) <= size;
        if (aFits != bFits)
            return aFits;
        const qint64 areaA = qint64{a.width} * a.height, areaB = qint64{b.width} * b.height;
        if (areaA != areaB)
            return aFits ? areaA > areaB : areaA < areaB;
        return a.depth > b.depth;
    };
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (best < 0 || better(candidates[i], candidates[static_cast<std::size_t>(best)]))
            best = static_cast<int>(i);
    return best;
}

// The image of an icon or cursor file to show at `size`, trying the next best when the
// chosen image turns out unreadable.
core::Result<QImage> iconImage(std::span<const std::uint8_t> file, int size)
{
    using R = core::Result<QImage>;
    const auto directory = formats::readIconDirectory(file);
    if (!directory.ok())
        return R::failure(reasonOf(directory.error));
    std::vector<const formats::IconEntry*> entries;
    for (const formats::IconEntry& e : directory.value.entries)
        if (!e.problem)
            entries.push_back(&e);
    // A few tries: a directory may list thousands of entries that all fail the same way, and a
    // file manager waits on the answer.
    constexpr int kTries = 8;
    for (int tried = 0; tried < kTries && !entries.empty(); ++tried) {
        std::vector<Candidate> candidates;
        for (const formats::IconEntry* e : entries)
            candidates.push_back({e->width, e->height, e->bitDepth});
        const auto chosen = static_cast<std::size_t>(chooseCandidate(candidates, size));
        auto decoded = formats::decodeIconImage(file, *entries[chosen]);
        if (decoded.ok())
            return {std::move(decoded.value.image), {}};
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    return R::failure(core::ErrorCode::Corrupt, "no image of the file can be read");
}

core::Result<QImage> pictureOf(std::span<const std::uint8_t> bytes, int size)
{
    using R = core::Result<QImage>;
    switch (formats::sniffFileKind(bytes)) {
    case formats::FileKind::Icon:
    case formats::FileKind::Cursor:
        return iconImage(bytes, size);
    case formats::FileKind::AnimatedCursor: {
        // The frame the first step shows, at the size that suits the thumbnail; the other
        // frames are not decoded.
        const auto frame = document::firstShownFrame(bytes);
        if (frame.empty())
            return R::failure(core::ErrorCode::NoImages, "the animated cursor holds no frames");
        const auto kind = formats::sniffFileKind(frame);
        if (kind != formats::FileKind::Icon && kind != formats::FileKind::Cursor)
            return R::failure(core::ErrorCode::Unsupported, "the animated cursor's first frame is no cursor");
        return iconImage(frame, size);
    }
    case formats::FileKind::Xcursor: {
        const auto frames = formats::readXcursor(bytes);
        if (!frames.ok())
            return R::failure(reasonOf(frames.error));
        const auto stills = stillImagesOf(frames.value);
        std::vector<Candidate> candidates;
        for (const SourceImage& s : stills)
            candidates.push_back({s.image.width(), s.image.height(), 32});
        const int chosen = chooseCandidate(candidates, size);
        if (chosen < 0)
            return R::failure(core::ErrorCode::NoImages, "the X cursor holds no image");
        return {stills[static_cast<std::size_t>(chosen)].image, {}};
    }
    default:
        return R::failure(core::ErrorCode::NotAnIcon, "not an icon, cursor, animated cursor or X cursor");
    }
}

// Small images grow by the largest whole factor that fits, pixel for pixel, so they stay crisp;
// large ones shrink smoothly to fit, their proportions kept.
QImage fitted(const QImage& image, int size)
{
    const int side = std::max(image.width(), image.height());
    if (side <= size) {
        const int factor = size / side;
        if (factor <= 1)
            return image.convertToFormat(QImage::Format_ARGB32);
        return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio,
                            Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    }
    // Premultiplied, so clear pixels lend no colour to the edges.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// An empty string when written, else the reason.
QString writeThumbnail(const QString& output, const std::vector<std::uint8_t>& png)
{
    QTemporaryFile temp(output + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return temp.errorString();
    if (temp.write(reinterpret_cast<const char*>(png.data()), static_cast<qint64>(png.size())) !=
            static_cast<qint64>(png.size()) ||
        !temp.flush())
        return temp.errorString();
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(output).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    temp.setAutoRemove(false);
    return {};
}

} // namespace

int runThumbnail(const QStringList& args)
{
    const QString command = QStringLiteral("thumbnail");
    const auto parsed = parseArgs(command, args, {{QStringLiteral("size"), u's'}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(command));
        return kExitOk;
    }
    if (parsed->positional.size() != 2) {
        reporter().usageError(command, QStringLiteral("give -s SIZE, the INPUT and the OUTPUT"));
        return kExitUsage;
    }
    if (!parsed->has(QStringLiteral("size"))) {
        reporter().usageError(command, QStringLiteral("give -s SIZE, the INPUT and the OUTPUT"));
        return kExitUsage;
    }
    const auto size = parseInt(parsed->last(QStringLiteral("size")), 1, formats::kMaxReadableSide);
    if (!size) {
        reporter().usageError(command, QStringLiteral("bad size \"%1\" (1 to %2)")
                                           .arg(parsed->last(QStringLiteral("size")))
                                           .arg(formats::kMaxReadableSide));
        return kExitUsage;
    }
    const QString input = localPath(parsed->positional.at(0)), output = localPath(parsed->positional.at(1));
    if (input.isEmpty() || output.isEmpty()) {
        reporter().usageError(command, QStringLiteral("only local files (file:// URIs) can be read and written"));
        return kExitUsage;
    }

    const auto bytes = readInput(input);
    if (!bytes.ok()) {
        reporter().error(input, bytes.error);
        return kExitFailed;
    }
    const auto picture = pictureOf(bytes.value, *size);
    if (!picture.ok()) {
        reporter().error(input, picture.error);
        return kExitFailed;
    }
    const auto png = formats::encodePng(fitted(picture.value, *size));
    if (png.empty()) {
        reporter().error(input, QStringLiteral("there is not enough memory to encode the PNG image"));
        return kExitFailed;
    }
    // Written beside the output and renamed over it, so a failure leaves no thumbnail behind.
    // Not forced to disk: the file manager reads it at once and keeps its own copy, and a
    // sync would cost more than making the thumbnail.
    const QString error = writeThumbnail(output, png);
    if (!error.isEmpty()) {
        reporter().error(output, QStringLiteral("cannot write: ") + error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrem::cli
