#pragma once
// The zoomed canvas. It paints the document through CanvasView, stays square
// and as large as its area allows, and turns its pixel positions into canvas units for the
// main window's press/move/release handlers.

#include <functional>
#include <optional>

#include <QPainter>
#include <QWidget>

#include "core/canvas_view.h"
#include "tools/floating_picture.h"
#include "tools/region_selection.h"
#include "tools/selection_transform.h"
#include "core/document.h"

namespace vrem::ui {

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    CanvasWidget(const core::Document& doc, const core::CanvasView& view, QWidget* parent = nullptr);

    // How the canvas's axes sit on the screen at the widget's present size (device pixels).
    std::pair<core::AxisLayout, core::AxisLayout> layouts() const;
    // The rectangle the canvas occupies inside the widget, in widget pixels.
    QRect canvasRect() const;
    // A widget position in canvas units.
    QPointF toCanvasUnits(const QPointF& widgetPos) const;

    QSize sizeHint() const override { return {420, 420}; }
    QSize minimumSizeHint() const override { return {240, 240}; }

    // Zoom: device pixels per cell, 0 for the default (the fitted canvas). The canvas grows
    // past its area when zoomed in, and the scroll area around it scrolls.
    int zoomPitch() const { return m_pitch; }
    int shownPitch() const;
    void setZoomPitch(int pitch);
    // One step in (+1) or out (-1) from the pitch shown now; keeps the canvas point under
    // `anchor` (widget pixels) where it is when given.
    void zoomBy(int steps, std::optional<QPointF> anchor = std::nullopt);

    // The region selection drawn over the canvas: its outline and its frozen overlay.
    void setSelection(const tools::RegionSelection* selection, const tools::FloatingPicture* floating)
    {
        m_selection = selection;
        m_floating = floating;
    }

    // The corners of what the handles frame (image pixels), while there is something to
    // transform; whether a transform is going on, which then takes every press.
    std::function<std::optional<tools::Corners>()> handleCorners;
    std::function<bool()> transforming;
    // Half a handle's side in image pixels at the present zoom.
    double handleReach() const;

    // The whole canvas is painted anew at the next paint (after repaintCanvas).
    void invalidate();
    // Only these cells (image pixels) changed: their insides are repainted, the rest is kept.
    void refreshCells(const QRect& cells);
    // The brush's outline moved from `before`: only where it was and where it is are painted.
    void brushOutlineMoved(const core::BrushOutline& before);

signals:
    // The zoom changed (Ctrl + wheel or a zoom command).
    void zoomChanged(int pitch);
    // button: 1 left, 2 right, 4 middle (the held set on moves); shift: 1 Shift, 2 Ctrl, 4 Alt.
    void mouseDown(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    // A press on the selection's overlay, which never reaches the canvas.
    void overlayPressed(int button, QPoint globalPos);
    // A press on a handle (tools::handleAt's answer), or any press while transforming.
    void handlePressed(int handle, int button, int shift, double x, double y);
    // The pointer moved off the canvas with no press of its own going on.
    void pointerOffCanvas();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Device pixels the fitted canvas may take: the visible area's shorter side.
    int availablePx() const;
    void updateMinimumSize();
    void paintOverlays(QPainter& painter, const core::AxisLayout& x, const core::AxisLayout& y);
    // Where the outline lies in widget pixels, a pixel of margin around it.
    QRect outlineArea(const core::BrushOutline& outline) const;
    void paintHandles(QPainter& painter, const std::function<QPointF(QPointF)>& toWidget);

    const core::Document& m_doc;
    const core::CanvasView& m_view;
    QImage m_cache; // the rendered canvas, device pixels
    Qt::MouseButtons m_pressed;  // buttons whose press was forwarded
    const tools::RegionSelection* m_selection = nullptr;
    const tools::FloatingPicture* m_floating = nullptr;
    bool m_cacheValid = false;
    int m_pitch = 0;
};

// image shown at one screen pixel per image pixel on its red backing panel Shape3, with
// the one-pixel frame just outside it. Its top-left corner never moves.
class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    PreviewWidget(const core::Document& doc, const core::CanvasView& view, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Where image sits inside the widget.
    QRect imageRect() const;
    // An animation playing shows its frames here instead of the image; a null image ends it.
    void showPlaying(const QImage& frame);
    bool playing() const { return !m_playing.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const core::Document& m_doc;
    const core::CanvasView& m_view;
    QImage m_playing;
};

int buttonValue(Qt::MouseButton b);
int buttonsValue(Qt::MouseButtons b);
int shiftValue(Qt::KeyboardModifiers m);

} // namespace vrem::ui
