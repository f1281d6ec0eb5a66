/*
 * Reads the file's bytes, then decodes them, and turns a failure of either step into a null image.
 */
#include "skin/data_image.h"

#include "files/file_bytes.h"
#include "files/picture_file.h"

namespace vrem::ui {

QImage readDataImage(const QString& path)
{
    const auto bytes = files::readFileBytes(path);
    if (!bytes.ok())
        return {};
    const auto image = files::readPictureFile(path, bytes.value);
    return image.ok() ? image.value : QImage();
}

} // namespace vrem::ui
