/*
 * Turns pointer input over a picture into a cut rectangle and two scaled previews of it. press and
 * move shape a fractional outline; release or doubleClick hands it to choose, which rounds it to
 * whole pixels and builds both previews. result then just picks one of them, so what is imported
 * is exactly what was previewed.
 */
#include "import/import_model.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "core/resample.h"
#include "core/rounding.h"

namespace vrem::import {

ImportModel::ImportModel(const QImage& source, QSize target, core::Colour transparent)
    : m_source(source.convertToFormat(QImage::Format_ARGB32)), m_target(target), m_transparent(transparent),
      m_fill(target.width(), target.height(), transparent), m_ratio(target.width(), target.height(), transparent)
{
}

void ImportModel::press(double x, double y)
{
    m_x0 = m_x1 = x;
    m_y0 = m_y1 = y;
    m_outline.setWidth(0);
    m_outline.setHeight(0);
    m_dragging = true;
}

void ImportModel::move(double x, double y)
{
    m_x1 = std::clamp(x, 0.0, static_cast<double>(m_source.width()));
    m_y1 = std::clamp(y, 0.0, static_cast<double>(m_source.height()));
    if (!m_dragging)
        return;
    m_outline.setWidth(std::abs(m_x1 - m_x0));
    m_outline.setHeight(std::abs(m_y1 - m_y0));
    m_outlineVisible = true;
    // The corner is the smaller of each pair, so dragging from (10, 8) to (4, 2) gives the same 6
    // by 6 outline as the reverse.
    if (m_x1 != m_x0 && m_y1 != m_y0)
        m_outline.moveTopLeft(QPointF(std::min(m_x0, m_x1), std::min(m_y0, m_y1)));
}

void ImportModel::release()
{
    m_dragging = false;
    // press zeroed both sides, so a release without a move ends here.
    if (m_outline.width() < 2 || m_outline.height() < 2)
        return; // a click or a sliver: the previous choice stays
    choose(m_outline);
}

void ImportModel::doubleClick()
{
    m_outline = QRectF(0, 0, m_source.width(), m_source.height());
    m_outlineVisible = true;
    m_dragging = false;
    choose(m_outline);
}

QSize ImportModel::previewSize() const
{
    if (!m_areaChosen)
        return m_target;
    return {std::min(m_cut.width(), m_target.width()), std::min(m_cut.height(), m_target.height())};
}

core::Surface ImportModel::toSurface(const QImage& image, QSize size) const
{
    core::Surface s(size.width(), size.height(), m_transparent);
    s.drawSurface(core::Surface::fromImageKeyed(image, m_transparent), 0, 0);
    return s;
}

void ImportModel::choose(const QRectF& area)
{
    auto whole = [](double v) { return static_cast<int>(core::roundHalfEven(v)); };
    m_cut = QRect(whole(area.left()), whole(area.top()), whole(area.width()), whole(area.height()))
                .intersected(m_source.rect());
    if (m_cut.width() < 1 || m_cut.height() < 1)
        return;
    // Set before previewSize is called, which would otherwise answer with the whole target even
    // for a smaller cut.
    m_areaChosen = true;
    const QSize preview = previewSize();
    const QImage cut = m_source.copy(m_cut);
    // Smooth scaling: a photograph shrunk to icon size keeps its detail better than by sampling.
    m_fill = toSurface(core::resampledImage(cut, preview, core::Enlarging::Smooth), preview);
    QSize kept;
    // The longer side fills the preview and the other follows: a 100 by 50 cut for a 32 by 32
    // target is kept at 32 by 16, leaving the lower 16 rows transparent.
    if (m_cut.height() > m_cut.width())
        kept = QSize(whole(static_cast<double>(m_cut.width()) * preview.height() / m_cut.height()), preview.height());
    else
        kept = QSize(preview.width(), whole(static_cast<double>(m_cut.height()) * preview.width() / m_cut.width()));
    // A thin cut can round to nothing: 1000 by 10 at width 32 gives a height of 0.32, hence 0.
    kept = kept.expandedTo(QSize(1, 1));
    m_ratio = toSurface(core::resampledImage(cut, kept, core::Enlarging::Smooth), preview);
}

std::optional<core::Surface> ImportModel::result(bool aspectRatio) const
{
    if (!m_areaChosen)
        return std::nullopt;
    return aspectRatio ? m_ratio : m_fill;
}

} // namespace vrem::import
