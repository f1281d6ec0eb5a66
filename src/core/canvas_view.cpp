/*
 * Converts between image pixels, canvas units and device pixels, and paints the zoomed canvas from
 * those conversions. layouts() yields one AxisLayout per axis; render() floods an image with the
 * grid colour and renderCells() then paints only the cell interiors, so the grid is what the cells
 * leave uncovered. The same layouts must be passed when cells of that image are repainted later.
 * gridColour is read by both render() and colourAt(), so choosePaintColours() has to run first
 * after the background changes.
 */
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
    // NaN and infinity must go before the casts to int below, which are undefined for them.
    if (!std::isfinite(x) || !std::isfinite(y))
        return kOutside;
    const double fx = std::floor(x), fy = std::floor(y);
    if (fx < 0 || fy < 0 || fx >= viewWidthUnits(doc) || fy >= viewHeightUnits(doc))
        return kOutside;
    const int ux = static_cast<int>(fx), uy = static_cast<int>(fy);
    // At zoomX 10, unit 30 is a grid line and unit 37 lies in column 3. The far-edge line is a
    // multiple of the zoom too, so it returns here and pixel() is not asked for a column or row
    // past the image.
    if (ux % doc.zoomX == 0 || uy % doc.zoomY == 0)
        return gridColour;
    return doc.image.pixel(ux / doc.zoomX, uy / doc.zoomY);
}

AxisLayout AxisLayout::fit(int cells, int unitsPerCell, int availPx)
{
    AxisLayout a;
    a.cells = std::max(1, cells);
    a.unitsPerCell = std::max(1, unitsPerCell);
    // The extra unit is the closing grid line. 32 cells of 10 units in 642 pixels give 642 / 321 =
    // 2 pixels per unit, so lines of 2 and cells of (642 - 66) / 32 = 18. With too little room
    // both sizes stop at 1 and the total exceeds availPx.
    const double pxPerUnit = static_cast<double>(availPx) / (a.cells * a.unitsPerCell + 1);
    a.linePx = std::max(1, static_cast<int>(std::lround(pxPerUnit)));
    a.cellPx = std::max(1, (availPx - (a.cells + 1) * a.linePx) / a.cells);
    return a;
}

AxisLayout AxisLayout::pitched(int cells, int unitsPerCell, int pitchPx)
{
    AxisLayout a;
    a.cells = std::max(1, cells);
    a.unitsPerCell = std::max(1, unitsPerCell);
    const int pitch = std::max(1, pitchPx);
    // Pitch 5 gives a line of 1 and a cell of 4; pitch 4 would leave a cell of 3, so the line is
    // dropped and the cell takes all 4 pixels.
    a.linePx = pitch - 1 >= kMinGridCellPx ? 1 : 0;
    a.cellPx = pitch - a.linePx;
    return a;
}

int CanvasView::defaultPitch(const Document& doc, int availPx)
{
    if (doc.imageWidth <= kMaxSide && doc.imageHeight <= kMaxSide) {
        // The fitted pitch is taken from the width alone, even where the height would fit a
        // different one.
        const AxisLayout a = layoutX(doc, availPx);
        return a.cellPx + a.linePx;
    }
    return std::max(1, availPx / std::max(doc.imageWidth, doc.imageHeight));
}

std::pair<AxisLayout, AxisLayout> CanvasView::layouts(const Document& doc, int availPx, int pitchPx)
{
    if (pitchPx <= 0 && doc.imageWidth <= kMaxSide && doc.imageHeight <= kMaxSide)
        return {layoutX(doc, availPx), layoutY(doc, availPx)};
    // From here both axes share one pitch, so pixels stay square; the fitted pair above sizes each
    // axis on its own.
    const int pitch = pitchPx > 0 ? pitchPx : defaultPitch(doc, availPx);
    return {AxisLayout::pitched(doc.imageWidth, doc.zoomX, pitch), AxisLayout::pitched(doc.imageHeight, doc.zoomY, pitch)};
}

namespace {

QRgb over(QRgb top, int alpha, QRgb bottom)
{
    // Adding 127 rounds to the nearest value: 100 at alpha 127 over 0 is 49.8 and gives 50. Alpha
    // 0 returns the bottom and 255 the top exactly.
    auto mix = [&](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)));
}

constexpr QRgb kCheckLight = 0xFFFFFFFF;
constexpr QRgb kCheckDark = 0xFFCCCCCC;

} // namespace

QRgb CanvasView::shownColour(const Document& doc, int x, int y) const
{
    const Colour c = doc.image.pixel(x, y);
    // A clear pixel counts as alpha 0, so the blend below yields the transparent colour whatever
    // colour is stored in it.
    const int a = doc.image.isClear(x, y, doc.transparentColour) ? 0 : doc.image.alpha(x, y);
    if (a == 255)
        return toQRgb(c);
    return over(toQRgb(c), a, toQRgb(doc.transparentColour));
}

QImage CanvasView::shownImage(const Surface& picture, Colour transparent) const
{
    QImage img(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const Colour c = picture.pixel(x, y);
            const int a = picture.isClear(x, y, transparent) ? 0 : picture.alpha(x, y);
            // Checks are four image pixels wide here: on row 0, pixels 0 to 3 are light and 4 to 7
            // dark.
            const QRgb under = checkerboard ? (((x / 4 + y / 4) & 1) ? kCheckDark : kCheckLight) : toQRgb(transparent);
            line[x] = a == 255 ? toQRgb(c) : over(toQRgb(c), a, under);
        }
    }
    return img;
}

