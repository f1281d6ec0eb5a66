// vrem-cli convert, run as a user runs it; icons are read back with icotool.

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QSet>

#include "cli_fixture.h"
#include "formats/icon_set_writer.h"
#include "formats/icon_writer.h"

using namespace clitest;

namespace {

// The colours that quadrants() paints, in the order of quadrantColour's index: 0 red, 1 green, 2
// blue. Quadrant 3 is fully clear and reads as 0.
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255);

class Convert : public CliTest {};

TEST_F(Convert, SeveralSizesMakeOneIconWithAlpha)
{
    savePng("pic.png", quadrants(512, 512));
    // A size may be written as one number or as width x height, and -s and --size add to the same
    // list.
    const CliRun r = cli({"convert", "pic.png", "-o", "out.ico", "--size", "16", "--size", "32x32", "-s", "48",
                       "--size", "256"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const auto images = icotoolImages(path("out.ico"));
    ASSERT_EQ(images.size(), 4u);
    const int sides[] = {16, 32, 48, 256};
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(sides[i]);
        EXPECT_EQ(images[i].size(), QSize(sides[i], sides[i]));
        EXPECT_EQ(quadrantColour(images[i], 0), kRed);
        EXPECT_EQ(quadrantColour(images[i], 1), kGreen);
        EXPECT_EQ(quadrantColour(images[i], 2), kBlue);
        // The value 0 means that both alpha and colour are zero, so the clear quadrant survived
        // the scaling at each size.
        EXPECT_EQ(quadrantColour(images[i], 3), 0u);
    }
    // The 256 image is PNG (its data starts with the PNG signature), the others bitmaps.
    const Bytes file = readFile("out.ico");
    // Reads where the data of image i starts. The directory has a 6-byte header and 16-byte
    // entries with the offset at byte 12, which gives 18 + 16 * i; for image 3 that is byte 66.
    // Three of the four bytes are enough for offsets below 16 MiB.
    auto offset = [&](int i) { return file[18 + 16 * i] | file[19 + 16 * i] << 8 | file[20 + 16 * i] << 16; };
    // The signature's first byte is 0x89, so the letter P is the second one.
    EXPECT_EQ(file[offset(3) + 1], 'P');
    // A bitmap in an icon starts with its header's own length, which is 40.
    EXPECT_EQ(file[offset(0)], 40);
}

TEST_F(Convert, SeveralInputsEachMakeTheirImage)
{
    // Each size takes the input closest to it: the 16 x 16 input is not the 64's source.
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(kGreen);
    savePng("small.png", small);
    savePng("big.png", quadrants(64, 64));
    // With no size given, each input becomes an image of its own size, in the order of the command
    // line.
    const CliRun r = cli({"convert", "small.png", "big.png", "-o", "both.ico"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    auto images = icotoolImages(path("both.ico"));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].size(), QSize(16, 16));
    EXPECT_EQ(images[0].pixel(3, 3), kGreen);
    EXPECT_EQ(images[1].size(), QSize(64, 64));
    EXPECT_EQ(quadrantColour(images[1], 0), kRed);

    // The 16 is the small input itself. The 32 is twice the small input and half the big one, and
    // the red corner checked below shows that it is shrunk from the big one, not enlarged from the
    // small one.
    ASSERT_EQ(cli({"convert", "small.png", "big.png", "-o", "sized.ico", "-s", "16", "-s", "32"}).exitCode, 0);
    images = icotoolImages(path("sized.ico"));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].pixel(0, 0), kGreen);
    EXPECT_EQ(quadrantColour(images[1], 0), kRed);
}

