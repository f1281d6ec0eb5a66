// vrem-cli's fast path (cli/fast_path.h) against its commands module: the same files, bytes for
// bytes, the same messages and exit codes, and no Qt loaded when the fast path does the run.

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "cli_fixture.h"
#include "formats/icns.h"
#include "formats/icon_set_writer.h"
#include "formats/png_image.h"
#include "formats/xcursor.h"
#include "support/crafted_files.h"
#include "support/corpus.h"

using namespace clitest;

namespace {

const QString kNoFastPath = QStringLiteral("VREM_CLI_NO_FAST_PATH=1");

struct PathRun {
    CliRun run;
    Bytes output;       // empty when nothing was written
    bool wrote = false; // whether the output exists afterwards
    QString libraries;  // what the dynamic loader opened (LD_DEBUG=files)
    bool usedModule() const { return libraries.contains(QLatin1String("libvrem-cli-commands")); }
};

class FastPath : public CliTest {
protected:
    // One run, the output read and removed afterwards; the loader's log kept apart from stderr.
    PathRun runOnce(const QStringList& args, const QString& output, bool full) const
    {
        const QString log = path(QStringLiteral("loader"));
        QDir(log).removeRecursively();
        QDir().mkpath(log);
        QStringList env{QStringLiteral("LD_DEBUG=files"), QStringLiteral("LD_DEBUG_OUTPUT=") + log + "/ld"};
        if (full)
            env << kNoFastPath;
        PathRun r;
        r.run = cli(args, {}, env);
        for (const QString& name : QDir(log).entryList(QDir::Files)) {
            QFile f(log + QLatin1Char('/') + name);
            if (f.open(QIODevice::ReadOnly))
                r.libraries += QString::fromUtf8(f.readAll());
        }
        const QFileInfo out(path(output));
        r.wrote = out.exists() && out.isFile() && !out.isSymLink();
        if (r.wrote) {
            r.output = readFile(output);
            QFile::remove(path(output));
        }
        return r;
    }

    // The same run through the fast path and through the commands module.
    std::pair<PathRun, PathRun> both(const QStringList& args, const QString& output) const
    {
        PathRun fast = runOnce(args, output, false);
        PathRun full = runOnce(args, output, true);
        EXPECT_TRUE(full.usedModule()) << "VREM_CLI_NO_FAST_PATH=1 did not reach the commands";
        return {std::move(fast), std::move(full)};
    }

