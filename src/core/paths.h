#pragma once
// Path helpers for titles and the command line. Paths use "/".

#include <QString>

namespace vrem::core {

// The file-name part of a path: everything after the last "/"; empty when there is none.
QString N4P(const QString& path);

// Rebuilds a path component by component with the names as the file system spells them,
// matching each component without regard to case (an exact match wins). A component that
// does not exist contributes an empty name, and so does every component after it. A relative
// path is taken from the current folder.
QString longFileName(const QString& path);

// Whether a file is opened as a picture by its extension (icons, cursors, bitmaps, JPEG, GIF,
// metafiles, PNG, WebP, TIFF, TGA, XPM, SVG); any other file has its icon extracted.
bool isPictureFile(const QString& path);

} // namespace vrem::core
