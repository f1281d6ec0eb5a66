#pragma once
// Reads a picture file into the document's colours. Icons, cursors, bitmaps, JPEG and GIF
// go through Qt's readers for now; transparent pixels become the transparent colour.

#include <QString>

#include "core/surface.h"

namespace vrem::files {

struct LoadedPicture {
    core::Surface pixels;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

LoadedPicture loadPicture(const QString& path, core::Colour transparent);

} // namespace vrem::files
