#include "skin/data_image.h"

#include "files/file_bytes.h"
#include "files/picture_file.h"

namespace vrem::ui {

QImage readDataImage(const QString& path)
{
    // Only a regular file: a pipe put in the data folder would hold up start-up for good.
    const auto bytes = files::readRegularFileHead(path, files::kMaxFileBytes);
    if (!bytes.ok())
        return {};
    const auto image = files::readPictureFile(path, bytes.value);
    return image.ok() ? image.value : QImage();
}

} // namespace vrem::ui
