/*
 * Turns a mouse drag into a rectangle of whole cells. The press anchors it to a cell corner, each
 * move recomputes the bounds and the outline, and the release derives from them the clip, the
 * bounds to delete and a frozen copy of the selected pixels. Bounds and outline are in canvas
 * units; clip and delete bounds are in image pixels, reached by dividing by the zoom.
 */
#include "tools/region_selection.h"

#include <cmath>

#include "core/rounding.h"

namespace vrem::tools {

namespace {
int whole(double v)
{
    return static_cast<int>(core::roundHalfEven(v));
}
} // namespace

void RegionSelection::press(const core::Document& doc, double x, double y)
{
    m_selecting = true;
    const core::CellRef cell = doc.pixelUnderPointer(x, y);
    m_anchorX = doc.zoomX * cell.column;
    m_anchorY = doc.zoomY * cell.row;
    XLo = XHi = m_anchorX;
    YLo = YHi = m_anchorY;
    // The outline has no size until a move gives it one, so a press released at once ends as
    // TooSmall.
    m_outline.setWidth(0);
    m_outline.setHeight(0);
}

void RegionSelection::move(const core::Document& doc, double x, double y)
{
    const int px = doc.zoomX, py = doc.zoomY;
    const core::CellRef cell = doc.pixelUnderPointer(x, y);
    const double P = cell.column, Q = cell.row, ax = m_anchorX, ay = m_anchorY;
    // From the outer edge of the anchor cell to the outer edge of the pointer's cell.
    if (x < ax && y < ay) {
        // Dragging left or up, the Lo bound is the larger one. At zoom 10, anchored in column 3
        // with the pointer in column 1, XLo is 40 and XHi is 10, which covers columns 1 to 3. When
        // x or y equals the anchor no branch applies and the former bounds stay.
        XLo = ax + px, YLo = ay + py, XHi = px * P, YHi = py * Q;
    } else if (x > ax && y > ay) {
        XLo = ax, YLo = ay, XHi = px * (P + 1), YHi = py * (Q + 1);
    } else if (x > ax && y < ay) {
        XLo = ax, YLo = ay + py, XHi = px * (P + 1), YHi = py * Q;
    } else if (x < ax && y > ay) {
        XLo = ax + px, YLo = ay, XHi = px * P, YHi = py * (Q + 1);
    }
    const double w = doc.canvasWidthUnits(), h = doc.canvasHeightUnits();
    for (double* v : {&XHi, &XLo}) {
        if (*v < 0)
            *v = 0;
        if (*v > w - 1)
            *v = w - 1;
    }
    for (double* v : {&YHi, &YLo}) {
        if (*v < 0)
            *v = 0;
        if (*v > h - 1)
            *v = h - 1;
    }
    // The bounds above follow the pointer even with no button down; a finished selection is
    // unaffected because the release copied what it needs.
    if (!m_selecting)
        return;
    m_outline.setWidth(std::abs(XHi - XLo));
    m_outline.setHeight(std::abs(YHi - YLo));
    m_outlineVisible = true;
    // A rectangle without area keeps its former position.
    if (XHi != XLo && YHi != YLo)
        m_outline.moveTopLeft(QPointF(std::min(XLo, XHi), std::min(YLo, YHi)));
}

RegionSelection::Release RegionSelection::release(const core::Document& doc)
{
    if (!m_selecting)
        return Release::NotSelecting;
    m_selecting = false;
    const int px = doc.zoomX, py = doc.zoomY;
    const double L = m_outline.left(), T = m_outline.top(), Wd = m_outline.width(), Ht = m_outline.height();
    // The drag stops at the canvas's last unit; the selection still takes the last column or row.
    if (XHi > doc.imageWidth * px - px)
        XHi = doc.imageWidth * px;
    if (YHi > doc.imageHeight * py - py)
        YHi = doc.imageHeight * py;
    // The clip and delete bounds of an earlier selection stay as they were.
    if (Wd < 2 || Ht < 2)
        return Release::TooSmall;
    m_clip = QRect(whole(L / px), whole(T / py), whole(std::abs(XHi / px - XLo / px)),
                   whole(std::abs(YHi / py - YLo / py)));
    m_overlay = QRectF(L, T, Wd, Ht);
    // Reads m_clip, so the clip must be set first.
    refreshOverlay(doc);
    m_overlayVisible = true;
    m_xDelLo = whole(L / px);
    // The last column is inclusive: at zoom 10 an outline from 20 to 50 gives columns 2 to 4.
    m_xdelHi = whole((L + Wd) / px) - 1;
    m_yDelLo = whole(T / py);
    m_ydelHi = whole((T + Ht) / py) - 1;
    // The outline moves out by one unit to surround the overlay.
    m_outline = QRectF(L - 1, T - 1, Wd + 2, Ht + 2);
    return Release::Finished;
}

void RegionSelection::refreshOverlay(const core::Document& doc)
{
    m_frozen = doc.image.blank(std::max(0, m_clip.width()), std::max(0, m_clip.height()), doc.transparentColour);
    // The negative offset brings the clip's top left pixel to (0, 0) of the copy.
    m_frozen.drawSurface(doc.image, -m_clip.left(), -m_clip.top());
}

void RegionSelection::hide()
{
    m_outlineVisible = false;
    m_overlayVisible = false;
}

void RegionSelection::reset()
{
    hide();
    m_selecting = false;
    m_frozen = core::Surface();
}

} // namespace vrem::tools
