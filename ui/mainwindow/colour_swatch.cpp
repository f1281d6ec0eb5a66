/*
 * Paints one colour as a box with two nested frames and turns mouse presses and moves into
 * signals; the stored colour is its only state.
 */
#include "mainwindow/colour_swatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "canvas/canvas_widget.h"

namespace vrem::ui {

ColourSwatch::ColourSwatch(core::Colour colour, QWidget* parent) : QFrame(parent), m_colour(colour)
{
    setMouseTracking(true);
    setMinimumSize(12, 12);
}

void ColourSwatch::setColour(core::Colour c)
{
    m_colour = c;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(core::toQRgb(m_colour)));
    p.setPen(QColor(64, 64, 64));
    // A one-pixel pen also marks the far edge, so a 12 by 12 box needs an 11 by 11 rectangle.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(255, 255, 255, 160));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void ColourSwatch::mousePressEvent(QMouseEvent* event)
{
    emit pressed(buttonValue(event->button()));
}

void ColourSwatch::mouseMoveEvent(QMouseEvent*)
{
    emit hovered(m_colour);
}

} // namespace vrem::ui
