// Colour reduction of indexed icons: a palette made for the picture, dithering, the reserved
// transparent entry, and the storage choice of the icon set writer; hotspots between sizes.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/hotspot.h"
#include "formats/colour_tables.h"
#include "formats/cursor_image.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "formats/icon_writer.h"
#include "formats/palette_reduction.h"

using namespace vrem::formats;
using vrem::core::Colour;
using vrem::core::RGB;

namespace {

constexpr Colour kKey = vrem::core::kStartTransparent;
using Palette = ColourReduction::Palette;

struct Picture {
    int width = 0, height = 0;
    std::vector<Colour> pixels;
    Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Left to right from one colour to the other, the same in every row.
Picture gradient(int w, int h, Colour from, Colour to)
{
    Picture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto mix = [&](int a, int b) { return (a * (w - 1 - x) + b * x + (w - 1) / 2) / (w - 1); };
            p.pixels.push_back(RGB(mix(vrem::core::redOf(from), vrem::core::redOf(to)),
                                   mix(vrem::core::greenOf(from), vrem::core::greenOf(to)),
                                   mix(vrem::core::blueOf(from), vrem::core::blueOf(to))));
        }
    return p;
}

const Picture& twoColourGradient()
{
    static const Picture p = gradient(48, 48, RGB(20, 40, 160), RGB(240, 200, 30));
    return p;
}

// The icon written and read back, as the file stores it.
QImage roundTrip(const Picture& p, int depth, ColourReduction reduction)
{
    const auto icon = encodeIcon(p.width, p.height, p.pixels, kKey, depth, reduction);
    EXPECT_TRUE(icon.ok()) << icon.error.text;
    const auto directory = readIconDirectory(icon.value);
    EXPECT_TRUE(directory.ok());
    const auto decoded = decodeIconImage(icon.value, directory.value.entries.at(0));
    EXPECT_TRUE(decoded.ok()) << decoded.error.text;
    return decoded.value.image;
}

struct Fidelity {
    double rmsePercent = 0; // of the full channel range, over the opaque pixels' channels
    // The same for the mean colour of each column, which is how a dithered picture looks from
    // a little way off (the gradients here are the same down every column).
    double columnRmsePercent = 0;
    std::size_t colours = 0;
};

Fidelity compare(const Picture& p, const QImage& image)
{
    double sum = 0, columnSum = 0;
    std::size_t n = 0, columnN = 0;
    std::set<QRgb> colours;
    for (int x = 0; x < p.width; ++x) {
        double wanted[3]{}, got[3]{};
        int rows = 0;
        for (int y = 0; y < p.height; ++y) {
            const Colour want = p.at(x, y);
            if (want == kKey)
                continue;
            ++rows;
            const QRgb have = image.pixel(x, y);
            const int w[3] = {vrem::core::redOf(want), vrem::core::greenOf(want), vrem::core::blueOf(want)};
            const int g[3] = {qRed(have), qGreen(have), qBlue(have)};
            for (int k = 0; k < 3; ++k)
                wanted[k] += w[k], got[k] += g[k];
        }
        for (int k = 0; k < 3 && rows; ++k, ++columnN)
            columnSum += std::pow((got[k] - wanted[k]) / rows, 2);
    }
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Colour want = p.at(x, y);
            if (want == kKey)
                continue;
            const QRgb got = image.pixel(x, y);
            colours.insert(got);
            const int d[3] = {qRed(got) - vrem::core::redOf(want), qGreen(got) - vrem::core::greenOf(want),
                              qBlue(got) - vrem::core::blueOf(want)};
            for (int v : d)
                sum += v * v;
            n += 3;
        }
    auto percent = [](double squares, std::size_t count) {
        return count ? 100.0 * std::sqrt(squares / static_cast<double>(count)) / 255.0 : 0.0;
    };
    return {percent(sum, n), percent(columnSum, columnN), colours.size()};
}

} // namespace

