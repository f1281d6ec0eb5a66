#pragma once
// Pictures that are not icons (bitmaps, PNG, JPEG, SVG, metafiles and whatever else Qt reads),
// read the one way both the editor's Open and vrem-cli read them.

#include <cstdint>
#include <span>

#include <QImage>
#include <QString>

#include "core/error.h"

namespace vrem::files {

// The picture in the file at `path`, whose bytes (`bytes`) were read already, as Format_ARGB32.
// A metafile is known by its name, every other kind by its content. When no reader takes the
// file, the error's code is NotAPicture and its message the reader's own words.
core::Result<QImage> readPictureFile(const QString& path, std::span<const std::uint8_t> bytes);

} // namespace vrem::files
