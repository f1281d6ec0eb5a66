#include "core/document.h"

#include "core/rounding.h"

namespace vrem::core {

int zoomFactor(int side)
{
    if (side <= 0)
        return kCanvasTarget;
    return static_cast<int>(roundHalfEven(static_cast<double>(kCanvasTarget) / side));
}

Document::Document() : image(32, 32, kStartTransparent) {}

void Document::setSize(int width, int height)
{
    imageWidth = width;
    imageHeight = height;
    zoomX = zoomFactor(width);
    zoomY = zoomFactor(height);
}

void Document::applyPendingSize()
{
    image = image.stretched(imageWidth, imageHeight);
    resizePending = false;
}

CellRef Document::pixelUnderPointer(double x, double y) const
{
    return {static_cast<int>(roundHalfEven(x) / zoomX), static_cast<int>(roundHalfEven(y) / zoomY)};
}

} // namespace vrem::core
