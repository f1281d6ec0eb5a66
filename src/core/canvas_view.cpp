#include "core/canvas_view.h"

#include <cmath>


namespace vrem::core {

void CanvasView::choosePaintColours()
{
    if (BackColor == kPinkGrid) {
        GridColor = kPinkGrid;
        FrameColor = QBColor(15);
    } else {
        GridColor = kGridColour;
        FrameColor = QBColor(0);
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
    if (ux % doc.PixelSizeX == 0 || uy % doc.PixelSizeY == 0)
        return GridColor;
    return doc.picReal.Point(ux / doc.PixelSizeX, uy / doc.PixelSizeY);
}

QImage CanvasView::render(const Document& doc, int widthPx, int heightPx) const
{
    QImage img(std::max(1, widthPx), std::max(1, heightPx), QImage::Format_RGB32);
    img.fill(toQRgb(GridColor));
    const double sx = static_cast<double>(img.width()) / viewWidthUnits(doc);
    const double sy = static_cast<double>(img.height()) / viewHeightUnits(doc);
    auto px = [sx](int u) { return static_cast<int>(std::lround(u * sx)); };
    auto py = [sy](int u) { return static_cast<int>(std::lround(u * sy)); };
    const int w = std::min(doc.ImageWidth, doc.picReal.width());
    const int h = std::min(doc.ImageHeight, doc.picReal.height());
    for (int row = 0; row < h; ++row) {
        const int top = py(row * doc.PixelSizeY + 1), bottom = py((row + 1) * doc.PixelSizeY);
        for (int col = 0; col < w; ++col) {
            const int left = px(col * doc.PixelSizeX + 1), right = px((col + 1) * doc.PixelSizeX);
            const QRgb c = toQRgb(doc.picReal.Point(col, row));
            for (int y = top; y < bottom; ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                std::fill(line + left, line + right, c);
            }
        }
    }
    return img;
}

QString sizeLabelText(const QString& msg2, const QString& msg3, int width, int height)
{
    // Concatenated, not arg()-formatted: language texts may contain '%'.
    return QStringLiteral(" ") + msg2 + QStringLiteral(" =") + QString::number(width) + QStringLiteral(" ; ") + msg3 +
           QStringLiteral(" = ") + QString::number(height);
}

QString positionReadoutText(const QString& msg28, double x, double y, int pixelSizeX, int pixelSizeY)
{
    const long col = static_cast<long>(std::trunc(x / pixelSizeX)) + 1;
    const long row = static_cast<long>(std::trunc(y / pixelSizeY)) + 1;
    return msg28 + QStringLiteral(" (X,Y) is ") + QString::number(col) + QLatin1Char(',') + QString::number(row);
}

QString colourReadoutText(const QString& msg38, Colour c)
{
    return QStringLiteral("R=%1\r\nG=%2\r\nB=%3\r\n").arg(redOf(c)).arg(greenOf(c)).arg(blueOf(c)) + msg38 +
           QString::number(c);
}

} // namespace vrem::core
