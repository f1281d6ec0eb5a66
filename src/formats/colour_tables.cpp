#include "formats/colour_tables.h"

#include <algorithm>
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

constexpr int kCubeStep = 51;
constexpr int kGreyStart = 224; // the 32 greys close the table

// The entry of each cube point, by level of red, green and blue; the corners are among the 16.
constexpr std::array<std::uint8_t, 216> makeCubeEntries()
{
    std::array<std::uint8_t, 216> entries{};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                const Colour c = RGB(r * kCubeStep, g * kCubeStep, b * kCubeStep);
                std::size_t i = 0;
                while (k256[i] != c)
                    ++i;
                entries[static_cast<std::size_t>((r * 6 + g) * 6 + b)] = static_cast<std::uint8_t>(i);
            }
    return entries;
}

constexpr std::array<std::uint8_t, 216> kCubeEntries = makeCubeEntries();

int distance(int r, int g, int b, Colour entry)
{
    const int dr = r - static_cast<int>(entry & 0xFF);
    const int dg = g - static_cast<int>((entry >> 8) & 0xFF);
    const int db = b - static_cast<int>((entry >> 16) & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The 256-colour table is the 16, a cube and greys, so its nearest entry is the nearest of the
// three parts, without a search of all 256: each channel rounds to the cube's nearest level
// (never a tie, the step being odd), distance to a grey grows both ways from the channels' mean,
// so only the greys beside it can be nearest, and the 16 are scanned. Visiting the candidates in
// table order keeps the lowest index on a tie.
int nearestIn256(int r, int g, int b)
{
    int best = 0;
    int bestDistance = distance(r, g, b, k256[0]);
    const auto consider = [&](int i) {
        const int d = distance(r, g, b, k256[static_cast<std::size_t>(i)]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    };
    for (int i = 1; i < 16; ++i)
        consider(i);
    const auto level = [](int v) { return (v + kCubeStep / 2) / kCubeStep; };
    consider(kCubeEntries[static_cast<std::size_t>((level(r) * 6 + level(g)) * 6 + level(b))]);
    // Grey k (1 to 32) is about k * 255 / 33; its neighbours cover the rounding.
    const int mean = r + g + b; // three times the mean
    const int k = (mean * 33 + 3 * 255 / 2) / (3 * 255);
    for (int grey = std::max(1, k - 1); grey <= std::min(32, k + 1); ++grey)
        consider(kGreyStart + grey - 1);
    return best;
}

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
    if (table.data() == k256.data() && table.size() == k256.size())
        return nearestIn256(r, g, b);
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
