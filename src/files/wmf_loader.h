#pragma once
// Windows metafiles (.wmf), rendered with libwmf's converter into SVG and drawn from there.

#include <QImage>
#include <QString>

#include "core/error.h"

namespace vrem::files {

// The metafile drawn at its own size, transparent where it draws nothing.
core::Result<QImage> renderMetafile(const QString& path);

} // namespace vrem::files
