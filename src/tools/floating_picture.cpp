#include "tools/floating_picture.h"

#include "core/rounding.h"

namespace vrem::tools {

void FloatingPicture::start(const core::Document& doc, const core::Surface& picture, core::Colour transparent)
{
    m_active = true;
    m_dragging = false;
    m_picture = picture;
    m_transparent = transparent;
    m_outline = QRectF(0, 0, doc.zoomX * picture.width() + 4, doc.zoomY * picture.height() + 4);
    m_outlineVisible = true;
    m_cell.reset();
}

void FloatingPicture::clear()
{
    m_active = m_dragging = m_outlineVisible = false;
    m_cell.reset();
    m_picture = core::Surface();
}

void FloatingPicture::placeAt(int column, int row)
{
    m_cell = core::CellRef{column, row};
}

void FloatingPicture::nudge(const core::Document& doc, int dx, int dy)
{
    const core::CellRef at = destination(doc);
    m_outline.translate(dx * doc.zoomX, dy * doc.zoomY);
    placeAt(at.column + dx, at.row + dy);
}

core::CellRef FloatingPicture::destination(const core::Document& doc) const
{
    if (m_cell)
        return *m_cell;
    return doc.pixelUnderPointer(m_outline.left() + 2, m_outline.top() + 2);
}

bool FloatingPicture::inside(double x, double y) const
{
    return m_active && x > m_outline.left() && x < m_outline.right() && y > m_outline.top() && y < m_outline.bottom();
}

void FloatingPicture::press(const core::Document& doc, double x, double y)
{
    m_dragging = true;
    if (m_cell) // a drag goes on from where the keys left the picture
        m_outline.moveTopLeft(QPointF(m_cell->column * doc.zoomX, m_cell->row * doc.zoomY));
    m_cell.reset();
    const core::CellRef cell = doc.pixelUnderPointer(x, y);
    m_prevX = cell.column;
    m_prevY = cell.row;
    // The press may lie anywhere: the picture keeps its offset from the pointer.
    m_grabX = static_cast<double>(core::roundHalfEven(x - m_outline.left()));
    m_grabY = static_cast<double>(core::roundHalfEven(y - m_outline.top()));
}

bool FloatingPicture::move(const core::Document& doc, double x, double y)
{
    const core::CellRef cell = doc.pixelUnderPointer(x, y);
    const bool moved = cell.column != m_prevX || cell.row != m_prevY;
    if (moved) {
        m_outlineVisible = false;
        m_outline.moveTopLeft(QPointF(x - m_grabX, y - m_grabY));
    }
    m_prevX = cell.column;
    m_prevY = cell.row;
    return moved;
}

void layOver(core::Surface& image, core::Colour transparent, int x, int y, core::Colour c, int alpha)
{
    if (!image.contains(x, y) || alpha <= 0)
        return;
    const core::Colour under = image.pixel(x, y);
    const int underAlpha = image.isClear(x, y, transparent) ? 0 : image.alpha(x, y);
    if (alpha >= 255 || underAlpha == 0) {
        image.setPixel(x, y, c, alpha);
        return;
    }
    // In 255ths of 255ths: the top's share a * 255 and the share of what shows through it.
    const long top = 255L * alpha, below = static_cast<long>(underAlpha) * (255 - alpha);
    const long total = top + below;
    auto mix = [&](int t, int u) { return static_cast<int>((t * top + u * below + total / 2) / total); };
    const core::Colour mixed = core::RGB(mix(core::redOf(c), core::redOf(under)),
                                         mix(core::greenOf(c), core::greenOf(under)),
                                         mix(core::blueOf(c), core::blueOf(under)));
    image.setPixel(x, y, mixed, static_cast<int>((total + 127) / 255));
}

void FloatingPicture::drop(core::Document& doc)
{
    // The picture is laid over the image: its clear and transparent-colour pixels leave the
    // image as it is, its soft ones blend with what lies beneath.
    const core::CellRef at = destination(doc);
    for (int i = 0; i < m_picture.height(); ++i)
        for (int j = 0; j < m_picture.width(); ++j) {
            if (!m_picture.isClear(j, i, m_transparent)) // outside the image: lost
                layOver(doc.image, doc.transparentColour, at.column + j, at.row + i, m_picture.pixel(j, i),
                        m_picture.alpha(j, i));
        }
    clear();
}

} // namespace vrem::tools
