// Icons and cursors the editor writes, read back by decoders that share no code with it:
// Pillow (Debian python3-pil) for icons and icoutils' icotool for cursors; and the groups the
// editor reads from icon libraries, against those icoutils' wrestool extracts.

#include <tuple>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/document_pixels.h"
#include "formats/colour_tables.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "formats/icon_writer.h"
#include "formats/pe_icons.h"
#include "formats/png_image.h"
#include "support/ne_file.h"
#include "support/pictures.h"

using namespace vrem::formats;
using vrem::test::documentPixels;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::core::Surface;

namespace {

using vrem::test::kClear;
using vrem::test::busyPicture;

// What any reader must see: transparent pixels clear, the others in the colour of their table.
QImage expectedImage(const Surface& s, int depth)
{
    QImage out(s.width(), s.height(), QImage::Format_ARGB32);
    // An empty table means the depth has no palette, and the colours are then expected back
    // unchanged.
    const auto table = colourTable(depth);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            Colour c = s.pixel(x, y);
            // This test comes before the table lookup: otherwise the clear colour would be mapped
            // to its nearest table entry and expected as an opaque pixel.
            if (c == kClear) {
                out.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            if (!table.empty())
                c = table[static_cast<std::size_t>(nearestColourIndex(table, c))];
            out.setPixel(x, y, vrem::core::toQRgb(c));
        }
    return out;
}

// Compares colours of opaque pixels and which pixels are transparent (alpha below 128).
void expectSamePicture(const QImage& seen, const QImage& expected, const std::string& what)
{
    // A fatal assertion leaves only this helper, not the calling test. It has to come first
    // because the loops below use the size of one image to index both. An image that failed to
    // load has size 0 x 0 and is caught here too.
    ASSERT_EQ(seen.size(), expected.size()) << what;
    const QImage a = seen.convertToFormat(QImage::Format_ARGB32);
    // Mismatches are counted and reported once per picture, so a wholly wrong image gives one
    // failure instead of a thousand.
    int wrong = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb s = a.pixel(x, y), e = expected.pixel(x, y);
            const bool clear = qAlpha(s) < 128;
            // A pixel is wrong if one side is clear and the other is not, or if both are opaque
            // and their colours differ. The mask drops the alpha byte, so 0xC8FF0000 matches
            // 0xFFFF0000, and the colour stored under a clear pixel does not count.
            if (clear != (qAlpha(e) == 0) || (!clear && (s & 0xFFFFFF) != (e & 0xFFFFFF)))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << what;
}

void writeFile(const QString& path, const Bytes& bytes)
{
    // The file is flushed and closed when f goes out of scope, so a tool started after this
    // returns sees all the bytes.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Runs a tool; an absent tool fails the test with the Debian package that brings it.
QString run(const QString& program, const QStringList& args, const char* package)
{
    QProcess p;
    p.start(program, args);
    // ADD_FAILURE is used because the fatal ASSERT macros need a function returning void. The
    // caller gets an empty string and has to stop by itself.
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " is missing: install the Debian package " << package
                      << " (scripts/deps.sh does)";
        return {};
    }
    p.waitForFinished(60000);
    // Standard error is read before the exit code is checked, so that the tool's own message
    // appears in the failure.
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << err.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Tries each interpreter by importing PIL and returns the first that exits with 0. An empty result
// means that a failure has already been recorded, so callers can simply return.
QString pythonWithPillow()
{
    // Debian's own interpreter first: the one on PATH may be another installation without Pillow.
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(python, {"-c", "import PIL"});
        if (p.waitForStarted(10000) && p.waitForFinished(30000) && p.exitCode() == 0)
            return python;
    }
    ADD_FAILURE() << "Pillow is missing: install the Debian package python3-pil (scripts/deps.sh does)";
    return {};
}

// The files as Pillow reads them, in RGBA. One interpreter for all files: each line is width,
// height and the RGBA bytes in hex.
std::vector<QImage> readWithPillow(const QString& python, const QStringList& files)
{
    // The script prints one line per file, in argument order: a single opaque red pixel gives "1 1
    // ff0000ff". The reader below depends on exactly three fields separated by single spaces.
    const QString script = "import sys\nfrom PIL import Image\n"
                           "for p in sys.argv[1:]:\n"
                           "    im = Image.open(p).convert('RGBA')\n"
                           "    print(im.width, im.height, im.tobytes().hex())\n";
    // Skipping empty parts drops the piece after the last newline, which would otherwise count as
    // a malformed line.
    const QStringList lines =
        run(python, QStringList{"-c", script} + files, "python3-pil").split('\n', Qt::SkipEmptyParts);
    std::vector<QImage> images;
    for (const QString& line : lines) {
        const QStringList parts = line.split(' ');
        // A malformed line ends the reading instead of being skipped, since skipping would shift
        // later images against their file names. The count check at the end then reports the
        // shortage.
        if (parts.size() != 3)
            break;
        const QByteArray rgba = QByteArray::fromHex(parts[2].toLatin1());
        const int w = parts[0].toInt(), h = parts[1].toInt();
        // Four bytes per pixel: a 21 x 13 picture must give 1092. The check also keeps the QImage
        // below from reaching beyond the buffer.
        if (rgba.size() != w * h * 4)
            break;
        // This QImage constructor only borrows the buffer of rgba, which dies at the end of the
        // pass. Converting to another format makes the image own its pixels, so the conversion
        // cannot be dropped.
        images.push_back(QImage(reinterpret_cast<const uchar*>(rgba.constData()), w, h, w * 4,
                                QImage::Format_RGBA8888).convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_EQ(images.size(), static_cast<std::size_t>(files.size())) << "Pillow could not read every file";
    return images;
}

} // namespace

TEST(IconInterop, PillowReadsWrittenIconsAtEveryDepth)
{
    const QString python = pythonWithPillow();
    if (python.isEmpty())
        return;
    QTemporaryDir dir;
    QStringList files;
    std::vector<QImage> expected;
    // The odd size exercises row padding, as icon rows are filled up to a multiple of four bytes:
    // 21 pixels take 63 bytes at 24 bits and are stored in 64.
    for (auto [w, h] : {std::pair{32, 32}, {21, 13}})
        for (int depth : {1, 4, 8, 24}) {
            const Surface s = busyPicture(w, h);
            // files and expected grow together, so one index finds both the picture and its name
            // later on.
            files << dir.filePath(QString("%1x%2_%3.ico").arg(w).arg(h).arg(depth));
            writeFile(files.back(), encodeIcon(s, kClear, depth).value);
            expected.push_back(expectedImage(s, depth));
        }
    const std::vector<QImage> seen = readWithPillow(python, files);
    // Without this stop, a short list from Pillow would still be compared, and a longer one would
    // index past expected.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        expectSamePicture(seen[i], expected[i], files[static_cast<qsizetype>(i)].toStdString());
}

// The PNG writer's files, read by Qt (through the system's libpng) and by Pillow, pixel for
// pixel: opaque pictures as RGB, others as RGBA with every alpha kept, in sizes that give each
// row filter its edge cases (one pixel, one row, odd widths, the 256 of large icons).
TEST(PngInterop, QtAndPillowReadWrittenPngsExactly)
{
    const QString python = pythonWithPillow();
    if (python.isEmpty())
        return;
    const auto picture = [](int w, int h, bool opaque) {
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The step of 37 is odd, so in a picture 256 pixels wide each row holds every
                // alpha from 0 to 255 exactly once. At (0, 0) the alpha is 0, so even the 1 x 1
                // translucent case really needs an alpha channel.
                const int alpha = opaque ? 255 : (x * 37 + y * 11) % 256;
                image.setPixel(x, y, qRgba((x * 255) / w, (y * 7) % 256, (x * y * 13) % 256, alpha));
            }
        return image;
    };
    struct Case {
        int w, h;
        bool opaque;
    };
    const Case cases[] = {{1, 1, false}, {1, 1, true}, {300, 1, false}, {1, 40, true},
                          {21, 13, false}, {48, 48, true}, {256, 256, false}, {256, 256, true}};
    QTemporaryDir dir;
    QStringList files;
    std::vector<QImage> expected;
    for (const Case& c : cases) {
        const QImage image = picture(c.w, c.h, c.opaque);
        const Bytes png = encodePng(image);
        // The signature takes 8 bytes and the header chunk 25, together 33. Anything longer has
        // the header complete, so reading byte 25 next is within bounds.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png[25], c.opaque ? 2 : 6) << c.w << "x" << c.h; // colour type: RGB or RGBA
        // The last part of the name keeps the opaque and the translucent 256 x 256 pictures in
        // separate files.
        files << dir.filePath(QString("%1x%2_%3.png").arg(c.w).arg(c.h).arg(c.opaque));
        writeFile(files.back(), png);
        expected.push_back(image);
        QImage seen;
        ASSERT_TRUE(seen.load(files.back(), "PNG")) << files.back().toStdString();
        // Exact equality, unlike expectSamePicture: alpha must match to the last bit, and so must
        // the colours of pixels that are fully transparent.
        EXPECT_EQ(seen.convertToFormat(QImage::Format_ARGB32), image) << files.back().toStdString();
    }
    const std::vector<QImage> seen = readWithPillow(python, files);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], expected[i]) << files[static_cast<qsizetype>(i)].toStdString();
}