TEST(PaletteReduction, AGradientKeepsItsColoursWithAPaletteOfItsOwn)
{
    const Picture& p = twoColourGradient();
    // Dithering trades the error of single pixels for the look of the whole: it is held to the
    // column means.
    const struct {
        int depth;
        ColourReduction reduction;
        double maxRmse, maxColumnRmse;
        std::size_t minColours;
    } cases[] = {
        {8, {Palette::Standard, false}, 7.0, 7.0, 1},
        {4, {Palette::Standard, false}, 20.0, 20.0, 1},
        {8, {Palette::Image, false}, 0.0, 0.0, 48}, // 48 colours fit: exact
        {8, {Palette::Image, true}, 0.0, 0.0, 48},  // and nothing to spread
        {4, {Palette::Image, false}, 3.0, 3.0, 16},
        {4, {Palette::Image, true}, 3.0, 2.0, 16},
        {4, {Palette::Standard, true}, 100.0, 6.0, 8},
        {1, {Palette::Standard, true}, 100.0, 30.0, 2},
    };
    double standard8 = 0, standard4 = 0;
    for (const auto& c : cases) {
        const Fidelity f = compare(p, roundTrip(p, c.depth, c.reduction));
        std::cout << "[ figures  ] " << c.depth << " bits, "
                  << (c.reduction.palette == Palette::Image ? "image" : "standard") << " palette"
                  << (c.reduction.dither ? ", dithered" : "") << ": " << f.colours << " colours, RMSE "
                  << f.rmsePercent << " %, of column means " << f.columnRmsePercent << " %\n";
        SCOPED_TRACE(testing::Message() << c.depth << " bits, image " << (c.reduction.palette == Palette::Image)
                                        << ", dither " << c.reduction.dither);
        EXPECT_LE(f.rmsePercent, c.maxRmse);
        EXPECT_LE(f.columnRmsePercent, c.maxColumnRmse);
        EXPECT_GE(f.colours, c.minColours);
        if (c.reduction.palette == Palette::Standard && !c.reduction.dither)
            (c.depth == 8 ? standard8 : standard4) = f.rmsePercent;
    }
    // The fixed tables lose most of a gradient: the made palette must do clearly better.
    EXPECT_GT(standard8, 3.0);
    EXPECT_GT(standard4, 10.0);
}

TEST(PaletteReduction, TheStandardPaletteKeepsItsTableWhenDithered)
{
    const Picture& p = twoColourGradient();
    for (int depth : {1, 4, 8}) {
        SCOPED_TRACE(depth);
        const Bytes plain = encodeIcon(p.width, p.height, p.pixels, kKey, depth).value;
        const Bytes dithered = encodeIcon(p.width, p.height, p.pixels, kKey, depth, {Palette::Standard, true}).value;
        ASSERT_EQ(plain.size(), dithered.size());
        const std::size_t tableEnd = 22 + 40 + 4 * colourTable(depth).size();
        EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(tableEnd), dithered.begin()));
        EXPECT_NE(plain, dithered);
    }
    // A 1-bit image has no palette of its own.
    EXPECT_EQ(encodeIcon(p.width, p.height, p.pixels, kKey, 1, {Palette::Image, false}).value,
              encodeIcon(p.width, p.height, p.pixels, kKey, 1).value);
}

