/*
 * Draws shapes by testing points against a formula instead of stepping along an outline. Each
 * drawing function hands paintCoverage a rectangle of candidate pixels and an inside test;
 * paintCoverage turns the samples hit into an opacity, and blendOver mixes the colour in. Whole
 * coordinates are pixel centres here, so pixel n spans n - 0.5 to n + 0.5, which is where the
 * halves in the sizes come from. Outlines of boxes and ellipses are an outer shape with a smaller
 * inner one left out.
 */
#include "tools/smooth_shapes.h"

#include <algorithm>
#include <cmath>

namespace vrem::tools {

namespace {

// Sixteen samples a pixel, so coverage comes in sixteenths.
constexpr int kSamples = 4; // per side of a pixel

// Paints every pixel of `cells` the shape covers: by the share of its samples inside when
// smooth, else whole when its centre is inside.
template <class Inside>
void paintCoverage(core::Surface& picture, QRect cells, bool smooth, core::Colour colour, Inside inside)
{
    // The clip keeps every pixel visited within the image, however far the shape reaches beyond
    // it.
    cells &= QRect(0, 0, picture.width(), picture.height());
    const int pen = picture.penAlpha();
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x) {
            if (!smooth) {
                if (inside(double(x), double(y)))
                    picture.setPixel(x, y, colour);
                continue;
            }
            // With four samples a side the offsets from the centre are -0.375, -0.125, 0.125 and
            // 0.375, so none falls on a pixel's border.
            int hits = 0;
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i)
                    hits += inside(x + (i + 0.5) / kSamples - 0.5, y + (j + 0.5) / kSamples - 0.5) ? 1 : 0;
            // Coverage scales the pen's own opacity, rounded to nearest: pen 255 with 5 hits gives
            // (1275 + 8) / 16 = 80, and all 16 hits give 255 again.
            if (hits > 0)
                blendOver(picture, x, y, colour, (pen * hits + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
}

// Inside the box [l, r] x [t, b] with corners rounded by `radius`.
bool insideRounded(double x, double y, double l, double t, double r, double b, double radius)
{
    if (x < l || x > r || y < t || y > b)
        return false;
    // Held to half the shorter side, so a 10 x 4 box asked for radius 6 gets 2. Without this the
    // bounds of the clamps below could cross.
    radius = std::min({radius, (r - l) / 2, (b - t) / 2});
    if (radius <= 0)
        return true;
    // The nearest point of the box shrunk by the radius: along the straight sides only one axis
    // differs, at the corners both do. In a box from 0 to 10 with radius 3, (1, 1) is 8 from (3,
    // 3) when squared and inside 9, while (0.5, 0.5) is 12.5 and outside.
    const double cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool insideEllipse(double dx, double dy, double rx, double ry)
{
    // An ellipse without size contains nothing, so an outline thicker than its shape has no hole
    // and comes out solid.
    if (rx <= 0 || ry <= 0)
        return false;
    const double u = dx / rx, v = dy / ry;
    return u * u + v * v <= 1.0;
}

QRect around(double l, double t, double r, double b)
{
    // Rounds outwards and adds a pixel on each side; the extra pixels merely fail the inside test.
    const int x0 = static_cast<int>(std::floor(l)) - 1, y0 = static_cast<int>(std::floor(t)) - 1;
    return QRect(QPoint(x0, y0), QPoint(static_cast<int>(std::ceil(r)) + 1, static_cast<int>(std::ceil(b)) + 1));
}

} // namespace

void blendOver(core::Surface& picture, int x, int y, core::Colour colour, int alpha)
{
    if (!picture.contains(x, y) || alpha <= 0)
        return;
    const core::Colour under = picture.pixel(x, y);
    const int underAlpha = picture.alpha(x, y);
    // Here alpha says how much opacity to remove: 200 under a stroke of 128 leaves 100. The colour
    // beneath stays until nothing is left, and only then is the key colour stored.
    if (picture.carriesAlpha() && colour == picture.alphaKey()) {
        // Painting the transparent colour wears the opacity away.
        const int left = (underAlpha * (255 - alpha) + 127) / 255;
        picture.setPixel(x, y, left == 0 ? colour : under, left);
        return;
    }
    // Unpremultiplied "over": out = a + b (1 - a), each channel weighted by its opacity.
    const double a = alpha / 255.0, b = underAlpha / 255.0 * (1 - a), out = a + b;
    // out is above zero because alpha is. Over a fully clear pixel b is 0, so the new colour goes
    // in unchanged with its own opacity.
    const auto mix = [&](int top, int bottom) { return static_cast<int>(std::lround((top * a + bottom * b) / out)); };
    const core::Colour mixed = core::RGB(mix(core::redOf(colour), core::redOf(under)),
                                         mix(core::greenOf(colour), core::greenOf(under)),
                                         mix(core::blueOf(colour), core::blueOf(under)));
    picture.setPixel(x, y, mixed, static_cast<int>(std::lround(out * 255)));
}

void drawSmoothLine(core::Surface& picture, core::CellRef a, core::CellRef b, int brushWidth, core::Colour colour)
{
    // Brush width 0 gives a line one pixel thick, 2 gives five.
    const double half = brushWidth + 0.5;
    const double dx = b.column - a.column, dy = b.row - a.row, length = std::hypot(dx, dy);
    const QRect cells = around(std::min(a.column, b.column) - half, std::min(a.row, b.row) - half,
                               std::max(a.column, b.column) + half, std::max(a.row, b.row) + half);
    paintCoverage(picture, cells, true, colour, [&](double x, double y) {
        const double px = x - a.column, py = y - a.row;
        // Press and release on the same pixel: there is no direction to divide by, so the brush's
        // square is painted.
        if (length == 0)
            return std::abs(px) <= half && std::abs(py) <= half;
        // Along the line and across it, from pixel a.
        const double along = (px * dx + py * dy) / length, across = (px * dy - py * dx) / length;
        // The ends reach half the thickness past both end pixels: a level line from column 2 to 5
        // with brush width 1 covers columns 1 to 6.
        return along >= -half && along <= length + half && std::abs(across) <= half;
    });
}

void drawRoundedBox(core::Surface& picture, core::CellRef a, core::CellRef b, int brushWidth, int radius,
                    bool filled, bool smooth, core::Colour colour)
{
    // A filled box reaches only to the outer edges of its corner pixels: columns 2 to 5 become 1.5
    // to 5.5, four pixels.
    const double grow = filled ? 0.5 : brushWidth + 0.5;
    const double l = std::min(a.column, b.column) - grow, r = std::max(a.column, b.column) + grow;
    const double t = std::min(a.row, b.row) - grow, bottom = std::max(a.row, b.row) + grow;
    const double thick = 2.0 * brushWidth + 1;
    // Taking the thickness off the radius keeps both arcs around the same centre: radius 5 and
    // thickness 3 leave 2 inside.
    const double innerRadius = std::max(0.0, radius - thick);
    paintCoverage(picture, around(l, t, r, bottom), smooth, colour, [&](double x, double y) {
        if (!insideRounded(x, y, l, t, r, bottom, radius))
            return false;
        // When the outline is thicker than half the box, the inner edges cross, no point passes
        // the inner test and the box is solid.
        return filled || !insideRounded(x, y, l + thick, t + thick, r - thick, bottom - thick, innerRadius);
    });
}

bool drawSmoothEllipse(core::Surface& picture, core::CellRef centre, int w, int h, int brushWidth, bool filled,
                       core::Colour colour)
{
    // Only the width decides; a height of 0 still draws an ellipse one pixel high, plus the brush
    // for an outline.
    if (w <= 0)
        return false;
    // drawEllipse reaches w / 2 pixels either side of the centre pixel: its squares half a pixel more.
    const double rx = w / 2.0 + 0.5, ry = std::max(0, h) / 2.0 + 0.5;
    // The band runs from outer beyond the radius to inner within it, 2 * brushWidth + 1 in all. A
    // width of 10 has radius 5.5; with brush width 1 the outline lies between 6.5 and 3.5.
    const double outer = filled ? 0 : brushWidth, inner = brushWidth + 1.0;
    const double cx = centre.column, cy = centre.row;
    const QRect cells = around(cx - rx - outer, cy - ry - outer, cx + rx + outer, cy + ry + outer);
    paintCoverage(picture, cells, true, colour, [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        if (!insideEllipse(dx, dy, rx + outer, ry + outer))
            return false;
        return filled || !insideEllipse(dx, dy, rx - inner, ry - inner);
    });
    return true;
}

} // namespace vrem::tools
