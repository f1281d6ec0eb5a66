#pragma once
// Windows metafiles (.wmf), rendered with libwmf's converter into SVG and drawn from there.

#include <QImage>
#include <QString>

#include "formats/codec_result.h"

namespace vrem::files {

// The metafile drawn at its own size, transparent where it draws nothing.
formats::Result<QImage> renderMetafile(const QString& path);

} // namespace vrem::files
