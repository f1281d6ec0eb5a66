// The canvas's press, move and release go to the tool controller, which hands them to the chosen
// tool; the tools live in src/tools.

#include <cmath>

#include "canvas/tool_controller.h"
#include "mainwindow/main_window.h"

namespace vrem::ui {

// Routes the canvas's mouse events and answers what lies under a point. Once a transform drag is
// under way, moves and the release go to it and return early, so the tool controller sees neither.
void MainWindow::canvasPressed(int button, int, double x, double y)
{
    m_canvasTools->pressed(button, x, y);
}

void MainWindow::canvasMoved(int buttons, int shift, double x, double y)
{
    showPosition(x, y);
    showColour(canvasColourAt(x, y), canvasAlphaAt(x, y));
    if (m_state.transform.dragging()) {
        // The transform works in image coordinates: at a zoom of 8, x = 20 becomes 2.5, fraction
        // kept.
        m_state.transform.drag(QPointF(x / m_state.document.zoomX, y / m_state.document.zoomY),
                               shift & core::kShiftMask);
        transformChanged();
        return;
    }
    m_canvasTools->moved(buttons, x, y);
}

void MainWindow::canvasReleased(int button, int, double x, double y)
{
    if (m_state.transform.dragging()) {
        m_state.transform.release();
        return;
    }
    m_canvasTools->released(button, x, y);
}

int MainWindow::canvasAlphaAt(double x, double y) const
{
    const core::Colour c = canvasColourAt(x, y);
    // Converting NaN or infinity to int is undefined, so such points stop here, with those outside
    // or on grid lines.
    if (c == core::kOutside || c == m_state.view.gridColour || !std::isfinite(x) || !std::isfinite(y))
        return 255;
    const core::Document& doc = m_state.document;
    return doc.image.alpha(static_cast<int>(std::floor(x)) / doc.zoomX, static_cast<int>(std::floor(y)) / doc.zoomY);
}

} // namespace vrem::ui
