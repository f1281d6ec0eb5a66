#pragma once
// The one open document: its size, zoom factors, transparent colour and the actual-size
// surface picReal, the single store of its pixels.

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

    int ImageWidth = 32;
    int ImageHeight = 32;
    int PixelSizeX = 10;
    int PixelSizeY = 10;
    Colour TransparentColor = kStartTransparent;
    bool ImageChanged = false;
    int SaveBitDepth = 8;
    int BrushWidth = 0;
    bool DialogCancelled = false;
    // A size change is pending: the next repaint first stretches picReal to the new size.
    bool Resize_it = false;

    Surface picReal;

    // Sets ImageWidth/ImageHeight and recomputes the zoom factors; pixels are untouched until
    // RESIZE_PIX.
    void setSize(int width, int height);
    // Stretches picReal to ImageWidth x ImageHeight and clears Resize_it.
    void RESIZE_PIX();

    int canvasWidthUnits() const { return ImageWidth * PixelSizeX; }
    int canvasHeightUnits() const { return ImageHeight * PixelSizeY; }

    // The pixel under a pointer at canvas units (x, y): each coordinate is rounded half to
    // even, then divided (truncating) by the zoom factor. May lie outside the image.
    CellRef pixelUnderPointer(double x, double y) const;
};

} // namespace vrem::core
