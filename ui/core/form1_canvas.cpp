// The canvas's press, move and release dispatch: each event tests the tool flags in a fixed
// order and runs the first branch that applies. The tools' own steps live in src/tools.

#include <QApplication>

#include "core/canvas_widget.h"
#include "core/colour_swatch.h"
#include "core/form1.h"
#include "tools/pixel_tools.h"

namespace vrem::ui {

void Form1::picContainer_MouseDown(int button, int, double x, double y)
{
    // Shape previews take their border width from the brush here once the shape tools exist.
    if (tools.okToMove) {
        // The floating pasted picture starts its drag here.
    } else if (tools.ChangeColor) {
        doc.ImageChanged = true;
        const core::Colour oldColour = canvasColourAt(x, y);
        tools::changeColour(doc.picReal, oldColour, tools::colourByButton(button, leftColour(), rightColour()));
    } else if (tools.selRegion) {
        // A selection rectangle starts here.
    } else if (tools.pickColor) {
        ColourSwatch* target = button == 1 ? PicMseColor : PicMseColorR;
        const core::Colour picked = tools::pickedColour(canvasView, doc, x, y);
        if (picked != core::kOutside) // no colour outside the canvas
            target->setColour(picked);
    } else {
        if (tools.textDraw) {
            // The text dialog opens here; the handler goes on.
        }
        if (tools.floodDraw) {
            doc.ImageChanged = true;
            const core::CellRef cell = doc.pixelUnderPointer(x, y);
            tools::floodFill(doc.picReal, cell.column, cell.row, tools::colourByButton(button, leftColour(), rightColour()));
            AddSnapshot();
            MyPaint();
            update();
        }
        if (tools.lineDraw) {
            // The line is armed here.
        } else if (tools.rectDraw || tools.fillBoxDraw) {
            // The rectangle is armed here.
        } else if (tools.circleDraw || tools.fillCircleDraw) {
            // The ellipse is armed here.
        } else if (tools.pixelDraw) {
            tools.canDraw = true;
            doc.ImageChanged = true;
            m_strokeColor =
                tools.eraseIt ? doc.TransparentColor : tools::colourByButton(button, leftColour(), rightColour());
            stampStroke(x, y);
        }
    }
}

void Form1::picContainer_MouseMove(int buttons, int, double x, double y)
{
    PositionReadout(x, y);
    ColourReadout(canvasColourAt(x, y));
    if (m_floatingDrag) {
        // The floating pasted picture follows the pointer here while it is dragged.
    } else if (tools.selRegion) {
        // The selection rectangle stretches here.
    } else if (tools.pickColor || tools.floodDraw) {
        // Nothing more.
    } else if (tools.lineOKDraw || tools.rectOKDraw || tools.circleOKDraw) {
        // The shape's preview follows the pointer here.
    } else if (tools.pixelDraw && tools.canDraw) {
        doc.ImageChanged = true;
        m_strokeColor =
            tools.eraseIt ? doc.TransparentColor : tools::colourByHeldButtons(buttons, leftColour(), rightColour());
        stampStroke(x, y);
    }
}

void Form1::picContainer_MouseUp(int, int, double, double)
{
    if (tools.pickColor || tools.floodDraw)
        return;
    if (m_floatingDrag) {
        // The floating pasted picture is dropped here.
    } else if (tools.selRegion) {
        // The selection is finished here.
    } else if (tools.lineDraw) {
        // The line is drawn here.
    } else {
        if (tools.ChangeColor) {
            // Recorded even when nothing changed.
            AddSnapshot();
            QApplication::processEvents();
            MyPaint();
            update();
        }
        if (tools.rectDraw || tools.fillBoxDraw) {
            // The rectangle is drawn here.
        } else if (tools.circleDraw || tools.fillCircleDraw) {
            // The ellipse is drawn here.
        } else if (tools.pixelDraw) {
            tools.canDraw = false;
            MyPaint();
            AddSnapshot();
        }
    }
}

void Form1::stampStroke(double x, double y)
{
    const QRect cells = tools::stamp(doc.picReal, doc.pixelUnderPointer(x, y), doc.BrushWidth, m_strokeColor);
    // Only the stamped cells are shown now; the full repaint waits for the release.
    if (!cells.isEmpty()) {
        picContainer->refreshCells(cells);
        picRealView->update();
    }
}

} // namespace vrem::ui