TEST_F(Convert, LowDepthsAreTheEditorsBytes)
{
    // A picture that is not square would expose swapped sides, and 20 pixels at 1 bit do not fill
    // whole 4-byte rows, so the row padding is tested too.
    const QImage picture = quadrants(20, 12);
    savePng("pic.png", picture);
    // The surface starts out filled with the colour that stands for clear. Copying just the pixels
    // with alpha therefore leaves the clear quadrant as the encoder expects it.
    vrem::core::Surface document(20, 12, vrem::core::kStartTransparent);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            if (qAlpha(picture.pixel(x, y)))
                document.setPixel(x, y, vrem::core::fromQRgb(picture.pixel(x, y)));
    for (int depth : {1, 4, 8, 24}) {
        SCOPED_TRACE(depth);
        ASSERT_EQ(cli({"convert", "pic.png", "-o", "d.ico", "--depth", QString::number(depth)}).exitCode, 0);
        // The editor's image bytes; the directory states planes 1 and the bit count, which
        // other programs read the depth from.
        auto expected = vrem::formats::encodeIcon(document, vrem::core::kStartTransparent, depth).value;
        // Bytes 10 and 11 of the file hold the planes of the first entry, 12 and 13 its bit count,
        // low byte first. They are set here because the expected bytes come from encodeIcon, while
        // the command states 1 and the depth.
        expected[10] = 1;
        expected[11] = 0;
        expected[12] = static_cast<std::uint8_t>(depth);
        expected[13] = 0;
        EXPECT_EQ(readFile("d.ico"), expected);
    }
}

TEST_F(Convert, FitTransparentAndHotspot)
{
    QImage wide(64, 32, QImage::Format_ARGB32);
    wide.fill(kBlue);
    // The picture is halved in width and keeps its height when it fills 32 x 32, so eight marked
    // pixels become four. The pixel 0,0 checked later is then made of marked pixels alone and not
    // mixed with blue.
    for (int x = 0; x < 8; ++x)
        wide.setPixel(x, 0, qRgb(0x12, 0x34, 0x56));
    savePng("wide.png", wide);

    // 31 is the last valid column of a 32 pixel wide image.
    ASSERT_EQ(cli({"convert", "wide.png", "-o", "ratio.cur", "-s", "32", "--hotspot", "31,2"}).exitCode, 0);
    ASSERT_EQ(cli({"convert", "wide.png", "-o", "fill.ico", "-s", "32", "--fit", "fill", "--transparent", "123456"})
                  .exitCode,
              0);
    const auto ratio = icotoolImages(path("ratio.cur"));
    const auto fill = icotoolImages(path("fill.ico"));
    ASSERT_EQ(ratio.size(), 1u);
    ASSERT_EQ(fill.size(), 1u);
    // Proportions kept: a 32 x 16 band in the middle, clear above and below.
    EXPECT_EQ(qAlpha(ratio[0].pixel(16, 4)), 0);
    EXPECT_EQ(ratio[0].pixel(16, 16), kBlue);
    EXPECT_EQ(qAlpha(ratio[0].pixel(16, 28)), 0);
    // With "fill" the picture is stretched, so the same row 28 that was clear before is now blue.
    EXPECT_EQ(fill[0].pixel(16, 28), kBlue);
    EXPECT_EQ(qAlpha(fill[0].pixel(0, 0)), 0) << "the --transparent colour is cleared";
    const CliRun info = cli({"info", "ratio.cur"});
    EXPECT_TRUE(info.out.contains("hotspot=31,2")) << info.out.toStdString();
}

