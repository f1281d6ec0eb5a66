// Animations through vrem-cli: a GIF made by another program becomes an animated cursor that
// stores each distinct frame once and keeps every step's time, and goes back to a GIF that
// Pillow reads with the same frames and times; ani's step options.

#include <QProcess>
#include <QStandardPaths>

#include "cli_fixture.h"
#include <QImageReader>

#include "formats/ani_reader.h"
#include "formats/xcursor.h"
#include "support/crafted_files.h"

using namespace clitest;
using namespace vrem;

namespace {

// Pillow, which shares no code with vrem-cli; empty when it is missing.
QString python()
{
    // Only /usr/bin is searched, not PATH, so a python3 installed elsewhere is not picked up. No
    // match gives an empty string, which the caller tests for.
    return QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
}

// The script goes in with -c, so `args` start at sys.argv[1]. A timeout or a non-zero exit is
// recorded as a failure but does not stop the test; whatever was printed is still returned,
// trimmed of print's newline so that it can be compared directly.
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

// An ASSERT_ macro cannot be used in a function that returns a value, so a failed read is recorded
// with its error text and the value is returned all the same.
formats::AnimatedCursor readAni(const Bytes& bytes)
{
    const auto cursor = formats::readAnimatedCursor(bytes);
    EXPECT_TRUE(cursor.ok()) << cursor.error.text;
    return cursor.value;
}

} // namespace

TEST_F(CliTest, GifBecomesAnAnimatedCursorWithASequenceAndGoesBackWithItsTimes)
{
    // The empty path is tested first, so no process is started without an interpreter.
    if (python().isEmpty() || runPython(QStringLiteral("import PIL; print(1)"), {}) != QLatin1String("1"))
        GTEST_SKIP() << "Pillow is missing (python3-pil; scripts/deps.sh installs it)";
    runPython(QString::fromLatin1(kMakeGif), {path("spin.gif")});

    const CliRun toAni = cli({QStringLiteral("convert"), path("spin.gif"), QStringLiteral("-o"), path("spin.ani"),
                              QStringLiteral("--hotspot"), QStringLiteral("5,6")});
    // Both later conversions take spin.ani as their input, so the test stops here when it was not
    // made.
    ASSERT_EQ(toAni.exitCode, 0) << toAni.err.toStdString();
    const formats::AnimatedCursor cursor = readAni(readFile(QStringLiteral("spin.ani")));
    EXPECT_EQ(cursor.frames.size(), 3u);
    // The fourth step shows the same picture as the second, so it points back at frame 1 instead
    // of adding a fourth frame.
    EXPECT_EQ(cursor.sequence, (std::vector<int>{0, 1, 2, 1}));
    // Rates are in jiffies of 1/60 second: 100 ms * 60 / 1000 = 6 and 200 ms gives 12. There is
    // one rate for each step, not for each stored frame.
    EXPECT_EQ(cursor.rates, (std::vector<std::uint32_t>{6, 12, 6, 12}));
    EXPECT_EQ(cursor.frames[1].picture.hotspot, QPoint(5, 6));
    EXPECT_EQ(qAlpha(cursor.frames[0].picture.image.pixel(0, 0)), 0); // the GIF's clear pixels
    // The first frame's bar covers x 4 to 9 and y 4 to 27, so (5, 5) lies inside it and (0, 0)
    // outside. qRgb has full alpha, so this also checks that the bar is opaque.
    EXPECT_EQ(cursor.frames[0].picture.image.pixel(5, 5), qRgb(255, 0, 0));

    const CliRun toGif = cli({QStringLiteral("convert"), path("spin.ani"), QStringLiteral("-o"), path("back.gif")});
    ASSERT_EQ(toGif.exitCode, 0) << toGif.err.toStdString();
    // Pillow reads both files, so its own way of composing frames cancels out. The times match
    // exactly because 6 and 12 jiffies are whole multiples of 10 ms, the unit a GIF counts in.
    EXPECT_EQ(runPython(QString::fromLatin1(kReadGif), {path("back.gif")}),
              runPython(QString::fromLatin1(kReadGif), {path("spin.gif")}));

    // Qt writes no animated PNG: a sheet of the four steps instead.
    const CliRun sheet = cli({QStringLiteral("convert"), path("spin.ani"), QStringLiteral("-o"), path("sheet.png"),
                              QStringLiteral("--sheet")});
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err.toStdString();
    const QImage strip(path("sheet.png"));
    // The sheet has a cell for each step, not for each stored frame: four cells of 32 pixels in
    // one row, although the cursor holds three frames.
    EXPECT_EQ(strip.size(), QSize(4 * 32, 32));
    EXPECT_EQ(strip.pixel(32 + 5, 5), qRgb(0, 255, 0));
    // The last cell starts at x = 96 and replays the green frame; blue here would mean that the
    // sheet followed the stored frames and not the sequence.
    EXPECT_EQ(strip.pixel(3 * 32 + 5, 5), qRgb(0, 255, 0));
}

