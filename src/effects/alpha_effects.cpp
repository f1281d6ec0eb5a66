#include "effects/alpha_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vrem::effects {

using core::Colour;
using core::Surface;

namespace {

// Opacities 0..255 over the area grown by a margin on every side, so the layer may spread
// past the area's edge and come back without being cut.
struct Plane {
    QRect rect; // in image pixels
    std::vector<float> values;

    explicit Plane(const QRect& r) : rect(r), values(static_cast<std::size_t>(r.width()) * r.height(), 0.0f) {}
    float& at(int x, int y) { return values[static_cast<std::size_t>(y - rect.top()) * rect.width() + (x - rect.left())]; }
    float get(int x, int y) const
    {
        if (!rect.contains(x, y))
            return 0.0f;
        return values[static_cast<std::size_t>(y - rect.top()) * rect.width() + (x - rect.left())];
    }
};

QRect workingArea(const Surface& picture, const std::optional<QRect>& area)
{
    const QRect whole(0, 0, picture.width(), picture.height());
    return area ? area->intersected(whole) : whole;
}

// How opaque the shape is at a pixel: a clear pixel (the transparent colour on a surface
// without alpha) counts for nothing.
int shapeAlpha(const Surface& picture, Colour transparent, int x, int y)
{
    return picture.isClear(x, y, transparent) ? 0 : picture.alpha(x, y);
}

// Half-widths of the three boxes whose repeated average comes closest to a Gaussian of
// standard deviation `sigma`.
std::array<int, 3> boxHalfWidths(double sigma)
{
    constexpr int n = 3;
    if (sigma <= 0)
        return {0, 0, 0};
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const int smaller = static_cast<int>(std::lround(m));
    std::array<int, 3> half{};
    for (int i = 0; i < n; ++i)
        half[i] = ((i < smaller ? lower : upper) - 1) / 2;
    return half;
}

std::array<int, 3> blurBoxes(int radius)
{
    return boxHalfWidths(radius / std::sqrt(3.0));
}

int reach(const std::array<int, 3>& boxes)
{
    return boxes[0] + boxes[1] + boxes[2];
}

// One box average along rows (or columns), reading zero past the plane.
void boxPass(Plane& p, int half, bool alongRows)
{
    if (half <= 0)
        return;
    const int lines = alongRows ? p.rect.height() : p.rect.width();
    const int length = alongRows ? p.rect.width() : p.rect.height();
    const float scale = 1.0f / static_cast<float>(2 * half + 1);
    std::vector<float> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto index = [&](int i) {
            return alongRows ? static_cast<std::size_t>(l) * p.rect.width() + i
                             : static_cast<std::size_t>(i) * p.rect.width() + l;
        };
        for (int i = 0; i < length; ++i)
            line[i] = p.values[index(i)];
        double sum = 0;
        for (int i = 0; i <= std::min(half, length - 1); ++i)
            sum += line[i];
        for (int i = 0; i < length; ++i) {
            p.values[index(i)] = static_cast<float>(sum) * scale;
            if (i + half + 1 < length)
                sum += line[i + half + 1];
            if (i - half >= 0)
                sum -= line[i - half];
        }
    }
}

// A single-colour layer needs no premultiplying: blurring its opacity is blurring its
// premultiplied pixels.
void blur(Plane& p, const std::array<int, 3>& boxes)
{
    for (int half : boxes) {
        boxPass(p, half, true);
        boxPass(p, half, false);
    }
}

// The layer, tinted, under each pixel of the area: the picture on top ("over").
void layUnder(Surface& picture, Colour transparent, const QRect& r, const Plane& layer, Colour colour, int opacity)
{
    const double lr = core::redOf(colour), lg = core::greenOf(colour), lb = core::blueOf(colour);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int top = shapeAlpha(picture, transparent, x, y);
            const double under = std::clamp(layer.get(x, y), 0.0f, 255.0f) * opacity / 255.0;
            if (top == 255 || under <= 0)
                continue;
            const double showing = under * (1.0 - top / 255.0);
            const double alpha = top + showing;
            const int outAlpha = static_cast<int>(std::lround(alpha));
            if (outAlpha == 0)
                continue;
            const Colour c = picture.pixel(x, y);
            auto mix = [&](double mine, double layers) {
                return std::clamp(static_cast<int>(std::lround((mine * top + layers * showing) / alpha)), 0, 255);
            };
            Colour out = core::RGB(mix(core::redOf(c), lr), mix(core::greenOf(c), lg), mix(core::blueOf(c), lb));
            if (picture.carriesAlpha()) {
                picture.setPixel(x, y, out, outAlpha);
            } else if (outAlpha >= core::kOpaqueAlpha) {
                // Without alpha the transparent colour would read as a hole: one step of blue off.
                if (out == transparent)
                    out = core::RGB(core::redOf(out), core::greenOf(out),
                                    core::blueOf(out) + (core::blueOf(out) < 255 ? 1 : -1));
                picture.setPixel(x, y, out, 255);
            }
        }
}

} // namespace

void dropShadow(Surface& picture, Colour transparent, const core::DropShadowSettings& shadow, std::optional<QRect> area)
{
    const QRect r = workingArea(picture, area);
    if (r.isEmpty() || shadow.opacity <= 0)
        return;
    const int dx = std::clamp(shadow.offsetX, -32, 32), dy = std::clamp(shadow.offsetY, -32, 32);
    const auto boxes = blurBoxes(std::clamp(shadow.blur, 0, 32));
    const int margin = std::max(std::abs(dx), std::abs(dy)) + reach(boxes);
    Plane layer(r.adjusted(-margin, -margin, margin, margin));
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            layer.at(x + dx, y + dy) = static_cast<float>(shapeAlpha(picture, transparent, x, y));
    blur(layer, boxes);
    layUnder(picture, transparent, r, layer, shadow.colour, std::min(shadow.opacity, 255));
}

void outlineGlow(Surface& picture, Colour transparent, const core::GlowSettings& glow, std::optional<QRect> area)
{
    const QRect r = workingArea(picture, area);
    if (r.isEmpty() || glow.opacity <= 0)
        return;
    const int width = std::clamp(glow.width, 1, 16);
    const auto boxes = blurBoxes(std::clamp(glow.softness, 0, 16));
    const int margin = width + reach(boxes);
    const QRect grown = r.adjusted(-margin, -margin, margin, margin);
    Plane shape(grown);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            shape.at(x, y) = static_cast<float>(shapeAlpha(picture, transparent, x, y));
    // A round pen: every pixel within width + 1/2 of a shape pixel's centre, as opaque as the
    // most opaque of them.
    std::vector<int> rowReach(static_cast<std::size_t>(width) * 2 + 1);
    for (int oy = -width; oy <= width; ++oy)
        rowReach[oy + width] = static_cast<int>(std::floor(std::sqrt(double(width * width + width - oy * oy))));
    Plane layer(grown);
    for (int y = r.top() - width; y <= r.bottom() + width; ++y)
        for (int x = r.left() - width; x <= r.right() + width; ++x) {
            float most = 0;
            for (int oy = -width; oy <= width && most < 255; ++oy) {
                const int sy = y + oy;
                if (sy < r.top() || sy > r.bottom())
                    continue;
                const int k = rowReach[oy + width];
                for (int sx = std::max(x - k, r.left()); sx <= std::min(x + k, r.right()); ++sx)
                    most = std::max(most, shape.get(sx, sy));
            }
            layer.at(x, y) = most;
        }
    blur(layer, boxes);
    layUnder(picture, transparent, r, layer, glow.colour, std::min(glow.opacity, 255));
}

} // namespace vrem::effects
