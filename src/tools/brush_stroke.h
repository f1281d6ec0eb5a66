#pragma once
// The pencil's and the eraser's stroke with a brush of any size and form. On an image without
// alpha a stamp sets every pixel of a hard brush, as the pencil always has. On an image with
// alpha the brush's coverage of each pixel (its soft edge included) paints over what the pixel
// held before the stroke, or replaces it, or erases it: each pixel once per stroke, at the most
// coverage any stamp gave it, so the stamps of one drag never darken each other.

#include <cstdint>
#include <vector>

#include <QRect>

#include "core/document.h"
#include "core/tool_state.h"

namespace vrem::tools {

// The brush's coverage (0 to 255) of the size x size pixels around its cell, row by row; the
// cell is at (size - 1) / 2 from the top left. `soft`: the hardness fades the edge.
std::vector<std::uint8_t> brushFootprint(const core::Brush& brush, bool soft);

// What a stamp paints: a colour at an opacity, or transparency (the eraser, and on an image with
// alpha the transparent colour).
struct BrushPaint {
    core::Colour colour = 0;
    int alpha = 255;
    bool erase = false;
    bool operator==(const BrushPaint&) const = default;
};

class BrushStroke {
public:
    // Whether the brush paints a disc on `picture`: round is chosen and the picture carries
    // alpha or the brush is larger than the historical squares.
    static bool drawsRound(const core::Brush& brush, const core::Surface& picture);
    // A stroke on `picture` starts with the brush as it is now.
    void begin(const core::Surface& picture, const core::Brush& brush, core::Colour transparent);
    // Stamps the brush centred on `cell`; returns the cells it changed, clipped to the picture.
    QRect stamp(core::Surface& picture, core::CellRef cell, const BrushPaint& paint);
    // Stamps at every pixel of the line from `from` (stamped already) to `to`.
    QRect line(core::Surface& picture, core::CellRef from, core::CellRef to, const BrushPaint& paint);
    void end();

private:
    QRect stampHard(core::Surface& picture, core::CellRef cell, const BrushPaint& paint);
    QRect stampOver(core::Surface& picture, core::CellRef cell, const BrushPaint& paint);

    core::Brush m_brush;
    core::Colour m_transparent = 0;
    std::vector<std::uint8_t> m_footprint;
    // Images with alpha: the pixels before the stroke (or before its paint last changed) and
    // the most coverage each has had since.
    core::Surface m_before;
    std::vector<std::uint8_t> m_covered;
    BrushPaint m_paint;
    bool m_over = false;
};

} // namespace vrem::tools
