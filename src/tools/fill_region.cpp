/*
 * Finds the pixels a fill covers by spreading from the start pixel to its four neighbours, using a
 * list of pixels still to visit instead of recursion, so a large region cannot exhaust the call
 * stack.
 */
#include "tools/fill_region.h"

#include <cstdlib>
#include <utility>

namespace vrem::tools {

std::vector<bool> fillRegion(const core::Surface& picture, int x, int y, int tolerance)
{
    const int w = picture.width();
    std::vector<bool> inside(static_cast<std::size_t>(w) * picture.height(), false);
    const core::Colour start = picture.pixel(x, y);
    if (start == core::kOutside)
        return inside;
    const int startAlpha = picture.alpha(x, y);
    const bool alpha = picture.carriesAlpha();
    // Compares with the start pixel, not the neighbour, so a slow fade cannot carry the fill
    // along: with tolerance 10 and a start red of 100, red must stay within 90 to 110. At
    // tolerance 0 opacity is ignored.
    const auto near = [&](int px, int py) {
        const core::Colour c = picture.pixel(px, py);
        if (tolerance <= 0)
            return c == start;
        return std::abs(core::redOf(c) - core::redOf(start)) <= tolerance &&
               std::abs(core::greenOf(c) - core::greenOf(start)) <= tolerance &&
               std::abs(core::blueOf(c) - core::blueOf(start)) <= tolerance &&
               (!alpha || std::abs(picture.alpha(px, py) - startAlpha) <= tolerance);
    };
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        if (!picture.contains(px, py))
            continue;
        const std::size_t i = static_cast<std::size_t>(py) * w + px;
        // A pixel can be listed by several neighbours; the flag stops it from spreading twice.
        if (inside[i] || !near(px, py))
            continue;
        inside[i] = true;
        todo.push_back({px + 1, py});
        todo.push_back({px - 1, py});
        todo.push_back({px, py + 1});
        todo.push_back({px, py - 1});
    }
    return inside;
}

} // namespace vrem::tools
