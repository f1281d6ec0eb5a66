/*
 * Works out for each flagged pixel how far along the gradient it lies, then mixes the two stops by
 * that fraction and writes colour and opacity over what was there.
 */
#include "tools/gradient_fill.h"

#include <algorithm>
#include <cmath>

namespace vrem::tools {

GradientStop gradientAt(const GradientStop& from, const GradientStop& to, double t)
{
    // Pixels before the start or past the end take the nearer stop unmixed. In between, values
    // round to the nearest: 0 to 255 at t = 0.25 gives 63.75, so 64.
    t = std::clamp(t, 0.0, 1.0);
    const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return {core::RGB(mix(core::redOf(from.colour), core::redOf(to.colour)),
                      mix(core::greenOf(from.colour), core::greenOf(to.colour)),
                      mix(core::blueOf(from.colour), core::blueOf(to.colour))),
            mix(from.alpha, to.alpha)};
}

void fillGradient(core::Surface& picture, const std::vector<bool>& area, core::CellRef start, core::CellRef end,
                  const GradientStop& from, const GradientStop& to, core::GradientKind kind)
{
    const double dx = end.column - start.column, dy = end.row - start.row;
    const double lengthSquared = dx * dx + dy * dy;
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (i >= area.size() || !area[i])
                continue;
            const double px = x - start.column, py = y - start.row;
            double t = 1;
            // From (0, 0) to (4, 0), pixel (1, 3) has a linear t of 4 / 16 = 0.25 and a radial t
            // of sqrt(10 / 16), about 0.79. The check avoids dividing by zero.
            if (lengthSquared > 0)
                t = kind == core::GradientKind::Radial ? std::sqrt((px * px + py * py) / lengthSquared)
                                                       : (px * dx + py * dy) / lengthSquared;
            const GradientStop c = gradientAt(from, to, t);
            picture.setPixel(x, y, c.colour, c.alpha);
        }
    }
}

} // namespace vrem::tools