double AxisLayout::toUnits(double px) const
{
    const int pitch = cellPx + linePx;
    // floor, unlike truncation, keeps r at 0 or more for offsets before the edge. With lines of 2,
    // cells of 18 and 10 units per cell, pixel 31 gives k = 1 and r = 11, so 10 + 1 + 9 / 18 * 9 =
    // 15.5 units.
    const double k = std::floor(px / pitch);
    const double r = px - k * pitch;
    const double base = k * unitsPerCell;
    // Without grid lines linePx is 0 and this test fails, which also avoids dividing by it.
    if (r < linePx)
        return base + r / linePx;
    return base + 1.0 + (r - linePx) / cellPx * (unitsPerCell - 1);
}

double AxisLayout::toPx(double units) const
{
    const double k = std::floor(units / unitsPerCell);
    const double r = units - k * unitsPerCell;
    const double base = k * (cellPx + linePx);
    // A cell of one unit is all line, and returning here avoids dividing by unitsPerCell - 1 = 0.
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
    // Cells are clipped to the document, its surface and the layout, whichever is smallest.
    const QRect valid = cells.intersected(QRect(0, 0, std::min({doc.imageWidth, doc.image.width(), ax.cells}),
                                                std::min({doc.imageHeight, doc.image.height(), ay.cells})));
    // The fills below write straight into scan lines, so an image smaller than the layouts is left
    // untouched.
    if (valid.isEmpty() || img.width() < ax.totalPx() || img.height() < ay.totalPx())
        return;
    // Checks of half a cell, or of four device pixels where cells are small.
    const bool cellChecks = ax.cellPx >= 8 && ay.cellPx >= 8;
    // Half is rounded up so a 9-pixel cell splits into 5 and 4; rounding down would leave a third
    // strip of one pixel.
    const int checkX = cellChecks ? (ax.cellPx + 1) / 2 : 4, checkY = cellChecks ? (ay.cellPx + 1) / 2 : 4;
    for (int row = valid.top(); row <= valid.bottom(); ++row) {
        const int top = ay.cellStart(row);
        for (int col = valid.left(); col <= valid.right(); ++col) {
            const int left = ax.cellStart(col);
            const Colour colour = doc.image.pixel(col, row);
            const int alpha = doc.image.isClear(col, row, doc.transparentColour) ? 0 : doc.image.alpha(col, row);
            // The onion skin's pixel at a third of its opacity, where this image is clear.
            int ghostAlpha = 0;
            QRgb ghost = 0;
            // The onion skin is read at the same column and row, so its size must match the
            // surface.
            if (alpha == 0 && onion && onion->width() == doc.image.width() && onion->height() == doc.image.height()) {
                const Colour o = onion->pixel(col, row);
                if (o != doc.transparentColour) {
                    ghost = toQRgb(o);
                    ghostAlpha = onion->alpha(col, row) / 3;
                }
            }
            // A ghost is blended over the transparent colour even with the checkerboard on. Onion
            // alpha below 3 divides to 0 and the cell is drawn as an ordinary clear one.
            if (ghostAlpha > 0) {
                const QRgb c = over(ghost, ghostAlpha, toQRgb(doc.transparentColour));
                for (int y = top; y < top + ay.cellPx; ++y) {
                    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                    std::fill(line + left, line + left + ax.cellPx, c);
                }
                continue;
            }
            // These cells are one flat colour; only partly or fully transparent cells on a
            // checkerboard need the per-pixel loop.
            if (!checkerboard || alpha == 255) {
                const QRgb c =
                    alpha == 255 ? toQRgb(colour) : over(toQRgb(colour), alpha, toQRgb(doc.transparentColour));
                for (int y = top; y < top + ay.cellPx; ++y) {
                    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                    std::fill(line + left, line + left + ax.cellPx, c);
                }
                continue;
            }
            const QRgb light = over(toQRgb(colour), alpha, kCheckLight);
            const QRgb dark = over(toQRgb(colour), alpha, kCheckDark);
            for (int y = top; y < top + ay.cellPx; ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                // Large cells count checks from their own corner, so all look alike; small ones
                // count from the image's corner, so the pattern runs on across cells and looks the
                // same after a partial repaint.
                const int cy = cellChecks ? (y - top) / checkY : y / checkY;
                for (int x = left; x < left + ax.cellPx; ++x) {
                    const int cx = cellChecks ? (x - left) / checkX : x / checkX;
                    line[x] = ((cx + cy) & 1) ? dark : light;
                }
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
    // At pixelSizeY 10, y 25 gives row 3 and y -0.5 gives row 0, where truncation would give 1.
    const long row = static_cast<long>(std::floor(y / pixelSizeY)) + 1;
    return msg28 + QStringLiteral(" (X,Y) is ") + QString::number(col) + QLatin1Char(',') + QString::number(row);
}

QString colourReadoutText(const QString& msg38, Colour c, int alpha)
{
    // A negative c, such as the -1 for outside the canvas, is no colour and gets no opacity.
    const QString opacity = alpha < 255 && c >= 0 ? QStringLiteral("  A=%1").arg(alpha) : QString();
    return QStringLiteral("R=%1\r\nG=%2\r\nB=%3").arg(redOf(c)).arg(greenOf(c)).arg(blueOf(c)) + opacity +
           QStringLiteral("\r\n") + msg38 + QString::number(c);
}

} // namespace vrem::core
