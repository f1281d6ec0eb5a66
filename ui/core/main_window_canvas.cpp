// The canvas's press, move and release dispatch: each event tests the tool flags in a fixed
// order and runs the first branch that applies. The tools' own steps live in src/tools.

#include <cmath>

#include <QApplication>
#include <QSpinBox>
#include <QTimer>

#include "core/canvas_widget.h"
#include "core/colour_swatch.h"
#include "core/main_window.h"
#include "tools/pixel_tools.h"
#include "tools/shape_drag.h"
#include "tools/text_tool.h"

namespace vrem::ui {

// Text, flood fill and the drawing tools get the press only when none of the four flags tested
// before them is set. Text and flood have ifs of their own, so neither prevents the shape or pixel
// test that follows. For the preview width, brushWidth 2 at zoomX 8 gives (2 * 2 + 1) * 8 = 40
// units.
void MainWindow::canvasPressed(int button, int, double x, double y)
{
    // Every tool paints with the opacity of the colour of its button.
    const core::PenAlphaScope pen(m_state.document.image, opacityByButton(button));
    // The previews are about as thick as the outline the brush will draw.
    m_state.view.lineOverlay.widthUnits = m_state.view.shapeOverlay.widthUnits =
        (2 * m_state.document.brushWidth + 1) * m_state.document.zoomX;
    if (m_state.tools.okToMove) {
        m_state.floating.press(m_state.document, x, y);
    } else if (m_state.tools.changeColour) {
        m_state.document.modified = true;
        // Read before the image is touched, since this is the colour to be replaced. The history
        // step for the change is added in canvasReleased.
        const core::Colour oldColour = canvasColourAt(x, y);
        tools::changeColour(m_state.document.image, oldColour,
                            tools::colourByButton(button, leftColour(), rightColour()));
    } else if (m_state.tools.selRegion) {
        selectionPress(x, y);
    } else if (m_state.tools.pickColor) {
        ColourSwatch* target = button == 1 ? m_widgets.leftSwatch : m_widgets.rightSwatch;
        const core::Colour picked = tools::pickedColour(m_state.view, m_state.document, x, y);
        if (picked != core::kOutside) { // no colour outside the canvas
            target->setColour(picked);
            (button == 1 ? m_widgets.leftOpacity : m_widgets.rightOpacity)->setValue(canvasAlphaAt(x, y));
        }
    } else {
        if (m_state.tools.textDraw)
            pressText(button, x, y);
        if (m_state.tools.floodDraw) {
            m_state.document.modified = true;
            // The fill is finished within the press, so its snapshot is taken here, and
            // canvasReleased returns early for this tool.
            const core::CellRef cell = m_state.document.pixelUnderPointer(x, y);
            tools::floodFill(m_state.document.image, cell.column, cell.row,
                             tools::colourByButton(button, leftColour(), rightColour()));
            addSnapshot();
            repaintCanvas();
            update();
        }
        if (const auto shape = chosenShape()) {
            // The press is given no document, so the image stays unchanged until releaseShape;
            // until then there is only a preview.
            m_state.shapeDrag.press(shape->family, x, y);
        } else if (m_state.tools.pixelDraw) {
            // canvasMoved continues a stroke only while canDraw is set, so moving the pointer
            // without a press paints nothing.
            m_state.tools.canDraw = true;
            m_state.document.modified = true;
            m_strokeColor = m_state.tools.eraseIt ? m_state.document.transparentColour
                                                  : tools::colourByButton(button, leftColour(), rightColour());
            // The eraser works at full opacity whatever the button's setting. stampStroke opens
            // its own pen scope with this value, inside the one opened at the top.
            m_strokeAlpha = m_state.tools.eraseIt ? 255 : opacityByButton(button);
            stampStroke(x, y);
        }
    }
}

// Position and colour are shown for every move, whichever tool is active. After that a floating
// picture being dragged comes before all tools.
void MainWindow::canvasMoved(int buttons, int, double x, double y)
{
    showPosition(x, y);
    showColour(canvasColourAt(x, y), canvasAlphaAt(x, y));
    if (m_state.tools.okToMove && m_state.floating.inside(x, y))
        setPointer(core::Pointer::Hand);
    if (m_state.floating.dragging()) {
        // A false result means there is nothing new to show, so the blinking goes on and no redraw
        // is asked for.
        if (m_state.floating.move(m_state.document, x, y)) {
            m_widgets.selectionBlink->stop();
            m_widgets.canvas->update();
        }
    } else if (m_state.tools.selRegion) {
        selectionMove(x, y);
    } else if (m_state.tools.pickColor || m_state.tools.floodDraw) {
        // Nothing more.
    } else if (m_state.shapeDrag.armed()) {
        const auto shape = chosenShape();
        // The pointer refers to the local optional and is valid only during this call. The view is
        // passed for the preview; the document is not.
        if (m_state.shapeDrag.move(shape ? &*shape : nullptr, x, y,
                                   tools::colourByHeldButtons(buttons, leftColour(), rightColour()), m_state.view))
            m_widgets.canvas->update();
    } else if (m_state.tools.pixelDraw && m_state.tools.canDraw) {
        m_state.document.modified = true;
        m_strokeColor = m_state.tools.eraseIt ? m_state.document.transparentColour
                                              : tools::colourByHeldButtons(buttons, leftColour(), rightColour());
        // Here buttons describes what is held during the move, not the one button that was
        // pressed: 1 stays 1, while 2 or 3 select the opacity of button 2. Colour and opacity are
        // set again on each move of the stroke.
        m_strokeAlpha = m_state.tools.eraseIt ? 255 : opacityByButton(buttons == 1 ? 1 : 2);
        stampStroke(x, y);
    }
}

// The press's pen scope ended when canvasPressed returned, so the release opens its own for what
// is drawn only now, such as a finished shape.
void MainWindow::canvasReleased(int button, int, double x, double y)
{
    const core::PenAlphaScope pen(m_state.document.image, opacityByButton(button));
    // Picking a colour changes no pixels, and a flood fill was already recorded at the press.
    if (m_state.tools.pickColor || m_state.tools.floodDraw)
        return;
    if (m_state.floating.dragging()) {
        m_state.document.modified = true;
        // The drop must come before the snapshot and the repaint, so that both include the placed
        // picture.
        m_state.floating.drop(m_state.document);
        addSnapshot();
        repaintCanvas();
        update();
        selectRegion();
    } else if (m_state.tools.selRegion) {
        selectionRelease();
    } else {
        if (m_state.tools.changeColour) {
            // Recorded even when nothing changed.
            addSnapshot();
            QApplication::processEvents();
            repaintCanvas();
            update();
        }
        if (const auto shape = chosenShape()) {
            releaseShape(*shape, button, x, y);
        } else if (m_state.tools.pixelDraw) {
            m_state.tools.canDraw = false;
            repaintCanvas();
            // stampStroke takes no snapshot itself, so this single one makes the whole stroke one
            // history step.
            addSnapshot();
        }
    }
}

void MainWindow::pressText(int button, double x, double y)
{
    m_state.document.modified = true;
    // The pixel is fixed before pending events run and the dialog opens, so the text lands where
    // the press was. A press on column 10, row 7 starts the text's cell at column 9, row 5.
    const core::CellRef cell = m_state.document.pixelUnderPointer(x, y);
    QApplication::processEvents();
    // The text's cell starts one pixel left of and two above the pressed pixel.
    if (const auto text = m_prompts->editText(tools::colourByButton(button, leftColour(), rightColour())))
        tools::drawText(m_state.document.image, cell.column - 1, cell.row - 2, *text);
    // Recorded whether the dialog ended with OK or not.
    addSnapshot();
    repaintCanvas();
    update();
}

// Empty both when there is no current tool and when the current tool is not a shape.
std::optional<tools::ShapeTool> MainWindow::chosenShape() const
{
    const std::optional<core::Tool> tool = m_state.tools.current();
    return tool ? tools::shapeTool(*tool) : std::nullopt;
}

void MainWindow::releaseShape(const tools::ShapeTool& shape, int button, double x, double y)
{
    const tools::ShapeRelease release = m_state.shapeDrag.release(
        shape, m_state.document, m_state.view, x, y, tools::colourByButton(button, leftColour(), rightColour()));
    // The history step and the repaint are separate answers from release, so each is tested on its
    // own.
    if (release.historyStep)
        addSnapshot();
    if (release.repaint) {
        QApplication::processEvents();
        repaintCanvas();
        update();
    } else {
        m_widgets.canvas->update(); // a zero-width ellipse: nothing drawn, nothing recorded
    }
}

// Shared by press and move, which must both set m_strokeColor and m_strokeAlpha before calling it.
void MainWindow::stampStroke(double x, double y)
{
    const core::PenAlphaScope pen(m_state.document.image, m_strokeAlpha);
    const QRect cells = tools::stamp(m_state.document.image, m_state.document.pixelUnderPointer(x, y),
                                     m_state.document.brushWidth, m_strokeColor);
    // Only the stamped cells are shown now; the full repaint waits for the release.
    if (!cells.isEmpty()) {
        m_widgets.canvas->refreshCells(cells);
        m_widgets.preview->update();
        currentImageDrawn();
    }
}

int MainWindow::canvasAlphaAt(double x, double y) const
{
    const core::Colour c = canvasColourAt(x, y);
    // These cases count as fully opaque. The finite test matters because converting NaN or
    // infinity to int is undefined.
    if (c == core::kOutside || c == m_state.view.gridColour || !std::isfinite(x) || !std::isfinite(y))
        return 255;
    const core::Document& doc = m_state.document;
    // Rounds down to a whole unit, then divides by the zoom: x 37.6 at zoomX 8 gives 37 / 8 =
    // column 4. Points outside must be gone by now, as integer division would turn -1 / 8 into
    // column 0.
    return doc.image.alpha(static_cast<int>(std::floor(x)) / doc.zoomX, static_cast<int>(std::floor(y)) / doc.zoomY);
}

} // namespace vrem::ui