// A cursor's own hotspots stay with the sizes it has and are scaled, rounded to the nearest
// pixel, to the others; a given hotspot is scaled from the largest image the same way.
TEST_F(Convert, HotspotsFollowEachSize)
{
    auto square = [](int side) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(kBlue);
        return image;
    };
    // The hotspot of the 64 is exactly twice that of the 32, so both mark the same spot of the
    // picture.
    const std::vector<vrem::formats::IconSetImage> sizes = {{square(32), 32, QPoint(3, 4)},
                                                            {square(64), 32, QPoint(6, 8)}};
    const auto cursor = vrem::formats::encodeIconSet(sizes, vrem::formats::IconKind::Cursor);
    ASSERT_TRUE(cursor.ok());
    writeFile("two.cur", cursor.value);

    // With neither sizes nor a hotspot given, both images keep their size, depth and hotspot.
    ASSERT_EQ(cli({"convert", "two.cur", "-o", "copy.cur"}).exitCode, 0);
    const CliRun copy = cli({"info", "copy.cur"});
    EXPECT_TRUE(copy.out.contains("width=32 height=32 depth=32 format=bmp hotspot=3,4")) << copy.out.toStdString();
    EXPECT_TRUE(copy.out.contains("width=64 height=64 depth=32 format=bmp hotspot=6,8")) << copy.out.toStdString();

    // 16 comes from the 32 image: 1.5 and 2 give 2,2 (not 1,2).
    ASSERT_EQ(cli({"convert", "two.cur", "-o", "three.cur", "-s", "16", "-s", "32", "-s", "64", "--depth", "8"})
                  .exitCode,
              0);
    const CliRun three = cli({"info", "three.cur"});
    for (const char* line : {"width=16 height=16 depth=8 format=bmp hotspot=2,2",
                             "width=32 height=32 depth=8 format=bmp hotspot=3,4",
                             "width=64 height=64 depth=8 format=bmp hotspot=6,8"})
        EXPECT_TRUE(three.out.contains(line)) << line << "\n" << three.out.toStdString();

    // The given point belongs to the 64. For the 32 it is halved to 31.5 and 2.5, which round to
    // 32 and 3, and 32 is held back to the last column, 31. For the 24 it becomes 23.625 and
    // 1.875, so 23 and 2.
    ASSERT_EQ(cli({"convert", "two.cur", "-o", "given.cur", "-s", "64", "-s", "32", "-s", "24", "--hotspot", "63,5"})
                  .exitCode,
              0);
    const CliRun given = cli({"info", "given.cur"});
    for (const char* hotspot : {"hotspot=63,5", "hotspot=31,3", "hotspot=23,2"}) // 31.5 and 23.6 stay inside
        EXPECT_TRUE(given.out.contains(hotspot)) << hotspot << "\n" << given.out.toStdString();

    // A picture fitted into a band keeps its hotspot on the same pixel of the picture.
    QImage wide(64, 32, QImage::Format_ARGB32);
    wide.fill(kBlue);
    const vrem::formats::IconSetImage wideCursor{wide, 32, QPoint(10, 30)};
    // The encoder takes a span, so a single image is passed as a span of length one over the local
    // variable.
    writeFile("wide.cur",
              vrem::formats::encodeIconSet(std::span(&wideCursor, 1), vrem::formats::IconKind::Cursor).value);
    ASSERT_EQ(cli({"convert", "wide.cur", "-o", "band.cur", "-s", "32"}).exitCode, 0);
    const CliRun band = cli({"info", "band.cur"});
    // The width is halved, which takes 10 to 5. The height is halved as well, from 30 to 15, and
    // the band's offset of 8 is added to that.
    EXPECT_TRUE(band.out.contains("hotspot=5,23")) << band.out.toStdString(); // 15 rows, 8 below the band's top
}

