// Animations through vrem-cli: a GIF made by another program becomes an animated cursor that
// stores each distinct frame once and keeps every step's time, and goes back to a GIF that
// Pillow reads with the same frames and times; ani's step options.

#include <QProcess>
#include <QStandardPaths>

#include "cli_fixture.h"
#include "formats/ani_reader.h"

using namespace clitest;
using namespace vrem;

namespace {

// Pillow, which shares no code with vrem-cli; empty when it is missing.
QString python()
{
    // The given folder replaces the search through PATH, so a python3 installed elsewhere is not
    // picked up.
    return QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
}

// With -c the script sees args from sys.argv[1] on. A failing script is recorded as a test
// failure, but its output is still returned, without the newline that print adds.
QString runPython(const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(python(), QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Four 32 x 32 frames, 2 and 4 equal, shown 100, 200, 100 and 200 ms, looping.
const char* kMakeGif = R"(
import sys
from PIL import Image
pal = [0,0,0, 255,0,0, 0,255,0, 0,0,255] + [0] * (252 * 3)
frames = []
for c in [1, 2, 3, 2]:
    im = Image.new('P', (32, 32), 0); im.putpalette(pal)
    for y in range(4, 28):
        for x in range(4, 4 + 6 * c): im.putpixel((x, y), c)
    frames.append(im)
frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], duration=[100, 200, 100, 200],
               loop=0, disposal=2, transparency=0, optimize=False)
)";

// Each frame of a GIF as "duration:md5 of its RGBA pixels".
const char* kReadGif = R"(
import sys, hashlib
from PIL import Image
im = Image.open(sys.argv[1])
out = []
for i in range(im.n_frames):
    im.seek(i)
    out.append('%d:%s' % (im.info.get('duration', 0), hashlib.md5(im.convert('RGBA').tobytes()).hexdigest()))
print(' '.join(out), im.info.get('loop'))
)";

// A file that cannot be read is recorded as a failure and the value is returned all the same, so
// callers go on to check whatever it holds.
formats::AnimatedCursor readAni(const Bytes& bytes)
{
    const auto cursor = formats::readAnimatedCursor(bytes);
    EXPECT_TRUE(cursor.ok()) << cursor.error.text;
    return cursor.value;
}

} // namespace

