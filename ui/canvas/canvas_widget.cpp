/*
 * Draws the document as a zoomable grid of cells with the tools' overlays on top, reports mouse
 * actions in canvas units, and draws the small preview. Positions pass through three scales:
 * widget pixels, device pixels (times the device pixel ratio) and the units of the axis layouts.
 * Painting and hit testing both rest on layouts() and canvasRect(), so they agree at each zoom.
 * The rendered cells are kept in m_cache, which invalidate drops and refreshCells patches, while
 * overlays are painted afresh over it. m_pressed holds the buttons pressed on the canvas, so a
 * drag can be followed beyond its edge.
 */
#include "canvas/canvas_widget.h"

#include <cmath>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

namespace vrem::ui {

// The values are the same bits that buttonsValue combines: left and right held together give 3.
// Other buttons count as 0.
int buttonValue(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int buttonsValue(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// Shift is 1, Ctrl 2 and Alt 4, added together: Shift with Alt gives 5.
int shiftValue(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

CanvasWidget::CanvasWidget(const core::Document& doc, const core::CanvasView& view, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_view(view)
{
    setObjectName(QStringLiteral("picContainer"));
    // Moves must arrive with no button held too, as mouseMoveEvent reports hovering and leaving
    // the canvas square.
    setMouseTracking(true);
    // paintEvent leaves the margin around the canvas unpainted, so Qt has to fill the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

int CanvasWidget::availablePx() const
{
    // Unzoomed, the scroll area keeps the canvas widget the size of what is visible.
    const qreal dpr = devicePixelRatioF();
    // The shorter side in device pixels, rounded down so the canvas does not outgrow the widget:
    // 333 at a ratio of 1.5 gives 499. An empty widget counts as one pixel wide.
    return static_cast<int>(std::floor(std::max(1, std::min(width(), height())) * dpr));
}

std::pair<core::AxisLayout, core::AxisLayout> CanvasWidget::layouts() const
{
    // The canvas is square on screen whatever the document's shape: both axes get the same room.
    return core::CanvasView::layouts(m_doc, availablePx(), m_pitch);
}

int CanvasWidget::shownPitch() const
{
    // A pitch of 0 means the canvas is fitted to the widget, so the pitch in use has to be worked
    // out from the room available.
    return m_pitch > 0 ? m_pitch : core::CanvasView::defaultPitch(m_doc, availablePx());
}

void CanvasWidget::updateMinimumSize()
{
    // A fitted canvas follows the widget's size and must not hold it open. A zoomed one sets a
    // minimum, which is what makes the scroll area scroll.
    if (m_pitch <= 0) {
        setMinimumSize(0, 0);
        return;
    }
    const auto [ax, ay] = layouts();
    const qreal dpr = devicePixelRatioF();
    setMinimumSize(static_cast<int>(std::ceil(ax.totalPx() / dpr)), static_cast<int>(std::ceil(ay.totalPx() / dpr)));
}

void CanvasWidget::setZoomPitch(int pitch)
{
    constexpr int kMaxPitch = 128;
    // Negative values end up as 0, which returns to the fitted view. An unchanged pitch stops
    // below, before any repaint or zoomChanged.
    pitch = std::clamp(pitch, 0, kMaxPitch);
    if (pitch == m_pitch)
        return;
    m_pitch = pitch;
    updateMinimumSize();
    // In its scroll area the canvas takes its new size at once, so what follows (the anchor of
    // a wheel zoom, a fit's pitch) sees it.
    QWidget* viewport = parentWidget();
    // A scroll area's content is a child of its viewport, so the area itself is the grandparent.
    // The resize reads the minimum size just updated and needs that order.
    if (viewport && qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()))
        resize(std::max(viewport->width(), minimumWidth()), std::max(viewport->height(), minimumHeight()));
    invalidate();
    emit zoomChanged(m_pitch);
}

void CanvasWidget::zoomBy(int steps, std::optional<QPointF> anchor)
{
    // Steps of about a quarter, whole device pixels, never below one pixel a cell.
    const int from = shownPitch();
    int to = from;
    // Zooming in from 8 goes 10, 12, 15; zooming out from 10 goes 8, 6, 4. Integer division would
    // leave small pitches stuck (1 * 5 / 4 is 1), so each step in adds at least 1. Going out stops
    // at 1.
    for (int i = 0; i < std::abs(steps); ++i)
        to = steps > 0 ? std::max(to + 1, to * 5 / 4) : std::max(1, std::min(to - 1, to * 4 / 5));
    if (to == from)
        return;
    // Taken before the pitch changes, because the conversion uses the current layout.
    const QPointF units = anchor ? toCanvasUnits(*anchor) : QPointF();
    setZoomPitch(to);
    QWidget* viewport = parentWidget();
    auto* scroll = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!scroll || !anchor)
        return;
    // Read again for the new pitch. If the point under the pointer was at x = 100 and is now at
    // 130, the bar moves on by 30 and brings it back under the pointer.
    const auto [ax, ay] = layouts();
    const qreal dpr = devicePixelRatioF();
    const QPointF now = QPointF(canvasRect().topLeft()) + QPointF(ax.toPx(units.x()) / dpr, ay.toPx(units.y()) / dpr);
    const QPointF shift = now - *anchor;
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() + qRound(shift.x()));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + qRound(shift.y()));
}

QRect CanvasWidget::canvasRect() const
{
    const auto [ax, ay] = layouts();
    const qreal dpr = devicePixelRatioF();
    // Rounded up so a part of a widget pixel still belongs to the canvas: 501 device pixels at a
    // ratio of 2 take 251. In a widget 300 wide that leaves a left margin of 24.
    const int w = static_cast<int>(std::ceil(ax.totalPx() / dpr)), h = static_cast<int>(std::ceil(ay.totalPx() / dpr));
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

// The inverse of toWidget in paintOverlays: take off the canvas's corner, scale to device pixels,
// then let each axis turn them into units. A change to one needs the same change in the other.
QPointF CanvasWidget::toCanvasUnits(const QPointF& pos) const
{
    const auto [ax, ay] = layouts();
    const QRect r = canvasRect();
    const qreal dpr = devicePixelRatioF();
    return {ax.toUnits((pos.x() - r.x()) * dpr), ay.toUnits((pos.y() - r.y()) * dpr)};
}

void CanvasWidget::invalidate()
{
    m_cacheValid = false;
    update();
}

void CanvasWidget::refreshCells(const QRect& cells)
{
    // With no valid cache there is nothing to patch; the next paint renders the whole document
    // anyway.
    if (!m_cacheValid) {
        update();
        return;
    }
    const auto [ax, ay] = layouts();
    // The widget or its pixel ratio has changed since the cache was rendered, so the cells would
    // land in the wrong places.
    if (m_cache.size() != QSize(ax.totalPx(), ay.totalPx())) {
        invalidate();
        return;
    }
    m_view.renderCells(m_doc, ax, ay, m_cache, cells);
    const qreal dpr = devicePixelRatioF();
    const QRect r = canvasRect();
    const QRectF changed(ax.lineStart(cells.left()) / dpr, ay.lineStart(cells.top()) / dpr,
                         (ax.lineStart(cells.right() + 1) - ax.lineStart(cells.left()) + ax.linePx) / dpr,
                         (ay.lineStart(cells.bottom() + 1) - ay.lineStart(cells.top()) + ay.linePx) / dpr);
    // The cache is in device pixels and the update in widget pixels; the extra pixel on each side
    // covers the rounding between them.
    update(changed.translated(r.topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1));
}

QRect CanvasWidget::outlineArea(const core::BrushOutline& b) const
{
    if (!b.visible)
        return {};
    const auto [ax, ay] = layouts();
    const qreal dpr = devicePixelRatioF();
    // Offset of the brush's first cell from the one under the pointer. Division truncates towards
    // zero: size 3 gives -1, and size 4 also gives -1, so an even brush reaches one cell further
    // right and down. paintOverlays uses the same formula, and the two must match or stale
    // outlines remain on screen.
    const int lo = -(b.size - 1) / 2;
    const QPointF from(ax.toPx((b.cell.x() + lo) * m_doc.zoomX) / dpr, ay.toPx((b.cell.y() + lo) * m_doc.zoomY) / dpr);
    const QPointF to(ax.toPx((b.cell.x() + lo + b.size) * m_doc.zoomX) / dpr,
                     ay.toPx((b.cell.y() + lo + b.size) * m_doc.zoomY) / dpr);
    return QRectF(from, to).translated(canvasRect().topLeft()).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void CanvasWidget::brushOutlineMoved(const core::BrushOutline& before)
{
    // The old place is repainted to remove the outline and the new one to draw it, so the view
    // must already hold the new outline. A hidden outline gives an empty area, for which update
    // does nothing.
    update(outlineArea(before));
    update(outlineArea(m_view.brushOutline));
}

void CanvasWidget::wheelEvent(QWheelEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier)) {
        e->ignore(); // the scroll area scrolls
        return;
    }
    // A usual wheel notch is 120, so -240 zooms out two steps. Smaller movements give no step but
    // are still accepted, so the area does not scroll while Ctrl is held.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0)
        zoomBy(steps, e->position());
    e->accept();
}

void CanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto [ax, ay] = layouts();
    // The size check catches a resized widget, which does not call invalidate. The cache is
    // rendered in device pixels, and setting its ratio makes drawImage place it at the matching
    // widget size.
    if (!m_cacheValid || m_cache.size() != QSize(ax.totalPx(), ay.totalPx())) {
        m_cache = m_view.render(m_doc, ax, ay);
        m_cache.setDevicePixelRatio(devicePixelRatioF());
        m_cacheValid = true;
    }
    p.drawImage(canvasRect().topLeft(), m_cache);
    p.setClipRect(canvasRect()); // a picture hanging over the edge shows only on the canvas
    paintOverlays(p, ax, ay);
}

// Paints in order, later things over earlier ones: frozen selection, floating picture, frame,
// brush outline, handles, then the line and shape being drawn.
void CanvasWidget::paintOverlays(QPainter& p, const core::AxisLayout& ax, const core::AxisLayout& ay)
{
    const qreal dpr = devicePixelRatioF();
    const QPointF origin = canvasRect().topLeft();
    auto toWidget = [&](const QPointF& u) { return origin + QPointF(ax.toPx(u.x()) / dpr, ay.toPx(u.y()) / dpr); };
    // Widget pixels per canvas unit, used for pen widths. The extra 1 is the closing line after
    // the last cell: 32 cells of 10 units make 321 units, so 642 pixels at a ratio of 1 give 2
    // pixels a unit.
    const double pxPerUnit = static_cast<double>(ax.totalPx()) / dpr / (ax.cells * ax.unitsPerCell + 1);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (m_selection && m_selection->overlayVisible()) {
        // The selected cells as they looked when the selection was finished.
        const QRectF area = m_selection->overlay();
        const core::Surface& cells = m_selection->overlayPicture();
        // Each frozen cell lies over its own canvas cell. The overlay's area stops one unit short
        // at the canvas's right and bottom edges, so it must not set the cells' size.
        const double cw = m_doc.zoomX, ch = m_doc.zoomY;
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int y = 0; y < cells.height(); ++y)
            for (int x = 0; x < cells.width(); ++x) {
                // Starts one unit in, so the grid line at the cell's left and top stays visible.
                // The floating picture below starts at the cell's edge and covers it.
                const QRectF cell(toWidget(QPointF(area.left() + x * cw + 1, area.top() + y * ch + 1)),
                                  toWidget(QPointF(area.left() + (x + 1) * cw, area.top() + (y + 1) * ch)));
                p.fillRect(cell, QColor::fromRgb(core::toQRgb(cells.pixel(x, y))));
            }
    }
    if (m_floating && m_floating->active()) {
        // The floating picture over whole cells; its see-through pixels show the canvas.
        const core::CellRef at = m_floating->destination(m_doc);
        const core::Surface& pic = m_floating->picture();
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                if (pic.isClear(x, y, m_floating->transparent()))
                    continue;
                const core::Colour c = pic.pixel(x, y);
                const int ux = (at.column + x) * m_doc.zoomX, uy = (at.row + y) * m_doc.zoomY;
                QColor shown = QColor::fromRgb(core::toQRgb(c));
                shown.setAlpha(pic.alpha(x, y)); // a see-through pixel lets the canvas show through
                p.fillRect(QRectF(toWidget(QPointF(ux, uy)),
                                  toWidget(QPointF(ux + m_doc.zoomX, uy + m_doc.zoomY))),
                           shown);
            }
    }
    // The floating picture's frame takes precedence over the selection's. m_selection may be null
    // when it is drawn, hence the null test in choosing the pen.
    const bool floatFrame = m_floating && m_floating->active() && m_floating->outlineVisible();
    if ((m_selection && m_selection->outlineVisible()) || floatFrame) {
        const QRectF frame = floatFrame ? m_floating->outline() : m_selection->outline();
        const QRectF r(toWidget(frame.topLeft()), toWidget(frame.bottomRight()));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); // inverts what lies beneath
        QPen pen(Qt::white, 1, !m_selection || m_selection->dotted() ? Qt::DotLine : Qt::DashDotLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        // Without this the handles and shapes painted next would be inverted into the canvas too.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (const core::BrushOutline& b = m_view.brushOutline; b.visible) {
        // The cells the brush would paint, inverted beneath so it shows on every colour.
        const int lo = -(b.size - 1) / 2;
        const QPointF from((b.cell.x() + lo) * m_doc.zoomX, (b.cell.y() + lo) * m_doc.zoomY);
        const QRectF r(toWidget(from), toWidget(from + QPointF(b.size * m_doc.zoomX, b.size * m_doc.zoomY)));
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 1);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline is drawn just past the rectangle's right and bottom edges, so the
        // rectangle is made a pixel smaller to stay within the brush's cells.
        if (b.round)
            p.drawEllipse(r.adjusted(0, 0, -1, -1));
        else
            p.drawRect(r.adjusted(0, 0, -1, -1));
        p.restore();
    }
    // Handle corners are in image pixels, so they are multiplied by the document's zoom to become
    // units first.
    paintHandles(p, [&](QPointF pixel) { return toWidget(QPointF(pixel.x() * m_doc.zoomX, pixel.y() * m_doc.zoomY)); });
    for (const core::CanvasOverlay* o : {&m_view.lineOverlay, &m_view.shapeOverlay}) {
        if (!o->visible)
            continue;
        const QColor colour = QColor::fromRgb(core::toQRgb(o->colour));
        // Overlay widths scale with the zoom but stay at least one pixel: one unit at 0.4 pixels a
        // unit is still drawn 1 wide.
        p.setPen(QPen(colour, std::max(1.0, o->widthUnits * pxPerUnit), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(o->solid ? QBrush(colour) : Qt::NoBrush);
        if (o == &m_view.lineOverlay) {
            p.drawLine(toWidget(o->line.p1()), toWidget(o->line.p2()));
        } else {
            const QRectF r(toWidget(o->rect.topLeft()), toWidget(o->rect.bottomRight()));
            if (o->oval)
                p.drawEllipse(r);
            else
                p.drawRect(r);
        }
    }
}

double CanvasWidget::handleReach() const
{
    constexpr double kHalfSide = 4; // widget pixels
    const QRect r = canvasRect();
    if (r.width() <= 0)
        return 1;
    // Converts four widget pixels into image pixels, so handles keep their size on screen at any
    // zoom. With 320 units shown 642 pixels wide and zoomX at 10, this is 4 * 321 / 642 / 10 =
    // 0.2. The guard above avoids dividing by a zero width.
    return kHalfSide * (m_doc.canvasWidthUnits() + 1) / r.width() / m_doc.zoomX;
}

void CanvasWidget::paintHandles(QPainter& p, const std::function<QPointF(QPointF)>& toWidget)
{
    // The callback is optional and may also answer with nothing; in both cases no handles are
    // drawn.
    const auto corners = handleCorners ? handleCorners() : std::nullopt;
    if (!corners)
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    if (transforming && transforming()) {
        // The turned outline: dark and light dashes show on any colour.
        QPolygonF outline;
        for (const QPointF& c : *corners)
            outline << toWidget(c);
        QPen dark(Qt::black, 1);
        dark.setCosmetic(true);
        p.setPen(dark);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(outline);
        QPen light(Qt::white, 1, Qt::DashLine);
        light.setCosmetic(true);
        p.setPen(light);
        p.drawPolygon(outline);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // mousePressEvent passes the same reach to handleAt, so a change here has to be made there
    // too.
    for (const QPointF& h : tools::handlePoints(*corners, handleReach())) {
        const QPointF c = toWidget(h);
        p.drawRect(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7));
    }
}

void CanvasWidget::mousePressEvent(QMouseEvent* e)
{
    // The margin around the square canvas is not canvas: a press there starts nothing. Moves and
    // the release still follow a press that started on the canvas, wherever the pointer goes.
    if (!canvasRect().contains(e->position().toPoint()))
        return;
    const QPointF units = toCanvasUnits(e->position());
    // Handles are tried first, then the selection's overlay, and the tools get what is left. The
    // position is divided by the zoom because the corners are in image pixels.
    if (const auto corners = handleCorners ? handleCorners() : std::nullopt) {
        const QPointF at(units.x() / m_doc.zoomX, units.y() / m_doc.zoomY);
        const int handle = tools::handleAt(*corners, at, handleReach());
        // Before a transform only the handles start one; the picture and the corners' turn are its own.
        if ((transforming && transforming()) || (handle >= 0 && handle < tools::kHandles)) {
            // Recorded so that the drag is followed past the edge and its release is reported as
            // mouseUp.
            m_pressed |= e->button();
            emit handlePressed(handle, buttonValue(e->button()), shiftValue(e->modifiers()), units.x(), units.y());
            return;
        }
    }
    if (m_selection && m_selection->overlayVisible() && m_selection->overlay().contains(units)) {
        // The button is not added to m_pressed, so releasing it emits no mouseUp.
        emit overlayPressed(buttonValue(e->button()), e->globalPosition().toPoint());
        return;
    }
    m_pressed |= e->button();
    const QPointF u = toCanvasUnits(e->position());
    emit mouseDown(buttonValue(e->button()), shiftValue(e->modifiers()), u.x(), u.y());
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e)
{
    // The margin around the square canvas is the window's background, unless a press on the
    // canvas is being dragged out of it.
    if (!m_pressed && !canvasRect().contains(e->position().toPoint())) {
        emit pointerOffCanvas();
        return;
    }
    const QPointF u = toCanvasUnits(e->position());
    // Reports the buttons held, as a move event has no single button of its own.
    emit mouseMove(buttonsValue(e->buttons()), shiftValue(e->modifiers()), u.x(), u.y());
}

void CanvasWidget::leaveEvent(QEvent*)
{
    // During a drag the pointer may leave the canvas and still be at work on it, so nothing is
    // reported then.
    if (!m_pressed)
        emit pointerOffCanvas();
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (!(m_pressed & e->button()))
        return; // its press was not on the canvas
    // Clears just this button; others still held keep the drag going.
    m_pressed &= ~e->button();
    const QPointF u = toCanvasUnits(e->position());
    emit mouseUp(buttonValue(e->button()), shiftValue(e->modifiers()), u.x(), u.y());
}

namespace {
constexpr int kBacking = 2; // Shape3 reaches two screen pixels beyond image on every side
constexpr int kMargin = 4;
} // namespace

PreviewWidget::PreviewWidget(const core::Document& doc, const core::CanvasView& view, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_view(view)
{
    setObjectName(QStringLiteral("picReal"));
    setFixedSize(sizeHint());
}

QSize PreviewWidget::sizeHint() const
{
    // Room for the largest image shown plus backing and margin on both sides, which adds 2 * (2 +
    // 4) = 12 pixels.
    const int side = core::kMaxSide + 2 * (kBacking + kMargin);
    return {side, side};
}

// boundedTo cuts each side to the limit, so getting the same size back means the image fits.
// Otherwise it shrinks in proportion: twice the limit wide and once high becomes the limit wide
// and half of it high.
QRect PreviewWidget::imageRect() const
{
    // Images larger than the preview are shown scaled down to it.
    const QSize size = m_doc.image.size().boundedTo(QSize(core::kMaxSide, core::kMaxSide)) == m_doc.image.size()
                           ? m_doc.image.size()
                           : m_doc.image.size().scaled(core::kMaxSide, core::kMaxSide, Qt::KeepAspectRatio);
    return {QPoint(kMargin + kBacking, kMargin + kBacking), size};
}

void PreviewWidget::showPlaying(const QImage& frame)
{
    // A null image ends playback, and paintEvent goes back to showing the document.
    m_playing = frame;
    update();
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_playing.isNull()) {
        // The frame at its own size over the transparent colour, as the pointer would show it.
        const QSize size = m_playing.size().boundedTo(QSize(core::kMaxSide, core::kMaxSide)) == m_playing.size()
                               ? m_playing.size()
                               : m_playing.size().scaled(core::kMaxSide, core::kMaxSide, Qt::KeepAspectRatio);
        const QRect img(QPoint(kMargin + kBacking, kMargin + kBacking), size);
        p.fillRect(img.adjusted(-kBacking, -kBacking, kBacking, kBacking), QColor(255, 0, 0));
        p.fillRect(img, QColor::fromRgb(core::toQRgb(m_doc.transparentColour)));
        p.drawImage(img, m_playing);
        return;
    }
    const QRect img = imageRect();
    p.fillRect(img.adjusted(-kBacking, -kBacking, kBacking, kBacking), QColor(255, 0, 0)); // Shape3
    p.setPen(QColor::fromRgb(core::toQRgb(m_view.frameColour)));
    // drawRect covers one pixel more than the rectangle's width and height, so this frame runs
    // exactly one pixel outside the image on each side. The backing reaches two, which leaves one
    // pixel of it showing around the frame.
    p.drawRect(img.adjusted(-1, -1, 0, 0));
    QImage shown = m_view.shownImage(m_doc.image, m_doc.transparentColour);
    // Uses the same limit as imageRect, so the picture fills the frame drawn for it.
    if (shown.width() > core::kMaxSide || shown.height() > core::kMaxSide)
        shown = shown.scaled(core::kMaxSide, core::kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(img.topLeft(), shown);
}

} // namespace vrem::ui