// At 4 and 8 bits a palette made for the image keeps a gradient that the fixed one loses; it is
// the default for several images, and one image stays the editor's file.
TEST_F(Convert, PalettesAndDithering)
{
    QImage ramp(48, 48, QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ramp.setPixel(x, y, qRgb(20 + 220 * x / 47, 40 + 160 * x / 47, 160 - 130 * x / 47));
    savePng("ramp.png", ramp);
    // Counts the different pixel values, alpha included, to show how much of the gradient a
    // palette kept.
    auto coloursOf = [](const QImage& image) {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours.size();
    };
    ASSERT_EQ(cli({"convert", "ramp.png", "-o", "standard.ico", "--depth", "8"}).exitCode, 0);
    ASSERT_EQ(cli({"convert", "ramp.png", "-o", "own.ico", "--depth", "8", "--palette", "image"}).exitCode, 0);
    ASSERT_EQ(cli({"convert", "ramp.png", "-o", "two.ico", "--depth", "8", "-s", "48", "-s", "24"}).exitCode, 0);
    ASSERT_EQ(cli({"convert", "ramp.png", "-o", "fixed.ico", "--depth", "8", "-s", "48", "-s", "24", "--palette",
                   "standard"})
                  .exitCode,
              0);
    ASSERT_EQ(cli({"convert", "ramp.png", "-o", "plain4.ico", "--depth", "4", "--palette", "image"}).exitCode, 0);
    ASSERT_EQ(cli({"convert", "ramp.png", "-o", "dither4.ico", "--depth", "4", "--palette", "image", "--dither"})
                  .exitCode,
              0);
    // Fewer than 30 of the 48 colours are left because neighbouring columns fall on the same entry
    // of the fixed palette.
    EXPECT_LT(coloursOf(icotoolImages(path("standard.ico")).at(0)), 30);
    // A palette of 256 entries has room for all 48 colours, so the image must come back without
    // any loss.
    EXPECT_EQ(icotoolImages(path("own.ico")).at(0), ramp);
    EXPECT_EQ(icotoolImages(path("two.ico")).at(0), ramp) << "several images: each has its own palette";
    // Asking for the standard palette overrides the default for several images, and the 48 then
    // looks just as it does when converted alone.
    EXPECT_EQ(icotoolImages(path("fixed.ico")).at(0), icotoolImages(path("standard.ico")).at(0));
    // 4 bits allow 16 colours, and the dithered image has to use all of them.
    EXPECT_EQ(coloursOf(icotoolImages(path("dither4.ico")).at(0)), 16);
    // The palette option is the same for both files, so the difference comes from --dither.
    EXPECT_NE(readFile("plain4.ico"), readFile("dither4.ico"));
}

TEST_F(Convert, BitmapAndPng)
{
    savePng("pic.png", quadrants(40, 40));
    ASSERT_EQ(cli({"convert", "pic.png", "-o", "out.png", "-s", "20"}).exitCode, 0);
    // A bitmap is written without alpha. For this output --transparent therefore also names the
    // colour that stands in for clear pixels, while the PNG above keeps them clear.
    ASSERT_EQ(cli({"convert", "pic.png", "-o", "out.bmp", "--transparent", "FF00FF"}).exitCode, 0);
    const QImage png(path("out.png"));
    EXPECT_EQ(png.size(), QSize(20, 20));
    EXPECT_EQ(quadrantColour(png.convertToFormat(QImage::Format_ARGB32), 3), 0u);
    const QImage bmp(path("out.bmp"));
    EXPECT_EQ(bmp.size(), QSize(40, 40));
    EXPECT_EQ(bmp.pixel(30, 30), qRgb(255, 0, 255)) << "clear pixels take the transparent colour";
    EXPECT_EQ(bmp.pixel(5, 5), kRed);
}

TEST_F(Convert, FolderOutputConvertsEachInputAndReportsTheBrokenOne)
{
    QStringList args = {"convert"};
    // The sides run from 16 to 26 in steps of 2, so at -s 16 all but the first are really scaled.
    // savePng returns the name to put on the command line.
    for (int i = 0; i < 6; ++i)
        args << savePng(QStringLiteral("p%1.png").arg(i), quadrants(16 + 2 * i, 16 + 2 * i));
    writeFile("broken.png", QByteArray("\x89PNG not really"));
    // The slash at the end makes "out/" a folder even though it does not exist yet; it is created.
    // With no --format given, the files become icons.
    args << "broken.png" << "missing.png" << "-o" << "out/" << "-s" << "16" << "--depth" << "8";
    const CliRun r = cli(args);
    EXPECT_EQ(r.exitCode, 1);
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    // One line for each bad input, with the six good ones still converted: a failure in folder
    // output affects its own file alone.
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("vrem-cli: broken.png: "));
    EXPECT_TRUE(r.err.contains("vrem-cli: missing.png: cannot read"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).size(), 6);
    const auto images = icotoolImages(path("out/p5.ico"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size(), QSize(16, 16));

    ASSERT_EQ(cli({"convert", "p1.png", "p2.png", "-o", "pngs", "--format", "png", "-j", "1"}).exitCode, 2)
        << "pngs is not a folder yet and does not end in /";
    // The call just refused is accepted unchanged once the folder exists, so the name alone was
    // the reason.
    QDir().mkpath(path("pngs"));
    ASSERT_EQ(cli({"convert", "p1.png", "p2.png", "-o", "pngs", "--format", "png", "-j", "1"}).exitCode, 0);
    // p2 was saved with 16 + 2 * 2 = 20 pixels a side and keeps that size.
    EXPECT_EQ(QImage(path("pngs/p2.png")).size(), QSize(20, 20));
}

TEST_F(Convert, IconsConvertBackToPictures)
{
    savePng("pic.png", quadrants(64, 64));
    // Two sizes, so the way back has to choose: a PNG holds one picture.
    ASSERT_EQ(cli({"convert", "pic.png", "-o", "multi.ico", "-s", "16", "-s", "64"}).exitCode, 0);
    // The largest image, with its alpha.
    ASSERT_EQ(cli({"convert", "multi.ico", "-o", "back.png"}).exitCode, 0);
    const QImage back = QImage(path("back.png")).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back, quadrants(64, 64));
}