TEST_F(CliTest, GifBecomesAnAnimatedCursorWithASequenceAndGoesBackWithItsTimes)
{
    if (python().isEmpty() || runPython(QStringLiteral("import PIL; print(1)"), {}) != QLatin1String("1"))
        GTEST_SKIP() << "Pillow is missing (python3-pil; scripts/deps.sh installs it)";
    runPython(QString::fromLatin1(kMakeGif), {path("spin.gif")});

    // The hotspot has to be given here, since a GIF has none.
    const CliRun toAni = cli({QStringLiteral("convert"), path("spin.gif"), QStringLiteral("-o"), path("spin.ani"),
                              QStringLiteral("--hotspot"), QStringLiteral("5,6")});
    ASSERT_EQ(toAni.exitCode, 0) << toAni.err.toStdString();
    const formats::AnimatedCursor cursor = readAni(readFile(QStringLiteral("spin.ani")));
    // The second and fourth GIF frames are equal, so three are stored and the sequence names the
    // second of them twice.
    EXPECT_EQ(cursor.frames.size(), 3u);
    EXPECT_EQ(cursor.sequence, (std::vector<int>{0, 1, 2, 1}));
    // Rates count jiffies of 1/60 second: 100 ms * 60 / 1000 = 6, and 200 ms gives 12.
    EXPECT_EQ(cursor.rates, (std::vector<std::uint32_t>{6, 12, 6, 12}));
    // Looking at the second frame shows that the one hotspot was not given to the first frame
    // alone.
    EXPECT_EQ(cursor.frames[1].picture.hotspot, QPoint(5, 6));
    EXPECT_EQ(qAlpha(cursor.frames[0].picture.image.pixel(0, 0)), 0); // the GIF's clear pixels
    // The first frame's bar covers columns 4 to 9 and rows 4 to 27, so (5, 5) lies in it.
    EXPECT_EQ(cursor.frames[0].picture.image.pixel(5, 5), qRgb(255, 0, 0));

    const CliRun toGif = cli({QStringLiteral("convert"), path("spin.ani"), QStringLiteral("-o"), path("back.gif")});
    ASSERT_EQ(toGif.exitCode, 0) << toGif.err.toStdString();
    // Both files go through the same reader, so the test needs no fixed hashes. The strings hold
    // each frame's time and pixels and the loop count, and 6 jiffies must come back as 100 ms.
    EXPECT_EQ(runPython(QString::fromLatin1(kReadGif), {path("back.gif")}),
              runPython(QString::fromLatin1(kReadGif), {path("spin.gif")}));

    // Qt writes no animated PNG: a sheet of the four steps instead.
    const CliRun sheet = cli({QStringLiteral("convert"), path("spin.ani"), QStringLiteral("-o"), path("sheet.png"),
                              QStringLiteral("--sheet")});
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err.toStdString();
    const QImage strip(path("sheet.png"));
    // The sheet has a cell for each step, not for each stored frame: four cells of 32 make 128
    // pixels.
    EXPECT_EQ(strip.size(), QSize(4 * 32, 32));
    // The second and fourth cells start at 32 and 96, and both show the same green frame.
    EXPECT_EQ(strip.pixel(32 + 5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(strip.pixel(3 * 32 + 5, 5), qRgb(0, 255, 0));
}

TEST_F(CliTest, AniStepOptionsMakeRatesSequencesAndTexts)
{
    // One opaque and one half-clear picture, so that partial alpha is carried through too.
    QImage a(16, 16, QImage::Format_ARGB32), b(16, 16, QImage::Format_ARGB32);
    a.fill(qRgb(200, 0, 0));
    b.fill(qRgba(0, 0, 200, 120));
    savePng(QStringLiteral("a.png"), a);
    savePng(QStringLiteral("b.png"), b);
    // --seq counts the given pictures from 1. The third is a.png again, so 1,2,3,2 must end up as
    // the stored frames 0,1,0,1.
    const CliRun made = cli({QStringLiteral("ani"), path("a.png"), path("b.png"), path("a.png"), QStringLiteral("--seq"),
                             QStringLiteral("1,2,3,2"), QStringLiteral("--durations"), QStringLiteral("50,100,50,1"),
                             QStringLiteral("--hotspot"), QStringLiteral("2,3"), QStringLiteral("--title"),
                             QStringLiteral("Busy"), QStringLiteral("-o"), path("busy.ani")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const Bytes bytes = readFile(QStringLiteral("busy.ani"));
    const formats::AnimatedCursor cursor = readAni(bytes);
    EXPECT_EQ(cursor.frames.size(), 2u); // a.png given twice is stored once
    EXPECT_EQ(cursor.sequence, (std::vector<int>{0, 1, 0, 1}));
    // 50 ms * 60 / 1000 = 3 and 100 ms gives 6, while 1 ms would come to 0.06.
    EXPECT_EQ(cursor.rates, (std::vector<std::uint32_t>{3, 6, 3, 1})); // 1 ms is still a jiffy
    EXPECT_EQ(cursor.frames[1].picture.hotspot, QPoint(2, 3));
    EXPECT_EQ(qAlpha(cursor.frames[1].picture.image.pixel(4, 4)), 120);
    const std::string text(bytes.begin(), bytes.end());
    // The chunk's size of 5 counts "Busy" and its terminating zero; the last zero is the pad byte
    // after an odd length. The length of 14 is passed because the text contains zeros.
    EXPECT_NE(text.find(std::string("INAM\x05\0\0\0Busy\0\0", 14)), std::string::npos);

    // One time for every step: no rate chunk, the header's rate.
    ASSERT_EQ(cli({QStringLiteral("ani"), path("a.png"), path("b.png"), QStringLiteral("--rates"), QStringLiteral("9"),
                   QStringLiteral("-o"), path("even.ani")})
                  .exitCode,
              0);
    const Bytes even = readFile(QStringLiteral("even.ani"));
    EXPECT_EQ(std::string(even.begin(), even.end()).find("rate"), std::string::npos);
    // The reader gives a rate for each step even when the file has just the header's one.
    EXPECT_EQ(readAni(even).rates, (std::vector<std::uint32_t>{9, 9}));

    struct Bad {
        QStringList args;
        const char* says;
    };
    // Each case is added to a command with two pictures, and so two steps unless --seq says
    // otherwise.
    const Bad bad[] = {
        {{QStringLiteral("--rates"), QStringLiteral("1,2,3")}, "3 times for 2 steps"},
        {{QStringLiteral("--seq"), QStringLiteral("1,3")}, "--seq names frame 3"},
        {{QStringLiteral("--rates"), QStringLiteral("1"), QStringLiteral("--durations"), QStringLiteral("1")},
         "not both"},
        {{QStringLiteral("--durations"), QStringLiteral("10,0")}, "bad --durations"},
    };
    for (const Bad& c : bad) {
        const CliRun run =
            cli(QStringList{QStringLiteral("ani"), path("a.png"), path("b.png"), QStringLiteral("-o"), path("x.ani")} +
                c.args);
        // Exit code 2 marks wrong usage.
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << run.err.toStdString();
        // All the cases name the same output, so a file written by one would fail the later ones
        // as well.
        EXPECT_FALSE(QFile::exists(path("x.ani")));
    }
}
