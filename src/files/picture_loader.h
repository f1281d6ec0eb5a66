#pragma once
// Reads a picture file into the document's colours: icons and cursors through our own reader,
// other pictures through Qt's; transparent pixels become the transparent colour.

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
