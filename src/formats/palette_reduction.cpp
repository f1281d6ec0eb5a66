/*
 * Reduces a picture's colours to a table and one index per pixel. reduceColours picks the table,
 * either the fixed one of the depth or one that makePalette builds by median cut from the opaque
 * pixels, and mapToTable then gives each pixel its index, with error diffusion if asked.
 * Transparent pixels take no part in choosing colours or in spreading errors; they all get one
 * index chosen by reduceColours.
 */
#include "formats/palette_reduction.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "formats/colour_tables.h"

namespace vrem::formats {

using core::Colour;

namespace {

int channel(Colour c, int k) { return (c >> (8 * k)) & 0xFF; }

struct Weighted {
    Colour colour;
    std::uint32_t count;
};

// A box of the median cut: a run of `entries`, with what choosing and splitting it needs.
struct Box {
    // Half-open: `end` is one past the last entry.
    std::size_t begin = 0, end = 0;
    std::uint64_t pixels = 0;
    double sums[3]{};
    double error = 0; // sum of squared distances of the pixels to the box's mean
    int widestChannel = 0;
};

// Works out the box's error from running sums: for each channel, the sum of squares less the
// squared sum divided by the pixel count. Two pixels at 10 and 20 give 500 - 900 / 2 = 50, which
// is 5² + 5² around the mean 15. The box must hold at least one pixel, as the count is a divisor.
void measure(Box& box, const std::vector<Weighted>& entries)
{
    box.pixels = 0;
    double sums[3]{}, squares[3]{};
    for (std::size_t i = box.begin; i < box.end; ++i) {
        const double n = entries[i].count;
        box.pixels += entries[i].count;
        for (int k = 0; k < 3; ++k) {
            const double v = channel(entries[i].colour, k);
            sums[k] += n * v;
            squares[k] += n * v * v;
        }
    }
    box.error = 0;
    double widest = -1;
    for (int k = 0; k < 3; ++k) {
        box.sums[k] = sums[k];
        const double spread = squares[k] - sums[k] * sums[k] / static_cast<double>(box.pixels);
        box.error += spread;
        // On a tie the earlier channel stays, red before green before blue.
        if (spread > widest) {
            widest = spread;
            box.widestChannel = k;
        }
    }
}

Colour meanOf(const Box& box)
{
    int v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = std::clamp(static_cast<int>(box.sums[k] / static_cast<double>(box.pixels) + 0.5), 0, 255);
    return core::RGB(v[0], v[1], v[2]);
}

// Nearest entry of a small table, remembered for the colours seen lately: icons repeat
// colours, and dithering revisits the same few.
class NearestFinder {
public:
    // An untouched slot is keyed kOutside, so another colour never matches it by accident; asking
    // for kOutside itself gives 0 without a search. The table is only referred to and must outlive
    // the finder.
    NearestFinder(std::span<const Colour> table) : m_table(table) { m_cache.fill({core::kOutside, 0}); }
    int index(Colour c)
    {
        auto& slot = m_cache[static_cast<std::size_t>((c * 2654435761u) >> 20) % m_cache.size()];
        // The slot keeps the whole colour, so two colours that share a slot cost a repeated search
        // but never give a wrong index.
        if (slot.first != c)
            slot = {c, nearestColourIndex(m_table, c)};
        return slot.second;
    }

private:
    std::span<const Colour> m_table;
    std::array<std::pair<Colour, int>, 4096> m_cache;
};

} // namespace

// Returns the distinct colours themselves, in ascending order, when they fit in maxColours;
// otherwise the mean colours of that many boxes at most. No colours, or a limit below 1, gives an
// empty palette.
std::vector<Colour> makePalette(std::span<const Colour> colours, int maxColours)
{
    if (maxColours < 1 || colours.empty())
        return {};
    std::vector<Colour> sorted(colours.begin(), colours.end());
    // Sorting puts equal colours side by side, so one comparison with the last entry is enough to
    // count them.
    std::sort(sorted.begin(), sorted.end());
    std::vector<Weighted> entries;
    for (Colour c : sorted) {
        if (entries.empty() || entries.back().colour != c)
            entries.push_back({c, 0});
        ++entries.back().count;
    }
    if (entries.size() <= static_cast<std::size_t>(maxColours)) {
        std::vector<Colour> exact;
        exact.reserve(entries.size());
        for (const Weighted& e : entries)
            exact.push_back(e.colour);
        return exact;
    }

    std::vector<Box> boxes(1);
    boxes[0].end = entries.size();
    measure(boxes[0], entries);
    while (boxes.size() < static_cast<std::size_t>(maxColours)) {
        // The box that costs most, among those of two colours or more; the first on a tie.
        Box* worst = nullptr;
        for (Box& b : boxes)
            if (b.end - b.begin >= 2 && (!worst || b.error > worst->error))
                worst = &b;
        if (!worst || worst->error <= 0)
            break;
        const int k = worst->widestChannel;
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(worst->begin);
        const auto last = entries.begin() + static_cast<std::ptrdiff_t>(worst->end);
        // Reorders only this box's run, so the ranges of the other boxes stay valid. Ties are
        // settled by the whole colour, which makes the order, and so the palette, the same on each
        // run.
        std::sort(first, last, [k](const Weighted& a, const Weighted& b) {
            const int ca = channel(a.colour, k), cb = channel(b.colour, k);
            return ca != cb ? ca < cb : a.colour < b.colour;
        });
        // Split at the pixel median, leaving at least one colour on each side.
        std::uint64_t seen = 0;
        // Counts 5, 1, 1, 1 split after the first entry, since 2 * 5 >= 8. Counts 1, 1, 1, 5 never
        // reach half before the loop stops, and split after the third.
        std::size_t split = worst->begin + 1;
        for (std::size_t i = worst->begin; i + 1 < worst->end; ++i) {
            seen += entries[i].count;
            split = i + 1;
            if (2 * seen >= worst->pixels)
                break;
        }
        Box upper;
        upper.begin = split;
        upper.end = worst->end;
        worst->end = split;
        // Both halves need measuring anew, as their ranges have changed. `worst` must not be used
        // after the push_back below, which may move the boxes.
        measure(*worst, entries);
        measure(upper, entries);
        boxes.push_back(upper);
    }
    std::vector<Colour> palette;
    palette.reserve(boxes.size());
    for (const Box& b : boxes)
        palette.push_back(meanOf(b));
    return palette;
}

// Indexes count from the start of the whole table, but opaque pixels are matched only with entries
// from opaqueFrom on. With no such entry, or too few pixels, every index is transparentIndex.
std::vector<std::uint8_t> mapToTable(int width, int height, std::span<const Colour> pixels, Colour transparent,
                                     std::span<const Colour> table, int transparentIndex, int opaqueFrom, bool dither)
{
    const auto w = static_cast<std::size_t>(std::max(width, 0)), h = static_cast<std::size_t>(std::max(height, 0));
    std::vector<std::uint8_t> indexes(w * h, static_cast<std::uint8_t>(transparentIndex));
    const std::span<const Colour> opaque =
        table.subspan(std::min(static_cast<std::size_t>(std::max(opaqueFrom, 0)), table.size()));
    if (opaque.empty() || pixels.size() < w * h)
        return indexes;
    NearestFinder finder(opaque);
    auto nearest = [&](Colour c) { return opaqueFrom + finder.index(c); };
    if (!dither) {
        for (std::size_t i = 0; i < w * h; ++i)
            if (pixels[i] != transparent)
                indexes[i] = static_cast<std::uint8_t>(nearest(pixels[i]));
        return indexes;
    }

    // Errors in sixteenths, for this row and the next, with a cell of margin on each side.
    std::vector<std::array<int, 3>> here(w + 2), below(w + 2);
    for (std::size_t y = 0; y < h; ++y) {
        // After the swap this buffer holds the errors of the row just finished, which must not
        // leak into a later one.
        std::fill(below.begin(), below.end(), std::array<int, 3>{});
        // Every other row runs right to left, and the neighbours are mirrored through `ahead`, so
        // that errors do not always drift the same way.
        const bool leftward = y % 2 == 1;
        const Colour* row = pixels.data() + y * w;
        const Colour* next = y + 1 < h ? row + w : nullptr;
        auto opaqueAt = [&](const Colour* line, std::ptrdiff_t x) {
            return line && x >= 0 && x < static_cast<std::ptrdiff_t>(w) && line[x] != transparent;
        };
        for (std::size_t step = 0; step < w; ++step) {
            const auto x = static_cast<std::ptrdiff_t>(leftward ? w - 1 - step : step);
            if (row[x] == transparent)
                continue;
            int wanted[3];
            for (int k = 0; k < 3; ++k) {
                // Cells are shifted by one for the margin. An error of 24 sixteenths carries 2,
                // -24 carries -2 and 7 carries 0.
                const int e = here[static_cast<std::size_t>(x + 1)][static_cast<std::size_t>(k)];
                // Round the sixteenths half away from zero.
                const int carried = e >= 0 ? (e + 8) / 16 : -((-e + 8) / 16);
                wanted[k] = std::clamp(channel(row[x], k) + carried, 0, 255);
            }
            const int index = nearest(core::RGB(wanted[0], wanted[1], wanted[2]));
            indexes[y * w + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
            const Colour got = table[static_cast<std::size_t>(index)];
            const std::ptrdiff_t ahead = leftward ? -1 : 1;
            // Floyd-Steinberg weights, 7, 3, 5 and 1 sixteenths. An error of 16 adds 112 to the
            // pixel ahead, which carries 7 there. The share of a transparent or outside neighbour
            // is dropped, not passed to the others. The error is taken from the clamped value, so
            // what clamping cut off is not spread.
            for (int k = 0; k < 3; ++k) {
                const int error = wanted[k] - channel(got, k);
                const auto kk = static_cast<std::size_t>(k);
                if (opaqueAt(row, x + ahead))
                    here[static_cast<std::size_t>(x + ahead + 1)][kk] += 7 * error;
                if (opaqueAt(next, x - ahead))
                    below[static_cast<std::size_t>(x - ahead + 1)][kk] += 3 * error;
                if (opaqueAt(next, x))
                    below[static_cast<std::size_t>(x + 1)][kk] += 5 * error;
                if (opaqueAt(next, x + ahead))
                    below[static_cast<std::size_t>(x + ahead + 1)][kk] += error;
            }
        }
        std::swap(here, below);
    }
    return indexes;
}

// The table may come back shorter than the depth allows; encodeIcon pads it afterwards, so no
// index points at the padding. A depth without a fixed table gives an empty result.
IndexedPicture reduceColours(int width, int height, std::span<const Colour> pixels, Colour transparent, int depth,
                             const ColourReduction& options)
{
    IndexedPicture out;
    const std::span<const Colour> fixed = colourTable(depth);
    if (fixed.empty())
        return out;
    // At 1 bit the fixed table is used whatever palette the options ask for.
    if (options.palette == ColourReduction::Palette::Standard || depth == 1) {
        out.table.assign(fixed.begin(), fixed.end());
        // Opaque pixels may share this index with transparent ones; the icon's mask tells them
        // apart.
        const int black = nearestColourIndex(fixed, core::RGB(0, 0, 0));
        out.indexes = mapToTable(width, height, pixels, transparent, fixed, black, 0, options.dither);
        return out;
    }
    std::vector<Colour> opaque;
    opaque.reserve(pixels.size());
    for (Colour c : pixels)
        if (c != transparent)
            opaque.push_back(c);
    // Entry 0 is set aside as black only when something is transparent, so a table of 256 leaves
    // 255 colours for the opaque pixels, and a fully opaque picture gets all 256.
    const bool anyTransparent = opaque.size() < pixels.size();
    const int reserved = anyTransparent ? 1 : 0;
    if (anyTransparent)
        out.table.push_back(core::RGB(0, 0, 0));
    const std::vector<Colour> made = makePalette(opaque, static_cast<int>(fixed.size()) - reserved);
    out.table.insert(out.table.end(), made.begin(), made.end());
    // Starting at `reserved` keeps opaque pixels off the black entry. If all pixels are
    // transparent, the table is that entry alone and every index is 0.
    out.indexes = mapToTable(width, height, pixels, transparent, out.table, 0, reserved, options.dither);
    return out;
}

} // namespace vrem::formats
