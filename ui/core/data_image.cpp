/*
 * Decodes a picture by its leading bytes, falling back to Qt's own detection.
 */
#include "core/data_image.h"

#include <QFile>
#include <QImageReader>

namespace vrem::ui {

QImage readDataImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // peek leaves the position at the start, so the reader still gets the signature.
    const QByteArray head = file.peek(8);
    QByteArray format;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        format = "png";
    else if (head.startsWith("BM"))
        format = "bmp";
    if (!format.isEmpty()) {
        QImageReader reader(&file, format);
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
        // The failed attempt may have consumed bytes.
        file.seek(0);
    }
    return QImageReader(&file).read();
}

} // namespace vrem::ui
