// vrem-cli never reports a failed write as done, never loses the file it replaces, and small
// files that claim a lot end quickly within a memory limit.

#include <random>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include "cli_fixture.h"
#include "formats/icon_set_writer.h"
#include "support/crafted_files.h"

using namespace clitest;
using vrem::formats::IconKind;

namespace {

// Peak memory is bounded by the address space each run may take; a third of it is Qt and the
// program itself.
constexpr std::uint64_t kMemoryLimit = std::uint64_t{768} << 20;
// Five times as long with the sanitizer, since its checks slow each run down.
constexpr qint64 kTimeLimitMs = kSanitized ? 40000 : 8000;

// Pictures that do not compress, so every output is larger than the 4 KiB limit.
QImage noise(int side, unsigned seed = 1)
{
    // The seed is fixed, so a test gets the same picture on every run, and another seed gives a
    // different picture. At a side of 64 the colours alone are 64 * 64 * 3 = 12,288 random bytes.
    std::mt19937 random(seed);
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgba(random() & 0xFF, random() & 0xFF, random() & 0xFF, 255));
    return image;
}

// Makes a file with one 32-bit image and the default hotspot. It uses EXPECT because ASSERT needs
// a function that returns void; after a failed encoding the test goes on with whatever value came
// back.
Bytes iconFile(const QImage& image, IconKind kind = IconKind::Icon)
{
    const std::vector<vrem::formats::IconSetImage> images{{image, 32, {}}};
    auto file = vrem::formats::encodeIconSet(images, kind);
    EXPECT_TRUE(file.ok()) << file.error.text;
    return file.value;
}

// Lists the names that start with a dot, where a writer's temporary file would be left. The Hidden
// flag adds such files to the visible ones, so the filter has to take the visible ones out again.
QStringList hiddenFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\."));
}

// Runs the command under limits on file size, address space and time. The tests look at what is on
// disk afterwards as well as at the exit code.
class Reliability : public CliTest {
protected:
    // vrem-cli under the memory limit, which must end within the time limit.
    CliRun bounded(const QStringList& args) const
    {
        QElapsedTimer timer;
        timer.start();
        // With the sanitizer 0 is passed instead of the limit, since its reservations alone would
        // exceed 768 MiB.
        CliRun run = cli(args, {.addressSpace = kSanitized ? 0 : kMemoryLimit});
        EXPECT_LT(timer.elapsed(), kTimeLimitMs) << args.join(' ').toStdString();
        // An uncaught std::bad_alloc names itself on stderr. Running into the limit that way fails
        // the test even where the caller expects an error.
        EXPECT_FALSE(run.err.contains("bad_alloc")) << run.err.toStdString();
        return run;
    }
};