TEST(CursorInterop, IcotoolListsTheHotspotAndExtractsThePixels)
{
    QTemporaryDir dir;
    const Surface s = busyPicture(32, 32);
    // Two hotspots are opposite corners, the limits for a 32 x 32 cursor. The third, 7,20, has
    // unequal coordinates and would reveal x and y being swapped.
    for (int depth : {1, 4, 8, 24})
        for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {7, 20}}) {
            const std::string what =
                std::to_string(depth) + " bits, hotspot " + std::to_string(x) + "," + std::to_string(y);
            const QString cur = dir.filePath(QString("c%1_%2_%3.cur").arg(depth).arg(x).arg(y));
            writeFile(cur, iconToCursor(encodeIcon(s, kClear, depth).value, x, y).value);
            const QString listing = run("icotool", {"-l", cur}, "icoutils");
            // An absent tool gives an empty listing and has already been reported by run, so the
            // test stops instead of repeating that for the remaining cursors.
            if (listing.isEmpty())
                return;
            EXPECT_TRUE(
                listing.startsWith("--cursor --index=1 --width=32 --height=32 --bit-depth=" + QString::number(depth)))
                << listing.toStdString();
            EXPECT_TRUE(listing.contains(QString("--hotspot-x=%1 --hotspot-y=%2").arg(x).arg(y)))
                << listing.toStdString();
            const QString png = cur + ".png";
            run("icotool", {"-x", "-o", png, cur}, "icoutils");
            // If icotool wrote no file, the QImage is null and the size check in expectSamePicture
            // fails.
            expectSamePicture(QImage(png), expectedImage(s, depth), what);
        }
}

