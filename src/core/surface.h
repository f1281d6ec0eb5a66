#pragma once
// A picture surface with a user scale of one unit per pixel: the actual-size image and the
// scratch surfaces. Coordinates are pixel units; a fractional coordinate addresses the pixel
// that contains it. Reads outside give kOutside, writes outside are ignored.

#include <vector>

#include <QImage>

#include "core/colour.h"

namespace vrem::core {

// The document's pixels are opaque or its transparent colour: a picture's pixel of at least
// this alpha keeps its colour, a lighter one becomes transparent.
inline constexpr int kOpaqueAlpha = 128;

class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Colour background);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Colour backColor() const { return m_backColor; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    Colour pixel(double x, double y) const;
    Colour pixel(int x, int y) const;
    void setPixel(double x, double y, Colour c);
    void setPixel(int x, int y, Colour c);

    // Straight line including both end pixels; width > 1 stamps a square pen of that side.
    void drawLine(int x1, int y1, int x2, int y2, Colour c, int width = 1);
    // Outline (B) and filled (BF) box with both corners included, corners in any order.
    void drawBox(int x1, int y1, int x2, int y2, Colour c);
    void fillBox(int x1, int y1, int x2, int y2, Colour c);
    // Ellipse centred on pixel (cx, cy) with the horizontal semi-axis `radius` and the vertical
    // one radius * aspect (pixels). A pixel belongs to it when its centre lies within the
    // semi-axes; the outline is the pixels of the filled ellipse with a neighbour (of eight)
    // outside it. Filled with `fill` when `filled`, outlined in `c`.
    void drawEllipse(double cx, double cy, double radius, Colour c, double aspect = 1.0,
                bool filled = false, Colour fill = 0);
    // Copies src to (x, y), stretched (nearest pixel) to w x h when both are positive.
    void drawSurface(const Surface& src, int x, int y, int w = -1, int h = -1);
    // Erases every pixel to the background colour.
    void clear();
    // Setting the background colour erases the surface to it.
    void setBackColor(Colour c);

    // The same picture stretched to a new size (never cropped), background kept.
    Surface stretched(int width, int height) const;

    const std::vector<Colour>& pixels() const { return m_pixels; }
    bool operator==(const Surface& o) const
    {
        return m_width == o.m_width && m_height == o.m_height && m_pixels == o.m_pixels;
    }

    QImage toImage() const;
    // The picture with alpha: pixels of `transparent` become fully transparent.
    QImage toImageKeyed(Colour transparent) const;
    // From a picture with alpha: pixels below kOpaqueAlpha become `transparent`. The one way
    // a decoded or pasted picture becomes document pixels.
    static Surface fromImageKeyed(const QImage& image, Colour transparent);
    // Alpha is ignored: the image's colours become opaque pixels.
    static Surface fromImage(const QImage& image, Colour background);

private:
    void ellipseRows(double cx, double cy, double rx, double ry, bool filled, Colour c);

    int m_width = 0;
    int m_height = 0;
    Colour m_backColor = 0;
    std::vector<Colour> m_pixels;
};

// The picture as the document would show it, in Format_ARGB32: pixels below kOpaqueAlpha
// clear (alpha 0), the others opaque.
QImage withDocumentAlpha(const QImage& image);

} // namespace vrem::core
