#include "files/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

#include "files/wmf_loader.h"
#include "formats/png_image.h"

namespace vrem::files {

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
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        image = reader.read();
        if (image.isNull())
            return R::failure(core::ErrorCode::NotAPicture, reader.errorString().toStdString());
    }
    return {image.convertToFormat(QImage::Format_ARGB32), {}};
}

} // namespace vrem::files
