// vrem-cli convert, info and render with X cursors, run as a user runs them.

#include <filesystem>
#include <string_view>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cli_fixture.h"
#include "core/hotspot.h"
#include "formats/ani_reader.h"
#include "formats/icon_reader.h"
#include "formats/little_endian.h"
#include "support/riff.h"
#include "formats/xcursor.h"

// Last: X11's headers define None, Bool and Status as macros.
#include <X11/Xcursor/Xcursor.h>
#undef None
#undef Bool
#undef Status

using namespace clitest;
using vrem::test::chunk;
using vrem::test::dwords;
using vrem::test::joined;

namespace {

// Runs vrem-cli on small generated pictures in the test's own folder and reads what it wrote with
// the library's readers, or with libXcursor itself in the last test. Most tests go out to an X
// cursor and back again, so that sizes, hotspots, times and pixels can be compared at both ends.
// The steps in a test build on one another: a later command takes the file an earlier one wrote,
// so the order of calls matters. Expected hotspots follow from one rule, that the given point
// belongs to the largest image and is scaled down for the others.
class XcursorCli : public CliTest {
protected:
    // Uses EXPECT because GoogleTest's ASSERT macros only work in functions returning void. A
    // failed read therefore still returns a value, so callers assert the number of frames before
    // they index into it.
    std::vector<vrem::formats::XcursorFrame> readXcursorFile(const QString& name) const
    {
        const Bytes bytes = readFile(name);
        auto read = vrem::formats::readXcursor(bytes);
        EXPECT_TRUE(read.ok()) << name.toStdString() << ": " << read.error.text;
        return read.value;
    }
    // A cursor of a 16 and a 32 image of these quadrants, its hotspot (4, 6) at 32.
    void cursorOf(const QString& name, const QImage& picture) const
    {
        // Each call writes 16.png and 32.png again, replacing pictures a test saved under those
        // names.
        savePng(QStringLiteral("16.png"), picture.scaled(16, 16));
        savePng(QStringLiteral("32.png"), picture.scaled(32, 32));
        // The point is given for the 32 image, so the 16 one gets half of it: (4, 6) becomes (2,
        // 3).
        const CliRun r = cli({"convert", "16.png", "32.png", "-o", name, "--hotspot", "4,6"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
};

// The hotspot is given at 64, so the 32 image must carry (6 * 32 / 64, 8 * 32 / 64) = (3, 4)
// through both conversions.
TEST_F(XcursorCli, CursorSizesAndHotspotsGoThereAndBackUnchanged)
{
    savePng("32.png", quadrants(32, 32));
    savePng("64.png", quadrants(64, 64));
    CliRun r = cli({"convert", "32.png", "64.png", "-o", "arrow.cur", "--hotspot", "6,8"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    r = cli({"convert", "arrow.cur", "-o", "left_ptr"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto frames = readXcursorFile("left_ptr");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].nominalSize, 32);
    EXPECT_EQ(frames[0].hotspot, QPoint(3, 4));
    EXPECT_EQ(frames[1].nominalSize, 64);
    EXPECT_EQ(frames[1].hotspot, QPoint(6, 8));
    // One opaque and one empty quadrant: the red must come back exactly, and the bottom right must
    // still be fully transparent.
    EXPECT_EQ(frames[1].image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(frames[1].image.pixel(60, 60), 0u);

    r = cli({"info", "left_ptr"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The whole output is compared, which fixes the order of the fields, one line per image, and
    // indexes that start at 1.
    EXPECT_EQ(r.out, "left_ptr: index=1 size=32 width=32 height=32 hotspot=3,4 delay=0\n"
                     "left_ptr: index=2 size=64 width=64 height=64 hotspot=6,8 delay=0\n");

    // Found by its content whatever its name; the cursor written back is the same file.
    r = cli({"convert", "left_ptr", "-o", "back.cur"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile("back.cur"), readFile("arrow.cur"));

    // The index counts from 1 as in info, so 2 picks the 64 image; counting from 0 would run past
    // the last one.
    r = cli({"render", "left_ptr", "--index", "2", "-o", "two.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(path("two.png")).size(), QSize(64, 64));
}

TEST_F(XcursorCli, SizesAskedForAreScaledWithTheirHotspots)
{
    savePng("32.png", quadrants(32, 32));
    savePng("64.png", quadrants(64, 64));
    // The odd 9 makes rounding visible: at 32 it is 9 * 32 / 64 = 4.5, which the kept image holds
    // as 5.
    ASSERT_EQ(cli({"convert", "32.png", "64.png", "-o", "arrow.cur", "--hotspot", "6,9"}).exitCode, 0);

    // Sizes are added to those the cursor has. They are asked for out of order, and 32 is there
    // already, so the result is four sizes in rising order, with no second 32.
    const CliRun r = cli({"convert", "arrow.cur", "-o", "themed", "--size", "24", "--size", "48", "-s", "32"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto frames = readXcursorFile("themed");
    ASSERT_EQ(frames.size(), 4u);
    const int sizes[] = {24, 32, 48, 64};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const QSize size(sizes[i], sizes[i]);
        EXPECT_EQ(frames[i].nominalSize, sizes[i]);
        EXPECT_EQ(frames[i].image.size(), size);
        // Each expected point is worked out from the largest image, not from the nearest size. For
        // 48 that is 4.5 and 6.75 before rounding.
        EXPECT_EQ(frames[i].hotspot, vrem::core::scaleHotspot(QPoint(6, 9), QSize(64, 64), size));
        EXPECT_EQ(quadrantColour(frames[i].image, 2), qRgb(0, 0, 255));
    }
    // The cursor's own 32 image is kept, not scaled from the 64 one.
    EXPECT_EQ(frames[1].hotspot, QPoint(3, 5));

    // A folder output with --format xcursor names its files without an extension.
    const CliRun batch = cli({"convert", "arrow.cur", "32.png", "-o", "theme/", "--format", "xcursor"});
    ASSERT_EQ(batch.exitCode, 0) << batch.err.toStdString();
    EXPECT_EQ(readXcursorFile("theme/arrow").size(), 2u);
    EXPECT_EQ(readXcursorFile("theme/32").size(), 1u);
}

TEST_F(XcursorCli, AnimatedCursorStepsBecomeFramesWithTheirTimesAndComeBack)
{
    // Mirroring swaps left and right, so the top left quadrant is red in a and green in b. That
    // one quadrant is enough to tell the frames apart later.
    cursorOf("a.cur", quadrants(32, 32));
    cursorOf("b.cur", quadrants(32, 32).mirrored(true, false));
    const Bytes a = readFile("a.cur"), b = readFile("b.cur");
    // Two frames played a, b, b, a for 2, 5, 10 and 1 jiffies.
    const Bytes ani = chunk("RIFF", joined("ACON", {chunk("anih", dwords({36, 2, 4, 0, 0, 0, 0, 6, 3})),
                                                    chunk("rate", dwords({2, 5, 10, 1})),
                                                    chunk("seq ", dwords({0, 1, 1, 0})),
                                                    chunk("LIST", joined("fram", {chunk("icon", a), chunk("icon", b)}))}));
    writeFile("spin.ani", ani);

    CliRun r = cli({"convert", "spin.ani", "-o", "spin"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto frames = readXcursorFile("spin");
    // Three images at each of two sizes: the steps b, b in a row are one image of their time.
    ASSERT_EQ(frames.size(), 6u);
    // A jiffy is 1/60 second: 2 give 33 ms, 5 give 83, 10 give 167 and 1 gives 17. The two b steps
    // together last 250 ms.
    const int delays[] = {33, 83 + 167, 17};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // Frames are grouped by size, then by step: 0 to 2 are the 16 images and 3 to 5 the 32
        // ones, so i % 3 is the step in either group.
        const int size = i < 3 ? 16 : 32;
        EXPECT_EQ(frames[i].nominalSize, size);
        EXPECT_EQ(frames[i].delayMs, delays[i % 3]);
        EXPECT_EQ(frames[i].hotspot, size == 32 ? QPoint(4, 6) : QPoint(2, 3));
        // Images 0 and 2 show frame a (red top left), 1 frame b (green there).
        const bool frameA = i % 3 != 1;
        EXPECT_EQ(quadrantColour(frames[i].image, 0), frameA ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
    }

    r = cli({"info", "spin"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count('\n'), 6);
    EXPECT_TRUE(r.out.contains("spin: index=2 size=16 width=16 height=16 hotspot=2,3 delay=250\n")) << r.out.toStdString();

    // Back to an animated cursor: one frame per step, each of both sizes, its own rate.
    r = cli({"convert", "spin", "-o", "back.ani"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto back = vrem::formats::readAnimatedCursor(readFile("back.ani"));
    ASSERT_TRUE(back.ok()) << back.error.text;
    // Milliseconds go back to the nearest jiffy: 33 ms is 1.98 and becomes 2, 250 ms is 15, 17 ms
    // is 1.02 and becomes 1. The merged b step stays one step of 5 + 10 jiffies.
    EXPECT_EQ(back.value.rates, (std::vector<std::uint32_t>{2, 15, 1}));
    // Steps 0 and 2 show the same picture, yet each has a frame of its own.
    ASSERT_EQ(back.value.frames.size(), 3u);
    for (const auto& frame : back.value.frames) {
        const auto directory = vrem::formats::readIconDirectory(frame.file);
        ASSERT_TRUE(directory.ok());
        ASSERT_EQ(directory.value.entries.size(), 2u);
        EXPECT_EQ(directory.value.entries[1].hotspotX, 4);
        EXPECT_EQ(directory.value.entries[1].hotspotY, 6);
    }
    // The middle frame must equal the b.cur it started from byte for byte, after passing through
    // both formats.
    EXPECT_EQ(back.value.frames[1].file, b);
}

// Exit code 1 stands for input that cannot be used, 2 for options that do not suit the output
// format.
TEST_F(XcursorCli, BrokenInputsAndWrongRequestsSayWhy)
{
    // An X cursor whose one image declares 0x7fff x 0x7fff pixels it does not have.
    writeFile("huge", dwords({0x72756358, 16, 0x10000, 1, 0xfffd0002, 32, 28, 36, 0xfffd0002, 32, 1, 0x7fff,
                              0x7fff, 0, 0, 0}));
    // The length is given because the literal holds zero bytes, at which QByteArray would
    // otherwise stop. The file starts like an X cursor but ends inside its header.
    writeFile("cut", QByteArray("Xcur\x10\0\0\0", 8));
    for (const char* file : {"huge", "cut"})
        for (const QStringList& args :
             {QStringList{"info", file}, QStringList{"convert", file, "-o", "x.cur"},
              QStringList{"convert", file, "-o", "x.ani"}, QStringList{"render", file, "-o", "x.png"}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const CliRun r = cli(args);
            EXPECT_EQ(r.exitCode, 1);
            // The message must name the program and the file, and the newline count below holds it
            // to a single line.
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("vrem-cli: %1: ").arg(file))) << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        }
    EXPECT_FALSE(QFile::exists(path("x.cur")));

    savePng("pic.png", quadrants(16, 16));
    // A still picture is an animated cursor of one step.
    CliRun r = cli({"convert", "pic.png", "-o", "pic.ani", "--size", "32"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // pic.png itself is readable, so these fail for the request alone: a depth for an X cursor or
    // an animated cursor, a size for a GIF.
    for (const QStringList& args : {QStringList{"convert", "pic.png", "-o", "x", "--depth", "8"},
                                    QStringList{"convert", "pic.png", "-o", "x.ani", "--depth", "8"},
                                    QStringList{"convert", "pic.png", "-o", "x.gif", "--size", "16"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        r = cli(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("is not for")) << r.err.toStdString();
    }
    // A picture alone is a still X cursor of its own size.
    r = cli({"convert", "pic.png", "-o", "still", "--size", "32"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto frames = readXcursorFile("still");
    // The size asked for joins the picture's own, giving 16 and then 32.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].delayMs, 0);
    EXPECT_EQ(frames[1].image.size(), QSize(32, 32));
}

TEST_F(XcursorCli, AGivenHotspotIsInPixelsOfTheLargestImage)
{
    savePng("pic.png", quadrants(16, 16));
    // (10, 20) lies outside the 16 x 16 picture but inside the 32 image being added. The range
    // therefore has to be checked against the largest output image, not the input.
    CliRun r = cli({"convert", "pic.png", "-o", "hot", "--size", "32", "--hotspot", "10,20"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto frames = readXcursorFile("hot");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].hotspot, QPoint(5, 10));
    EXPECT_EQ(frames[1].hotspot, QPoint(10, 20));
    // Named by --format whatever the name's extension.
    r = cli({"convert", "pic.png", "-o", "hot.x", "--format", "xcursor", "--hotspot", "3,4"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto named = readXcursorFile("hot.x");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].hotspot, QPoint(3, 4));

    // Columns run from 0 to 15, so 16 is the first value refused. The refusal must also leave no
    // output file behind.
    r = cli({"convert", "pic.png", "-o", "outside", "--hotspot", "16,0"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("outside the 16 x 16 image")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("outside")));
}

} // namespace

namespace {

// One image of libXcursor's own reading: nominal size, hotspot and delay.
struct LoadedImage {
    // The fields are filled by position and share one type, so a changed order would compile and
    // silently mix up the values.
    unsigned size, xhot, yhot, delay;
};

// Takes over the images: it copies the numbers out and destroys them, so the caller must not use
// the pointer again. A failed load gives null and then an empty list, which the size assertions
// report instead of a crash.
std::vector<LoadedImage> loadedImages(XcursorImages* images)
{
    std::vector<LoadedImage> out;
    if (!images)
        return out;
    for (int i = 0; i < images->nimage; ++i)
        out.push_back({images->images[i]->size, images->images[i]->xhot, images->images[i]->yhot,
                       images->images[i]->delay});
    XcursorImagesDestroy(images);
    return out;
}

} // namespace

TEST_F(XcursorCli, ThemeOfAWindowsPackLoadsByNameThroughLibXcursor)
{
    // A pack as people download it: two cursors of two sizes with their own hotspots, an
    // animated cursor with a sequence and a time per step, and an install.inf naming two parts.
    cursorOf("Normal Select.cur", quadrants(32, 32));                                  // (4,6) at 32
    // This cursor is built by hand because cursorOf has a fixed hotspot. (10, 2) at 32 becomes (5,
    // 1) at 16, distinct from the arrow's points.
    savePng(QStringLiteral("16.png"), quadrants(16, 16));
    savePng(QStringLiteral("32.png"), quadrants(32, 32));
    ASSERT_EQ(cli({"convert", "16.png", "32.png", "-o", "Link Select.cur", "--hotspot", "10,2"}).exitCode, 0);
    const Bytes a = readFile("Normal Select.cur"), b = readFile("Link Select.cur");
    writeFile("wait.ani", chunk("RIFF", joined("ACON", {chunk("anih", dwords({36, 2, 3, 0, 0, 0, 0, 6, 3})),
                                                        chunk("rate", dwords({6, 12, 6})),
                                                        chunk("seq ", dwords({0, 1, 0})),
                                                        chunk("LIST", joined("fram", {chunk("icon", a),
                                                                                      chunk("icon", b)}))})));
    // The scheme lists its parts by position: the first is the arrow, two are left empty, and the
    // fourth is busy. The names differ from the files in case, so they must be matched without
    // regard to it. The link cursor is not listed and has to be guessed.
    writeFile("install.inf", QByteArray("[Version]\r\nsignature=\"$CHICAGO$\"\r\n[Scheme.Reg]\r\n"
                                        "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME%\",,"
                                        "\"%10%\\%DIR%\\%pointer%,,,%10%\\%DIR%\\%busy%\"\r\n"
                                        "[Strings]\r\nDIR = \"Cursors\\Tiny\"\r\nSCHEME = \"Tiny\"\r\n"
                                        "pointer = \"normal select.cur\"\r\nbusy = \"WAIT.ani\"\r\n"));
    QDir(m_dir.path()).mkdir("pack");
    for (const char* f : {"Normal Select.cur", "Link Select.cur", "wait.ani", "install.inf"})
        QFile::rename(path(f), path(QString("pack/") + f));

    // Both folders lie inside the test's own, so installing never touches the real user's themes.
    const QString data = path("data"), home = path("home");
    QDir().mkpath(home);
    const CliRun r = cli({"theme", "pack", "--install", "--name", "Tiny", "--sizes", "48"}, {},
                         {"XDG_DATA_HOME=" + data, "HOME=" + home});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("arrow: Normal Select.cur (from install.inf) -> cursors/left_ptr")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("busy: wait.ani (from install.inf) -> cursors/watch"));
    EXPECT_TRUE(r.out.contains("link: Link Select.cur (guessed from its name) -> cursors/hand2"));
    EXPECT_TRUE(r.out.contains("missing: help, working, cross"));
    const QString theme = data + "/icons/Tiny";
    EXPECT_TRUE(QFile::exists(theme + "/index.theme"));
    // Aliases are relative links to the role's file.
    for (const auto& [alias, target] : {std::pair{"default", "left_ptr"}, {"pointer", "hand2"}, {"wait", "watch"}}) {
        const QFileInfo link(theme + "/cursors/" + alias);
        EXPECT_TRUE(link.isSymLink()) << alias;
        // Qt gives the target as an absolute path, so this shows where the link leads; the raw
        // text read next shows that it is stored relative.
        EXPECT_EQ(QFile::symLinkTarget(link.filePath()), theme + "/cursors/" + target);
        EXPECT_EQ(std::filesystem::read_symlink(link.filePath().toStdString()).string(), target); // relative
    }

    // libXcursor finds the installed theme by name, as X programs would: through ~/.icons.
    EXPECT_EQ(QFileInfo(home + "/.icons/Tiny").symLinkTarget(), theme);
    // libXcursor runs in this process, so the variables passed to the command do not reach it.
    // HOME must point to the test's folder before the first load, and XCURSOR_PATH must be unset
    // because it would replace the default search path that contains ~/.icons.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    qunsetenv("XCURSOR_PATH");
    const auto arrow = loadedImages(XcursorLibraryLoadImages("left_ptr", "Tiny", 32));
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_EQ(arrow[0].size, 32u);
    EXPECT_EQ(std::pair(arrow[0].xhot, arrow[0].yhot), std::pair(4u, 6u));
    // Only an image really made at 48 has this hotspot: 4 * 48 / 32 = 6 and 6 * 48 / 32 = 9.
    // Falling back to the 32 image would give (4, 6).
    const auto scaled = loadedImages(XcursorLibraryLoadImages("default", "Tiny", 48)); // an alias, a size added
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(std::pair(scaled[0].xhot, scaled[0].yhot), std::pair(6u, 9u));
    const auto busy = loadedImages(XcursorLibraryLoadImages("wait", "Tiny", 32));
    ASSERT_EQ(busy.size(), 3u); // the sequence a, b, a
    // 6 jiffies are 100 ms and 12 are 200 ms. The middle step also has the link cursor's hotspot,
    // which shows that the sequence picked frame b.
    EXPECT_EQ(busy[0].delay, 100u);
    EXPECT_EQ(busy[1].delay, 200u);
    EXPECT_EQ(busy[2].delay, 100u);
    EXPECT_EQ(std::pair(busy[1].xhot, busy[1].yhot), std::pair(10u, 2u));
    const auto small = loadedImages(XcursorLibraryLoadImages("hand2", "Tiny", 16));
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(std::pair(small[0].xhot, small[0].yhot), std::pair(5u, 1u));
    qputenv("HOME", oldHome);
}