TEST_F(Reliability, EveryWriterCutShortByTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    // All inputs are made from noise of side 64, so the outputs built from them pass 4 KiB. The
    // folders must exist before the loop, which puts an old file into each.
    savePng("noise.png", noise(64));
    writeFile("frame.cur", iconFile(noise(64, 2), IconKind::Cursor));
    writeFile("prog.exe", buildPe({{u"1", iconFile(noise(64, 3))}}));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("groups"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("icons"));
    struct Case {
        QStringList args;
        QString output;
    };
    // Each case pairs a command with the file it writes. The name also appears in the expected
    // message, so it is spelled relative to the run's folder.
    const Case cases[] = {
        {{"convert", "noise.png", "-o", "out.ico"}, "out.ico"},
        {{"convert", "noise.png", "-o", "out.bmp"}, "out.bmp"},
        {{"convert", "noise.png", "-o", "out.png"}, "out.png"},
        {{"render", "noise.png", "-o", "rendered.png"}, "rendered.png"},
        {{"ani", "-o", "out.ani", "frame.cur", "frame.cur"}, "out.ani"},
        {{"extract", "prog.exe", "-o", "groups"}, "groups/prog-1.ico"},
        {{"convert", "noise.png", "-o", "icons/"}, "icons/noise.ico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        writeFile(c.output, QByteArray("the old file"));
        // ulimit -f 4: 4 KiB.
        const CliRun run = cli(c.args, {.fileSize = 4096});
        EXPECT_EQ(run.exitCode, 1);
        // This is the system's text for EFBIG. Passing the limit also raises SIGXFSZ, which ends a
        // process by default, so exit code 1 with this message shows that the program outlived the
        // signal and reported the failed write.
        EXPECT_TRUE(run.err.contains(c.output + ": cannot write: File too large")) << run.err.toStdString();
        EXPECT_EQ(readFile(c.output), Bytes(std::begin("the old file"), std::end("the old file") - 1));
        // No temporary file may stay beside the output after the failure.
        EXPECT_EQ(hiddenFiles(QFileInfo(path(c.output)).absolutePath()), QStringList());
        // Without the limit the same run writes the file.
        EXPECT_EQ(cli(c.args).exitCode, 0);
        // Confirms that the output really is larger than the limit, so the failure above came from
        // the limit.
        EXPECT_GT(readFile(c.output).size(), 4096u);
    }
}

TEST_F(Reliability, ReadOnlyOutputsNeedForceAndSymlinksAreWrittenThrough)
{
    savePng("noise.png", noise(32));
    for (const QString command : {"convert", "render"}) {
        SCOPED_TRACE(command.toStdString());
        const QString output = command + "-locked.png";
        writeFile(output, QByteArray("kept"));
        // Read-only for everyone, the owner included.
        ASSERT_EQ(::chmod(QFile::encodeName(path(output)).constData(), 0444), 0);

        const CliRun refused = cli({command, "noise.png", "-o", output});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains("Permission denied (the file is read-only; --force replaces it)"))
            << refused.err.toStdString();
        EXPECT_EQ(readFile(output), (Bytes{'k', 'e', 'p', 't'}));

        // --force replaces the content but not the mode: the file must still be read-only
        // afterwards.
        EXPECT_EQ(cli({command, "noise.png", "-o", output, "--force"}).exitCode, 0);
        EXPECT_EQ(QImage(path(output)).size(), QSize(32, 32));
        EXPECT_EQ(QFile::permissions(path(output)) & QFile::WriteOwner, 0);

        ASSERT_TRUE(QDir(m_dir.path()).mkpath("real"));
        writeFile("real/" + command + ".png", QByteArray("old"));
        // The link's text is relative and is resolved from the folder that holds the link, so it
        // points to the file in real/.
        ASSERT_TRUE(QFile::link("real/" + command + ".png", path(command + "-link.png")));
        EXPECT_EQ(cli({command, "noise.png", "-o", command + "-link.png"}).exitCode, 0);
        // The link itself must survive, with the new picture in the file it points to. Replacing
        // the link by a plain file would leave the old bytes in real/.
        EXPECT_TRUE(QFileInfo(path(command + "-link.png")).isSymLink());
        EXPECT_EQ(QImage(path("real/" + command + ".png")).size(), QSize(32, 32));
    }
    EXPECT_EQ(cli({"info", "noise.png", "--force"}).exitCode, 2); // info writes nothing
}

TEST_F(Reliability, TemporaryFilesOfAKilledBatchAreRemovedByTheNextRun)
{
    savePng("a.png", noise(16));
    savePng("b.png", noise(16, 2));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("out"));
    // Named after the output a.ico, with a dot in front and a suffix behind, as an interrupted run
    // would leave it. The other hidden file does not follow that pattern and has to stay.
    writeFile("out/.a.ico.vrem-Xy12Ab", QByteArray("half an icon"));
    writeFile("out/.notes", QByteArray("not ours"));
    ASSERT_EQ(cli({"convert", "a.png", "b.png", "-o", "out/"}).exitCode, 0);
    EXPECT_EQ(hiddenFiles(path("out")), QStringList{".notes"});
    EXPECT_EQ(QImage(path("out/a.ico")).size(), QSize(16, 16));
}

