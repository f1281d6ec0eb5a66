// The icon assembler: one image at 1 to 24 bits is the editor's own file, several images make
// one directory, 32-bit images keep their alpha and the 256 image is PNG.

#include <algorithm>

#include <gtest/gtest.h>

#include "support/document_pixels.h"
#include "formats/cursor_image.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "formats/icon_writer.h"

using namespace vrem::formats;
using vrem::test::documentPixels;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::core::Surface;

namespace {

constexpr Colour kClear = vrem::core::kStartTransparent;

// A picture with clear pixels, odd width (row padding) and many colours.
QImage busy(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           (x + 2 * y) % 5 == 0 ? qRgba(0, 0, 0, 0) : qRgb(x * 7 % 256, y * 11 % 256, x * y % 256));
    return image;
}

Surface asDocument(const QImage& image)
{
    Surface s(image.width(), image.height(), kClear);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 128)
                s.setPixel(x, y, vrem::core::fromQRgb(image.pixel(x, y)));
    return s;
}

TEST(IconSetWriter, OneImageIsTheEditorsIconAndCursor)
{
    const QImage picture = busy(13, 9);
    for (int depth : {1, 4, 8, 24}) {
        SCOPED_TRACE(depth);
        const auto editor = encodeIcon(asDocument(picture), kClear, depth);
        ASSERT_TRUE(editor.ok());
        const IconSetImage one{picture, depth, QPoint(3, 4)};
        const auto icon = encodeIconSet(std::span(&one, 1), IconKind::Icon);
        ASSERT_TRUE(icon.ok()) << icon.error.text;
        // The same bytes but for the directory's planes and bit count, which state the depth.
        std::vector<std::uint8_t> stated = editor.value;
        stated[10] = 1;
        stated[11] = 0;
        stated[12] = static_cast<std::uint8_t>(depth);
        stated[13] = 0;
        EXPECT_EQ(icon.value, stated);
        const auto cursor = encodeIconSet(std::span(&one, 1), IconKind::Cursor);
        ASSERT_TRUE(cursor.ok());
        EXPECT_EQ(cursor.value, iconToCursor(editor.value, 3, 4).value);
    }
}

