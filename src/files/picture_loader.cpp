#include "files/picture_loader.h"

#include <QImageReader>

namespace vrem::files {

LoadedPicture loadPicture(const QString& path, core::Colour transparent)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull())
        return {{}, reader.errorString()};
    img = img.convertToFormat(QImage::Format_ARGB32);
    core::Surface s(img.width(), img.height(), transparent);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            s.PSet(x, y, qAlpha(line[x]) < 128 ? transparent : core::fromQRgb(line[x]));
    }
    return {s, {}};
}

} // namespace vrem::files