TEST_F(CliTest, AniStepOptionsMakeRatesSequencesAndTexts)
{
    QImage a(16, 16, QImage::Format_ARGB32), b(16, 16, QImage::Format_ARGB32);
    a.fill(qRgb(200, 0, 0));
    // Partly transparent, to show further down that the alpha value reaches the cursor unchanged.
    b.fill(qRgba(0, 0, 200, 120));
    savePng(QStringLiteral("a.png"), a);
    savePng(QStringLiteral("b.png"), b);
    const CliRun made = cli({QStringLiteral("ani"), path("a.png"), path("b.png"), path("a.png"), QStringLiteral("--seq"),
                             QStringLiteral("1,2,3,2"), QStringLiteral("--durations"), QStringLiteral("50,100,50,1"),
                             QStringLiteral("--hotspot"), QStringLiteral("2,3"), QStringLiteral("--title"),
                             QStringLiteral("Busy"), QStringLiteral("-o"), path("busy.ani")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const Bytes bytes = readFile(QStringLiteral("busy.ani"));
    const formats::AnimatedCursor cursor = readAni(bytes);
    EXPECT_EQ(cursor.frames.size(), 2u); // a.png given twice is stored once
    // --seq counts the given files from 1, so 1,2,3,2 means files 0, 1, 2, 1. The third file
    // equals the first, and its step is redirected to frame 0.
    EXPECT_EQ(cursor.sequence, (std::vector<int>{0, 1, 0, 1}));
    // 50 ms is 3 jiffies and 100 ms is 6; 1 ms would be 0.06 and is raised to 1 instead of
    // becoming 0.
    EXPECT_EQ(cursor.rates, (std::vector<std::uint32_t>{3, 6, 3, 1})); // 1 ms is still a jiffy
    EXPECT_EQ(cursor.frames[1].picture.hotspot, QPoint(2, 3));
    EXPECT_EQ(qAlpha(cursor.frames[1].picture.image.pixel(4, 4)), 120);
    const std::string text(bytes.begin(), bytes.end());
    // The chunk size 5 counts "Busy" and its closing zero; one more zero pads the chunk to an even
    // length. The length 14 has to be given because the literal holds zeros, at which the string
    // would otherwise end.
    EXPECT_NE(text.find(std::string("INAM\x05\0\0\0Busy\0\0", 14)), std::string::npos);

    // One time for every step: no rate chunk, the header's rate.
    ASSERT_EQ(cli({QStringLiteral("ani"), path("a.png"), path("b.png"), QStringLiteral("--rates"), QStringLiteral("9"),
                   QStringLiteral("-o"), path("even.ani")})
                  .exitCode,
              0);
    const Bytes even = readFile(QStringLiteral("even.ani"));
    // The reader fills in a rate for every step either way, so only the raw bytes can show that
    // the chunk is absent.
    EXPECT_EQ(std::string(even.begin(), even.end()).find("rate"), std::string::npos);
    EXPECT_EQ(readAni(even).rates, (std::vector<std::uint32_t>{9, 9}));

    struct Bad {
        QStringList args;
        const char* says;
    };
    // Two pictures are given, so there are two steps unless --seq says otherwise, and frame 3 does
    // not exist. A duration of 0 is refused, unlike the 1 ms above, which is rounded up.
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
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << run.err.toStdString();
        // The cases share one output name, so a file left behind by any of them fails this check
        // from then on.
        EXPECT_FALSE(QFile::exists(path("x.ani")));
    }
}

namespace {

// The delay of every frame of a GIF in milliseconds, as Qt reads it.
std::vector<int> gifDelays(const QString& file)
{
    QImageReader reader(file);
    std::vector<int> delays;
    QImage image;
    // The delay is asked for after each read, so it belongs to the frame just read. A read error
    // ends the loop like the end of the file does, and shows up as a list that is too short.
    while (reader.read(&image))
        delays.push_back(reader.nextImageDelay());
    return delays;
}

// The two pictures fill opposite corners of a 2 x 2 screen, so one pixel tells them apart: (1, 0)
// is green only in the second. The last number is the delay in hundredths of a second, 100 ms.
const crafted::GifImage kRedCorners{0, 0, 2, 2, {1, 0, 0, 1}, 10};
const crafted::GifImage kGreenCorners{0, 0, 2, 2, {0, 2, 2, 0}, 10};

} // namespace

TEST_F(CliTest, AnimationsKeepTheirFramesAndTimesInEveryOutput)
{
    // The first frame shown again is the same picture: stored once, replayed by the sequence.
    writeFile("flicker.gif", crafted::gifOfScreen(2, 2, {kRedCorners, kGreenCorners, kRedCorners}));
    CliRun run = cli({"convert", path("flicker.gif"), "-o", path("flicker.ani")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const formats::AnimatedCursor cursor = readAni(readFile("flicker.ani"));
    EXPECT_EQ(cursor.frames.size(), 2u);
    EXPECT_EQ(cursor.sequence, (std::vector<int>{0, 1, 0}));

    // An X cursor of a GIF is animated too.
    run = cli({"convert", path("flicker.gif"), "-o", path("flicker")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto xcursor = formats::readXcursor(readFile("flicker"));
    ASSERT_TRUE(xcursor.ok()) << xcursor.error.text;
    // An X cursor has no sequence to replay a frame with, so the repeated picture is stored again:
    // three frames here against two in the .ani.
    ASSERT_EQ(xcursor.value.size(), 3u);
    for (const formats::XcursorFrame& frame : xcursor.value)
        EXPECT_EQ(frame.delayMs, 100);
    EXPECT_EQ(xcursor.value[1].image.pixel(1, 0), qRgb(0, 255, 0));

    // An X cursor's milliseconds reach the GIF as they are, not through jiffies.
    writeFile("xdelays", crafted::xcursorOfDelays({40, 40, 70}));
    run = cli({"convert", path("xdelays"), "-o", path("xdelays.gif")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // By way of jiffies 40 ms would become 2.4, rounded to 2, which is 33 ms and no longer 40. All
    // three times are multiples of 10 ms, so the GIF holds them exactly.
    EXPECT_EQ(gifDelays(path("xdelays.gif")), (std::vector<int>{40, 40, 70}));

    // Formats of one picture say that they hold only the first frame.
    for (const char* output : {"first.png", "first.ico", "first.cur"}) {
        run = cli({"convert", path("flicker.gif"), "-o", path(output)});
        // Leaving out the other frames is a note on standard error, not a failure, so the exit
        // code stays 0.
        EXPECT_EQ(run.exitCode, 0) << output << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("flicker.gif: note: ") && run.err.contains("only the first of its 3 frames"))
            << output << ": " << run.err.toStdString();
    }
    run = cli({"convert", path("xdelays"), "-o", path("xfirst.cur")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("xdelays: note: a .cur file holds no animation: only the first of its 3 frames"))
        << run.err.toStdString();
}

TEST_F(CliTest, AnimationLimitsAreSaidAndHugeDelaysClamped)
{
    // Past the most frames an animated cursor holds, the rest is left out, with a word.
    std::vector<crafted::GifImage> many(4100, kRedCorners);
    // Neighbouring frames differ, but there are only two distinct pictures in all, so the limit
    // reached here is one on steps and not on stored pictures.
    for (std::size_t i = 1; i < many.size(); i += 2)
        many[i] = kGreenCorners;
    writeFile("long.gif", crafted::gifOfScreen(2, 2, many));
    CliRun run = cli({"convert", path("long.gif"), "-o", path("long.ani")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("long.gif: note: only the first 4,095 frames")) << run.err.toStdString();
    EXPECT_EQ(readAni(readFile("long.ani")).sequence.size(), 4095u);

    // The longest times each format holds.
    const std::vector<Bytes> frames = {crafted::iconRepeating(crafted::png(2, 1), 1, true),
                                       crafted::iconRepeating(crafted::png(2, 2), 1, true)};
    writeFile("slow.ani", crafted::aniOfSteps(frames, {0, 1}, {0xffffffffu, 1}));
    writeFile("xslow", crafted::xcursorOfDelays({0x7fffffffu, 40}));
    for (const char* input : {"slow.ani", "xslow"}) {
        run = cli({"convert", path(input), "-o", path("slow.gif")});
        ASSERT_EQ(run.exitCode, 0) << input << run.err.toStdString();
        // A GIF delay is a 16-bit count of hundredths, so the longest is 65535 * 10 = 655350 ms,
        // and both huge inputs end there. The short second step shows the rounding: 1 jiffy is
        // 16.7 ms, stored as 2 hundredths, while the X cursor's 40 ms stays 40.
        EXPECT_EQ(gifDelays(path("slow.gif")), (std::vector<int>{655350, input[0] == 'x' ? 40 : 20})) << input;
    }
    run = cli({"convert", path("slow.ani"), "-o", path("slow")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto xcursor = formats::readXcursor(readFile("slow"));
    ASSERT_TRUE(xcursor.ok() && xcursor.value.size() == 2u);
    // 0xffffffff jiffies are about 71.6 thousand million ms, past what a signed 32-bit delay
    // holds, so the time is clamped to its maximum; one jiffy rounds to 17 ms.
    EXPECT_EQ(xcursor.value[0].delayMs, 0x7fffffff);
    EXPECT_EQ(xcursor.value[1].delayMs, 17);
    run = cli({"convert", path("xslow"), "-o", path("xslow.ani")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // In this direction nothing is clamped: 2147483647 * 60 / 1000 = 128849018.8 rounds to
    // 128849019, and 40 ms is 2.4 jiffies, rounded to 2.
    EXPECT_EQ(readAni(readFile("xslow.ani")).rates, (std::vector<std::uint32_t>{128849019u, 2u}));
}
