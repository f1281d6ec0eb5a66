#pragma once
// The one open document: its size, zoom factors, transparent colour and the actual-size
// surface image, the single store of its pixels.

#include "core/colour.h"
#include "core/surface.h"

namespace vrem::core {

inline constexpr int kMaxSide = 64;
// Canvas units across the zoomed canvas that the zoom factors aim for.
inline constexpr int kCanvasTarget = 320;

// Canvas units per image pixel for a side of the given length: 320 / side, nearest integer.
int zoomFactor(int side);

struct CellRef {
    int column = 0;
    int row = 0;
};

class Document {
public:
    Document();

    int imageWidth = 32;  // image pixels
    int imageHeight = 32;
    int zoomX = 10;       // canvas units per image pixel across
    int zoomY = 10;       // and down
    // The colour that stands for transparent pixels; saved icons mask it out.
    Colour transparentColour = kStartTransparent;
    bool modified = false; // changed since it was opened, saved or made new
    int saveDepth = 8;     // bits per pixel the next Save writes (1, 4, 8 or 24)
    int brushWidth = 0;    // the pencil's and outlines' extra pixels on each side
    // A size change is pending: the next repaint first stretches image to the new size.
    bool resizePending = false;

    Surface image;

    // Sets imageWidth/imageHeight and recomputes the zoom factors; pixels are untouched until
    // applyPendingSize.
    void setSize(int width, int height);
    // Stretches image to imageWidth x imageHeight and clears resizePending.
    void applyPendingSize();

    int canvasWidthUnits() const { return imageWidth * zoomX; }
    int canvasHeightUnits() const { return imageHeight * zoomY; }

    // The pixel under a pointer at canvas units (x, y): each coordinate is rounded half to
    // even, then divided (truncating) by the zoom factor. May lie outside the image.
    CellRef pixelUnderPointer(double x, double y) const;
};

} // namespace vrem::core