TEST(IconLibraryInterop, GroupsMatchWhatWrestoolExtracts)
{
    const auto picture = [](int side, QRgb a, QRgb b) {
        QImage image(side, side, QImage::Format_ARGB32);
        // Top and bottom halves differ in colour, which shows up an image stored upside down.
        // Pixels whose x * y leaves 3 when divided by 7 are clear, such as (1, 3), while row 0 and
        // column 0 have none.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, (x * y) % 7 == 3 ? qRgba(0, 0, 0, 0) : y < side / 2 ? a : b);
        return image;
    };
    const auto set = [](const std::vector<IconSetImage>& images, IconKind kind) {
        return encodeIconSet(images, kind).value;
    };
    // The groups mix a textual name with numeric ones, one image with two, and icons with a cursor
    // whose hotspot is 4,30. Their depths are 1, 4, 8 and 32 bits.
    const std::vector<testsupport::NeGroup> groups = {
        {"FIRST", false,
         set({{picture(32, qRgb(200, 0, 0), qRgb(0, 0, 200)), 4, {}},
              {picture(16, qRgb(9, 9, 9), qRgb(250, 250, 0)), 32, {}}},
             IconKind::Icon)},
        {"5", false, set({{picture(48, qRgb(0, 128, 0), qRgb(128, 0, 128)), 8, {}}}, IconKind::Icon)},
        {"9", true, set({{picture(32, qRgb(0, 0, 0), qRgb(255, 255, 255)), 1, {4, 30}}}, IconKind::Cursor)},
    };
    QTemporaryDir dir;
    const QString icl = dir.filePath("library.icl");
    // Both readers work from this one file on disk: wrestool opens it by path and the editor's
    // reader gets its bytes.
    writeFile(icl, testsupport::buildNe(groups).bytes);
    QFile file(icl);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const auto read = readProgramIconGroups(Bytes(data.begin(), data.end()));
    ASSERT_TRUE(read.ok()) << read.error.text;
    ASSERT_EQ(read.value.size(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& ours = read.value[g];
        SCOPED_TRACE(ours.name);
        const QString theirs = dir.filePath(QString("wrestool-%1").arg(g));
        // Resource type 12 is a cursor group and 14 an icon group. Type and name together pick the
        // one group to extract.
        run("wrestool",
            {"-x", ours.kind == IconKind::Cursor ? "-t12" : "-t14", "-n", QString::fromStdString(ours.name), "-o",
             theirs, icl},
            "icoutils");
        QFile extracted(theirs);
        ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
        const QByteArray bytes = extracted.readAll();
        const Bytes other(bytes.begin(), bytes.end());
        // Both files go through the same directory reader and are compared by content, so a
        // difference in layout between them is not a failure by itself.
        const auto a = readIconDirectory(ours.file), b = readIconDirectory(other);
        ASSERT_TRUE(a.ok() && b.ok()) << a.error.text << b.error.text;
        EXPECT_EQ(a.value.kind, b.value.kind);
        ASSERT_EQ(a.value.entries.size(), b.value.entries.size());
        for (std::size_t i = 0; i < a.value.entries.size(); ++i) {
            const IconEntry &x = a.value.entries[i], &y = b.value.entries[i];
            EXPECT_EQ(std::tie(x.width, x.height, x.bitDepth, x.hotspotX, x.hotspotY),
                      std::tie(y.width, y.height, y.bitDepth, y.hotspotX, y.hotspotY));
            // Both sides use the same decoder and clear colour, so a difference in pixels comes
            // from the bytes each tool took from the library.
            const auto p = documentPixels(decodeIconImage(ours.file, x), kClear),
                       q = documentPixels(decodeIconImage(other, y), kClear);
            ASSERT_TRUE(p.ok() && q.ok()) << p.error.text << q.error.text;
            EXPECT_TRUE(p.value == q.value) << "image " << i;
        }
    }
}
