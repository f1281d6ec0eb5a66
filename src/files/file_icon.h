#pragma once
// The icon of any file, as a 32 x 32 picture: a Windows program's or library's own icon from
// its resources, else the icon of the file's type from the icon theme, else a plain page.

#include <QString>

#include "core/surface.h"

namespace vrem::files {


// The 32 x 32 icon; pixels it leaves transparent are `transparent`. `found` tells whether the
// file had an icon of its own or of its type (false: the built-in page).
core::Surface fileIcon(const QString& path, core::Colour transparent, bool* found = nullptr);

// The built-in page that stands for a file with no icon of its own or of its type.
core::Surface plainPageIcon(core::Colour transparent);

} // namespace vrem::files
