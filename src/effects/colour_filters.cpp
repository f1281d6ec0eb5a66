#include "effects/colour_filters.h"

#include <algorithm>
#include <array>

#include "core/rounding.h"

namespace vrem::effects {

using core::Colour;
using core::Surface;

namespace {

struct Channels {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// A read outside the picture (-1) splits into red -1, green 0, blue 0 and takes part as such.
Channels split(Colour c)
{
    return {core::redOf(c), core::greenOf(c), core::blueOf(c)};
}

QRect workingArea(const Surface& picture, const std::optional<QRect>& area)
{
    const QRect whole(0, 0, picture.width(), picture.height());
    return area ? area->intersected(whole) : whole;
}

// Calls block(x, y) for the top-left pixel of every 2 x 2 block tiling the area.
template <typename Fn>
void forEachBlock(const QRect& r, Fn block)
{
    for (int x = r.left(); x <= r.right(); x += 2)
        for (int y = r.top(); y <= r.bottom(); y += 2)
            block(x, y);
}

// The four pixels of a block, in the order (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1).
constexpr std::array<std::array<int, 2>, 4> kBlockOffsets{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};

} // namespace

Colour XR(int red, int green, int blue)
{
    auto inRange = [](int v) { return v >= 0 && v <= 255; };
    if (inRange(red) && inRange(green) && inRange(blue))
        return core::RGB(red, green, blue);
    int hi = std::max({red, green, blue});
    const int lo = std::min({red, green, blue});
    if (lo < 0) {
        red -= lo;
        green -= lo;
        blue -= lo;
        hi -= lo;
    }
    if (hi == 0)
        hi = 1;
    // The quotient first, then the product: this order decides which values land on a half.
    const double scale = 255.0 / hi;
    auto scaled = [scale](int v) { return static_cast<int>(core::roundHalfEven(scale * v)); };
    return core::RGB(scaled(red), scaled(green), scaled(blue));
}

QRect selectionArea(double left, double top, double width, double height, int pixelSizeX, int pixelSizeY)
{
    if (pixelSizeX <= 0 || pixelSizeY <= 0)
        return {};
    const int firstColumn = static_cast<int>(core::roundHalfEven((left + 1) / pixelSizeX));
    const int firstRow = static_cast<int>(core::roundHalfEven((top + 1) / pixelSizeY));
    const int columns = static_cast<int>(core::roundHalfEven((width - 2) / pixelSizeX));
    const int rows = static_cast<int>(core::roundHalfEven((height - 2) / pixelSizeY));
    return {firstColumn, firstRow, std::max(0, columns), std::max(0, rows)};
}

void Inverse(Surface& picture, Colour transparent, std::optional<QRect> area)
{
    const QRect r = workingArea(picture, area);
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const Colour c = picture.pixel(x, y);
            if (c == transparent)
                continue;
            const Channels ch = split(c);
            picture.recolour(x, y, core::RGB(255 - ch.red, 255 - ch.green, 255 - ch.blue));
        }
    }
}

void grayLevel(Surface& picture, std::optional<QRect> area)
{
    // Each pixel depends on itself only, so the pass can write in place.
    const QRect r = workingArea(picture, area);
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const Channels ch = split(picture.pixel(x, y));
            const int gray = (ch.red + ch.green + ch.blue) / 3;
            picture.recolour(x, y, core::RGB(gray, gray, gray));
        }
    }
}

