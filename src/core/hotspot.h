#pragma once
// A cursor's hotspot carried between the sizes of one cursor.

#include <QPoint>
#include <QSize>

namespace vrem::core {

// The hotspot of an image of size `from` on an image of size `to`: scaled, rounded to the
// nearest pixel (halves up) and kept inside the image; (0, 0) when either size is empty.
QPoint scaleHotspot(QPoint hotspot, QSize from, QSize to);

} // namespace vrem::core
