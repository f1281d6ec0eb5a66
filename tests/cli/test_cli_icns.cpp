// Apple icons through vrem-cli: convert writes one of every size, which icnsutils' icns2png
// and Pillow read back with the pixels meant; png2icns's files read with
// the pixels they were made from; info, render, thumbnail and check take them; broken ones are
// refused with a reason.

#include <algorithm>
#include <span>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include "cli/cli_fixture.h"

using namespace clitest;

namespace {

constexpr int kSides[] = {16, 32, 48, 64, 128, 256, 512, 1024};

// Soft alpha over colours that change along both axes, other colours at every size.
QImage picture(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int alpha = x < side / 8 ? 0 : y < side / 8 ? 128 : 255 - (x * 64 / side);
            image.setPixel(x, y, qRgba((x * 255 / side + side) % 256, y * 255 / side, (side / 16 * 40) % 256, alpha));
        }
    return image;
}

// Pixels that differ where they show: the colour of a clear pixel does not count.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage p = a.convertToFormat(QImage::Format_ARGB32), q = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QRgb u = p.pixel(x, y), v = q.pixel(x, y);
            n += qAlpha(u) != qAlpha(v) || (qAlpha(u) > 0 && (u & 0xFFFFFFu) != (v & 0xFFFFFFu));
        }
    return n;
}

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun run(const QString& program, const QStringList& args, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void appendBe32(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

class IcnsCli : public CliTest {
protected:
    // The PNG of every side, p16.png to p1024.png.
    QStringList writePictures(std::span<const int> sides) const
    {
        QStringList names;
        for (int side : sides) {
            const QString name = QStringLiteral("p%1.png").arg(side);
            savePng(name, picture(side));
            names << name;
        }
        return names;
    }
    static bool haveTool(const QString& name) { return QFileInfo(QStringLiteral("/usr/bin/") + name).isExecutable(); }
};

} // namespace

TEST_F(IcnsCli, ConvertWritesEverySizeThatOtherReadersReadBack)
{
    QStringList args = {"convert"};
    args << writePictures(kSides) << "-o" << "app.icns";
    CliRun r = cli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"info", "app.icns"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 8) << r.out.toStdString();
    const char* types[] = {"ic04", "ic05", "ih32", "ic12", "ic07", "ic08", "ic09", "ic10"};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(lines[i].contains(QStringLiteral("type=%1 width=%2 ").arg(types[i]).arg(kSides[i])))
            << lines[i].toStdString();

    // icnsutils 0.8 predates the ARGB and PNG kinds below 256 (ic04, ic05, ic07, ic12): it
    // extracts the others.
    ASSERT_TRUE(haveTool("icns2png")) << "icns2png is missing (scripts/deps.sh installs icnsutils)";
    const ToolRun extracted = run("/usr/bin/icns2png", {"-x", "-o", m_dir.path(), "app.icns"}, m_dir.path());
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err.toStdString();
    for (int side : {48, 256, 512, 1024}) {
        SCOPED_TRACE(side);
        const QImage read(path(QStringLiteral("app_%1x%1x32.png").arg(side)));
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(differingPixels(read, picture(side)), 0);
    }

    // Pillow reads every kind but the ARGB ones.
    const ToolRun pillow = run("/usr/bin/python3",
                           {"-c", "import sys\nfrom PIL import Image\n"
                                  "for w, h, scale in Image.open('app.icns').info['sizes']:\n"
                                  "    im = Image.open('app.icns'); im.size = (w, h, scale); im.load()\n"
                                  "    im.convert('RGBA').save('pillow_%d.png' % (w * scale))\n"},
                           m_dir.path());
    ASSERT_EQ(pillow.exitCode, 0) << pillow.err.toStdString();
    for (int side : {48, 64, 128, 256, 512, 1024}) {
        SCOPED_TRACE(side);
        const QImage read(path(QStringLiteral("pillow_%1.png").arg(side)));
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(differingPixels(read, picture(side)), 0);
    }
    // No reader here knows the ARGB kinds (ic04, ic05) yet: the unit tests read them back.
}

