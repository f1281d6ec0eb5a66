/*
 * Turns a picture on disk into a Surface: the first bytes send icons and cursors to
 * readIconPicture(), and everything else goes through QImageReader and is copied pixel by pixel.
 */
#include "files/picture_loader.h"

#include <QImageReader>

#include "files/file_bytes.h"
#include "files/icon_reader.h"

namespace vrem::files {

LoadedPicture loadPicture(const QString& path, core::Colour transparent)
{
    // Icons and cursors go through our own reader, whatever their name says.
    const auto head = readFileHead(path, 4);
    // A zero word and a little-endian type word: 00 00 01 00 is an icon, 00 00 02 00 a cursor. A
    // short or unreadable head falls through to Qt.
    if (head.ok() && head.value.size() == 4 && head.value[0] == 0 && head.value[1] == 0 &&
        (head.value[2] == 1 || head.value[2] == 2) && head.value[3] == 0) {
        const auto bytes = readFileBytes(path);
        if (!bytes.ok())
            return {{}, QString::fromStdString(bytes.error.message)};
        auto picture = readIconPicture(bytes.value, transparent);
        if (!picture.ok())
            return {{}, QString::fromStdString(picture.error.message)};
        return {picture.value, {}};
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull())
        return {{}, reader.errorString()};
    img = img.convertToFormat(QImage::Format_ARGB32);
    core::Surface s(img.width(), img.height(), transparent);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Alpha is cut at half: 127 becomes the transparent colour, 128 keeps its own.
        for (int x = 0; x < img.width(); ++x)
            s.PSet(x, y, qAlpha(line[x]) < 128 ? transparent : core::fromQRgb(line[x]));
    }
    return {s, {}};
}

} // namespace vrem::files