// A PNG that needs nothing changed is stored as it came, into an icon and out of it; any change
// (a transparent colour, another size) writes new data.
TEST_F(Convert, UnchangedPngsAreCopiedAsTheyCame)
{
    savePng("big.png", quadrants(256, 256));
    const Bytes source = readFile("big.png");
    ASSERT_EQ(cli({"convert", "big.png", "-o", "big.ico"}).exitCode, 0);
    const Bytes icon = readFile("big.ico");
    // The icon is 6 bytes of header, one directory entry of 16 and the PNG itself, so the copy
    // must start at byte 22.
    ASSERT_EQ(icon.size(), 22 + source.size());
    EXPECT_TRUE(std::equal(source.begin(), source.end(), icon.begin() + 22));
    ASSERT_EQ(cli({"convert", "big.ico", "-o", "back.png"}).exitCode, 0);
    EXPECT_EQ(readFile("back.png"), source);
    ASSERT_EQ(cli({"render", "big.ico", "-o", "render.png"}).exitCode, 0);
    EXPECT_EQ(readFile("render.png"), source);

    // Clearing red changes pixels, so the source bytes can no longer be copied. Quadrant 0, which
    // was red, has to come out clear.
    ASSERT_EQ(cli({"convert", "big.png", "-o", "red.png", "--transparent", "FF0000"}).exitCode, 0);
    EXPECT_NE(readFile("red.png"), source);
    EXPECT_EQ(quadrantColour(QImage(path("red.png")).convertToFormat(QImage::Format_ARGB32), 0), 0u);
    ASSERT_EQ(cli({"convert", "big.png", "-o", "small.png", "-s", "128"}).exitCode, 0);
    EXPECT_EQ(QImage(path("small.png")).size(), QSize(128, 128));

    // An icon's PNG of a palette (colour type 3) or without alpha (type 2) comes out as it is.
    for (const QImage::Format format : {QImage::Format_Indexed8, QImage::Format_RGB888}) {
        SCOPED_TRACE(format);
        // The step through RGB32 drops the alpha first. Without it the indexed picture could keep
        // a clear palette entry, and the case is meant to be a palette without alpha.
        const QImage picture = quadrants(64, 64).convertToFormat(QImage::Format_RGB32).convertToFormat(format);
        savePng("typed.png", picture);
        const Bytes png = readFile("typed.png");
        // The colour type follows 8 bytes of signature, 8 of chunk length and name, 4 of width, 4
        // of height and 1 of bit depth, which makes it byte 25. The check makes sure that Qt wrote
        // the kind of PNG the loop is about.
        ASSERT_EQ(png[25], format == QImage::Format_Indexed8 ? 3 : 2); // the header's colour type
        // The directory is written by hand so that the PNG gets in untouched: type 1, one image,
        // 64 x 64, 1 plane, 32 bits. These are 14 bytes, and the loop adds the data length and the
        // offset 22, each as 4 bytes with the low one first.
        Bytes ico = {0, 0, 1, 0, 1, 0, 64, 64, 0, 0, 1, 0, 32, 0};
        for (const std::size_t v : {png.size(), std::size_t{22}})
            for (int shift = 0; shift < 32; shift += 8)
                ico.push_back(static_cast<std::uint8_t>(v >> shift));
        ico.insert(ico.end(), png.begin(), png.end());
        writeFile("typed.ico", ico);
        ASSERT_EQ(cli({"convert", "typed.ico", "-o", "typed-back.png"}).exitCode, 0);
        EXPECT_EQ(readFile("typed-back.png"), png);
    }
}

