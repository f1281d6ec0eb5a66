#include "core/canvas_view.h"

#include <algorithm>
#include <cmath>


namespace vrem::core {

void CanvasView::choosePaintColours()
{
    if (background == kPinkGrid) {
        gridColour = kPinkGrid;
        frameColour = QBColor(15);
    } else {
        gridColour = kGridColour;
        frameColour = QBColor(0);
    }
}

Colour CanvasView::colourAt(const Document& doc, double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return kOutside;
    const double fx = std::floor(x), fy = std::floor(y);
    if (fx < 0 || fy < 0 || fx >= viewWidthUnits(doc) || fy >= viewHeightUnits(doc))
        return kOutside;
    const int ux = static_cast<int>(fx), uy = static_cast<int>(fy);
    if (ux % doc.zoomX == 0 || uy % doc.zoomY == 0)
        return gridColour;
    return doc.image.pixel(ux / doc.zoomX, uy / doc.zoomY);
}

AxisLayout AxisLayout::fit(int cells, int unitsPerCell, int availPx)
{
    AxisLayout a;
    a.cells = std::max(1, cells);
    a.unitsPerCell = std::max(1, unitsPerCell);
    const double pxPerUnit = static_cast<double>(availPx) / (a.cells * a.unitsPerCell + 1);
    a.linePx = std::max(1, static_cast<int>(std::lround(pxPerUnit)));
    a.cellPx = std::max(1, (availPx - (a.cells + 1) * a.linePx) / a.cells);
    return a;
}

double AxisLayout::toUnits(double px) const
{
    const int pitch = cellPx + linePx;
    const double k = std::floor(px / pitch);
    const double r = px - k * pitch;
    const double base = k * unitsPerCell;
    if (r < linePx)
        return base + r / linePx;
    return base + 1.0 + (r - linePx) / cellPx * (unitsPerCell - 1);
}

double AxisLayout::toPx(double units) const
{
    const double k = std::floor(units / unitsPerCell);
    const double r = units - k * unitsPerCell;
    const double base = k * (cellPx + linePx);
    if (r < 1.0 || unitsPerCell <= 1)
        return base + r * linePx;
    return base + linePx + (r - 1.0) / (unitsPerCell - 1) * cellPx;
}

QImage CanvasView::render(const Document& doc, const AxisLayout& ax, const AxisLayout& ay) const
{
    QImage img(ax.totalPx(), ay.totalPx(), QImage::Format_RGB32);
    img.fill(toQRgb(gridColour));
    renderCells(doc, ax, ay, img, QRect(0, 0, doc.imageWidth, doc.imageHeight));
    return img;
}

void CanvasView::renderCells(const Document& doc, const AxisLayout& ax, const AxisLayout& ay, QImage& img,
                             const QRect& cells) const
{
    const QRect valid = cells.intersected(QRect(0, 0, std::min({doc.imageWidth, doc.image.width(), ax.cells}),
                                                std::min({doc.imageHeight, doc.image.height(), ay.cells})));
    if (valid.isEmpty() || img.width() < ax.totalPx() || img.height() < ay.totalPx())
        return;
    for (int row = valid.top(); row <= valid.bottom(); ++row) {
        const int top = ay.cellStart(row);
        for (int col = valid.left(); col <= valid.right(); ++col) {
            const int left = ax.cellStart(col);
            const QRgb c = toQRgb(doc.image.pixel(col, row));
            for (int y = top; y < top + ay.cellPx; ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                std::fill(line + left, line + left + ax.cellPx, c);
            }
        }
    }
}

QString sizeLabelText(const QString& msg2, const QString& msg3, int width, int height)
{
    // Concatenated, not arg()-formatted: language texts may contain '%'.
    return QStringLiteral(" ") + msg2 + QStringLiteral(" =") + QString::number(width) + QStringLiteral(" ; ") + msg3 +
           QStringLiteral(" = ") + QString::number(height);
}

QString positionReadoutText(const QString& msg28, double x, double y, int pixelSizeX, int pixelSizeY)
{
    // Rounded down, so positions left of or above the canvas give 0 and below.
    const long col = static_cast<long>(std::floor(x / pixelSizeX)) + 1;
    const long row = static_cast<long>(std::floor(y / pixelSizeY)) + 1;
    return msg28 + QStringLiteral(" (X,Y) is ") + QString::number(col) + QLatin1Char(',') + QString::number(row);
}

QString colourReadoutText(const QString& msg38, Colour c)
{
    return QStringLiteral("R=%1\r\nG=%2\r\nB=%3\r\n").arg(redOf(c)).arg(greenOf(c)).arg(blueOf(c)) + msg38 +
           QString::number(c);
}

} // namespace vrem::core
