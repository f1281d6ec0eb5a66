#pragma once
// What the zoomed canvas shows, without a display: the grid and frame colours chosen at each
// repaint, the colour shown at a canvas position, the rendered raster, and the status texts.
//
// Canvas units: the canvas is imageWidth * zoomX units across and imageHeight *
// zoomY down. Grid line k covers the unit [k * P, k * P + 1); the lines on the far edges
// (k = imageWidth, k = imageHeight) take one more unit beyond the cells, so the whole view is
// one unit wider and higher than the cells.

#include <memory>
#include <utility>

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QRect>
#include <QString>

#include "core/document.h"

namespace vrem::core {

// How one axis of the canvas is laid out on screen: every grid line gets the same whole number
// of device pixels and every cell interior too, so the grid stays even and crisp at any size.
// A line covers one canvas unit, a cell interior the other unitsPerCell - 1 units.
struct AxisLayout {
    int cells = 32;
    int unitsPerCell = 10;
    int linePx = 1;
    int cellPx = 9;

    // The largest layout that fits into availPx device pixels (at least one pixel each).
    static AxisLayout fit(int cells, int unitsPerCell, int availPx);
    // A layout of pitchPx device pixels per cell: a one-pixel grid line and the rest cell, or
    // no grid line at all when the cell would be under kMinGridCellPx.
    static AxisLayout pitched(int cells, int unitsPerCell, int pitchPx);
    static constexpr int kMinGridCellPx = 4;
    int totalPx() const { return cells * cellPx + (cells + 1) * linePx; }
    int lineStart(int k) const { return k * (cellPx + linePx); }
    int cellStart(int c) const { return lineStart(c) + linePx; }
    // A device-pixel offset from the canvas's edge in canvas units (also beyond the edges).
    double toUnits(double px) const;
    // The inverse: canvas units to a device-pixel offset.
    double toPx(double units) const;
};

// A rubber-band preview over the canvas (never part of the image), in canvas units.
struct CanvasOverlay {
    bool visible = false;
    QLineF line;           // lineOverlay
    QRectF rect;           // shapeOverlay
    bool oval = false;     // shapeOverlay's form: oval or rectangle
    bool solid = false;    // shapeOverlay's fill
    Colour colour = 0;
    double widthUnits = 1; // line width
};

// The pencil's or eraser's brush outlined at the pixel under the pointer (never part of the image).
struct BrushOutline {
    bool visible = false;
    QPoint cell;   // image pixels
    int size = 1;  // pixels across
    bool round = false;
    bool operator==(const BrushOutline&) const = default;
};

class CanvasView {
public:
    CanvasOverlay lineOverlay;
    CanvasOverlay shapeOverlay;
    BrushOutline brushOutline;

    // The canvas's own background: transparentColour at start-up and at the last New.
    Colour background = kStartTransparent;
    // Transparent and partly transparent pixels over a checkerboard instead of over the
    // transparent colour.
    bool checkerboard = false;
    // The onion skin: another frame shown faintly where the image is clear (same size only).
    std::shared_ptr<const Surface> onion;
    Colour gridColour = kGridColour;
    Colour frameColour = 0;

    // The colour choices of a repaint: a pink background gives a pink grid and a white frame.
    void choosePaintColours();

    // -1 outside the canvas, the grid colour on a grid line, else the cell's pixel colour.
    Colour colourAt(const Document& doc, double x, double y) const;

    // Units across and down the whole view, far-edge lines included.
    static int viewWidthUnits(const Document& doc) { return doc.canvasWidthUnits() + 1; }
    static int viewHeightUnits(const Document& doc) { return doc.canvasHeightUnits() + 1; }

    static AxisLayout layoutX(const Document& doc, int availPx)
    {
        return AxisLayout::fit(doc.imageWidth, doc.zoomX, availPx);
    }
    static AxisLayout layoutY(const Document& doc, int availPx)
    {
        return AxisLayout::fit(doc.imageHeight, doc.zoomY, availPx);
    }
    // Both axes at a zoom of pitchPx device pixels per cell; 0 is the default zoom: the layouts
    // above up to kMaxSide, and above it the largest whole pitch that fits availPx.
    static std::pair<AxisLayout, AxisLayout> layouts(const Document& doc, int availPx, int pitchPx);
    // The pitch (device pixels per cell) the default zoom gives.
    static int defaultPitch(const Document& doc, int availPx);

    // The picture as the canvas shows a pixel: the colour, a partly transparent one over the
    // transparent colour. With the checkerboard, transparent pixels are left clear instead.
    QRgb shownColour(const Document& doc, int x, int y) const;
    // The picture at one pixel per image pixel as the canvas shows it (the previews).
    QImage shownImage(const Surface& picture, Colour transparent) const;

    // The canvas rendered with the given layouts, in device pixels.
    QImage render(const Document& doc, const AxisLayout& x, const AxisLayout& y) const;
    // Repaints the insides of a rectangle of cells (image pixels) in an image made by render().
    void renderCells(const Document& doc, const AxisLayout& x, const AxisLayout& y, QImage& image,
                     const QRect& cells) const;
};

// " <msg2> =<w> ; <msg3> = <h>"
QString sizeLabelText(const QString& msg2, const QString& msg3, int width, int height);
// "<msg28> (X,Y) is <col>,<row>" with one-based column and row, truncating.
QString positionReadoutText(const QString& msg28, double x, double y, int pixelSizeX, int pixelSizeY);
// "R=r", "G=g", "B=b", "<msg38><c>" on four lines joined by CR LF; a partly transparent colour
// adds "  A=a" to the blue line.
QString colourReadoutText(const QString& msg38, Colour c, int alpha = 255);

} // namespace vrem::core
