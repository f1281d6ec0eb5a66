/*
 * Holds the pixel work behind the simple tools: choosing a colour by button, stamping a square,
 * filling a region, swapping one colour for another and reading the colour under the pointer. The
 * functions keep no state and change the surface they are given in place.
 */
#include "tools/pixel_tools.h"

#include "tools/fill_region.h"

#include <vector>

namespace vrem::tools {

core::Colour colourByButton(int button, core::Colour left, core::Colour right)
{
    return button == 1 ? left : right;
}

core::Colour colourByHeldButtons(int buttons, core::Colour left, core::Colour right)
{
    return buttons == 1 ? left : right;
}

QRect stamp(core::Surface& picture, core::CellRef cell, int brushWidth, core::Colour colour)
{
    for (int i = -brushWidth; i <= brushWidth; ++i)
        for (int j = -brushWidth; j <= brushWidth; ++j)
            picture.setPixel(cell.column + j, cell.row + i, colour);
    // The brush width counts pixels on each side of the centre, so 1 gives a 3 by 3 square. At
    // cell (0, 0) the returned part is cut to the 2 by 2 pixels on the picture.
    const QRect square(cell.column - brushWidth, cell.row - brushWidth, 2 * brushWidth + 1, 2 * brushWidth + 1);
    return square.intersected(QRect(0, 0, picture.width(), picture.height()));
}

void floodFill(core::Surface& picture, int x, int y, core::Colour colour, int tolerance)
{
    if (tolerance > 0) {
        // Filled pixels may still be near the start colour: the region is found first.
        const std::vector<bool> region = fillRegion(picture, x, y, tolerance);
        for (int py = 0; py < picture.height(); ++py)
            for (int px = 0; px < picture.width(); ++px)
                if (region[static_cast<std::size_t>(py) * picture.width() + px])
                    picture.setPixel(px, py, colour);
        return;
    }
    const core::Colour target = picture.pixel(x, y);
    // The loop below knows a finished pixel by its no longer having the target colour. Were the
    // two colours equal, it would never end.
    if (target == core::kOutside || target == colour)
        return; // filling a region with its own colour changes nothing
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        if (picture.pixel(px, py) != target)
            continue;
        picture.setPixel(px, py, colour);
        todo.push_back({px + 1, py});
        todo.push_back({px - 1, py});
        todo.push_back({px, py + 1});
        todo.push_back({px, py - 1});
    }
}

bool changeColour(core::Surface& picture, core::Colour oldColour, core::Colour newColour)
{
    if (oldColour == newColour)
        return false;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) == oldColour)
                picture.setPixel(x, y, newColour);
    // True means the colours differed, not that a pixel was found.
    return true;
}

core::Colour pickedColour(const core::CanvasView& view, const core::Document& doc, double x, double y)
{
    const core::Colour c = view.colourAt(doc, x, y);
    // A grid line hides the pixel beside it, so the colour is read again one unit right and down.
    if (c != view.gridColour)
        return c;
    // Beyond the far-edge lines there is no canvas: keep the grid colour rather than -1,
    // which is no colour at all.
    const core::Colour corrected = view.colourAt(doc, x + 1, y + 1);
    return corrected == core::kOutside ? c : corrected;
}

} // namespace vrem::tools
