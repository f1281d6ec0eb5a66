#include "core/hotspot.h"

#include <algorithm>

namespace vrem::core {

QPoint scaleHotspot(QPoint hotspot, QSize from, QSize to)
{
    if (from.isEmpty() || to.isEmpty())
        return {};
    // In whole numbers: (2 v to + from) / (2 from) is v to / from rounded, halves up.
    auto scaled = [](int v, int fromSide, int toSide) {
        const qint64 n = 2 * static_cast<qint64>(std::max(v, 0)) * toSide + fromSide;
        return static_cast<int>(std::min<qint64>(n / (2 * static_cast<qint64>(fromSide)), toSide - 1));
    };
    return {scaled(hotspot.x(), from.width(), to.width()), scaled(hotspot.y(), from.height(), to.height())};
}

} // namespace vrem::core
