// vrem-cli extract, ani, info and render, and what every command shares: help, version and
// exit codes.

#include <QDir>
#include <QRegularExpression>
#include <QFile>

#include "formats/ani_writer.h"
#include "cli_fixture.h"
#include "formats/icon_set_writer.h"
#include "support/ne_file.h"

using namespace clitest;
using vrem::formats::IconKind;
using vrem::formats::IconSetImage;

namespace {

// Packs pictures into the bytes of an .ico or .cur file. An entry holds the picture, its bit depth
// and its hotspot, left as {} where none matters. EXPECT records a failed encode without stopping
// the test, so the caller then goes on with whatever the result holds.
Bytes iconFile(const std::vector<IconSetImage>& images, IconKind kind = IconKind::Icon)
{
    auto file = vrem::formats::encodeIconSet(images, kind);
    EXPECT_TRUE(file.ok()) << file.error.text;
    return file.value;
}

QImage filled(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class Commands : public CliTest {};

TEST_F(Commands, ExtractWritesEveryGroupUnderSafeNames)
{
    const Bytes first = iconFile({{filled(16, qRgb(255, 0, 0)), 32, {}}, {filled(32, qRgb(0, 255, 0)), 8, {}}});
    // A group with a single image, so the file extracted from it can be compared as a whole
    // further down.
    const Bytes second = iconFile({{quadrants(48, 48), 32, {}}});
    // A string name that would leave the folder, with a control character, and a numbered group.
    writeFile("tool.dll", buildPe({{u"../EVIL\x01name", first}, {u"7", second}}));
    const CliRun r = cli({"extract", "tool.dll", "-o", "icons"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList written = QDir(path("icons")).entryList(QDir::Files, QDir::Name);
    // The written name is the program's base name, a dash and the group's name. Each character
    // that is unfit for a file name turns into one underscore: the two dots and the slash of
    // "../EVIL" give three, and the control character gives the fourth.
    EXPECT_EQ(written, (QStringList{"tool-7.ico", "tool-___EVIL_name.ico"}));
    // A raw "../" would climb out of icons into the folder above it, so no .ico may turn up there.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.ico"}, QDir::Files).size(), 0);
    // Extraction has to rebuild the directory and image data exactly as they were before buildPe
    // took the file apart, hence the comparison of all bytes.
    EXPECT_EQ(readFile("icons/tool-7.ico"), second);

    const auto images = icotoolImages(path("icons/tool-___EVIL_name.ico"));
    // ASSERT rather than EXPECT, because the lines below index into the list and must not run when
    // it is shorter.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0], filled(16, qRgb(255, 0, 0)));
    EXPECT_EQ(images[1].size(), QSize(32, 32));
    EXPECT_EQ(images[1].pixel(5, 5), qRgb(0, 255, 0));
}

TEST_F(Commands, ExtractReportsFilesWithoutIcons)
{
    writeFile("tool.dll", buildPe({{u"1", iconFile({{filled(16, qRgb(1, 2, 3)), 32, {}}})}}));
    writeFile("notes.txt", QByteArray("plain text"));
    writeFile("empty.dll", buildPe({}));
    // One good program stands between three bad inputs, and two jobs run at once. The messages are
    // therefore looked for one by one, without relying on their order.
    const CliRun r = cli({"extract", "notes.txt", "tool.dll", "empty.dll", "gone.exe", "-o", "icons", "-j", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("vrem-cli: notes.txt: The file is not a Windows program or library"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("vrem-cli: empty.dll: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("vrem-cli: gone.exe: cannot read")) << r.err.toStdString();
    // One line for each of notes.txt, empty.dll and gone.exe, and none for tool.dll. The failures
    // must not keep tool.dll from being extracted either, which the next check shows.
    EXPECT_EQ(r.err.count('\n'), 3);
    EXPECT_TRUE(QFile::exists(path("icons/tool-1.ico")));
}

TEST_F(Commands, ExtractWritesCursorGroupsWithTheirHotspots)
{
    const Bytes icon = iconFile({{filled(16, qRgb(255, 0, 0)), 32, {}}});
    // The hotspot 15,0 lies in the last column of a 16 pixel wide image, so an offset by one in
    // either direction would show.
    const Bytes cursor = iconFile({{quadrants(32, 32), 32, {5, 6}}, {filled(16, qRgb(0, 0, 255)), 4, {15, 0}}},
                                  IconKind::Cursor);
    // Icon group 1 and cursor group 1: the same number in two kinds.
    writeFile("tool.dll", buildPe({{u"1", icon}, {u"1", cursor, true}}, {16, 24}));
    const CliRun r = cli({"extract", "tool.dll", "-o", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The two groups share the name tool-1 and are kept apart by the extension alone. With one
    // extension for both kinds, the second file written would replace the first.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files, QDir::Name), (QStringList{"tool-1.cur", "tool-1.ico"}));

    const CliRun info = cli({"info", "out/tool-1.cur"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // Reading the extracted cursor back shows that hotspots and depths came through the resource
    // form, in the order of the group. The hotspot field is printed for cursors; the icon line in
    // the listing of tool.dll below has none.
    EXPECT_EQ(info.out.split('\n', Qt::SkipEmptyParts),
              (QStringList{"out/tool-1.cur: index=1 width=32 height=32 depth=32 format=bmp hotspot=5,6",
                           "out/tool-1.cur: index=2 width=16 height=16 depth=4 format=bmp hotspot=15,0"}));
    const auto pixels = icotoolImages(path("out/tool-1.cur"));
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], quadrants(32, 32));
    EXPECT_EQ(pixels[1], filled(16, qRgb(0, 0, 255)));

    // info and render read the program itself the same way, its images numbered through.
    const CliRun program = cli({"info", "tool.dll"});
    ASSERT_EQ(program.exitCode, 0) << program.err.toStdString();
    // The index does not start again with each group: the icon's image is 1 and the cursor's two
    // are 2 and 3. These are the numbers that render's -i takes for the same file.
    EXPECT_EQ(program.out.split('\n', Qt::SkipEmptyParts),
              (QStringList{"tool.dll: icon=1 index=1 width=16 height=16 depth=32 format=bmp",
                           "tool.dll: cursor=1 index=2 width=32 height=32 depth=32 format=bmp hotspot=5,6",
                           "tool.dll: cursor=1 index=3 width=16 height=16 depth=4 format=bmp hotspot=15,0"}));
    // Without an index render takes the largest image across both kinds, here the 32 x 32 cursor
    // image over the 16 x 16 icon.
    ASSERT_EQ(cli({"render", "tool.dll", "-o", "largest.png"}).exitCode, 0);
    EXPECT_EQ(QImage(path("largest.png")).convertToFormat(QImage::Format_ARGB32), quadrants(32, 32));
    ASSERT_EQ(cli({"render", "tool.dll", "-i", "1", "-o", "icon.png"}).exitCode, 0);
    EXPECT_EQ(QImage(path("icon.png")).convertToFormat(QImage::Format_ARGB32), filled(16, qRgb(255, 0, 0)));

    // A library of other resources only says what it holds: a note, no failure. Only a file
    // that cannot be read fails the run.
    writeFile("strings.dll", buildPe({}, {6, 16, 24}));
    // The folder already holds tool-1.ico and tool-1.cur from the first run, and writing them
    // again is no failure.
    const CliRun none = cli({"extract", "strings.dll", "tool.dll", "-o", "out"});
    EXPECT_EQ(none.exitCode, 0);
    // The whole of stderr is compared, so tool.dll must add nothing to it. The resource types 6,
    // 16 and 24 given to buildPe appear by name and in that order.
    EXPECT_EQ(none.err, "vrem-cli: strings.dll: note: The file holds no icon or cursor; its resources: string table, "
                        "version, manifest\n");
    const CliRun missing = cli({"extract", "strings.dll", "missing.dll", "-o", "out"});
    EXPECT_EQ(missing.exitCode, 1);
    // A search instead of a full comparison, since this run also names strings.dll.
    EXPECT_TRUE(missing.err.contains("vrem-cli: missing.dll: cannot read: No such file or directory")) << missing.err.toStdString();
}

TEST_F(Commands, ExtractAndInfoRead16BitIconLibraries)
{
    const Bytes icon = iconFile({{quadrants(32, 32), 32, {}}, {filled(16, qRgb(0, 255, 0)), 8, {}}});
    const Bytes cursor = iconFile({{filled(32, qRgb(255, 0, 0)), 1, {7, 9}}}, IconKind::Cursor);
    // The flag in the middle marks a cursor group. One group has a string name and the other a
    // number, and both forms have to come out in the file names and in the listing.
    writeFile("old.icl", testsupport::buildNe({{"MAIN", false, icon}, {"3", true, cursor}}).bytes);
    const CliRun r = cli({"extract", "old.icl", "-o", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files, QDir::Name), (QStringList{"old-3.cur", "old-MAIN.ico"}));
    const auto pixels = icotoolImages(path("out/old-MAIN.ico"));
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], quadrants(32, 32));
    EXPECT_EQ(pixels[1], filled(16, qRgb(0, 255, 0)));

    const CliRun info = cli({"info", "old.icl"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // The numbering runs on across groups as it does for 32-bit programs: MAIN holds 1 and 2, so
    // the cursor's only image is 3. The depths 32, 8 and 1 are those the images were encoded with.
    EXPECT_EQ(info.out.split('\n', Qt::SkipEmptyParts),
              (QStringList{"old.icl: icon=MAIN index=1 width=32 height=32 depth=32 format=bmp",
                           "old.icl: icon=MAIN index=2 width=16 height=16 depth=8 format=bmp",
                           "old.icl: cursor=3 index=3 width=32 height=32 depth=1 format=bmp hotspot=7,9"}));
}

TEST_F(Commands, AniIsTheBuildersFileAndInfoDescribesIt)
{
    const Bytes a = iconFile({{filled(32, qRgb(255, 0, 0)), 4, {3, 4}}}, IconKind::Cursor);
    const Bytes b = iconFile({{filled(32, qRgb(0, 0, 255)), 32, {5, 6}}, {filled(16, qRgb(0, 0, 255)), 32, {2, 3}}},
                             IconKind::Cursor);
    writeFile("a.cur", a);
    writeFile("b.cur", b);
    const CliRun r = cli({"ani", "-o", "walk.ani", "--interval", "250", "a.cur", "b.cur"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The command must give the same bytes as the library's own writer. The interval 250 reaches
    // that writer as 25, a tenth of it, and info prints the stored number as rate=25.
    EXPECT_EQ(readFile("walk.ani"), vrem::formats::writeAnimatedCursor({a, b}, 25).value);

    const CliRun info = cli({"info", "walk.ani", "a.cur"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // Here the index starts again in each frame, unlike the running number for the groups of a
    // program. The plain cursor named in the same call has neither a frame nor a rate field.
    EXPECT_EQ(info.out.split('\n', Qt::SkipEmptyParts),
              (QStringList{"walk.ani: frame=1 index=1 width=32 height=32 depth=4 format=bmp hotspot=3,4 rate=25",
                           "walk.ani: frame=2 index=1 width=32 height=32 depth=32 format=bmp hotspot=5,6 rate=25",
                           "walk.ani: frame=2 index=2 width=16 height=16 depth=32 format=bmp hotspot=2,3 rate=25",
                           "a.cur: index=1 width=32 height=32 depth=4 format=bmp hotspot=3,4"}));
    // A name that looks like a format is printed as it is, and the numbers stay right.
    QFile::copy(path("walk.ani"), path("x%1y%3.ani"));
    // If the line were put together by chained QString::arg calls, the %1 and %3 in the name would
    // be taken for place markers and be filled with sizes or hotspots.
    const CliRun odd = cli({"info", "x%1y%3.ani"});
    ASSERT_EQ(odd.exitCode, 0) << odd.err.toStdString();
    EXPECT_EQ(odd.out.split('\n', Qt::SkipEmptyParts).front(),
              QString("x%1y%3.ani: frame=1 index=1 width=32 height=32 depth=4 format=bmp hotspot=3,4 rate=25"));

    // The second frame rendered from the animated cursor.
    ASSERT_EQ(cli({"render", "walk.ani", "--index", "2", "-o", "frame.png"}).exitCode, 0);
    // Both images of frame 2 are blue and both contain the pixel 10,10, so the colour alone tells
    // this frame from the red first one.
    EXPECT_EQ(QImage(path("frame.png")).pixel(10, 10), qRgb(0, 0, 255));
}

TEST_F(Commands, AniMakesFramesOfOddLengthEven)
{
    Bytes odd = iconFile({{filled(16, qRgb(255, 0, 0)), 32, {1, 2}}}, IconKind::Cursor);
    // The encoder gives an even length here: 6 bytes of header, 16 of directory entry, 40 of
    // bitmap header, 1024 of pixels and 64 of mask make 1150. The added byte brings it to 1151,
    // which is the case under test.
    if (odd.size() % 2 == 0)
        odd.push_back(0x5A); // bytes after the last image are not read
    const Bytes even = iconFile({{filled(32, qRgb(0, 0, 255)), 4, {3, 4}}}, IconKind::Cursor);
    // The second frame must be even by itself, otherwise the sum of the frame chunks below would
    // leave out a byte.
    ASSERT_EQ(even.size() % 2, 0u);
    writeFile("odd.cur", odd);
    writeFile("even.cur", even);
    const CliRun r = cli({"ani", "-o", "mixed.ani", "odd.cur", "even.cur"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Bytes b = readFile("mixed.ani");
    // Reads a little-endian 32-bit number. The bytes are widened before the shift, as a byte
    // promoted to int could overflow when shifted by 24. There is no bounds check: the ASSERT on
    // the file size has to come before the first call.
    const auto le32 = [&](std::size_t at) {
        return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
               std::uint32_t{b[at + 3]} << 24;
    };
    // A chunk is a 4-byte name, a 4-byte length and the data. The first one also carries the byte
    // that makes it even: with 1151 bytes of data it takes 8 + 1151 + 1 = 1160.
    const std::size_t frames = (8 + odd.size() + 1) + (8 + even.size());
    ASSERT_EQ(b.size(), 170 + frames);
    // A RIFF length does not count the 8 bytes of name and length in front of it.
    EXPECT_EQ(le32(4), b.size() - 8);
    // The length of the frame list covers its 4-byte type and the chunks. The first chunk follows
    // at 170, with its length at 174 and its data from 178.
    EXPECT_EQ(le32(162), 4 + frames);
    // One zero byte of the frame's own makes its chunk even: no pad byte, which several
    // readers would misread.
    EXPECT_EQ(le32(174), odd.size() + 1);
    EXPECT_EQ(b[178 + odd.size()], 0);
    // The next chunk's name must follow directly after the added zero. A pad byte on top of it
    // would move the name to offset 180 + odd.size().
    EXPECT_EQ(std::string(b.begin() + 179 + static_cast<std::ptrdiff_t>(odd.size()),
                          b.begin() + 183 + static_cast<std::ptrdiff_t>(odd.size())),
              "icon");

    const CliRun info = cli({"info", "mixed.ani"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // The longer first frame still reads as one image, and the second frame is found behind it.
    // With no --interval given the rate is 1.
    EXPECT_EQ(info.out.split('\n', Qt::SkipEmptyParts),
              (QStringList{"mixed.ani: frame=1 index=1 width=16 height=16 depth=32 format=bmp hotspot=1,2 rate=1",
                           "mixed.ani: frame=2 index=1 width=32 height=32 depth=4 format=bmp hotspot=3,4 rate=1"}));
}

TEST_F(Commands, AniRefusesBadIntervalsAndFrames)
{
    writeFile("a.cur", iconFile({{filled(32, qRgb(255, 0, 0)), 32, {}}}, IconKind::Cursor));
    savePng("pic.png", filled(8, qRgb(1, 2, 3)));
    // Zero, a negative number, a word and a number with a unit are all refused as usage errors
    // with exit code 2. "-5" has to be taken as the option's value and not as another option.
    for (const char* interval : {"0", "-5", "fast", "10ms"}) {
        const CliRun r = cli({"ani", "-o", "x.ani", "--interval", interval, "a.cur"});
        EXPECT_EQ(r.exitCode, 2) << interval;
        EXPECT_TRUE(r.err.contains("bad interval")) << r.err.toStdString();
    }
    writeFile("notes.txt", QByteArray("not a picture"));
    const CliRun r = cli({"ani", "-o", "x.ani", "a.cur", "pic.png", "notes.txt", "gone.cur"});
    // Exit code 1 is for inputs that fail, 2 for a call that is wrong in itself. Both bad files
    // are named in one run, and the two good frames do not lead to a shorter animation.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.contains("pic.png")) << r.err.toStdString(); // a picture is a frame too
    EXPECT_TRUE(r.err.contains("vrem-cli: notes.txt: not a picture that can be read")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("vrem-cli: gone.cur: cannot read")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("x.ani")));
    EXPECT_EQ(cli({"ani", "a.cur"}).exitCode, 2);
}

TEST_F(Commands, RenderDecodesTheChosenImageWithAlpha)
{
    QImage soft = quadrants(32, 32);
    // One half-clear pixel whose alpha of 77 is lost if the image is flattened or its alpha is
    // reduced to on and off.
    soft.setPixel(0, 0, qRgba(200, 100, 50, 77));
    // The largest image stands in the middle, so taking simply the first or the last one would
    // fail.
    writeFile("set.ico",
              iconFile({{filled(16, qRgb(9, 9, 9)), 8, {}}, {soft, 32, {}}, {filled(24, qRgb(0, 0, 0)), 24, {}}}));
    ASSERT_EQ(cli({"render", "set.ico", "-o", "largest.png"}).exitCode, 0);
    EXPECT_EQ(QImage(path("largest.png")).convertToFormat(QImage::Format_ARGB32), soft);
    ASSERT_EQ(cli({"render", "set.ico", "-o", "first.png", "-i", "1"}).exitCode, 0);
    EXPECT_EQ(QImage(path("first.png")).size(), QSize(16, 16));

    const CliRun missing = cli({"render", "set.ico", "-o", "x.png", "--index", "4"});
    // Whether image 4 exists depends on the file, so this is a failed input with code 1. Index 0
    // can be refused without opening anything and gives 2, as does an output name ending in .bmp.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("vrem-cli: set.ico: has no image 4; it holds 3")) << missing.err.toStdString();
    EXPECT_EQ(cli({"render", "set.ico", "-o", "x.png", "--index", "0"}).exitCode, 2);
    EXPECT_EQ(cli({"render", "set.ico", "-o", "x.bmp"}).exitCode, 2);
    EXPECT_EQ(cli({"render", "gone.ico", "-o", "x.png"}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("x.png")));
}

TEST_F(Commands, InfoOnBrokenAndForeignFiles)
{
    Bytes icon = iconFile({{filled(16, qRgb(1, 1, 1)), 32, {}}, {filled(32, qRgb(1, 1, 1)), 32, {}}});
    // The last image takes 40 + 4096 + 128 bytes, so cutting 100 shortens only that one and leaves
    // the first whole.
    icon.resize(icon.size() - 100); // the second image now runs past the end
    writeFile("cut.ico", icon);
    savePng("pic.png", filled(8, qRgb(1, 2, 3)));
    const CliRun r = cli({"info", "cut.ico", "pic.png", "gone.ico"});
    EXPECT_EQ(r.exitCode, 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // The cut image still gets its line, with the size from the directory and the reason in the
    // unreadable field. The other two inputs have no line on stdout, just a message on stderr.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].contains("unreadable"));
    EXPECT_TRUE(lines[1].startsWith("cut.ico: index=2 width=32") && lines[1].contains("unreadable=\""))
        << lines[1].toStdString();
    EXPECT_TRUE(r.err.contains("vrem-cli: pic.png: not an icon, cursor, animated cursor, Apple icon or X cursor"));
    EXPECT_TRUE(r.err.contains("vrem-cli: gone.ico: cannot read"));
}

TEST_F(Commands, HelpVersionAndUsage)
{
    // Help keeps its line breaks: none of its texts has a "?" of its own.
    for (const QStringList& args : {QStringList{"convert", "--help"}, QStringList{"extract", "--help"},
                                    QStringList{"ani", "-h"}, QStringList{"info", "--help"},
                                    QStringList{"render", "--help"}, QStringList{"help", "extract"},
                                    QStringList{"formats", "--help"}, QStringList{"--help"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 0);
        // Finds the command whose usage line is expected: none for a bare option such as --help,
        // the second word for "help extract", and the first word otherwise.
        const QString command = args.front().startsWith('-') ? QString()
                                : args.front() == "help"     ? args[1]
                                                             : args.front();
        EXPECT_TRUE(r.out.startsWith("Usage: vrem-cli " + (command.isEmpty() ? "COMMAND" : command) + " "))
            << r.out.toStdString();
        EXPECT_FALSE(r.out.contains('?')) << r.out.toStdString();
        const QStringList lines = r.out.split('\n');
        EXPECT_GE(lines.size(), 8);
        EXPECT_TRUE(lines.contains(QString())) << "a blank line between the parts";
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 100) << line.toStdString();
    }
    EXPECT_TRUE(cli({"--help"}).out.contains("\nCommands:\n"));
    const CliRun version = cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // VREM_VERSION is a string literal that the compiler joins with its neighbours, so the test
    // follows the version of the build.
    EXPECT_EQ(version.out, "vrem-cli " VREM_VERSION "\n");
    // No command, an unknown one, a missing input, a missing output, and an option that info does
    // not take. Each ends with code 2 and a single line on stderr.
    for (const QStringList& args : {QStringList{}, QStringList{"paint"}, QStringList{"info"},
                                    QStringList{"extract", "x.exe"}, QStringList{"info", "--index", "1", "x.ico"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("vrem-cli")) << r.err.toStdString();
    }
}

// The list of formats is the one the editor's filters and the desktop entries are made from:
// every kind a convert output can be is there, and the desktop's MIME types are the associated ones.
TEST_F(Commands, FormatsListsWhatConvertWritesAndTheDesktopMimeTypes)
{
    const CliRun list = cli({"formats"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    for (const char* id : {"ico ", "cur ", "ani ", "bmp ", "png ", "gif ", "xcursor ", "icns "}) {
        // The text is split first, so "^" means the start of a line, and the space after the id
        // keeps a longer id with the same beginning from matching. One line for each format is
        // required.
        const QStringList lines = list.out.split('\n').filter(QRegularExpression(QStringLiteral("^") + id));
        ASSERT_EQ(lines.size(), 1) << id;
        EXPECT_TRUE(lines[0].contains("convert")) << lines[0].toStdString();
    }
    // Every type ends with a semicolon, the last one too, as lists in desktop entries are written.
    // The bmp, png and gif formats add no type here.
    EXPECT_EQ(cli({"formats", "--mime-types"}).out,
              "image/vnd.microsoft.icon;image/x-icon;image/x-win-bitmap;application/x-navi-animation;image/x-xcursor;"
              "image/x-icns;\n");
    EXPECT_EQ(cli({"formats", "x.ico"}).exitCode, 2);
    EXPECT_TRUE(cli({"convert", "--help"}).out.contains("FORMAT: ico|cur|ani|bmp|gif|png|xcursor|icns\n"));
}

} // namespace