// A one-file call stays light: the command line links no Svg or widgets, and a PNG is read
// without loading any image plugin (the dynamic loader lists every library it opens).
TEST_F(Convert, OneCallLoadsNoPluginNorSvgNorWidgets)
{
    savePng("pic.png", quadrants(32, 32));
    // The commands module, as a call the fast path cannot do reaches it (the fast path loads no Qt).
    const CliRun r = cli({"convert", "pic.png", "-o", "pic.ico"}, {}, {"LD_DEBUG=files", "VREM_CLI_NO_FAST_PATH=1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // This has to hold before the loop means anything: with an empty listing, none of the names
    // below would be found and the test would pass without checking a thing.
    ASSERT_TRUE(r.err.contains("libQt6Gui")) << "the loader did not list its libraries";
    for (const char* heavy : {"imageformats/", "libQt6Svg", "libQt6Widgets", "libQt6Network"})
        EXPECT_FALSE(r.err.contains(heavy)) << heavy;
}

// Pictures larger than Qt's own allocation limit convert within the memory budget, and one past
// the budget is refused with the limit named.
TEST_F(Convert, LargePicturesConvertWithinTheBudget)
{
    // At 4 bytes a pixel the picture takes 6000 * 6000 * 4 = 144,000,000 bytes, and divided by
    // 1,048,576 that is the 137.3 MiB named in the message below.
    savePng("huge.png", quadrants(6000, 6000));
    const CliRun r = cli({"convert", "huge.png", "-o", "huge.ico", "-s", "32"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto images = icotoolImages(path("huge.ico"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size(), QSize(32, 32));
    EXPECT_EQ(quadrantColour(images[0], 0), kRed);
    EXPECT_EQ(quadrantColour(images[0], 2), kBlue);
    EXPECT_EQ(quadrantColour(images[0], 3), 0u);

    // The output is just 32 x 32, so the limit is seen to count the memory of the source picture
    // and not that of the result.
    const CliRun past = cli({"convert", "huge.png", "-o", "past.ico", "-s", "32", "--max-memory", "64M"});
    EXPECT_EQ(past.exitCode, 1);
    EXPECT_EQ(past.err, "vrem-cli: huge.png: The picture of 6000 x 6000 pixels needs 137.3 MiB, more memory than "
                        "the limit of 64 MiB\n");
}

TEST_F(Convert, UsageErrorsChangeNothing)
{
    savePng("pic.png", quadrants(16, 16));
    // A command line and a piece of the message it must give. The piece names the option or value
    // at fault, so a call refused for some other reason does not pass.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"convert", "pic.png", "-o", "x.ico", "--size", "300"}, "bad size \"300\""},
        {{"convert", "pic.png", "-o", "x.ico", "--size", "0x16"}, "bad size"},
        {{"convert", "pic.png", "-o", "x.ico", "--size", "big"}, "bad size"},
        {{"convert", "pic.png", "-o", "x.ico", "--depth", "16"}, "bad depth \"16\""},
        {{"convert", "pic.png", "-o", "x.bmp", "--depth", "8"}, "bad depth"},
        {{"convert", "pic.png", "-o", "x.png", "-s", "16", "-s", "32"}, "one picture"},
        {{"convert", "pic.png", "-o", "x.ico", "--hotspot", "1,1"}, ".cur, .ani and X cursor output only"},
        {{"convert", "pic.png", "-o", "x.cur", "--hotspot", "1"}, "bad hotspot"},
        {{"convert", "pic.png", "-o", "x.ico", "--transparent", "red"}, "bad colour"},
        {{"convert", "pic.png", "-o", "x.ico", "--fit", "crop"}, "bad fit"},
        {{"convert", "pic.png", "-o", "x.ico", "--depth", "8", "--palette", "adaptive"}, "bad palette \"adaptive\""},
        {{"convert", "pic.png", "-o", "x.ico", "--depth", "8", "--dither=yes"}, "--dither takes no value"},
        {{"convert", "pic.png", "-o", "x.ico", "--palette", "image"}, "--palette and --dither are for"},
        {{"convert", "pic.png", "-o", "x.ico", "--depth", "24", "--dither"}, "--palette and --dither are for"},
        {{"convert", "pic.png", "-o", "x.png", "--palette", "standard"}, "--palette and --dither are for"},
        {{"convert", "pic.png", "-o", "x.tga"}, "x.tga"},
        {{"convert", "pic.png", "-o", "out/", "--format", "tga"}, "bad format"},
        {{"convert", "pic.png", "-o", "x.ico", "--frobnicate"}, "unknown option --frobnicate"},
        {{"convert", "pic.png", "-o"}, "--output needs a value"},
        {{"convert", "pic.png"}, "-o OUTPUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // One line per refusal, so a single mistake does not bring further messages or the help
        // text with it.
        EXPECT_EQ(r.err.count('\n'), 1);
    }
    // Most of the cases name x.ico and one names out/, so neither the file nor the folder may be
    // created before the options are accepted.
    EXPECT_FALSE(QFile::exists(path("x.ico")));
    EXPECT_FALSE(QFile::exists(path("out")));
}

TEST_F(Convert, FailedInputsWriteNothing)
{
    savePng("pic.png", quadrants(16, 16));
    // The length is passed because the data holds zero bytes, at which a plain string would end.
    // The header promises 5 images, but not one entry follows.
    writeFile("junk.ico", QByteArray("\0\0\1\0\5\0", 6)); // a directory that ends inside its list
    QFile unreadable(path("locked.png"));
    ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
    unreadable.close();
    // Only the right to write is left, so the conversion further down cannot open the file for
    // reading.
    unreadable.setPermissions(QFileDevice::WriteOwner);
    // The attempt to open it tells whether permissions apply to this user at all. As root it
    // succeeds, and the case is left out because the expected message would not come.
    const bool asRoot = unreadable.open(QIODevice::ReadOnly); // root reads it all the same
    // These calls are well formed and fail on the files themselves, hence code 1 instead of 2. The
    // hotspot 16,0 belongs here because it can be judged only once the picture's size is known:
    // columns run from 0 to 15.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"convert", "pic.png", "gone.png", "-o", "x.ico"}, "vrem-cli: gone.png: cannot read"},
        {{"convert", "junk.ico", "-o", "x.ico"}, "vrem-cli: junk.ico: "},
        {{"convert", ".", "-o", "x.ico"}, "vrem-cli: .: is a folder"},
        {{"convert", "pic.png", "-o", "x.cur", "--hotspot", "16,0"}, "outside the 16 x 16 image"},
        {{"convert", "pic.png", "-o", "no/such/folder/x.ico"}, "vrem-cli: no/such/folder/x.ico: cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    if (!asRoot) {
        const CliRun r = cli({"convert", "locked.png", "-o", "x.ico"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("locked.png: cannot read")) << r.err.toStdString();
    }
    // The first case had one readable input, so this also shows that an icon is not written from a
    // part of its inputs.
    EXPECT_FALSE(QFile::exists(path("x.ico")));
    EXPECT_FALSE(QFile::exists(path("x.cur")));
}

} // namespace
