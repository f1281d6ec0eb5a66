/*
 * Classifies input by its leading bytes and turns icons, cursors and ordinary pictures into a list
 * of SourceImage. loadPictures reads the file with readInput, picks a branch with kindOfBytes and
 * hands the distinct entries of an icon or cursor to decodeIconImage. Failures travel back as text
 * in Loaded, and nothing is reported here. needsGuiToLoad stands apart: it looks only at the name
 * and the first 64 bytes and decodes no picture.
 */
#include "picture_input.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>

#include "formats/cursor_image.h"
#include "formats/icon_bitmap.h"
#include "formats/little_endian.h"
#include "formats/png_image.h"
#include "files/wmf_loader.h"

namespace vrem::cli {

namespace {

// Far above any icon, and above most photographs people turn into icons.
constexpr qint64 kMaxInputBytes = 256LL * 1024 * 1024;
// Sizes of an icon file's header and of one directory entry; with a single entry the image data
// starts at 6 + 16 = 22.
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;

// Drops one final full stop, so the message can be set inside a longer line.
QString sentence(const std::string& message)
{
    QString s = QString::fromStdString(message);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

} // namespace

FileKind kindOfBytes(std::span<const std::uint8_t> bytes)
{
    // The size test must come before the indexing, as the input may be empty. 00 00 01 00 is an
    // icon and 00 00 02 00 a cursor; input that matches no test, even an empty file, ends as
    // Picture.
    if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[3] == 0 && (bytes[2] == 1 || bytes[2] == 2))
        return bytes[2] == 1 ? FileKind::Icon : FileKind::Cursor;
    // Bytes 4 to 7 hold the RIFF length and are skipped; the form type follows at 8.
    if (bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
        std::equal(bytes.begin() + 8, bytes.begin() + 12, "ACON"))
        return FileKind::AnimatedCursor;
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z')
        return FileKind::Program;
    return FileKind::Picture;
}

Loaded<Bytes> readInput(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        return Loaded<Bytes>::failure(QStringLiteral("is a folder, not a file"));
    if (!file.open(QIODevice::ReadOnly))
        return Loaded<Bytes>::failure(QStringLiteral("cannot read: ") + file.errorString());
    // Checked before readAll, so an oversized file is not pulled into memory; exactly 256 MiB
    // still passes.
    if (file.size() > kMaxInputBytes)
        return Loaded<Bytes>::failure(QStringLiteral("the file is too large"));
    const QByteArray data = file.readAll();
    // readAll returns whatever it got before an error, so only the file's error state tells a
    // broken read from a complete one.
    if (file.error() != QFileDevice::NoError)
        return Loaded<Bytes>::failure(QStringLiteral("cannot read: ") + file.errorString());
    return {Bytes(data.begin(), data.end()), {}};
}

// The directory must have been read from these same bytes and index must be below its entry count:
// the offsets are used without a further check.
Loaded<SourceImage> decodeIconImage(std::span<const std::uint8_t> file, const formats::IconDirectory& directory,
                                    std::size_t index)
{
    const formats::IconEntry& entry = directory.entries[index];
    if (entry.problem)
        return Loaded<SourceImage>::failure(sentence(entry.problem.message));
    // The cursor-image decoder keeps alpha but picks its own image; handed a file of only this
    // image, it has no choice. A readable entry's bytes lie inside the file.
    Bytes single;
    single.reserve(kDirectorySize + kEntrySize + entry.size);
    formats::appendLe16(single, 0);
    formats::appendLe16(single, directory.kind == formats::IconKind::Cursor ? 2 : 1);
    formats::appendLe16(single, 1);
    // Index 2 gives 6 + 16 * 2 = 38. The entry's first 8 bytes (sides, colour count, planes and
    // depth or hotspot) are copied as they are; size and offset are written anew because the image
    // now starts at 22.
    const std::size_t at = kDirectorySize + kEntrySize * index;
    single.insert(single.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                  file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    formats::appendLe32(single, entry.size);
    formats::appendLe32(single, kDirectorySize + kEntrySize);
    const auto image = file.subspan(entry.offset, entry.size);
    single.insert(single.end(), image.begin(), image.end());
    const auto decoded = formats::decodeCursorImage(single, formats::kMaxIconSide);
    if (!decoded.ok())
        return Loaded<SourceImage>::failure(sentence(decoded.error.message));
    SourceImage out;
    out.image = decoded.value.image;
    out.depth = entry.png ? 32 : entry.bitDepth;
    // Icons keep planes and bit depth in the fields where cursors keep the hotspot, so an icon
    // gets (0, 0) instead of those numbers.
    out.hotspot = directory.kind == formats::IconKind::Cursor ? QPoint(entry.hotspotX, entry.hotspotY) : QPoint();
    return {std::move(out), {}};
}

// An ordinary picture gives one image. An icon or cursor may give fewer than it lists, as
// unreadable entries are left out, so positions in the result need not match directory indexes.
Loaded<std::vector<SourceImage>> loadPictures(const QString& path)
{
    using R = Loaded<std::vector<SourceImage>>;
    const auto bytes = readInput(path);
    if (!bytes.ok())
        return R::failure(bytes.error);
    switch (kindOfBytes(bytes.value)) {
    case FileKind::AnimatedCursor:
        return R::failure(QStringLiteral("an animated cursor is not a picture; 'vrem-cli render --index N' "
                                         "gives one of its frames"));
    case FileKind::Icon:
    case FileKind::Cursor: {
        const auto directory = formats::readIconDirectory(bytes.value);
        if (!directory.ok())
            return R::failure(sentence(directory.error.message));
        // An image listed many times is decoded once; the others are counted against the budget.
        const auto shared = formats::sharedImages(directory.value);
        // Filled only at an image's own index. With shared = {0, 1, 0}, entry 2 copies slot 0,
        // which works because entry 0 was decoded earlier in the loop.
        std::vector<std::optional<SourceImage>> decoded(shared.size());
        if (const formats::CodecError tooLarge = formats::checkDecodingBudget(directory.value, shared))
            return R::failure(sentence(tooLarge.message));
        std::vector<SourceImage> images;
        QString firstProblem;
        for (std::size_t i = 0; i < directory.value.entries.size(); ++i) {
            if (shared[i] != i) {
                // An empty slot means the shared image failed to decode; its problem was already
                // noted, so the repeat is just dropped.
                if (decoded[shared[i]])
                    images.push_back(*decoded[shared[i]]);
                continue;
            }
            auto image = decodeIconImage(bytes.value, directory.value, i);
            if (image.ok()) {
                // Copied before the move on the next line, which leaves image.value empty.
                decoded[i] = image.value;
                images.push_back(std::move(image.value));
            } else if (firstProblem.isEmpty()) {
                firstProblem = image.error;
            }
        }
        // One readable image is enough for success; the first problem is told only when none could
        // be decoded.
        if (images.empty())
            return R::failure(firstProblem);
        return {std::move(images), {}};
    }
    case FileKind::Program:
        return R::failure(QStringLiteral("a program or library is not a picture; 'vrem-cli extract' gives its icons"));
    case FileKind::Picture:
        break;
    }

    QImage image;
    // Metafiles are told by their suffix, in any case, and rendered from the path rather than from
    // the bytes read above.
    if (QFileInfo(path).suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0) {
        const auto rendered = files::renderMetafile(path);
        if (!rendered.ok())
            return R::failure(sentence(rendered.error.message));
        image = rendered.value;
    } else {
        // The decoder would allocate whatever a damaged chunk length claims.
        if (const formats::CodecError damaged = formats::isPng(bytes.value) ? formats::checkPngChunks(bytes.value)
                                                                         : formats::CodecError{})
            return R::failure(sentence(damaged.message));
        QImageReader reader(path);
        // Without this the reader also goes by the suffix, and a PNG named .jpg could be refused.
        reader.setDecideFormatFromContent(true);
        image = reader.read();
        if (image.isNull())
            return R::failure(QStringLiteral("not a picture that can be read (%1)").arg(reader.errorString()));
    }
    SourceImage source;
    source.image = image.convertToFormat(QImage::Format_ARGB32);
    return {{std::move(source)}, {}};
}

// Of two 32x32 images at 4 and 32 bits the deeper one wins; on a full tie the earlier one stays.
// An empty list gives 0, so callers must check for that before indexing.
std::size_t largestImage(const std::vector<SourceImage>& images)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < images.size(); ++i) {
        const auto area = [&](std::size_t k) {
            return static_cast<qint64>(images[k].image.width()) * images[k].image.height();
        };
        if (area(i) > area(best) || (area(i) == area(best) && images[i].depth > images[best].depth))
            best = i;
    }
    return best;
}

bool needsGuiToLoad(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz") || suffix == QLatin1String("wmf"))
        return true;
    // Pictures are recognised by their content: an SVG drawing under any other name is drawn
    // as SVG too, and its text needs the GUI part.
    QFile file(path);
    // An argument that names no readable file answers false.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // As Qt's SVG reader decides: compressed data, or text in any Unicode form whose first
    // non-blank character opens markup. Binary pictures never pass for it.
    const QByteArray head = file.read(64);
    if (head.startsWith("\x1f\x8b"))
        return true;
    // The expected '<' lets UTF-16 and UTF-32 be recognised without a byte order mark: 3C 00 at
    // the start reads as little-endian UTF-16. With no such sign the text is taken as UTF-8.
    const auto encoding = QStringConverter::encodingForData(head, u'<');
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    const QString text = decode(head);
    return text.trimmed().startsWith(QLatin1Char('<'));
}

} // namespace vrem::cli
