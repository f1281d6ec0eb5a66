/*
 * Draws a pencil or eraser stroke as a row of brush stamps. begin fixes the brush, works out its
 * footprint and, for a picture with alpha, keeps a copy of the picture and a coverage map. stamp
 * then chooses between setting hard pixels and blending against that copy; line calls stamp along
 * a path, and end drops the copy and the map. begin must come before any stamp, since the
 * footprint and the choice of method are made there.
 */
#include "tools/brush_stroke.h"

#include <algorithm>
#include <cmath>

#include "tools/pixel_tools.h"

namespace vrem::tools {

namespace {

// The largest of the width list's historical entries: up to it a hard brush is square.
constexpr int kHistoricalSize = core::kBrushSizes[core::kHistoricalBrushSizes - 1];

// Colours hold red at shift 0, green at 8 and blue at 16, as the calls in stampOver use it.
int channel(core::Colour c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

} // namespace

std::vector<std::uint8_t> brushFootprint(const core::Brush& brush, bool soft)
{
    const int size = std::clamp(brush.size, 1, core::kMaxBrushSize);
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(size * size), 0);
    // Size 3 gives 1, with offsets -1, 0, 1; size 4 gives 1.5, with offsets from -1.5 to 1.5, so
    // even sizes are centred between pixels.
    const double half = (size - 1) / 2.0; // from the brush's centre to its outer pixels' centres
    // A round brush reaches a quarter pixel past its outer centres, as the ellipses do: a whole
    // pixel would make a square of the small ones, none a lone tip at each end.
    const double edge = brush.round ? half + 0.25 : half;
    const bool fading = soft && brush.hardness < 100;
    const double outer = edge + 0.5;
    // Coverage is full up to `inner` and falls evenly to 0 at `outer`. For a square of size 3 at
    // hardness 50 these are 0.5 and 1.5, so the outer pixels, at distance 1, get 128. `inner` is
    // at most `edge`, so the divisor below is at least 0.5.
    const double inner = edge * std::clamp(brush.hardness, 0, 100) / 100.0;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const double dx = i - half, dy = j - half;
            const double r = brush.round ? std::hypot(dx, dy) : std::max(std::abs(dx), std::abs(dy));
            int c = 0;
            // The tiny allowance keeps rounding from dropping pixels exactly on the edge. A round
            // size 3 has edge 1.25 and loses its corners at 1.41; size 2 has 0.75 and keeps them
            // at 0.71.
            if (!fading)
                c = r <= edge + 1e-9 ? 255 : 0;
            else
                c = static_cast<int>(std::lround(255 * std::clamp((outer - r) / (outer - inner), 0.0, 1.0)));
            cover[static_cast<std::size_t>(j * size + i)] = static_cast<std::uint8_t>(c);
        }
    return cover;
}

bool BrushStroke::drawsRound(const core::Brush& brush, const core::Surface& picture)
{
    return brush.round && (picture.carriesAlpha() || brush.size > kHistoricalSize);
}

void BrushStroke::begin(const core::Surface& picture, const core::Brush& brush, core::Colour transparent)
{
    m_brush = brush;
    // Clamped before drawsRound and brushFootprint see it, so that the later loops over the
    // footprint use the size it was built with.
    m_brush.size = std::clamp(brush.size, 1, core::kMaxBrushSize);
    m_brush.round = drawsRound(m_brush, picture); // else the historical square brushes
    m_transparent = transparent;
    m_over = picture.carriesAlpha();
    m_footprint = brushFootprint(m_brush, m_over);
    // If the first stamp's paint differs from this default, stampOver takes its copy again; if it
    // is equal, the copy made below serves. Both hold the same pixels.
    m_paint = {};
    m_covered.clear();
    m_before = {};
    if (m_over) {
        m_before = picture;
        m_covered.assign(picture.pixels().size(), 0);
    }
}

void BrushStroke::end()
{
    m_before = {};
    m_covered = {};
}

QRect BrushStroke::stamp(core::Surface& picture, core::CellRef cell, const BrushPaint& paint)
{
    // The copy and the coverage map are indexed with the picture's coordinates, so blending needs
    // a picture of the same size.
    return m_over && picture.size() == m_before.size() ? stampOver(picture, cell, paint) : stampHard(picture, cell, paint);
}

