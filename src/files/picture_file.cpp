#include "files/picture_file.h"

#include <algorithm>
#include <string>

#include <string_view>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>

#include "core/file_name.h"
#include "files/wmf_loader.h"
#include "core/memory_budget.h"
#include "formats/png_image.h"

namespace vrem::files {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t at = 0)
{
    if (bytes.size() < at + magic.size())
        return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The common kinds by their first bytes. Told the kind, Qt loads only the plugin that reads it;
// asked to find out, it loads every image plugin and their libraries, which costs more than
// reading a small picture.
const char* formatOf(std::span<const std::uint8_t> bytes)
{
    if (formats::isPng(bytes))
        return "png";
    if (startsWith(bytes, "BM"))
        return "bmp";
    if (startsWith(bytes, "\xFF\xD8\xFF"))
        return "jpeg";
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return "gif";
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8))
        return "webp";
    return nullptr;
}

} // namespace

core::Result<QImage> readPictureFile(const QString& path, std::span<const std::uint8_t> bytes)
{
    using R = core::Result<QImage>;
    QImage image;
    if (QFileInfo(path).suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0) {
        auto rendered = renderMetafile(path);
        if (!rendered.ok())
            return rendered;
        image = rendered.value;
    } else {
        // The decoder would allocate whatever a damaged chunk length claims.
        if (formats::isPng(bytes))
            if (const core::Error damaged = formats::checkPngChunks(bytes))
                return R::failure(damaged);
        const char* format = formatOf(bytes);
        QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        QImageReader reader;
        if (format) {
            buffer.open(QIODevice::ReadOnly);
            reader.setDevice(&buffer);
            reader.setFormat(format);
            reader.setAutoDetectImageFormat(false);
        } else if (path == QLatin1String("-") || core::hasUndecodedBytes(path)) {
            // Standard input, or a name Qt cannot open: the bytes at hand are read, their kind
            // told by the name's extension when there is one, else by their content.
            buffer.open(QIODevice::ReadOnly);
            reader.setDevice(&buffer);
            reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
        } else {
            reader.setFileName(path);
            reader.setDecideFormatFromContent(true);
        }
        // Qt's own limit is lower than what a file may cost here; the budget decides instead,
        // and says so by name when a picture is past it.
        const std::uint64_t budget = core::memoryBudget();
        QImageReader::setAllocationLimit(static_cast<int>(std::min<std::uint64_t>((budget >> 20) + 1, 1u << 30)));
        const QSize size = reader.size();
        if (size.isValid() && core::pictureBytes(size.width(), size.height()) > budget) {
            return R::failure(core::ErrorCode::TooLarge,
                              "The picture of " + std::to_string(size.width()) + " x " +
                                  std::to_string(size.height()) + " pixels needs " +
                                  core::describeBytes(core::pictureBytes(size.width(), size.height())) +
                                  ", more memory than the limit of " + core::describeBytes(budget) + ".");
        }
        image = reader.read();
        if (image.isNull())
            return R::failure(core::ErrorCode::NotAPicture, reader.errorString().toStdString());
    }
    // Converted in place where the format allows, so a large picture is not held twice.
    return {std::move(image).convertToFormat(QImage::Format_ARGB32), {}};
}

bool isScalablePicture(std::span<const std::uint8_t> bytes)
{
    if (startsWith(bytes, "\x1f\x8b"))
        return true;
    const QByteArray head(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(std::min<std::size_t>(bytes.size(), 256)));
    const auto encoding = QStringConverter::encodingForData(head, u'<');
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    return QString(decode(head)).trimmed().startsWith(QLatin1Char('<'));
}

core::Result<QImage> renderScalablePicture(std::span<const std::uint8_t> bytes, int side)
{
    using R = core::Result<QImage>;
    if (side < 1 || side > 4096)
        return R::failure(core::ErrorCode::BadArgument, "a side of " + std::to_string(side) + " pixels cannot be drawn");
    // Without it the drawing's text would take down the process instead of failing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return R::failure(core::ErrorCode::Unsupported, "a drawing needs Qt's GUI part, which was not started");
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, startsWith(bytes, "\x1f\x8b") ? "svgz" : "svg");
    reader.setAutoDetectImageFormat(false);
    // A drawing without a size of its own is taken as square.
    const QSize own = reader.size();
    const QSize fitted = (own.isValid() && !own.isEmpty() ? own : QSize(side, side))
                             .scaled(side, side, Qt::KeepAspectRatio)
                             .expandedTo(QSize(1, 1));
    reader.setScaledSize(fitted);
    QImage drawn = reader.read();
    if (drawn.isNull())
        return R::failure(core::ErrorCode::NotAPicture, reader.errorString().toStdString());
    drawn = std::move(drawn).convertToFormat(QImage::Format_ARGB32);
    if (drawn.size() == QSize(side, side))
        return {std::move(drawn), {}};
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((side - drawn.width()) / 2, (side - drawn.height()) / 2, drawn);
    painter.end();
    return {std::move(square), {}};
}

} // namespace vrem::files