namespace {

struct Block {
    std::array<Colour, 4> colour{};
    std::array<Channels, 4> channels{};
    // 0 for a pixel of the transparent colour; a position outside the picture counts as opaque.
    std::array<int, 4> alpha{};
    Channels mean;
    bool opaque = true;
    bool hasClear = false;
};

Block readBlock(const Surface& source, Colour transparent, int x, int y)
{
    Block b;
    Channels sum;
    for (std::size_t i = 0; i < kBlockOffsets.size(); ++i) {
        const int px = x + kBlockOffsets[i][0], py = y + kBlockOffsets[i][1];
        b.colour[i] = source.pixel(px, py);
        b.channels[i] = split(b.colour[i]);
        b.alpha[i] = source.isClear(px, py, transparent) ? 0 : source.alpha(px, py);
        b.opaque = b.opaque && b.alpha[i] == 255;
        b.hasClear = b.hasClear || b.alpha[i] == 0;
        sum.red += b.channels[i].red;
        sum.green += b.channels[i].green;
        sum.blue += b.channels[i].blue;
    }
    b.mean = {sum.red / 4, sum.green / 4, sum.blue / 4};
    return b;
}

// A filtered pixel: its colour, and its opacity (none: the pixel keeps its own).
struct Filtered {
    Colour colour = 0;
    std::optional<int> alpha;
};

// Runs `pixel(block, i)` for every block and writes the results back; positions outside are
// dropped by the surface. Blocks never overlap and each is read whole before it is written, so
// every block sees the unchanged picture without a scratch copy.
template <typename Fn>
void blockPass(Surface& picture, Colour transparent, const std::optional<QRect>& area, Fn pixel)
{
    forEachBlock(workingArea(picture, area), [&](int x, int y) {
        const Block b = readBlock(picture, transparent, x, y);
        for (std::size_t i = 0; i < kBlockOffsets.size(); ++i) {
            const int px = x + kBlockOffsets[i][0], py = y + kBlockOffsets[i][1];
            if (const std::optional<Filtered> out = pixel(b, i)) {
                if (out->alpha)
                    picture.setPixel(px, py, out->colour, *out->alpha);
                else
                    picture.recolour(px, py, out->colour);
            }
        }
    });
}

// A block with see-through pixels is filtered on colours weighted by their opacity, so a clear
// pixel lends its neighbours no colour and a soft edge fades instead of turning grey. `weight`
// gives each pixel's share in the result of pixel `self` (the shares may be negative); the
// result's opacity is the weighted opacity over `scale`, its colour the weighted colour over the
// weighted opacity. A result that ends clear becomes the transparent colour.
template <typename Weight, typename Make>
Filtered weightedByOpacity(const Block& b, std::size_t self, int scale, Colour transparent, Weight weight, Make make)
{
    double opacity = 0, red = 0, green = 0, blue = 0;
    for (std::size_t i = 0; i < kBlockOffsets.size(); ++i) {
        const double share = weight(i == self) * b.alpha[i];
        opacity += share;
        red += share * b.channels[i].red;
        green += share * b.channels[i].green;
        blue += share * b.channels[i].blue;
    }
    const int alpha = std::clamp(static_cast<int>(core::roundHalfEven(opacity / scale)), 0, 255);
    if (alpha == 0)
        return {transparent, 0};
    auto channel = [opacity](double v) { return static_cast<int>(core::roundHalfEven(v / opacity)); };
    return {make(channel(red), channel(green), channel(blue)), alpha};
}

} // namespace

void Sharp(Surface& picture, Colour transparent, std::optional<QRect> area)
{
    blockPass(picture, transparent, area, [transparent](const Block& b, std::size_t i) -> std::optional<Filtered> {
        if (b.hasClear)
            return std::nullopt;
        if (!b.opaque) // 2 * own - mean: own weight 7/4, the others -1/4
            return weightedByOpacity(b, i, 4, transparent, [](bool own) { return own ? 7 : -1; }, XR);
        const Channels& p = b.channels[i];
        return Filtered{XR(2 * p.red - b.mean.red, 2 * p.green - b.mean.green, 2 * p.blue - b.mean.blue), std::nullopt};
    });
}

void Blur(Surface& picture, Colour transparent, std::optional<QRect> area)
{
    blockPass(picture, transparent, area, [transparent](const Block& b, std::size_t i) -> std::optional<Filtered> {
        if (!b.opaque) {
            if (std::all_of(b.alpha.begin(), b.alpha.end(), [](int a) { return a == 0; }))
                return std::nullopt; // nothing to spread: a clear block stays as it is
            // (own + mean) / 2: own weight 5/8, the others 1/8
            return weightedByOpacity(b, i, 8, transparent, [](bool own) { return own ? 5 : 1; },
                                     [](int r, int g, int bl) {
                                         return core::RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255),
                                                          std::clamp(bl, 0, 255));
                                     });
        }
        const Channels& p = b.channels[i];
        return Filtered{core::RGB((p.red + b.mean.red) / 2, (p.green + b.mean.green) / 2, (p.blue + b.mean.blue) / 2),
                        std::nullopt};
    });
}

} // namespace vrem::effects