QRect BrushStroke::line(core::Surface& picture, core::CellRef from, core::CellRef to, const BrushPaint& paint)
{
    QRect cells;
    core::forEachLineCell(from.column, from.row, to.column, to.row, [&](int x, int y) {
        // The first cell was stamped by the previous call, so a line from (2, 5) to (5, 5) stamps
        // at x = 3, 4 and 5. With both ends equal nothing is drawn and the result is empty.
        if (x != from.column || y != from.row)
            cells |= stamp(picture, {x, y}, paint);
    });
    return cells;
}

QRect BrushStroke::stampHard(core::Surface& picture, core::CellRef cell, const BrushPaint& paint)
{
    // Named so that it lives until the method returns and spans both ways of drawing below; an
    // unnamed temporary would end at this line.
    const core::PenAlphaScope pen(picture, paint.alpha);
    const int size = m_brush.size;
    if (!m_brush.round && size % 2 == 1)
        return tools::stamp(picture, cell, core::brushWidthOfSize(size), paint.colour);
    // Division cuts toward zero: size 5 gives -2 and covers -2 to 2, size 4 gives -1 and covers -1
    // to 2.
    const int lo = -(size - 1) / 2;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            if (m_footprint[static_cast<std::size_t>(j * size + i)])
                picture.setPixel(cell.column + lo + i, cell.row + lo + j, paint.colour);
    return QRect(cell.column + lo, cell.row + lo, size, size).intersected(QRect(QPoint(0, 0), picture.size()));
}

QRect BrushStroke::stampOver(core::Surface& picture, core::CellRef cell, const BrushPaint& paint)
{
    // Another colour, opacity or tool within the stroke paints over what the stroke left so far.
    if (!(paint == m_paint)) {
        m_paint = paint;
        m_before = picture;
        std::fill(m_covered.begin(), m_covered.end(), 0);
    }
    const bool erase = paint.erase || paint.colour == m_transparent;
    const int size = m_brush.size;
    const int lo = -(size - 1) / 2;
    // Clipping keeps the indices into the footprint and the coverage map in range. QRect's bottom
    // and right are inclusive, hence the <= in the loops.
    const QRect area =
        QRect(cell.column + lo, cell.row + lo, size, size).intersected(QRect(QPoint(0, 0), picture.size()));
    const int width = picture.width();
    const int cr = channel(paint.colour, 0), cg = channel(paint.colour, 8), cb = channel(paint.colour, 16);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* row = &m_footprint[static_cast<std::size_t>((y - cell.row - lo) * size)];
        for (int x = area.left(); x <= area.right(); ++x) {
            const int cover = row[x - cell.column - lo];
            std::uint8_t& covered = m_covered[static_cast<std::size_t>(y) * width + x];
            // Stamps giving a pixel 100, 180 and 90 paint it at 100, then anew from the copy at
            // 180, and skip the 90. Uncovered pixels drop out here too.
            if (cover <= covered)
                continue;
            covered = static_cast<std::uint8_t>(cover);
            const core::Colour was = m_before.pixel(x, y);
            const int wasAlpha = m_before.alpha(x, y);
            if (erase) {
                // Adding 127 rounds to the nearest: opacity 255 under coverage 128 leaves 127.
                // Full coverage leaves 0, and the pixel then takes the transparent colour.
                const int left = (wasAlpha * (255 - cover) + 127) / 255;
                picture.setPixel(x, y, left == 0 ? m_transparent : was, left);
                continue;
            }
            const int a = (paint.alpha * cover + 127) / 255;
            // Replacing ignores the old pixel, so a soft edge becomes the new colour at lower
            // opacity.
            if (m_brush.replace) {
                picture.setPixel(x, y, paint.colour, a);
                continue;
            }
            // Straight (not premultiplied) "over": the new paint's share a, the old one's the rest.
            const int under = wasAlpha * (255 - a); // out of 255 * 255
            // With a = 128 over an opaque pixel this is 32640 + 32385 = 65025, or full opacity,
            // and mixing 255 over 0 gives 128.
            const int out = a * 255 + under;        // the result's opacity, out of 255 * 255
            // Both opacities are 0, and mix would divide by zero.
            if (out == 0)
                continue;
            const auto mix = [&](int mine, int theirs) { return (mine * a * 255 + theirs * under + out / 2) / out; };
            const core::Colour c = core::RGB(mix(cr, channel(was, 0)), mix(cg, channel(was, 8)), mix(cb, channel(was, 16)));
            picture.setPixel(x, y, c, (out + 127) / 255);
        }
    }
    // The clipped square around the brush, including pixels in it that kept their value.
    return area;
}

} // namespace vrem::tools
