#include "formats/colour_tables.h"

#include <array>
#include <cstddef>
#include <cstdint>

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
constexpr std::size_t kGreyStart = 224; // the 32 greys close the table

// Level 0 to 5 of a channel in the cube, times the cell stride of the channel: the nearest
// multiple of 51, never a tie (the step is odd).
constexpr std::array<std::uint8_t, 256> makeLevels(int stride)
{
    std::array<std::uint8_t, 256> levels{};
    for (int v = 0; v < 256; ++v)
        levels[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>((v + kCubeStep / 2) / kCubeStep * stride);
    return levels;
}
constexpr std::array<std::uint8_t, 256> kRedCell = makeLevels(36), kGreenCell = makeLevels(6), kBlueCell = makeLevels(1);

constexpr int channel(Colour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

constexpr int distance(int r, int g, int b, Colour entry)
{
    const int dr = r - channel(entry, 0), dg = g - channel(entry, 8), db = b - channel(entry, 16);
    return dr * dr + dg * dg + db * db;
}

// The 256-colour table is mostly a cube. Each colour rounds to its cube point channel by channel;
// the other entries (standard colours off the cube, greys) can only be nearer within some of the
// cube's cells, worked out here once per cell: an entry is a candidate of a cell when, at the
// cell's corner furthest towards it, it is at least as near as the cell's cube point.
constexpr int kMaxCandidates = 16;

struct CubeCell {
    std::uint8_t cubeEntry = 0;
    std::uint8_t count = 0;
    std::uint8_t candidates[kMaxCandidates] = {};
};

constexpr std::array<CubeCell, 216> makeCubeCells()
{
    std::array<CubeCell, 216> cells{};
    // The cube's points follow the 16 in this order, its corners left out (they are among the 16).
    std::uint8_t nextCubeEntry = 16;
    for (int ri = 0; ri < 6; ++ri)
        for (int gi = 0; gi < 6; ++gi)
            for (int bi = 0; bi < 6; ++bi) {
                CubeCell& cell = cells[static_cast<std::size_t>((ri * 6 + gi) * 6 + bi)];
                const int p[3] = {ri * kCubeStep, gi * kCubeStep, bi * kCubeStep};
                const Colour point = RGB(p[0], p[1], p[2]);
                const auto corner = [](int level) { return level == 0 || level == 5; };
                if (corner(ri) && corner(gi) && corner(bi)) {
                    for (std::size_t i = 0; i < 16; ++i)
                        if (k256[i] == point)
                            cell.cubeEntry = static_cast<std::uint8_t>(i);
                } else {
                    cell.cubeEntry = nextCubeEntry++;
                }
                // Only the 16 and the greys are off the cube; another cube point is never nearer
                // than the cell's own.
                for (std::size_t i = 0; i < k256.size(); i = i == 15 ? kGreyStart : i + 1) {
                    const int e[3] = {channel(k256[i], 0), channel(k256[i], 8), channel(k256[i], 16)};
                    bool onCube = true;
                    for (int c = 0; c < 3; ++c)
                        onCube = onCube && e[c] % kCubeStep == 0;
                    if (onCube)
                        continue;
                    // d(x, e) - d(x, p) = |e|^2 - |p|^2 - 2 x.(e - p), smallest at that corner.
                    long margin = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int lo = p[c] - kCubeStep / 2 < 0 ? 0 : p[c] - kCubeStep / 2;
                        const int hi = p[c] + kCubeStep / 2 > 255 ? 255 : p[c] + kCubeStep / 2;
                        const int towards = e[c] > p[c] ? hi : lo;
                        margin += static_cast<long>(e[c]) * e[c] - static_cast<long>(p[c]) * p[c] -
                                  2L * towards * (e[c] - p[c]);
                    }
                    if (margin <= 0) {
                        if (cell.count == kMaxCandidates)
                            throw "a cube cell has more candidates than it can hold";
                        cell.candidates[cell.count++] = static_cast<std::uint8_t>(i);
                    }
                }
            }
    return cells;
}

constexpr std::array<CubeCell, 216> kCubeCells = makeCubeCells();
static_assert(kCubeCells[215].cubeEntry == 15 && kCubeCells[214].cubeEntry == kGreyStart - 1,
              "the cube's points lie between the 16 and the greys");

int nearestIn256(int r, int g, int b)
{
    const CubeCell& cell = kCubeCells[static_cast<std::size_t>(kRedCell[static_cast<std::size_t>(r)]) +
                                      kGreenCell[static_cast<std::size_t>(g)] + kBlueCell[static_cast<std::size_t>(b)]];
    int best = cell.cubeEntry;
    if (cell.count == 0)
        return best;
    int bestDistance = distance(r, g, b, k256[static_cast<std::size_t>(best)]);
    for (int k = 0; k < cell.count; ++k) {
        const int i = cell.candidates[k];
        const int d = distance(r, g, b, k256[static_cast<std::size_t>(i)]);
        if (d < bestDistance || (d == bestDistance && i < best)) {
            best = i;
            bestDistance = d;
        }
    }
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
