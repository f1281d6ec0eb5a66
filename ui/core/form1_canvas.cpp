// The canvas's press, move and release dispatch: each event tests the tool flags in a fixed
// order and runs the first branch that applies. The tools' own steps live in src/tools.

#include <QApplication>
#include <QTimer>

#include "core/canvas_widget.h"
#include "core/colour_swatch.h"
#include "core/form1.h"
#include "tools/pixel_tools.h"
#include "tools/shape_tools.h"
#include "tools/text_tool.h"

namespace vrem::ui {

// Turns presses, moves and releases on the canvas into edits of doc.picReal, overlay previews or
// selection changes. For shapes and the brush, a press arms a flag such as lineOKDraw or canDraw,
// moves test that flag before previewing or stamping, and the release disarms it and takes the
// snapshot. Flood fill and text are finished within the press, while a colour replacement edits on
// the press and is recorded on the release. The handlers share m_startX, m_startY, m_strokeColor
// and the tool flags, so they rely on events arriving as press, moves, release.
void Form1::picContainer_MouseDown(int button, int, double x, double y)
{
    // The previews are about as thick as the outline the brush will draw.
    canvasView.Line2.widthUnits = canvasView.Shape1.widthUnits = (2 * doc.BrushWidth + 1) * doc.PixelSizeX;
    // Tested first, so while a picture can be moved the press goes to it even if a tool's flag is
    // also set.
    if (tools.okToMove) {
        floating.press(doc, x, y);
    } else if (tools.ChangeColor) {
        // No snapshot or repaint here: MouseUp does both for this tool.
        doc.ImageChanged = true;
        // Read before the replacement starts, because the pixel under the pointer is itself one of
        // those to be recoloured.
        const core::Colour oldColour = canvasColourAt(x, y);
        tools::changeColour(doc.picReal, oldColour, tools::colourByButton(button, leftColour(), rightColour()));
    } else if (tools.selRegion) {
        selectionPress(x, y);
    } else if (tools.pickColor) {
        ColourSwatch* target = button == 1 ? PicMseColor : PicMseColorR;
        const core::Colour picked = tools::pickedColour(canvasView, doc, x, y);
        if (picked != core::kOutside) // no colour outside the canvas
            target->setColour(picked);
    } else {
        // From here on the tests are separate ifs, not one chain: text, fill, and shape or brush
        // would each run if their flags were set together.
        if (tools.textDraw)
            pressText(button, x, y);
        if (tools.floodDraw) {
            doc.ImageChanged = true;
            const core::CellRef cell = doc.pixelUnderPointer(x, y);
            tools::floodFill(doc.picReal, cell.column, cell.row, tools::colourByButton(button, leftColour(), rightColour()));
            // The history entry has to be made here, because MouseUp returns at once for the fill
            // tool.
            AddSnapshot();
            MyPaint();
            update();
        }
        // Nothing is drawn yet. The OK flag tells MouseMove that a press began the shape, so
        // merely hovering with the tool shows no preview.
        if (tools.lineDraw || tools.rectDraw || tools.fillBoxDraw || tools.circleDraw || tools.fillCircleDraw) {
            if (tools.lineDraw)
                tools.lineOKDraw = true;
            else if (tools.rectDraw || tools.fillBoxDraw)
                tools.rectOKDraw = true;
            else
                tools.circleOKDraw = true;
            // Kept as pointer coordinates, not cells: the previews use them as they are, and the
            // release converts them with pixelUnderPointer.
            m_startX = x;
            m_startY = y;
        } else if (tools.pixelDraw) {
            tools.canDraw = true;
            doc.ImageChanged = true;
            m_strokeColor =
                tools.eraseIt ? doc.TransparentColor : tools::colourByButton(button, leftColour(), rightColour());
            // Stamped at the press too, so a click without any movement still leaves a mark.
            stampStroke(x, y);
        }
    }
}

void Form1::picContainer_MouseMove(int buttons, int, double x, double y)
{
    // The readouts come before the tool branches, so they follow the pointer whichever tool is
    // selected.
    PositionReadout(x, y);
    ColourReadout(canvasColourAt(x, y));
    if (tools.okToMove && floating.inside(x, y))
        setPointer(core::Pointer::Hand);
    // Asks the floating picture itself rather than okToMove, so when no drag is going on the move
    // falls through to the tool branches.
    if (floating.dragging()) {
        if (floating.move(doc, x, y)) {
            // Timer1 was started by cmdRegion_Click; the same call starts it again once the
            // picture is dropped.
            Timer1->stop();
            picContainer->update();
        }
    } else if (tools.selRegion) {
        selectionMove(x, y);
    } else if (tools.pickColor || tools.floodDraw) {
        // Nothing more.
    } else if (tools.lineOKDraw || tools.rectOKDraw || tools.circleOKDraw) {
        previewShape(buttons, x, y);
    } else if (tools.pixelDraw && tools.canDraw) {
        doc.ImageChanged = true;
        // Chosen afresh on each move, so a change of held buttons in mid-stroke changes the colour
        // from there on. The eraser uses the transparent colour whatever is held.
        m_strokeColor =
            tools.eraseIt ? doc.TransparentColor : tools::colourByHeldButtons(buttons, leftColour(), rightColour());
        stampStroke(x, y);
    }
}

void Form1::picContainer_MouseUp(int button, int, double x, double y)
{
    // Nothing is left to do: picking changed no pixels, and the fill took its snapshot at the
    // press.
    if (tools.pickColor || tools.floodDraw)
        return;
    if (floating.dragging()) {
        doc.ImageChanged = true;
        // The order matters. The picture has to be in the document before AddSnapshot, and
        // cmdRegion_Click has to come last, because its setSwitchesFalse clears whatever is still
        // floating.
        floating.drop(doc);
        AddSnapshot();
        MyPaint();
        update();
        cmdRegion_Click();
    } else if (tools.selRegion) {
        selectionRelease();
    } else if (tools.lineDraw) {
        releaseLine(button, x, y);
    } else {
        if (tools.ChangeColor) {
            // Recorded even when nothing changed.
            AddSnapshot();
            QApplication::processEvents();
            MyPaint();
            update();
        }
        if (tools.rectDraw || tools.fillBoxDraw) {
            releaseRectangle(button, x, y);
        } else if (tools.circleDraw || tools.fillCircleDraw) {
            releaseEllipse(button);
        } else if (tools.pixelDraw) {
            tools.canDraw = false;
            MyPaint();
            // The stamps made by the press and the moves record nothing, so the whole stroke
            // becomes one history entry.
            AddSnapshot();
        }
    }
}

void Form1::pressText(int button, double x, double y)
{
    doc.ImageChanged = true;
    // Fixed before the dialog opens, so later pointer movement cannot shift the text. A press on
    // cell (10, 10) puts the text at column 9, row 8.
    const core::CellRef cell = doc.pixelUnderPointer(x, y);
    QApplication::processEvents();
    // The text's cell starts one pixel left of and two above the pressed pixel.
    if (const auto text = m_prompts->editText(tools::colourByButton(button, leftColour(), rightColour())))
        tools::drawText(doc.picReal, cell.column - 1, cell.row - 2, *text);
    // Recorded whether the dialog ended with OK or not.
    AddSnapshot();
    MyPaint();
    update();
}

// Changes only the overlays, never doc.picReal, so each move simply replaces the preview of the
// move before.
void Form1::previewShape(int buttons, double x, double y)
{
    const core::Colour colour = tools::colourByHeldButtons(buttons, leftColour(), rightColour());
    if (tools.lineOKDraw) {
        canvasView.Line2.line = QLineF(m_startX, m_startY, x, y);
        canvasView.Line2.colour = colour;
        canvasView.Line2.visible = true;
    } else {
        core::CanvasOverlay& shape = canvasView.Shape1;
        if ((tools.rectDraw || tools.fillBoxDraw) && tools.rectOKDraw)
            shape.rect = tools::rectanglePreview(m_startX, m_startY, x, y);
        else if ((tools.circleDraw || tools.fillCircleDraw) && tools.circleOKDraw)
            shape.rect = tools::ellipsePreview(m_startX, m_startY, x, y);
        else
            return;
        shape.oval = tools.shape1Kind == core::ShapeKind::Oval;
        shape.solid = tools.shape1Fill == core::FillStyle::Solid;
        shape.colour = colour;
        shape.visible = true;
    }
    picContainer->update();
}

void Form1::releaseLine(int button, double x, double y)
{
    doc.ImageChanged = true;
    // Without an armed press the start point is left over from an earlier shape, so no line is
    // drawn or recorded. The preview is hidden and the canvas repainted either way.
    if (tools.lineOKDraw) {
        tools::drawLine(doc.picReal, doc.pixelUnderPointer(m_startX, m_startY), doc.pixelUnderPointer(x, y),
                        doc.BrushWidth, tools::colourByButton(button, leftColour(), rightColour()));
        AddSnapshot();
    }
    QApplication::processEvents();
    tools.lineOKDraw = false;
    canvasView.Line2.visible = false;
    MyPaint();
    update();
}

void Form1::releaseRectangle(int button, double x, double y)
{
    doc.ImageChanged = true;
    const core::Colour colour = tools::colourByButton(button, leftColour(), rightColour());
    // The corners are passed in drag order, unsorted: dragging from cell (8, 8) to (2, 3) gives a
    // = (8, 8) and b = (2, 3).
    const core::CellRef a = doc.pixelUnderPointer(m_startX, m_startY), b = doc.pixelUnderPointer(x, y);
    if (tools.rectDraw)
        tools::drawBox(doc.picReal, a, b, doc.BrushWidth, colour);
    else
        tools::drawFilledBox(doc.picReal, a, b, colour);
    canvasView.Shape1.visible = false;
    tools.rectOKDraw = false;
    AddSnapshot();
    QApplication::processEvents();
    MyPaint();
    update();
}

void Form1::releaseEllipse(int button)
{
    doc.ImageChanged = true;
    // The size comes from the preview at the last move; the release position is not used.
    const core::CellRef size = tools::previewCells(canvasView.Shape1.rect, doc);
    // Here size is a CellRef used as an extent, with the width in column and the height in row;
    // the position comes from the pressed point.
    const bool drawn = tools::drawEllipse(doc.picReal, doc.pixelUnderPointer(m_startX, m_startY), size.column,
                                          size.row, doc.BrushWidth, tools.fillCircleDraw,
                                          tools::colourByButton(button, leftColour(), rightColour()));
    canvasView.Shape1.visible = false;
    tools.circleOKDraw = false;
    if (drawn) {
        AddSnapshot();
        QApplication::processEvents();
        MyPaint();
        update();
    } else {
        picContainer->update(); // a zero-width ellipse: nothing drawn, nothing recorded
    }
}

void Form1::stampStroke(double x, double y)
{
    // The returned rectangle limits the canvas refresh to what this stamp touched; when it is
    // empty, both views are left alone.
    const QRect cells = tools::stamp(doc.picReal, doc.pixelUnderPointer(x, y), doc.BrushWidth, m_strokeColor);
    // Only the stamped cells are shown now; the full repaint waits for the release.
    if (!cells.isEmpty()) {
        picContainer->refreshCells(cells);
        picRealView->update();
    }
}

} // namespace vrem::ui
