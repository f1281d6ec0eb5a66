#include "core/document.h"

#include "core/rounding.h"

namespace vrem::core {

int zoomFactor(int side)
{
    if (side <= 0)
        return kCanvasTarget;
    return static_cast<int>(roundHalfEven(static_cast<double>(kCanvasTarget) / side));
}

Document::Document() : picReal(32, 32, kStartTransparent) {}

void Document::setSize(int width, int height)
{
    ImageWidth = width;
    ImageHeight = height;
    PixelSizeX = zoomFactor(width);
    PixelSizeY = zoomFactor(height);
}

void Document::RESIZE_PIX()
{
    picReal = picReal.stretched(ImageWidth, ImageHeight);
    Resize_it = false;
}

CellRef Document::pixelUnderPointer(double x, double y) const
{
    return {static_cast<int>(roundHalfEven(x) / PixelSizeX), static_cast<int>(roundHalfEven(y) / PixelSizeY)};
}

} // namespace vrem::core