TEST_F(Reliability, CraftedFilesEndQuicklyWithinTheMemoryLimit)
{
    // 1,000 entries that all point at one small PNG of 1024 x 1024.
    const Bytes large = crafted::png(1024);
    writeFile("repeated.ico", crafted::iconRepeating(large, 1000));
    // One image decodes to 1024 * 1024 * 4 bytes = 4 MiB. Decoding it anew for each entry would
    // take about 4,000 MiB, far above the limit, so equal entries must share their work.
    CliRun run = bounded({"info", "repeated.ico"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One line for each entry, although they share their data.
    EXPECT_EQ(run.out.count('\n'), 1000);
    EXPECT_EQ(bounded({"convert", "repeated.ico", "-o", "repeated-out.png"}).exitCode, 0);
    EXPECT_EQ(QImage(path("repeated-out.png")).size(), QSize(1024, 1024));
    EXPECT_EQ(bounded({"render", "repeated.ico", "-o", "repeated-1024.png"}).exitCode, 0);
    EXPECT_EQ(QImage(path("repeated-1024.png")).size(), QSize(1024, 1024));

    // An animated cursor of 1,000 such frames.
    const Bytes frame = crafted::iconRepeating(large, 1, true);
    writeFile("frames.ani", crafted::aniOf(std::vector<Bytes>(1000, frame)));
    run = bounded({"info", "frames.ani"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count('\n'), 1000);
    // Indexes count from 1, so this is the last frame.
    EXPECT_EQ(bounded({"render", "frames.ani", "-i", "1000", "-o", "frame.png"}).exitCode, 0);
    EXPECT_EQ(QImage(path("frame.png")).size(), QSize(1024, 1024));

    // 80 different large images: more than the budget, refused with the limit named.
    writeFile("distinct.ico", crafted::iconOfDistinctPngs(80, 1024));
    // 80 images of 4 MiB are 320 MiB, above the default budget of 256 MiB.
    run = bounded({"convert", "distinct.ico", "-o", "distinct.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(
        "vrem-cli: distinct.ico: Reading the file takes more memory than the limit of 256 MiB"))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("distinct.png")));
    // The same file passes with a larger budget, and its 320 MiB still fit the address space of
    // the run.
    run = bounded({"convert", "distinct.ico", "-o", "distinct.png", "--max-memory", "1G"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    // A program whose icon group lists one 1024 x 1024 image 65,535 times.
    const Bytes image = crafted::bitmap32(1024);
    // 65,535 is the largest count that the 16-bit field of a group can hold. Copying 4 MiB for
    // each entry would come to about 256 GiB.
    writeFile("repeated.exe", crafted::programOf(image, crafted::groupRepeating(image.size(), 65535)));
    ASSERT_LT(readFile("repeated.exe").size(), 6u << 20);
    run = bounded({"extract", "repeated.exe", "-o", "groups"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 65,535 entries of 16 bytes are about 1 MiB, and the image is a little over 4 MiB. The total
    // stays below 6 MiB only if the entries share one copy.
    EXPECT_LT(readFile("groups/repeated-1.ico").size(), 6u << 20); // the image once, listed 65,535 times
    run = bounded({"info", "repeated.exe"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count('\n'), 65535);

    // A PNG chunk claiming 1.2 GB in a file of a few hundred bytes.
    writeFile("claiming.ico", crafted::iconWithClaimingPngChunk());
    // Makes sure that the file is small, so the claimed length cannot be backed by data.
    ASSERT_LT(readFile("claiming.ico").size(), 1000u);
    run = bounded({"convert", "claiming.ico", "-o", "claiming.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("The PNG image ends inside one of its chunks")) << run.err.toStdString();
}

// Four bytes a step in the file: a million steps over thousands of frames are listed one line
// each, as they are made, not gathered first nor searched frame by frame.
TEST_F(Reliability, AnAnimatedCursorOfAMillionStepsIsListedWithinTheLimits)
{
    std::vector<Bytes> frames;
    for (int i = 0; i < 4000; ++i)
        frames.push_back(crafted::iconRepeating(crafted::png(16, i + 1), 1, true));
    writeFile("steps.ani", crafted::aniOfSteps(frames, 1'000'000));
    const CliRun run = bounded({"info", "steps.ani"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count('\n'), 4000 + 1'000'000);
    EXPECT_TRUE(run.out.endsWith("steps.ani: step=1000000 frame=4000 rate=10\n"));
}

TEST_F(Reliability, ADrawingWithTextUnderAnotherNameIsConvertedNotAborted)
{
    // The text element is the point of this drawing: Qt needs a QGuiApplication for fonts and
    // aborts the process without one.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
                           "<rect width=\"32\" height=\"32\" fill=\"#2060c0\"/><text x=\"2\" y=\"20\">Hi</text></svg>";
    // The line break puts white space between the byte order mark and the first tag. The text is
    // then written as raw 16-bit units, two bytes each, behind the little-endian mark FF FE.
    const QString asUtf16 = "\n" + QString::fromLatin1(svg);
    const QByteArray forms[] = {
        "\xef\xbb\xbf  <!-- a comment first -->\n" + svg,
        "\xff\xfe" + QByteArray(reinterpret_cast<const char*>(asUtf16.utf16()), asUtf16.size() * 2),
    };
    // One name has a misleading extension and the other has none, so the drawing must be
    // recognised by its content in both encodings.
    for (const QByteArray& form : forms)
        for (const QString name : {"drawing.png", "drawing"}) {
            SCOPED_TRACE(name.toStdString() + " " + form.left(4).toHex().toStdString());
            writeFile(name, form);
            const CliRun run = cli({"convert", name, "-o", name + ".ico"});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(QImage(path(name + ".ico")).size(), QSize(32, 32));
        }
}

TEST_F(Reliability, MaxMemorySetsTheBudgetOfEachFile)
{
    writeFile("three.ico", crafted::iconOfDistinctPngs(3, 1024)); // 12 MiB decoded
    // The three images need 3 * 4 = 12 MiB, so a budget of 8 MiB is too small and 16 MiB is
    // enough. The two runs also cover both ways of giving the value, after a space and after an
    // equals sign.
    const CliRun small = cli({"convert", "three.ico", "-o", "three.png", "--max-memory", "8M"});
    EXPECT_EQ(small.exitCode, 1);
    EXPECT_TRUE(small.err.contains("than the limit of 8 MiB")) << small.err.toStdString();
    EXPECT_EQ(cli({"convert", "three.ico", "-o", "three.png", "--max-memory=16M"}).exitCode, 0);
    // A bad budget is a usage error, even for a command that only reads.
    for (const QString bad : {"0", "512K", "lots", "-1"})
        EXPECT_EQ(cli({"info", "three.ico", "--max-memory", bad}).exitCode, 2) << bad.toStdString();
}

} // namespace

TEST_F(Reliability, AnimationStepsAndGifScreensCountAgainstTheBudget)
{
    // 65,535 steps of two 256 x 256 frames taking turns: each step a whole image in an X cursor
    // or a GIF, gigabytes from a file of 260 KB.
    const std::vector<Bytes> frames = {crafted::iconRepeating(crafted::png(256, 1), 1, true),
                                       crafted::iconRepeating(crafted::png(256, 2), 1, true)};
    std::vector<std::uint32_t> turns(65535), rates(65535, 1);
    for (std::size_t i = 0; i < turns.size(); ++i)
        turns[i] = i % 2;
    writeFile("turns.ani", crafted::aniOfSteps(frames, turns, rates));
    for (const char* output : {"turns", "turns.gif"}) {
        const CliRun run = bounded({"convert", "turns.ani", "-o", output});
        EXPECT_EQ(run.exitCode, 1) << output;
        EXPECT_TRUE(run.err.contains("turns.ani: ") && run.err.contains("than the limit of 256 MiB"))
            << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(output)));
    }

    // 65,535 steps of one frame are one image shown for all their time.
    writeFile("still.ani", crafted::aniOfSteps(frames, std::vector<std::uint32_t>(65535, 1), rates));
    for (const char* output : {"still", "still.gif"}) {
        const CliRun run = bounded({"convert", "still.ani", "-o", output});
        EXPECT_EQ(run.exitCode, 0) << output << run.err.toStdString();
        EXPECT_LT(readFile(output).size(), 300u << 10) << output;
    }

    // A GIF of a 4096 x 4096 screen and many 1 x 1 images: Qt decodes each into the whole screen.
    writeFile("screen.gif", crafted::gifOfScreen(4096, 4096, std::vector<crafted::GifImage>(10)));
    ASSERT_LT(readFile("screen.gif").size(), 1024u);
    for (const char* output : {"screen.ani", "screen.gif", "screen"}) {
        const CliRun run = bounded({"convert", "screen.gif", "-o", path(output), "--max-memory", "64M"});
        EXPECT_EQ(run.exitCode, 1) << output;
        EXPECT_TRUE(run.err.contains("screen.gif: ") && run.err.contains("than the limit of 64 MiB"))
            << output << ": " << run.err.toStdString();
    }
}
