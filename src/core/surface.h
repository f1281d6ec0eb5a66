#pragma once
// A picture surface with a user scale of one unit per pixel: the actual-size image and the
// scratch surfaces. Coordinates are pixel units; a fractional coordinate addresses the pixel
// that contains it. Reads outside give kOutside, writes outside are ignored.
//
// Each pixel has a colour and an opacity (0 to 255). The colour stays what the drawing rules
// compare; a pixel of the document's transparent colour is transparent whatever its opacity.
// A surface whose pixels are all opaque keeps no opacity plane at all.
//
// A surface that carries alpha (an image read from a file with alpha) is the exception: its
// transparency is opacity 0 alone, so an opaque pixel of the transparent colour is a colour
// like any other, and drawing in the transparent colour paints transparency.

#include <cstdint>
#include <vector>

#include <QImage>

#include "core/colour.h"

namespace vrem::core {

// Files and views without partial opacity (1- to 24-bit icons, bitmaps, the clipboard's
// colours) show a pixel of at least this alpha in its colour and a lighter one as transparent.
inline constexpr int kOpaqueAlpha = 128;

class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Colour background);

    int width() const { return m_width; }
    int height() const { return m_height; }
    QSize size() const { return {m_width, m_height}; }
    Colour backColor() const { return m_backColor; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    Colour pixel(double x, double y) const;
    Colour pixel(int x, int y) const;
    // Drawing calls give the pixels they set the pen's opacity (opaque unless set).
    void setPixel(double x, double y, Colour c);
    void setPixel(int x, int y, Colour c);

    // Opacity of a pixel (255 outside the surface and where none was set).
    int alpha(int x, int y) const;
    // Colour and opacity together, as the drawing calls leave them.
    void setPixel(int x, int y, Colour c, int alpha);
    // A new colour, the pixel's opacity kept (colour filters).
    void recolour(int x, int y, Colour c);
    // The opacity the drawing calls paint with, 0 to 255.
    int penAlpha() const { return m_penAlpha; }
    void setPenAlpha(int alpha);
    bool hasPartialAlpha() const;
    // Some pixel neither opaque nor clear.
    bool hasSoftPixels() const;

    // Transparency by opacity alone from now on, `key` standing for the transparent colour:
    // pixels of `key` were transparent and become clear. A surface already carrying alpha
    // only takes the new key.
    void carryAlpha(Colour key);
    bool carriesAlpha() const { return m_carriesAlpha; }
    // The colour that paints transparency on a surface carrying alpha.
    Colour alphaKey() const { return m_key; }
    // Whether pixel (x, y) is transparent: of `transparent` or clear, or clear alone when the
    // surface carries alpha.
    bool isClear(int x, int y, Colour transparent) const;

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
    // Copies src to (x, y), stretched (nearest pixel) to w x h when both are positive, with
    // each pixel's opacity.
    void drawSurface(const Surface& src, int x, int y, int w = -1, int h = -1);
    // Erases every pixel to the background colour.
    void clear();
    // Setting the background colour erases the surface to it.
    void setBackColor(Colour c);

    // The same picture stretched to a new size (never cropped), background kept.
    Surface stretched(int width, int height) const;
    // A surface of another size filled with `background`, carrying alpha as this one does
    // (then all clear): what a picture made from this one's pixels starts from.
    Surface blank(int width, int height, Colour background) const;

    const std::vector<Colour>& pixels() const { return m_pixels; }
    // Memory the pixels take: the colours and the opacity plane, when there is one.
    std::size_t bytes() const { return m_pixels.capacity() * sizeof(Colour) + m_alpha.capacity(); }
    bool operator==(const Surface& o) const;

    // The colours alone, opaque.
    QImage toImage() const;
    // The picture with alpha: pixels of `transparent` become fully transparent, the others
    // keep their opacity.
    QImage toImageKeyed(Colour transparent) const;
    // The same surface where every pixel is opaque or `transparent`: opacity below
    // kOpaqueAlpha becomes `transparent`. What a file without partial opacity stores.
    Surface keyedAtHalf(Colour transparent) const;
    // From a picture with alpha: fully clear pixels become `transparent`, the others keep
    // their colour and opacity (a colour equal to `transparent` reads as transparent). The one
    // way a decoded or pasted picture becomes document pixels.
    static Surface fromImageKeyed(const QImage& image, Colour transparent);
    // From a picture whose alpha is the truth: clear pixels become `transparent` at opacity 0,
    // the others keep colour and opacity, an opaque pixel of `transparent` included.
    static Surface fromImageWithAlpha(const QImage& image, Colour transparent);
    // Alpha is ignored: the image's colours become opaque pixels.
    static Surface fromImage(const QImage& image, Colour background);

private:
    void ellipseRows(double cx, double cy, double rx, double ry, bool filled, Colour c);
    void setAlphaAt(std::size_t index, int alpha);

    int m_width = 0;
    int m_height = 0;
    Colour m_backColor = 0;
    int m_penAlpha = 255;
    std::vector<Colour> m_pixels;
    std::vector<std::uint8_t> m_alpha; // empty: every pixel opaque
    bool m_carriesAlpha = false;
    Colour m_key = 0; // drawn in this colour, a pixel of a surface carrying alpha turns clear
};

// Calls f(x, y) for each pixel of the straight line from (x1, y1) to (x2, y2) in order, both end
// pixels included: the one rasteriser of the line tool and of the pencil's strokes.
template <typename F>
void forEachLineCell(int x1, int y1, int x2, int y2, F&& f)
{
    // Bresenham over the whole span.
    const int dx = x2 > x1 ? x2 - x1 : x1 - x2, sx = x1 < x2 ? 1 : -1;
    const int dy = -(y2 > y1 ? y2 - y1 : y1 - y2), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    for (;;) {
        f(x, y);
        if (x == x2 && y == y2)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Sets a surface's pen opacity for a scope and puts the old one back.
class PenAlphaScope {
public:
    PenAlphaScope(Surface& surface, int alpha) : m_surface(surface), m_old(surface.penAlpha())
    {
        surface.setPenAlpha(alpha);
    }
    ~PenAlphaScope() { m_surface.setPenAlpha(m_old); }
    PenAlphaScope(const PenAlphaScope&) = delete;
    PenAlphaScope& operator=(const PenAlphaScope&) = delete;

private:
    Surface& m_surface;
    int m_old;
};

// The picture as the document would show it, in Format_ARGB32: pixels below kOpaqueAlpha
// clear (alpha 0), the others opaque.
QImage withDocumentAlpha(const QImage& image);

} // namespace vrem::core
