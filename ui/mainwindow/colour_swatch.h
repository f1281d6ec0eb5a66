#pragma once
// A small box that shows one colour: palette swatches, the current colours, the transparent
// colour. It reports presses and hovering; what they mean is the main window's business.

#include <QFrame>

#include "core/colour.h"

namespace vrem::ui {

class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(core::Colour colour, QWidget* parent = nullptr);

    core::Colour colour() const { return m_colour; }
    void setColour(core::Colour c);

signals:
    void pressed(int button);
    void hovered(core::Colour colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    core::Colour m_colour;
};

} // namespace vrem::ui
