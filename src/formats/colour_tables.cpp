#include "formats/colour_tables.h"

#include <array>
#include <cstddef>

namespace vrem::formats {

using core::Colour;
using core::RGB;

namespace {

constexpr std::array<Colour, 2> kMono = {RGB(0, 0, 0), RGB(255, 255, 255)};

// In the order icon files conventionally carry them: dark colours, the two greys, bright ones.
constexpr std::array<Colour, 16> kStandard16 = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// The 16 standard colours, a 6 x 6 x 6 cube in steps of 51 without its eight corners (they are
// among the 16 already), then 32 evenly spaced greys that repeat none of the others.
constexpr std::array<Colour, 256> make256()
{
    std::array<Colour, 256> t{};
    std::size_t i = 0;
    for (Colour c : kStandard16)
        t[i++] = c;
    const auto corner = [](int v) { return v == 0 || v == 5; };
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                if (!(corner(r) && corner(g) && corner(b)))
                    t[i++] = RGB(r * 51, g * 51, b * 51);
    for (int k = 1; k <= 32; ++k) {
        const int v = (k * 255 + 16) / 33;
        t[i++] = RGB(v, v, v);
    }
    return t;
}

constexpr std::array<Colour, 256> k256 = make256();

} // namespace

std::span<const Colour> colourTable(int depth)
{
    switch (depth) {
    case 1:
        return kMono;
    case 4:
        return kStandard16;
    case 8:
        return k256;
    default:
        return {};
    }
}

int nearestColourIndex(std::span<const Colour> table, Colour c)
{
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    int best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int dr = r - (table[i] & 0xFF);
        const int dg = g - ((table[i] >> 8) & 0xFF);
        const int db = b - ((table[i] >> 16) & 0xFF);
        const int d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

} // namespace vrem::formats