TEST(PaletteReduction, TransparentPixelsHaveTheirOwnBlackEntry)
{
    // 15 opaque colours, black among them, around clear pixels: exact at 4 bits only because
    // the clear pixels take no colour of the 15, and dithering has no error to carry.
    Picture p{9, 7, {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back((x + y) % 4 == 0        ? kKey
                               : (x * 3 + y) % 15 == 0 ? RGB(0, 0, 0)
                                                       : RGB(17 * ((x * 3 + y) % 15), 90, 200));
    for (bool dither : {false, true}) {
        SCOPED_TRACE(dither);
        const auto icon = encodeIcon(p.width, p.height, p.pixels, kKey, 4, {Palette::Image, dither});
        ASSERT_TRUE(icon.ok());
        // Entry 0 of the table is black and stands for the clear pixels.
        EXPECT_EQ(std::vector<std::uint8_t>(icon.value.begin() + 62, icon.value.begin() + 66),
                  (std::vector<std::uint8_t>{0, 0, 0, 0}));
        const QImage back = roundTrip(p, 4, {Palette::Image, dither});
        EXPECT_EQ(compare(p, back).rmsePercent, 0.0);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const bool clear = p.at(x, y) == kKey;
                EXPECT_EQ(qAlpha(back.pixel(x, y)), clear ? 0 : 255) << x << "," << y;
                // A clear pixel's index is the reserved entry, so its colour bits are black.
                const std::size_t row = 62 + 64 + static_cast<std::size_t>(p.height - 1 - y) * 8;
                const int nibble = (icon.value[row + static_cast<std::size_t>(x) / 2] >> (x % 2 ? 0 : 4)) & 0xF;
                if (clear)
                    EXPECT_EQ(nibble, 0) << x << "," << y;
                else
                    EXPECT_NE(nibble, 0) << x << "," << y;
            }
    }
}

TEST(PaletteReduction, ExactUpToTheEntriesLeft)
{
    // n distinct opaque colours, with or without clear pixels: exact while they fit the entries
    // the transparent one leaves.
    const struct {
        int depth, colours;
        bool clear;
        bool exact;
    } cases[] = {
        {8, 256, false, true}, {8, 255, true, true}, {8, 256, true, false},
        {4, 16, false, true},  {4, 15, true, true},  {4, 16, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, " << c.colours << " colours, clear " << c.clear);
        Picture p{16, 17, {}};
        for (int i = 0; i < 16 * 16; ++i)
            p.pixels.push_back(RGB(i % c.colours * 7 % 256, i % c.colours * 13 % 256, 255 - i % c.colours));
        for (int x = 0; x < 16; ++x)
            p.pixels.push_back(c.clear ? kKey : p.pixels[static_cast<std::size_t>(x)]);
        EXPECT_EQ(compare(p, roundTrip(p, c.depth, {Palette::Image, false})).rmsePercent == 0.0, c.exact);
    }
}

TEST(PaletteReduction, MadePalettesAreDeterministic)
{
    std::vector<Colour> pixels;
    for (int i = 0; i < 4000; ++i)
        pixels.push_back(RGB(i * 37 % 256, i * 91 % 256, i * 53 % 256));
    const std::vector<Colour> palette = makePalette(pixels, 16);
    EXPECT_EQ(palette.size(), 16u);
    // The order of the pixels does not matter.
    std::vector<Colour> reversed(pixels.rbegin(), pixels.rend());
    EXPECT_EQ(makePalette(reversed, 16), palette);
    EXPECT_TRUE(makePalette({}, 16).empty());
    // A repeated colour weighs: a flat picture with one stray pixel keeps both at 2 entries.
    std::vector<Colour> flat(1000, RGB(10, 10, 10));
    flat.push_back(RGB(250, 250, 250));
    EXPECT_EQ(makePalette(flat, 2), (std::vector<Colour>{RGB(10, 10, 10), RGB(250, 250, 250)}));

    const Picture p = gradient(37, 29, RGB(255, 0, 0), RGB(0, 0, 255));
    for (int depth : {4, 8}) {
        const auto a = encodeIcon(p.width, p.height, p.pixels, kKey, depth, {Palette::Image, true});
        const auto b = encodeIcon(p.width, p.height, p.pixels, kKey, depth, {Palette::Image, true});
        EXPECT_EQ(a.value, b.value);
    }
}

TEST(PaletteReduction, IconSetsCarryTheReductionAndTheStorageChoice)
{
    QImage gradientImage(48, 48, QImage::Format_ARGB32);
    const Picture& p = twoColourGradient();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            gradientImage.setPixel(x, y, y < 4 ? qRgba(0, 0, 0, 0) : vrem::core::toQRgb(p.at(x, y)));
    QImage big(256, 256, QImage::Format_ARGB32);
    big.fill(qRgba(200, 100, 50, 128));

    const std::vector<IconSetImage> images = {
        {gradientImage, 8, {}, {}, {Palette::Image, false}},
        {gradientImage, 32, {}, {}, {}, IconSetImage::Storage::Png},
        {big, 32, {}, {}, {}, IconSetImage::Storage::Bitmap},
        {big, 32, {}, {}, {}, IconSetImage::Storage::Automatic},
        {gradientImage, 32, {}, {}, {}, IconSetImage::Storage::Bitmap},
    };
    const auto file = encodeIconSet(images, IconKind::Icon);
    ASSERT_TRUE(file.ok()) << file.error.text;
    const auto directory = readIconDirectory(file.value);
    ASSERT_TRUE(directory.ok());
    ASSERT_EQ(directory.value.entries.size(), images.size());
    const bool png[] = {false, true, false, true, false};
    const int depth[] = {8, 32, 32, 32, 32};
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const IconEntry& entry = directory.value.entries[i];
        EXPECT_EQ(entry.png, png[i]);
        EXPECT_EQ(entry.bitDepth, depth[i]);
        const auto decoded = decodeIconImage(file.value, entry);
        ASSERT_TRUE(decoded.ok()) << decoded.error.text;
        const QImage want = images[i].picture.convertToFormat(QImage::Format_ARGB32);
        const QImage& got = decoded.value.image;
        ASSERT_EQ(got.size(), want.size());
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                ASSERT_EQ(qAlpha(want.pixel(x, y)) ? want.pixel(x, y) : 0u,
                          qAlpha(got.pixel(x, y)) ? got.pixel(x, y) : 0u)
                    << x << "," << y;
    }

    // PNG holds colours with alpha; an indexed or 24-bit image cannot be stored so.
    for (int d : {1, 4, 8, 24}) {
        const IconSetImage one{gradientImage, d, {}, {}, {}, IconSetImage::Storage::Png};
        const auto refused = encodeIconSet(std::span(&one, 1), IconKind::Icon);
        EXPECT_FALSE(refused.ok());
        EXPECT_NE(refused.error.text.find("PNG"), std::string::npos);
    }
}

TEST(ScaledHotspot, RoundsToTheNearestPixelInsideTheImage)
{
    const struct {
        QPoint hotspot;
        QSize from, to;
        QPoint want;
    } cases[] = {
        {{3, 4}, {32, 32}, {64, 64}, {6, 8}},
        {{6, 8}, {64, 64}, {32, 32}, {3, 4}},
        {{7, 5}, {64, 64}, {32, 32}, {4, 3}},     // halves go up: 3.5 and 2.5
        {{3, 4}, {32, 32}, {16, 16}, {2, 2}},     // 1.5 rounds up, not down
        {{10, 10}, {48, 48}, {16, 16}, {3, 3}},   // 3.33
        {{11, 11}, {48, 48}, {16, 16}, {4, 4}},   // 3.67
        {{31, 31}, {32, 32}, {16, 16}, {15, 15}}, // 15.5 would be outside
        {{47, 0}, {48, 24}, {16, 8}, {15, 0}},
        {{5, 9}, {32, 32}, {32, 32}, {5, 9}},
        {{40, 40}, {32, 32}, {32, 32}, {31, 31}}, // outside the source: kept inside
        {{-3, 2}, {32, 32}, {64, 64}, {0, 4}},
        {{3, 4}, {0, 0}, {64, 64}, {0, 0}},
        {{3, 4}, {32, 32}, {0, 16}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vrem::core::scaleHotspot(c.hotspot, c.from, c.to), c.want)
            << c.hotspot.x() << "," << c.hotspot.y() << " from " << c.from.width() << " to " << c.to.width();
}
