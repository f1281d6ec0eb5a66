// What vrem-cli writes, read by other programs' own readers (gdk-pixbuf), and pixels that
// invert the screen carried into every output.

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "cli_fixture.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_reader.h"
#include "formats/little_endian.h"
#include "formats/xcursor.h"
#include "support/crafted_files.h"

using namespace clitest;

namespace {

class InteropCli : public CliTest {
protected:
    // A 32 x 32 cursor of one colour.
    void cursorOf(const QString& name, QRgb colour) const
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(colour);
        savePng(name + ".png", picture);
        const CliRun r = cli({"convert", name + ".png", "-o", name});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
};

// The inverting square drawn as X servers show it: black, with a white ring on the clear
// pixels around it; the rest as it was.
void expectOutlined(const QImage& image)
{
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)); // the opaque top row
    EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(6, 9), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 8), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(image.pixel(4, 4)), 0);
    EXPECT_EQ(qAlpha(image.pixel(12, 12)), 0);
}

TEST_F(InteropCli, ScreenInvertingPixelsStayInCursorsAndAreOutlinedElsewhere)
{
    writeFile("inv.cur", crafted::invertingCursor());

    // .cur and .ico can invert: the pixels are kept, in their colour.
    for (const QString name : {"kept.cur", "kept.ico"}) {
        SCOPED_TRACE(name.toStdString());
        const CliRun r = cli({"convert", "inv.cur", "-o", name});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const Bytes kept = readFile(name);
        const auto directory = vrem::formats::readIconDirectory(kept);
        ASSERT_TRUE(directory.ok());
        const auto image = vrem::formats::decodeIconImage(kept, directory.value.entries.front());
        ASSERT_TRUE(image.ok()) << image.error.text;
        EXPECT_EQ(vrem::formats::invertingPixels(image.value.inverting), 16u);
        EXPECT_EQ(image.value.inverting.pixel(8, 8), qRgb(255, 255, 255));
        EXPECT_EQ(image.value.image.pixel(3, 0), qRgb(255, 255, 255));
    }
    // Twice the size: each inverting pixel becomes four.
    ASSERT_EQ(cli({"convert", "inv.cur", "-o", "big.cur", "--size", "32"}).exitCode, 0);
    const Bytes big = readFile("big.cur");
    const auto bigImage = vrem::formats::decodeIconImage(big, vrem::formats::readIconDirectory(big).value.entries[0]);
    ASSERT_TRUE(bigImage.ok());
    EXPECT_EQ(vrem::formats::invertingPixels(bigImage.value.inverting), 64u);

    // PNG, X cursors, GIF and thumbnails cannot: black with a white outline.
    for (const QStringList& args :
         {QStringList{"convert", "inv.cur", "-o", "out.png"}, QStringList{"render", "inv.cur", "-o", "render.png"},
          QStringList{"convert", "inv.cur", "-o", "anim.gif"}, QStringList{"convert", "inv.cur", "-o", "left_ptr"},
          QStringList{"thumbnail", "-s", "16", "inv.cur", "thumb.png"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = cli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString output = args[args.size() - 1];
        if (output == QLatin1String("left_ptr")) {
            const auto frames = vrem::formats::readXcursor(readFile(output));
            ASSERT_TRUE(frames.ok()) << frames.error.text;
            expectOutlined(frames.value.front().image);
            EXPECT_EQ(frames.value.front().hotspot, QPoint(2, 3));
        } else {
            expectOutlined(QImage(path(output)).convertToFormat(QImage::Format_ARGB32));
        }
    }

    // check says so, as a note.
    const CliRun r = cli({"check", "inv.cur"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("inv.cur: note: 16 pixels invert the screen; X cursors, PNG and GIF show them black "
                               "with a white outline, entry 1"))
        << r.out.toStdString();
}

// gdk-pixbuf (eog, GNOME's thumbnails) refuses any chunk before "anih" and ignores pad bytes:
// every animated cursor vrem-cli writes outside the builder's own layout must draw there, odd
// frames included.
TEST_F(InteropCli, GdkPixbufDrawsTheAnimatedCursorsVremCliWrites)
{
    const QString thumbnailer = QStringLiteral("/usr/bin/gdk-pixbuf-thumbnailer");
    if (!QFileInfo(thumbnailer).isExecutable())
        GTEST_SKIP() << "gdk-pixbuf-thumbnailer is missing (scripts/deps.sh installs it)";
    cursorOf("red.cur", qRgb(255, 0, 0));
    cursorOf("blue.cur", qRgb(0, 0, 255));
    // A frame of odd length: icon readers ignore bytes after the images.
    Bytes odd = readFile("red.cur");
    ASSERT_EQ(odd.size() % 2, 0u);
    odd.push_back(0);
    writeFile("odd.cur", odd);

    const QList<QStringList> writers = {
        {"ani", "--title", "Busy", "-o", "titled.ani", "odd.cur", "blue.cur"},
        {"ani", "--durations", "100,200", "-o", "timed.ani", "red.cur", "odd.cur"},
        {"convert", "timed.ani", "-o", "anim.gif"},
        {"convert", "anim.gif", "-o", "gif.ani"},
        {"convert", "timed.ani", "-o", "left_ptr"},
        {"convert", "left_ptr", "-o", "xcursor.ani"},
    };
    for (const QStringList& args : writers) {
        const CliRun r = cli(args);
        ASSERT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // A builder's file with an odd frame, mended by check --fix.
    ASSERT_EQ(cli({"ani", "-o", "builder.ani", "odd.cur", "blue.cur"}).exitCode, 0);
    ASSERT_EQ(cli({"check", "builder.ani", "--fix", "-o", "mended.ani"}).exitCode, 0);

    for (const QString name : {"titled.ani", "timed.ani", "gif.ani", "xcursor.ani", "mended.ani"}) {
        SCOPED_TRACE(name.toStdString());
        const Bytes ani = readFile(name);
        ASSERT_GE(ani.size(), 16u);
        EXPECT_EQ(std::string(ani.begin() + 12, ani.begin() + 16), "anih");
        const QString png = name + ".png";
        QProcess p;
        p.start(thumbnailer, {"-s", "32", path(name), path(png)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QImage drawn(path(png));
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn.pixel(drawn.width() / 2, drawn.height() / 2), qRgb(255, 0, 0));
    }
    // The builder's own layout stays as it is: the texts first.
    const Bytes builder = readFile("builder.ani");
    EXPECT_EQ(std::string(builder.begin() + 12, builder.begin() + 16), "LIST");
}

// A program whose icon group is stored in two languages, each with its own image: both are
// read, the second named NAME@LANGUAGE, by info, extract and render alike.
TEST_F(InteropCli, ProgramIconGroupsAreReadInEveryLanguage)
{
    const Bytes english = crafted::bitmap32(16), german = crafted::bitmap32(32);
    writeFile("tool.exe",
              crafted::programInLanguages({english, german},
                                          {crafted::groupRepeating(english.size(), 1),
                                           crafted::groupRepeating(german.size(), 1)},
                                          {1033, 1031}));
    CliRun r = cli({"info", "tool.exe"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("tool.exe: icon=1 index=1 ") && lines[0].contains("width=16")) << r.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith("tool.exe: icon=1@1031 index=2 ") && lines[1].contains("width=32")) << r.out.toStdString();

    r = cli({"extract", "tool.exe", "-o", "icons"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto first = icotoolImages(path("icons/tool-1.ico")), second = icotoolImages(path("icons/tool-1_1031.ico"));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first.front().width(), 16);
    EXPECT_EQ(second.front().width(), 32);

    r = cli({"render", "tool.exe", "--index", "2", "-o", "german.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(path("german.png")).width(), 32);
}

} // namespace