    static void expectAlike(const PathRun& fast, const PathRun& full, const std::string& what)
    {
        EXPECT_EQ(fast.run.exitCode, full.run.exitCode) << what;
        // Qt's PNG reader passes on libpng's warnings ("known incorrect sRGB profile"); the fast
        // path reads such files alike and says nothing.
        QStringList fullErr = full.run.err.split(QLatin1Char('\n'));
        fullErr.removeIf([](const QString& line) { return line.startsWith(QLatin1String("qt.gui.imageio: ")); });
        EXPECT_EQ(fast.run.err.toStdString(), fullErr.join(QLatin1Char('\n')).toStdString()) << what;
        EXPECT_EQ(fast.run.out.toStdString(), full.run.out.toStdString()) << what;
        EXPECT_EQ(fast.wrote, full.wrote) << what;
        EXPECT_TRUE(fast.output == full.output) << what << ": the outputs differ";
    }
};

// Every icon and cursor of the corpus at the sizes file managers ask for.
TEST_F(FastPath, CorpusThumbnailsAreTheCommandsOwn)
{
    if (!vrem::test::corpusPresent())
        GTEST_SKIP() << "no corpus at " << vrem::test::corpusDir().toStdString();
    QStringList inputs;
    QDirIterator it(vrem::test::corpusDir(), {"*.ico", "*.cur", "*.ani", "*.png", "*.ICO", "*.CUR", "*.ANI", "*.PNG"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        inputs << it.next();
    inputs.sort();
    ASSERT_FALSE(inputs.isEmpty());
    int fast = 0, runs = 0;
    for (const QString& input : inputs) {
        for (int size : {16, 128, 256}) {
            const auto [f, full] = both({"thumbnail", "-s", QString::number(size), input, "thumb.png"}, "thumb.png");
            expectAlike(f, full, input.toStdString() + " at " + std::to_string(size));
            EXPECT_FALSE(f.libraries.contains(QLatin1String("libQt6Gui")) && !f.usedModule()) << input.toStdString();
            // Every animated cursor of the corpus is one the fast path shows itself.
            if (input.endsWith(QLatin1String(".ani"), Qt::CaseInsensitive)) {
                EXPECT_FALSE(f.usedModule()) << input.toStdString() << " at " << size;
            }
            fast += !f.usedModule();
            ++runs;
        }
    }
    // Only the files the commands refuse, and the PNG pictures, which are no thumbnailer's, go there.
    EXPECT_GT(fast, runs * 3 / 4) << fast << " of " << runs << " thumbnails took the fast path";
}

// One PNG into one icon or cursor, of the colour types and sizes pictures come in.
TEST_F(FastPath, PngIntoIconIsTheCommandsOwn)
{
    struct Case {
        const char* name;
        QImage::Format format;
        int side;
        bool alpha;
        bool fast; // 16 bits a channel and pictures to shrink are the commands'
    };
    const Case cases[] = {
        {"rgba16", QImage::Format_ARGB32, 16, true, true},
        {"rgba48", QImage::Format_ARGB32, 48, true, true},
        {"rgba256", QImage::Format_ARGB32, 256, true, true},
        {"rgba300", QImage::Format_ARGB32, 300, true, false},
        {"rgb48", QImage::Format_RGB32, 48, false, true},
        {"rgb256", QImage::Format_RGB32, 256, false, true},
        {"palette48", QImage::Format_Indexed8, 48, true, true},
        {"palette256", QImage::Format_Indexed8, 256, false, true},
        {"grey16", QImage::Format_Grayscale8, 16, false, true},
        {"grey256", QImage::Format_Grayscale8, 256, false, true},
        {"deep48", QImage::Format_RGBA64, 48, true, false},
        {"deepgrey48", QImage::Format_Grayscale16, 48, false, false},
    };
    for (const Case& c : cases) {
        QImage picture = quadrants(c.side, c.side);
        for (int y = 0; y < c.side; ++y) // a gradient of alpha, so partial alpha is kept too
            for (int x = 0; x < c.side; ++x)
                if (c.alpha && x == y)
                    picture.setPixel(x, y, qRgba(200, 100, 50, x % 256));
        if (!c.alpha)
            picture = picture.convertToFormat(QImage::Format_RGB32);
        const QString name = QString::fromLatin1(c.name) + ".png";
        savePng(name, picture.convertToFormat(c.format));
        for (const char* extension : {"ico", "cur"}) {
            const QString output = QString::fromLatin1(c.name) + "." + extension;
            const auto [fast, full] = both({"convert", name, "-o", output}, output);
            expectAlike(fast, full, output.toStdString());
            EXPECT_EQ(fast.run.exitCode, 0) << output.toStdString() << ": " << fast.run.err.toStdString();
            EXPECT_EQ(!fast.usedModule(), c.fast) << output.toStdString();
            if (!fast.usedModule()) {
                EXPECT_FALSE(fast.libraries.contains(QLatin1String("libQt6"))) << "Qt loaded on the fast path";
            }
        }
    }
}

// Damaged and hostile files reach the commands before anything is written, so their words and
// exit codes are what the user sees.
TEST_F(FastPath, HostileFilesGetTheCommandsAnswer)
{
    savePng("good.png", quadrants(32, 32));
    const Bytes png = readFile("good.png");
    writeFile("truncated.png", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
    Bytes huge = png; // a header claiming 100000 x 100000 pixels
    huge[16] = 0, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    writeFile("huge.png", huge);
    Bytes crc = png; // a flipped byte inside the image data
    crc[png.size() - 20] ^= 0xFF;
    writeFile("crc.png", crc);
    writeFile("empty.png", Bytes{});

    const vrem::formats::IconSetImage image{quadrants(16, 16), 32, {}};
    const Bytes ico = vrem::formats::encodeIconSet(std::span(&image, 1), vrem::formats::IconKind::Icon).value;
    Bytes counted = ico; // 300 images listed, one there
    counted[4] = 0x2C, counted[5] = 0x01;
    writeFile("counted.ico", counted);
    Bytes offset = ico; // the image said to lie past the end
    offset[18] = 0xFF, offset[19] = 0xFF, offset[20] = 0xFF, offset[21] = 0x00;
    writeFile("offset.ico", offset);
    Bytes length = ico; // longer than the file
    length[14] = 0xFF, length[15] = 0xFF, length[16] = 0xFF;
    writeFile("length.ico", length);
    writeFile("cut.ico", Bytes(ico.begin(), ico.begin() + 40));

    for (const char* input : {"truncated.png", "huge.png", "crc.png", "empty.png", "missing.png", "good.png"}) {
        const auto [fast, full] = both({"convert", input, "-o", "out.ico"}, "out.ico");
        expectAlike(fast, full, input);
        if (QByteArray(input) != "good.png") {
            EXPECT_TRUE(fast.usedModule()) << input << " was not left to the commands";
        }
    }
    for (const char* input : {"counted.ico", "offset.ico", "length.ico", "cut.ico", "missing.ico", "truncated.png"}) {
        const auto [fast, full] = both({"thumbnail", "-s", "32", input, "thumb.png"}, "thumb.png");
        expectAlike(fast, full, input);
        EXPECT_NE(fast.run.exitCode, 0) << input;
    }
}

// What the command lines the fast path does not take get: the commands' own answers.
TEST_F(FastPath, OtherCommandLinesGoToTheCommands)
{
    writeFile("icon.ico", [] {
        const vrem::formats::IconSetImage image{quadrants(16, 16), 32, {}};
        return vrem::formats::encodeIconSet(std::span(&image, 1), vrem::formats::IconKind::Icon).value;
    }());
    savePng("small.png", quadrants(16, 16));
    const QStringList lines[] = {
        {"thumbnail", "--help"},
        {"thumbnail", "-s", "32", "icon.ico"},
        {"thumbnail", "-s", "0", "icon.ico", "out.png"},
        {"thumbnail", "-s", "+32", "icon.ico", "out.png"},
        {"thumbnail", "-s", "32", "-s", "48", "icon.ico", "out.png"},
        {"thumbnail", "--bogus", "-s", "32", "icon.ico", "out.png"},
        {"thumbnail", "-v", "-s", "32", "icon.ico", "out.png"},
        {"thumbnail", "-s", "32", "file://otherhost/icon.ico", "out.png"},
        {"convert", "small.png", "-o", "out.ico", "--depth", "8"},
        {"convert", "small.png", "small.png", "-o", "out.ico"},
        {"convert", "small.png", "-o", "out.bmp"},
        {"convert", "small.png", "-o", "out.ico", "--force"},
        {"convert", "small.png", "-o", "./sub/../out.ico"},
    };
    for (const QStringList& line : lines) {
        const auto [fast, full] = both(line, "out.png");
        expectAlike(fast, full, line.join(' ').toStdString());
        EXPECT_TRUE(fast.usedModule()) << line.join(' ').toStdString();
        QFile::remove(path("out.ico"));
        QFile::remove(path("out.bmp"));
    }
    // The forms of an option the commands take, and the URIs file managers give, do take it.
    const QString uri = QStringLiteral("file://") + path("icon.ico");
    for (const QStringList& line : {QStringList{"thumbnail", "--size=32", "icon.ico", "out.png"},
                                    QStringList{"thumbnail", "-s32", uri, "out.png"},
                                    QStringList{"thumbnail", "icon.ico", "--size", "32", "out.png"}}) {
        const auto [fast, full] = both(line, "out.png");
        expectAlike(fast, full, line.join(' ').toStdString());
        EXPECT_FALSE(fast.usedModule()) << line.join(' ').toStdString();
    }
}

// The fast path writes as the commands' file writer does: through a temporary file renamed
// over the target, permissions kept or new ones by the umask, nothing left behind; outputs it
// must not replace (a device, a pipe, a folder, a read-only file, a link) are the commands' to
// refuse or follow.
TEST_F(FastPath, WritesAsTheFileWriterDoes)
{
    savePng("small.png", quadrants(16, 16));
    const auto modeOf = [&](const QString& name) {
        struct stat st {};
        return ::stat(path(name).toLocal8Bit().constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    for (bool full : {false, true}) {
        const QStringList env = full ? QStringList{kNoFastPath} : QStringList{};
        QFile::remove(path("new.ico"));
        ASSERT_EQ(cli({"convert", "small.png", "-o", "new.ico"}, {}, env).exitCode, 0);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(modeOf("new.ico"), 0666u & ~mask) << "full: " << full;
        ASSERT_TRUE(QFile::setPermissions(path("new.ico"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        ASSERT_EQ(cli({"convert", "small.png", "-o", "new.ico"}, {}, env).exitCode, 0);
        EXPECT_EQ(modeOf("new.ico"), 0640u) << "an existing file keeps its permissions; full: " << full;
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".vrem-").size(), 0);
    }

    ASSERT_EQ(::mkfifo(path("pipe.ico").toLocal8Bit().constData(), 0600), 0);
    QDir().mkpath(path("folder.ico"));
    writeFile("readonly.ico", Bytes{1, 2, 3});
    QFile::setPermissions(path("readonly.ico"), QFile::ReadOwner);
    writeFile("target.ico", Bytes{1, 2, 3});
    ASSERT_TRUE(QFile::link(path("target.ico"), path("link.ico")));
    for (const char* output : {"/dev/null", "pipe.ico", "folder.ico", "readonly.ico", "link.ico"}) {
        const auto fast = cli({"convert", "small.png", "-o", output});
        const Bytes fastTarget = readFile("target.ico");
        writeFile("target.ico", Bytes{1, 2, 3});
        const auto full = cli({"convert", "small.png", "-o", output}, {}, {kNoFastPath});
        EXPECT_EQ(fast.exitCode, full.exitCode) << output;
        EXPECT_EQ(fast.err.toStdString(), full.err.toStdString()) << output;
        EXPECT_TRUE(fastTarget == readFile("target.ico")) << output;
        EXPECT_TRUE(QFileInfo(path("link.ico")).isSymLink());
        const auto thumbFast = cli({"thumbnail", "-s", "16", "new.ico", output});
        const auto thumbFull = cli({"thumbnail", "-s", "16", "new.ico", output}, {}, {kNoFastPath});
        EXPECT_EQ(thumbFast.exitCode, thumbFull.exitCode) << output;
        EXPECT_EQ(thumbFast.err.toStdString(), thumbFull.err.toStdString()) << output;
    }
    EXPECT_EQ(QFileInfo(path("pipe.ico")).isFile(), false) << "the pipe is never replaced";
}

// A picture with alpha from clear to opaque over colours of every quadrant.
QImage shaded(int width, int height)
{
    QImage image = quadrants(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 3 == 0)
                image.setPixel(x, y, qRgba(250, (37 * x) % 256, (11 * y) % 256, x * 255 / std::max(1, width - 1)));
    return image;
}

// One image of an X cursor as stored: premultiplied ARGB (colour above alpha included, which
// readers clamp).
struct XImage {
    std::uint32_t nominal = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

Bytes xcursorOf(const std::vector<XImage>& images)
{
    using crafted::append32;
    Bytes b;
    crafted::appendId(b, "Xcur");
    append32(b, 16);
    append32(b, 0x10000);
    append32(b, static_cast<std::uint32_t>(images.size()));
    std::size_t pos = 16 + 12 * images.size();
    for (const XImage& image : images) {
        append32(b, 0xfffd0002);
        append32(b, image.nominal);
        append32(b, static_cast<std::uint32_t>(pos));
        pos += 36 + std::size_t{4} * image.width * image.height;
    }
    for (const XImage& image : images) {
        for (std::uint32_t v : {36u, 0xfffd0002u, image.nominal, 1u, image.width, image.height, 1u, 2u, 50u})
            append32(b, v);
        for (std::uint32_t y = 0; y < image.height; ++y)
            for (std::uint32_t x = 0; x < image.width; ++x)
                append32(b, ((x * y * 7) & 0xFF) << 24 | ((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5) & 0xFF) << 8 |
                                ((y * 3) & 0xFF));
    }
    return b;
}

Bytes icnsOf(const std::vector<vrem::formats::IcnsImageToWrite>& images)
{
    auto written = vrem::formats::writeIcns(images);
    EXPECT_TRUE(written.ok()) << written.error.text;
    return written.value;
}

Bytes pngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

Bytes withBe32(Bytes b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    return b;
}

Bytes withLe32(Bytes b, std::size_t at, std::uint32_t v)
{
    crafted::put32(b, at, v);
    return b;
}

Bytes cut(const Bytes& b, std::size_t size)
{
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(size, b.size())));
}

// The offset of the first chunk of `type` in an Apple icon.
std::size_t icnsChunkAt(const Bytes& file, const char* type)
{
    const auto dir = vrem::formats::readIcnsDirectory(file);
    for (const vrem::formats::IcnsChunk& c : dir.value.chunks)
        if (c.type == vrem::formats::icnsType(*reinterpret_cast<const char(*)[5]>(type)))
            return c.offset;
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// An animated cursor with a "seq " chunk naming these frames first.
Bytes withSequence(Bytes ani, const std::vector<std::uint32_t>& steps)
{
    Bytes chunk;
    crafted::appendId(chunk, "seq ");
    crafted::append32(chunk, static_cast<std::uint32_t>(4 * steps.size()));
    for (std::uint32_t step : steps)
        crafted::append32(chunk, step);
    constexpr std::size_t kAfterAnih = 12 + 8 + 36;
    ani.insert(ani.begin() + kAfterAnih, chunk.begin(), chunk.end());
    crafted::put32(ani, 4, static_cast<std::uint32_t>(ani.size() - 8));
    return ani;
}

// The thumbnailer's other kinds: animated cursors, X cursors and Apple icons of every image
// kind, at the sizes file managers ask for, made without Qt and exactly as the commands make them.
TEST_F(FastPath, AnimatedXAndAppleCursorThumbnailsAreTheCommandsOwn)
{
    using vrem::formats::icnsType;
    using Image = vrem::formats::IcnsImageToWrite;
    const auto icon = [](int side, vrem::formats::IconKind kind = vrem::formats::IconKind::Cursor) {
        const vrem::formats::IconSetImage image{shaded(side, side), 32, {}};
        return vrem::formats::encodeIconSet(std::span(&image, 1), kind).value;
    };
    writeFile("two.ani", crafted::aniOf({icon(16), icon(32)}));
    writeFile("second.ani", withSequence(crafted::aniOf({icon(16), icon(48)}), {1, 0}));
    writeFile("icons.ani", crafted::aniOf({icon(32, vrem::formats::IconKind::Icon)}));
    writeFile("sizes.xcur", xcursorOf({{24, 24, 24}, {24, 24, 24}, {32, 32, 32}, {48, 64, 48}, {48, 64, 48}}));
    writeFile("odd.xcur", xcursorOf({{0, 300, 7}, {16, 1, 1}}));
    std::vector<XImage> many; // each of a nominal size of its own
    for (std::uint32_t i = 0; i < 20000; ++i)
        many.push_back({i + 1, 1 + i % 3, 1 + i % 2});
    writeFile("many.xcur", xcursorOf(many));
    std::vector<vrem::formats::XcursorFrame> frames;
    for (int side : {32, 48})
        frames.push_back({shaded(side, side), {3, 4}, side, 0});
    writeFile("written.xcur", vrem::formats::writeXcursor(frames).value);
    std::vector<Image> today;
    for (int side : {16, 32, 48, 64, 128, 256})
        today.push_back({shaded(side, side)});
    writeFile("today.icns", icnsOf(today));
    writeFile("older.icns", icnsOf({{shaded(16, 16), icnsType("is32")},
                                    {shaded(32, 32), icnsType("il32")},
                                    {shaded(128, 128), icnsType("it32")},
                                    {shaded(512, 512), icnsType("ic09"), {},
                                     pngOf(shaded(512, 512).convertToFormat(QImage::Format_Grayscale8))}}));
    writeFile("large.icns", icnsOf({{shaded(1024, 1024)}, {shaded(512, 512)}}));
    writeFile("palette.icns", icnsOf({{shaded(64, 64), icnsType("icp6"), {},
                                       pngOf(shaded(64, 64).convertToFormat(QImage::Format_Indexed8))}}));

    for (const char* input : {"two.ani", "second.ani", "icons.ani", "sizes.xcur", "odd.xcur", "many.xcur",
                              "written.xcur", "today.icns", "older.icns", "large.icns", "palette.icns"}) {
        for (int size : {16, 128, 256}) {
            const std::string what = std::string(input) + " at " + std::to_string(size);
            const auto [fast, full] = both({"thumbnail", "-s", QString::number(size), input, "thumb.png"}, "thumb.png");
            expectAlike(fast, full, what);
            EXPECT_EQ(fast.run.exitCode, 0) << what << ": " << fast.run.err.toStdString();
            EXPECT_FALSE(fast.usedModule()) << what << " was left to the commands";
            EXPECT_FALSE(fast.libraries.contains(QLatin1String("libQt6"))) << what << ": Qt loaded on the fast path";
            EXPECT_FALSE(fast.libraries.contains(QLatin1String("libX11"))) << what << ": X11 loaded on the fast path";
        }
    }
}

// Damaged and hostile files of those kinds: the commands' words and exit codes, nothing written
// by the fast path first.
TEST_F(FastPath, HostileAnimatedXAndAppleCursorsGetTheCommandsAnswer)
{
    const auto icon = [](int side) {
        const vrem::formats::IconSetImage image{quadrants(side, side), 32, {}};
        return vrem::formats::encodeIconSet(std::span(&image, 1), vrem::formats::IconKind::Cursor).value;
    };
    const Bytes ani = crafted::aniOf({icon(16), icon(32)});
    constexpr std::size_t kFramesCount = 12 + 8 + 4; // the "anih" field of the frame count
    constexpr std::size_t kFirstFrameSize = 12 + 8 + 36 + 12 + 4; // the first "icon" chunk's size
    const Bytes xcur = xcursorOf({{16, 16, 16}, {32, 32, 32}});
    const Bytes icns = icnsOf({{quadrants(16, 16), vrem::formats::icnsType("is32")},
                               {quadrants(32, 32)},
                               {quadrants(128, 128)}});
    const std::size_t is32 = icnsChunkAt(icns, "is32"), ic07 = icnsChunkAt(icns, "ic07");
    const std::size_t s8mk = icnsChunkAt(icns, "s8mk");
    Bytes jp2 = icnsOf({{quadrants(256, 256)}});
    {
        const std::size_t at = icnsChunkAt(jp2, "ic08") + 8;
        const std::uint8_t box[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'};
        std::copy(std::begin(box), std::end(box), jp2.begin() + static_cast<std::ptrdiff_t>(at));
    }
    Bytes rle = icns; // the 16 x 16 image's runs end early: the commands show the next best
    std::fill(rle.begin() + static_cast<std::ptrdiff_t>(is32 + 8), rle.begin() + static_cast<std::ptrdiff_t>(s8mk),
              0x7F);
    Bytes mask = icns; // the 16 x 16 image's mask 100 bytes short
    mask.erase(mask.begin() + static_cast<std::ptrdiff_t>(s8mk + 8),
               mask.begin() + static_cast<std::ptrdiff_t>(s8mk + 108));
    mask = withBe32(withBe32(mask, s8mk + 4, 8 + 256 - 100), 4, static_cast<std::uint32_t>(mask.size()));

    const std::pair<const char*, Bytes> files[] = {
        {"cut.ani", cut(ani, ani.size() - 30)},
        {"cutfirst.ani", cut(ani, 100)},
        {"header.ani", cut(ani, 30)},
        {"counted.ani", withLe32(ani, kFramesCount, 5000)},
        {"framesize.ani", withLe32(ani, kFirstFrameSize, 0xFFFFFF00)},
        {"riffsize.ani", withLe32(ani, 4, 0xFFFFFFF0)},
        {"seqpast.ani", withSequence(ani, {7})},
        {"claiming.ani", crafted::aniOf({crafted::iconWithClaimingPngChunk()})},
        {"notframe.ani", crafted::aniOf({Bytes{'h', 'e', 'l', 'l', 'o'}})},
        {"noframes.ani", crafted::aniOf({})},
        {"count.xcur", withLe32(xcur, 12, 0x7FFFFFFF)},
        {"toc.xcur", withLe32(xcur, 12, 0x10000)},
        {"side.xcur", withLe32(withLe32(xcur, 16 + 24 + 16, 0x7FFF), 16 + 24 + 20, 0x7FFF)},
        {"wide.xcur", withLe32(xcur, 16 + 24 + 16, 0x8000)},
        {"position.xcur", withLe32(xcur, 16 + 8, 0xFFFFFFF0)},
        {"pixels.xcur", cut(xcur, xcur.size() - 5)},
        {"headerlength.xcur", withLe32(xcur, 4, 8)},
        {"none.xcur", withLe32(xcur, 12, 0)},
        {"chunklength.icns", withBe32(icns, ic07 + 4, 0x7FFFFFF0)},
        {"shortchunk.icns", withBe32(icns, ic07 + 4, 4)},
        {"statedlength.icns", withBe32(icns, 4, 0xFFFFFF00)},
        {"cut.icns", cut(icns, icns.size() - 7)},
        {"claiming.icns", withBe32(withBe32(icns, ic07 + 8 + 16, 100000), ic07 + 8 + 20, 100000)},
        {"runs.icns", rle},
        {"mask.icns", mask},
        {"jpeg2000.icns", jp2},
    };
    for (const auto& [name, bytes] : files) {
        writeFile(name, bytes);
        for (int size : {16, 128}) {
            const std::string what = std::string(name) + " at " + std::to_string(size);
            const auto [fast, full] = both({"thumbnail", "-s", QString::number(size), name, "thumb.png"}, "thumb.png");
            expectAlike(fast, full, what);
            if (fast.run.exitCode != 0) {
                EXPECT_TRUE(fast.usedModule()) << what;
            }
        }
    }
}

} // namespace