TEST(IconSetWriter, AnIndexedImageKeepsItsOwnTableAndItsScreenInvertingPixels)
{
    struct Case {
        int depth;
        std::vector<QRgb> table;
    };
    const Case cases[] = {{1, {qRgb(255, 255, 0), qRgb(0, 0, 128)}},
                          {4, {qRgb(0, 0, 0), qRgb(250, 0, 0), qRgb(0, 250, 0), qRgb(255, 255, 255)}},
                          {8, {qRgb(1, 2, 3), qRgb(200, 100, 50), qRgb(255, 255, 255), qRgb(197, 197, 197)}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // Odd width for row padding; every opaque colour from the table, one pixel clear, one
        // clear pixel the screen inverts (white under the mask).
        QImage picture(9, 5, QImage::Format_ARGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                picture.setPixel(x, y, c.table[static_cast<std::size_t>(x + y) % c.table.size()]);
        picture.setPixel(0, 0, 0);
        picture.setPixel(8, 4, 0);
        QImage inverting(9, 5, QImage::Format_ARGB32);
        inverting.fill(Qt::transparent);
        inverting.setPixel(8, 4, c.table.back());
        IconSetImage one{picture, c.depth};
        one.palette = c.table;
        one.inverting = inverting;
        std::vector<std::size_t> remade;
        const auto icon = encodeIconSet(std::span(&one, 1), IconKind::Icon, &remade);
        ASSERT_TRUE(icon.ok()) << icon.error.text;
        EXPECT_TRUE(remade.empty());
        const auto directory = readIconDirectory(icon.value);
        ASSERT_TRUE(directory.ok());
        EXPECT_EQ(icon.value[10], 1); // planes
        EXPECT_EQ(icon.value[12], c.depth);
        const auto back = decodeIconImage(icon.value, directory.value.entries.front());
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value.image, picture);
        EXPECT_EQ(std::vector<QRgb>(back.value.palette.begin(), back.value.palette.begin() + c.table.size()),
                  c.table);
        // Over a table without black, a clear pixel's colour is one the screen inverts too,
        // as it was in any file with that table.
        QImage expected = inverting;
        if (std::find(c.table.begin(), c.table.end(), qRgb(0, 0, 0)) == c.table.end())
            expected.setPixel(0, 0, c.table.front());
        EXPECT_EQ(back.value.inverting, expected);

        // A colour the table lacks: a table made for the image, said so; the pixels stay.
        picture.setPixel(4, 2, qRgb(0, 128, 128));
        one.picture = picture;
        remade.clear();
        const auto repainted = encodeIconSet(std::span(&one, 1), IconKind::Icon, &remade);
        ASSERT_TRUE(repainted.ok());
        EXPECT_EQ(remade, std::vector<std::size_t>{0});
        const auto again = decodeIconImage(repainted.value, readIconDirectory(repainted.value).value.entries.front());
        ASSERT_TRUE(again.ok());
        if (c.depth > 1) // two colours cannot hold three
            EXPECT_EQ(again.value.image, picture);
        EXPECT_EQ(qAlpha(again.value.image.pixel(8, 4)), 0);
    }
}

TEST(IconSetWriter, AnUnchangedImageIsWrittenAsItCame)
{
    // A file whose images lie one after the other in entry order comes back byte for byte,
    // odd directory values and all.
    const QImage picture = busy(13, 9);
    IconSetImage images[] = {{picture, 8}, {busy(16, 16), 32}};
    auto original = encodeIconSet(images, IconKind::Icon);
    ASSERT_TRUE(original.ok());
    original.value[6 + 2] = 77;  // a colour count no writer of ours would store
    original.value[6 + 4] = 0;   // planes 0
    const auto directory = readIconDirectory(original.value);
    ASSERT_TRUE(directory.ok());
    for (std::size_t i = 0; i < 2; ++i) {
        const auto decoded = decodeIconImage(original.value, directory.value.entries[i]);
        ASSERT_TRUE(decoded.ok());
        images[i].picture = QImage(); // the stored form wins
        images[i].stored = decoded.value.stored;
        images[i].storedEntry = directory.value.entries[i].description;
    }
    const auto again = encodeIconSet(images, IconKind::Icon);
    ASSERT_TRUE(again.ok()) << again.error.text;
    EXPECT_EQ(again.value, original.value);
}

TEST(IconSetWriter, OpaquePixelsOfTheEditorsClearColourStayOpaque)
{
    // The colour key must not be a colour the picture uses, or those pixels would vanish.
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.fill(vrem::core::toQRgb(kClear));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const IconSetImage one{picture, 24, {}};
    const auto icon = encodeIconSet(std::span(&one, 1), IconKind::Icon);
    ASSERT_TRUE(icon.ok());
    const auto back = vrem::formats::decodeCursorImage(icon.value);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(qAlpha(back.value.image.pixel(0, 0)), 0);
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(back.value.image.pixel(x, 0), vrem::core::toQRgb(kClear) | 0xFF000000u);
}

TEST(IconSetWriter, SeveralImagesWithAlphaAndPng)
{
    QImage soft(32, 32, QImage::Format_ARGB32);
    soft.fill(qRgba(10, 20, 30, 100)); // partial alpha survives only at 32 bits
    const std::vector<IconSetImage> images = {
        {busy(16, 16), 8, {1, 2}}, {soft, 32, {3, 4}}, {busy(256, 256), 32, {5, 6}}};
    const auto file = encodeIconSet(images, IconKind::Cursor);
    ASSERT_TRUE(file.ok());
    const auto directory = readIconDirectory(file.value);
    ASSERT_TRUE(directory.ok());
    ASSERT_EQ(directory.value.entries.size(), 3u);
    EXPECT_EQ(directory.value.kind, IconKind::Cursor);
    const int sides[] = {16, 32, 256}, depths[] = {8, 32, 32};
    for (std::size_t i = 0; i < 3; ++i) {
        const IconEntry& e = directory.value.entries[i];
        EXPECT_FALSE(e.problem) << e.problem.text;
        EXPECT_EQ(e.width, sides[i]);
        EXPECT_EQ(e.bitDepth, depths[i]);
        EXPECT_EQ(e.png, i == 2);
        EXPECT_EQ(QPoint(e.hotspotX, e.hotspotY), images[i].hotspot);
    }
    const auto big = documentPixels(decodeIconImage(file.value, directory.value.entries[2]), kClear);
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big.value, asDocument(busy(256, 256)));
    // 32-bit bitmap: colour and alpha as given, and the mask clear for alpha below 128.
    const auto& e = directory.value.entries[1];
    const std::uint8_t* pixel = file.value.data() + e.offset + 40;
    EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{30, 20, 10, 100}));
    EXPECT_EQ(file.value[e.offset + 40 + 32 * 32 * 4], 0xFF);
}

TEST(IconSetWriter, RefusesWhatTheFormatCannotHold)
{
    const QImage ok = busy(8, 8);
    const std::vector<std::pair<const char*, std::vector<IconSetImage>>> cases = {
        {"no image", {}},
        {"too wide", {{busy(257, 8), 32, {}}}},
        {"empty picture", {{QImage(), 32, {}}}},
        {"depth 16", {{ok, 16, {}}}},
        {"negative hotspot", {{ok, 32, {-1, 0}}}},
    };
    for (const auto& [name, images] : cases) {
        const auto file = encodeIconSet(images, IconKind::Cursor);
        EXPECT_FALSE(file.ok()) << name;
        EXPECT_TRUE(file.value.empty()) << name;
    }
}

} // namespace