TEST_F(IcnsCli, Png2icnsFilesReadWithThePixelsTheyWereMadeFrom)
{
    ASSERT_TRUE(haveTool("png2icns")) << "png2icns is missing (scripts/deps.sh installs icnsutils)";
    const int sides[] = {16, 32, 48, 128, 256};
    QStringList args = {"made.icns"};
    args << writePictures(sides);
    const ToolRun made = run("/usr/bin/png2icns", args, m_dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    CliRun r = cli({"info", "made.icns"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    const char* kinds[] = {"type=is32", "type=il32", "type=ih32", "type=it32"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].contains(kinds[i])) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains("format=rgb mask=")) << lines[i].toStdString();
        r = cli({"render", "made.icns", "--index", QString::number(i + 1), "-o", QStringLiteral("r%1.png").arg(i)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(differingPixels(QImage(path(QStringLiteral("r%1.png").arg(i))), picture(sides[i])), 0) << sides[i];
    }
    // png2icns stores 256 as JPEG 2000: that image alone is unreadable, and said to be so.
    EXPECT_TRUE(lines[4].contains("format=jpeg2000 unreadable=\"")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].contains("JPEG 2000")) << lines[4].toStdString();
    r = cli({"render", "made.icns", "--index", "5", "-o", "jp2.png"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("JPEG 2000")) << r.err.toStdString();
    // The doctor warns of it and notes the missing table; the converter takes the rest.
    r = cli({"check", "made.icns"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("warning: the 256 x 256 image is JPEG 2000")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("note: there is no table of contents")) << r.out.toStdString();
    r = cli({"convert", "made.icns", "-o", "made.ico"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"info", "made.ico"});
    EXPECT_EQ(r.out.trimmed().split('\n').size(), 4) << r.out.toStdString();
    // Mended, it gains its table and keeps the JPEG 2000 image for macOS.
    r = cli({"check", "made.icns", "--fix", "-o", "mended.icns"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"check", "mended.icns"});
    EXPECT_FALSE(r.out.contains("table of contents")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("JPEG 2000")) << r.out.toStdString();
}

TEST_F(IcnsCli, ThumbnailRenderAndSizesOfAnAppleIcon)
{
    const int sides[] = {16, 32, 128};
    QStringList args = {"convert"};
    args << writePictures(sides) << "-o" << "small.icns";
    ASSERT_EQ(cli(args).exitCode, 0);
    CliRun r = cli({"thumbnail", "-s", "64", "small.icns", "thumb.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(path("thumb.png")).size(), QSize(64, 64));
    r = cli({"render", "small.icns", "-o", "largest.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(differingPixels(QImage(path("largest.png")), picture(128)), 0);

    // --size picks the sizes; a picture of another size takes the largest side below it.
    r = cli({"convert", "p128.png", "--size", "64", "--size", "1024", "-o", "sized.icns"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"info", "sized.icns"});
    EXPECT_TRUE(r.out.contains("type=ic12 width=64")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("type=ic10 width=1024")) << r.out.toStdString();
    savePng("odd.png", picture(300));
    r = cli({"convert", "odd.png", "-o", "odd.icns"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(cli({"info", "odd.icns"}).out.contains("width=256 height=256"));
    for (const QStringList& bad : {QStringList{"--size", "24"}, QStringList{"--size", "32x16"},
                                   QStringList{"--depth", "8"}, QStringList{"--hotspot", "1,1"}}) {
        r = cli(QStringList{"convert", "p128.png", "-o", "bad.icns"} + bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("bad.icns")));
    }
}

TEST_F(IcnsCli, BrokenAppleIconsAreRefusedWithAReasonAndTheDoctorSaysWhy)
{
    const int sides[] = {16, 128};
    QStringList args = {"convert"};
    args << writePictures(sides) << "-o" << "good.icns";
    ASSERT_EQ(cli(args).exitCode, 0);
    const Bytes good = readFile("good.icns");
    ASSERT_EQ(cli({"check", "good.icns"}).exitCode, 0);

    // The TOC's length made larger than the file.
    Bytes beyond = good;
    beyond[12] = 0x7F;
    writeFile("beyond.icns", beyond);
    // A huge chunk count: a million empty chunks.
    Bytes many{'i', 'c', 'n', 's'};
    appendBe32(many, 8 + 8 * 1'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        many.insert(many.end(), {'z', 'z', 'z', 'z'});
        appendBe32(many, 8);
    }
    writeFile("many.icns", many);
    for (const char* name : {"beyond.icns"}) {
        SCOPED_TRACE(name);
        CliRun r = cli({"info", name});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("ends inside its \"TOC \" chunk")) << r.err.toStdString();
        r = cli({"check", name});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.contains("error: The Apple icon ends inside")) << r.out.toStdString();
        EXPECT_NE(cli({"convert", name, "-o", "x.ico"}).exitCode, 0);
    }
    // Read within a small budget, the many chunks are refused as too large; at the default
    // budget they are nothing but images missing.
    CliRun r = cli({"info", "--max-memory", "4M", "many.icns"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("limit of 4 MiB")) << r.err.toStdString();
    r = cli({"check", "many.icns"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("no image of the file can be read")) << r.out.toStdString();
}

// Apple icons other packages install, where there are any.
TEST_F(IcnsCli, AppleIconsOnThisMachineRead)
{
    QStringList found;
    QDirIterator it("/usr/share", {"*.icns"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && found.size() < 20)
        found << it.next();
    if (found.isEmpty())
        GTEST_SKIP() << "no .icns file under /usr/share";
    for (const QString& file : found) {
        SCOPED_TRACE(file.toStdString());
        const CliRun r = cli({"info", file});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        if (!r.out.contains("unreadable=") || r.out.count('\n') > r.out.count("unreadable="))
            EXPECT_EQ(cli({"render", file, "-o", "system.png"}).exitCode, 0);
    }
}
