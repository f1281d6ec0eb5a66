#include "document/picture_input.h"

#include "document/icns_file.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "document/icns_file.h"
#include "files/file_bytes.h"
#include "core/file_name.h"
#include "files/picture_file.h"
#include "formats/file_kind.h"
#include "formats/png_image.h"
#include "formats/xcursor.h"

namespace vrem::document {

namespace {

// Far above any icon, and above most photographs people turn into icons.
constexpr qint64 kMaxInputBytes = 256LL * 1024 * 1024;

} // namespace

// Takes off one full stop at most: "bad header." becomes "bad header", and text without a stop, or
// empty text, comes back unchanged. The code and system error number are kept.
core::Error reasonOf(core::Error error)
{
    if (!error.text.empty() && error.text.back() == '.')
        error.text.pop_back();
    return error;
}

namespace {

// The reader's error as a reason for the end of an error line.
core::Error inputFailure(const core::Error& error)
{
    // Without a system error number the file was larger than the limit.
    if (error.systemError == 0)
        return {core::ErrorCode::TooLarge, 0, "the file is too large"};
    return {core::ErrorCode::Io, error.systemError, "cannot read: " + core::systemFailure(error.systemError).text};
}

} // namespace

bool isStandardStream(const QString& path)
{
    return path == QLatin1String("-");
}

namespace {

// Standard input can be read once; every reader of "-" gets the same bytes.
core::Result<Bytes> standardInput()
{
    static std::mutex mutex;
    static std::optional<core::Result<Bytes>> read;
    const std::lock_guard lock(mutex);
    if (!read)
        read = files::readStandardInput(kMaxInputBytes);
    return *read;
}

bool isFolder(const QString& path)
{
    struct stat info {};
    return ::stat(core::encodeFileName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

core::Result<Bytes> readInput(const QString& path, files::FileIdentity* identity)
{
    using R = core::Result<Bytes>;
    if (isStandardStream(path)) {
        auto bytes = standardInput();
        if (!bytes.ok())
            return R::failure(inputFailure(bytes.error));
        return bytes;
    }
    if (isFolder(path))
        return R::failure(core::ErrorCode::Io, "is a folder, not a file", EISDIR);
    auto bytes = files::readFileBytes(path, kMaxInputBytes, identity);
    if (!bytes.ok())
        return R::failure(inputFailure(bytes.error));
    return bytes;
}

core::Result<files::MappedFile> mapInput(const QString& path)
{
    using R = core::Result<files::MappedFile>;
    if (isStandardStream(path)) {
        auto bytes = readInput(path);
        if (!bytes.ok())
            return R::failure(bytes.error);
        return {files::MappedFile::fromBytes(std::move(bytes.value)), {}};
    }
    if (isFolder(path))
        return R::failure(core::ErrorCode::Io, "is a folder, not a file", EISDIR);
    auto file = files::mapFile(path, kMaxInputBytes);
    if (!file.ok())
        return R::failure(inputFailure(file.error));
    return file;
}

core::Result<files::MappedFile> mapRegularInput(const QString& path)
{
    using R = core::Result<files::MappedFile>;
    // Asked for by name, standard input is read even when it is a pipe.
    if (isStandardStream(path))
        return mapInput(path);
    auto file = files::mapRegularFile(path, kMaxInputBytes);
    if (!file.ok())
        return R::failure(file.error.code == core::ErrorCode::Unsupported
                              ? core::Error{core::ErrorCode::Unsupported, 0, "not a regular file"}
                              : inputFailure(file.error));
    return file;
}

core::Result<std::vector<SourceImage>> loadPictures(const QString& path)
{
    using R = core::Result<std::vector<SourceImage>>;
    auto bytes = readInput(path);
    if (!bytes.ok())
        return R::failure(bytes.error);
    switch (formats::sniffFileKind(bytes.value)) {
    case formats::FileKind::AnimatedCursor:
        return R::failure(core::ErrorCode::NotAPicture,
                          "an animated cursor is not a picture; 'vrem-cli render --index N' "
                          "gives one of its frames");
    case formats::FileKind::Icon:
    case formats::FileKind::Cursor: {
        const auto directory = formats::readIconDirectory(bytes.value);
        if (!directory.ok())
            return R::failure(reasonOf(directory.error));
        // An image listed many times is decoded once; the others are counted against the budget.
        const auto shared = formats::sharedImages(directory.value);
        std::vector<std::optional<SourceImage>> decoded(shared.size());
        if (const core::Error tooLarge = formats::checkDecodingBudget(directory.value, shared))
            return R::failure(reasonOf(tooLarge));
        std::vector<SourceImage> images;
        core::Error firstProblem;
        for (std::size_t i = 0; i < directory.value.entries.size(); ++i) {
            if (shared[i] != i) {
                if (decoded[shared[i]])
                    images.push_back(*decoded[shared[i]]);
                continue;
            }
            auto image = formats::decodeIconImage(bytes.value, directory.value.entries[i]);
            if (image.ok()) {
                decoded[i] = image.value;
                images.push_back(std::move(image.value));
            } else if (!firstProblem) {
                firstProblem = reasonOf(image.error);
            }
        }
        if (images.empty())
            return R::failure(firstProblem);
        return {std::move(images), {}};
    }
    case formats::FileKind::Program:
        return R::failure(core::ErrorCode::NotAPicture,
                          "a program or library is not a picture; 'vrem-cli extract' gives its icons");
    case formats::FileKind::Xcursor: {
        const auto frames = formats::readXcursor(bytes.value);
        if (!frames.ok())
            return R::failure(reasonOf(frames.error));
        return {stillImagesOf(frames.value), {}};
    }
    case formats::FileKind::Icns:
        return icnsPictures(bytes.value);
    case formats::FileKind::Picture:
        break;
    }

    const auto image = files::readPictureFile(path, bytes.value);
    if (!image.ok())
        return R::failure(
            image.error.code == core::ErrorCode::NotAPicture
                ? core::Error{image.error.code, 0, "not a picture that can be read (" + image.error.text + ")"}
                : reasonOf(image.error));
    SourceImage source;
    source.image = image.value;
    if (formats::isPlainRgbaPng(bytes.value))
        source.png = std::move(bytes.value);
    return {{std::move(source)}, {}};
}

// Order and count match the input, so an index chosen among the candidates is also an index into
// images.
std::vector<core::ImageCandidate> candidatesOf(const std::vector<SourceImage>& images)
{
    std::vector<core::ImageCandidate> out;
    out.reserve(images.size());
    for (const SourceImage& s : images)
        out.push_back({s.image.width(), s.image.height(), s.depth});
    return out;
}

std::size_t largestImage(const std::vector<SourceImage>& images)
{
    // A negative answer becomes 0, so the result does not prove that there is an image: check that
    // the list is not empty before indexing with it.
    return static_cast<std::size_t>(std::max(0, core::largestImageOf(candidatesOf(images))));
}

bool needsGuiToLoad(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz") || suffix == QLatin1String("wmf"))
        return true;
    // Pictures are recognised by their content: an SVG drawing under any other name is drawn
    // as SVG too, and its text needs the GUI part.
    // Standard input is not looked at ahead: it can be read only once, and "-" may be an output.
    if (isStandardStream(path))
        return true;
    // Only a regular file is looked at ahead: a pipe would be held up, or lose what was read.
    const auto read = files::readRegularFileHead(path, 64);
    if (!read.ok())
        return false;
    // As Qt's SVG reader decides: compressed data, or text in any Unicode form whose first
    // non-blank character opens markup. Binary pictures never pass for it.
    const QByteArray head(reinterpret_cast<const char*>(read.value.data()), static_cast<qsizetype>(read.value.size()));
    if (head.startsWith("\x1f\x8b"))
        return true;
    const auto encoding = QStringConverter::encodingForData(head, u'<');
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    const QString text = decode(head);
    return text.trimmed().startsWith(QLatin1Char('<'));
}

std::vector<SourceImage> stillImagesOf(const std::vector<formats::XcursorFrame>& frames)
{
    std::vector<SourceImage> images;
    std::vector<int> seen;
    for (const formats::XcursorFrame& frame : frames) {
        // Sizes are compared by nominalSize, not by the pixels of the image. Frames of 32, 32 and
        // 48 give two images, the first 32 and the 48, so later animation frames of a size are
        // dropped.
        if (std::find(seen.begin(), seen.end(), frame.nominalSize) != seen.end())
            continue;
        seen.push_back(frame.nominalSize);
        images.push_back({frame.image, 32, frame.hotspot});
    }
    return images;
}

} // namespace vrem::document
