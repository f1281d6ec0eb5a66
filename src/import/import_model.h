#pragma once
// Choosing the part of a large picture to take in: a rectangle dragged over the picture (or
// the whole picture by double-click), shown in two previews, "Fill" (stretched to the target
// size) and "Aspect Ratio" (scaled with its proportions kept, the rest transparent).

#include <optional>

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

#include "core/surface.h"

namespace vrem::import {

class ImportModel {
public:
    // `target`: the document size the picture is imported into; `source` may carry alpha.
    ImportModel(const QImage& source, QSize target, core::Colour transparent);

    const QImage& source() const { return m_source; }
    QSize target() const { return m_target; }
    core::Colour transparent() const { return m_transparent; }

    // Dragging in source pixels; the pointer is clamped to the picture while dragging.
    void press(double x, double y);
    void move(double x, double y);
    void release();
    void doubleClick();

    bool dragging() const { return m_dragging; }
    bool outlineVisible() const { return m_outlineVisible; }
    QRectF outline() const { return m_outline; }

    bool areaChosen() const { return m_areaChosen; }
    QRect cutRegion() const { return m_cut; }
    // The previews' size: the chosen area's, at most the target in each direction.
    QSize previewSize() const;
    const core::Surface& fillPreview() const { return m_fill; }
    const core::Surface& ratioPreview() const { return m_ratio; }

    // The picture to import, or nothing before an area was chosen.
    std::optional<core::Surface> result(bool aspectRatio) const;

private:
    void choose(const QRectF& area);
    core::Surface toSurface(const QImage& image, QSize size) const;

    QImage m_source;
    QSize m_target;
    core::Colour m_transparent;
    bool m_dragging = false;
    bool m_outlineVisible = false;
    double m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    QRectF m_outline;
    bool m_areaChosen = false;
    QRect m_cut;
    core::Surface m_fill;
    core::Surface m_ratio;
};

} // namespace vrem::import
