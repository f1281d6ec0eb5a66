/*
 * Turns a tool pointer into a Qt cursor. pictureOf supplies the picture, hotspot and substitute
 * shape, and canvasPointer renders the SVG at the primary screen's pixel ratio or returns the
 * substitute.
 */
#include "canvas/canvas_pointers.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>

namespace vrem::ui {

namespace {

struct PointerPicture {
    const char* file;
    QPoint hotspot; // in the picture's 32 x 32 units
    Qt::CursorShape fallback;
};

PointerPicture pictureOf(core::Pointer p)
{
    switch (p) {
    case core::Pointer::Draw: return {"pencil.svg", {2, 29}, Qt::CrossCursor};
    case core::Pointer::Erase: return {"eraser.svg", {3, 28}, Qt::PointingHandCursor};
    case core::Pointer::Cross: return {"cross.svg", {15, 15}, Qt::CrossCursor};
    case core::Pointer::Hand: return {"hand.svg", {13, 2}, Qt::OpenHandCursor};
    case core::Pointer::Text: return {"text.svg", {15, 15}, Qt::IBeamCursor};
    }
    return {"", {0, 0}, Qt::ArrowCursor};
}

} // namespace

QCursor canvasPointer(const QString& dataDir, core::Pointer pointer)
{
    const PointerPicture pic = pictureOf(pointer);
    QSvgRenderer svg(dataDir + QStringLiteral("/cursors/") + QString::fromLatin1(pic.file));
    if (!svg.isValid())
        return QCursor(pic.fallback);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
    // Sized in device pixels: a ratio of 1.5 gives 48 x 48.
    QPixmap pm(QSize(32, 32) * dpr);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is used.
        QPainter p(&pm);
        svg.render(&p);
    }
    // Makes those 48 pixels count as 32 units again, so the hotspot needs no scaling.
    pm.setDevicePixelRatio(dpr);
    return QCursor(pm, pic.hotspot.x(), pic.hotspot.y());
}

} // namespace vrem::ui
