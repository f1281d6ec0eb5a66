/*
 * Draws lines, boxes and ellipses on a surface and computes the rectangles for their previews.
 * Brush thickness comes from repeating a thin outline: lines and boxes are shifted by each brush
 * offset, ellipses are varied in proportion instead. Previews are in canvas units, and
 * previewCells converts their size to image pixels for the ellipse.
 */
#include "tools/shape_tools.h"

#include <cmath>

#include "core/rounding.h"

namespace vrem::tools {

void drawLine(core::Surface& picture, core::CellRef a, core::CellRef b, int brushWidth, core::Colour colour)
{
    // Draws (2 * brushWidth + 1) squared lines, each with both ends shifted alike; brushWidth 0
    // leaves a single one.
    for (int i = -brushWidth; i <= brushWidth; ++i)
        for (int j = -brushWidth; j <= brushWidth; ++j)
            picture.drawLine(a.column + j, a.row + i, b.column + j, b.row + i, colour);
}

void drawBox(core::Surface& picture, core::CellRef a, core::CellRef b, int brushWidth, core::Colour colour)
{
    for (int i = -brushWidth; i <= brushWidth; ++i)
        for (int j = -brushWidth; j <= brushWidth; ++j)
            picture.drawBox(a.column + j, a.row + i, b.column + j, b.row + i, colour);
}

void drawFilledBox(core::Surface& picture, core::CellRef a, core::CellRef b, core::Colour colour)
{
    picture.fillBox(a.column, a.row, b.column, b.row, colour);
}

bool drawEllipse(core::Surface& picture, core::CellRef centre, int w, int h, int brushWidth, bool filled,
                 core::Colour colour)
{
    // The width divides the height below, so zero must not get past here.
    if (w <= 0)
        return false;
    const double radius = w / 2.0;
    if (filled) {
        picture.drawEllipse(centre.column, centre.row, radius, colour, static_cast<double>(h) / w, true, colour);
        return true;
    }
    for (int i = -brushWidth; i <= brushWidth; ++i) {
        for (int j = -brushWidth; j <= brushWidth; ++j) {
            if (w + j <= 0)
                continue; // no ellipse has this width: the others still make the outline
            // Centre and radius stay fixed and only the height to width ratio varies: for w 10, h
            // 6 and brushWidth 1 it runs from 5/11 to 7/9.
            picture.drawEllipse(centre.column, centre.row, radius, colour, static_cast<double>(h + i) / (w + j));
        }
    }
    return true;
}

QRectF rectanglePreview(double startX, double startY, double x, double y)
{
    return {x > startX ? startX : x, y > startY ? startY : y, std::abs(x - startX), std::abs(y - startY)};
}

QRectF ellipsePreview(double startX, double startY, double x, double y)
{
    const double w = std::abs(x - startX), h = std::abs(y - startY);
    // Centres the box on the start point whichever way the drag goes: from 100 to 140 or to 60,
    // the width is 40 and the left edge 80.
    return {x > startX ? startX - w / 2 : x + w / 2, y > startY ? startY - h / 2 : y + h / 2, w, h};
}

core::CellRef previewCells(const QRectF& preview, const core::Document& doc)
{
    // The cast drops the fraction, so a preview 20 units wide at zoom 8 counts as 2 cells.
    return {static_cast<int>(core::roundHalfEven(preview.width()) / doc.zoomX),
            static_cast<int>(core::roundHalfEven(preview.height()) / doc.zoomY)};
}

} // namespace vrem::tools
