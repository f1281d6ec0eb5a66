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

// Whether the bytes are an SVG drawing, plain or gzip-compressed: text in any Unicode form
// whose first non-blank character opens markup, as Qt's SVG reader decides.
bool isScalablePicture(std::span<const std::uint8_t> bytes);

// The drawing drawn at `side` x `side` pixels (1 to 4096), not scaled from a bitmap: fitted with
// its proportions kept and centred on clear pixels, as Format_ARGB32. Its text needs Qt's GUI
// part. NotAPicture with the reader's words when it cannot be drawn.
core::Result<QImage> renderScalablePicture(std::span<const std::uint8_t> bytes, int side);

} // namespace vrem::files
