// vrem-cli check and thumbnail, run as a user and a file manager run them.

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "cli_fixture.h"
#include "formats/ani_format.h"
#include "formats/ani_writer.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "formats/little_endian.h"
#include "formats/xcursor.h"
#include "support/corpus.h"
#include "support/crafted_files.h"
#include "support/riff.h"

using namespace clitest;
using vrem::formats::IconKind;
using vrem::formats::IconSetImage;
using vrem::test::chunk;
using vrem::test::dwords;
using vrem::test::joined;

namespace {

// A file manager gives its thumbnailer about a second; the slack is for a busy machine.
// and its memory (the sanitizer reserves far more address space than it uses).
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kThumbnailMs = 15000;
// Stands where the other build has its limit of 512 MiB; the hostile-input test hands it to the
// run unchanged, so that test needs no branch of its own.
constexpr std::uint64_t kThumbnailMemory = 0;
#else
constexpr qint64 kThumbnailMs = 1500;
constexpr std::uint64_t kThumbnailMemory = std::uint64_t{512} << 20;
#endif

// Entry i, counted from 0, starts at byte 6 + 16 * i, so entry 1 is at 22. The tests patch these
// fields inside an entry: width at +0, colour count at +2, data length at +8 and data offset at
// +12. The 16-bit fields at +4 and +6 hold a cursor's hotspot x and y, while an icon keeps its bit
// depth at +6.
constexpr std::size_t kEntry = 16, kHeader = 6;

// A sound file: 16, 32 and 48 as 32-bit bitmaps and 256 as PNG, the quadrants on each.
Bytes goodFile(IconKind kind, std::vector<int> sides = {16, 32, 48, 256},
               IconSetImage::Storage storage32 = IconSetImage::Storage::Automatic)
{
    std::vector<IconSetImage> images;
    for (int side : sides) {
        // The hotspot lies a quarter in from each edge, so a 32 x 32 cursor has 8,8. The expected
        // texts "40,8" and "hotspot=31,8" further down rest on that y of 8.
        IconSetImage image{quadrants(side, side), 32, QPoint(side / 4, side / 4)};
        // Only images of side 32 take the caller's storage; a case that needs another size stored
        // differently has to build its own list of images.
        if (side == 32)
            image.storage = storage32;
        images.push_back(image);
    }
    auto file = vrem::formats::encodeIconSet(images, kind);
    // This expectation does not stop the test: after a failed encoding the value is still
    // returned, and the failure shows up here first, with the encoder's own text.
    EXPECT_TRUE(file.ok()) << file.error.text;
    return file.value;
}

std::uint32_t field32(const Bytes& b, std::size_t pos)
{
    return vrem::formats::readLe32(b, pos);
}

// Writes the low half first, then the high half, so the value ends up little-endian as the format
// wants it: 0x00000428 becomes 28 04 00 00. It overwrites four bytes in place and never grows the
// file.
void put32(Bytes& b, std::size_t pos, std::uint32_t v)
{
    vrem::formats::storeLe16(b, pos, v & 0xFFFF);
    vrem::formats::storeLe16(b, pos + 2, v >> 16);
}

// Entry i (from 0): where its image starts.
std::size_t imageOffset(const Bytes& b, std::size_t i)
{
    // The offset is read from the file rather than computed, so callers need not know how the
    // encoder lays out its images. For entry 2 the field is at 6 + 32 + 12 = 50.
    return field32(b, kHeader + kEntry * i + 12);
}

// Each alpha byte of the 16 x 16 bitmap of entry 0 set to `alpha`.
void setAlpha16(Bytes& b, std::uint8_t alpha)
{
    // The pixels follow the 40-byte bitmap header, four bytes each with alpha last. The AND mask
    // behind them is left alone, which is how the cases below get alpha and mask to contradict
    // each other. It works only when entry 0 is a 16 x 16 bitmap at 32 bits, as in goodFile's
    // default list.
    const std::size_t pixels = imageOffset(b, 0) + 40;
    for (std::size_t p = 0; p < 16 * 16; ++p)
        b[pixels + 4 * p + 3] = alpha;
}

// A cursor of `frames` 32 x 32 frames written as the builder writes it.
Bytes goodAni(int frames = 2)
{
    // All frames are copies of one cursor, so this file suits tests of structure; a test that must
    // tell frames apart builds its own with ani().
    std::vector<Bytes> files(static_cast<std::size_t>(frames), goodFile(IconKind::Cursor, {32}));
    auto file = vrem::formats::writeAnimatedCursor(files, 6);
    EXPECT_TRUE(file.ok());
    return file.value;
}

// An animated cursor from its parts, the sizes right unless the test breaks them.
Bytes ani(const Bytes& anih, std::initializer_list<Bytes> extra, const std::vector<Bytes>& frames)
{
    // A LIST chunk's payload starts with its four-letter type, and the frames' "icon" chunks
    // follow directly. The outer RIFF payload is built in the same way, with "ACON" in front, then
    // the header, the extra chunks and last this list.
    Bytes list{'f', 'r', 'a', 'm'};
    for (const Bytes& f : frames) {
        const Bytes c = chunk("icon", f);
        list.insert(list.end(), c.begin(), c.end());
    }
    Bytes body = joined("ACON", {chunk("anih", anih)});
    for (const Bytes& e : extra)
        body.insert(body.end(), e.begin(), e.end());
    const Bytes l = chunk("LIST", list);
    body.insert(body.end(), l.begin(), l.end());
    return chunk("RIFF", body);
}

// Nine 32-bit values make the 36 bytes that the first one announces. The four zeros are the width,
// height, bit count and planes, which are not needed when frames are whole icon files. In flags, 1
// says the frames are icons and 2 says a "seq " chunk is present, so cases with a sequence pass 3.
Bytes anih(std::uint32_t frames, std::uint32_t steps, std::uint32_t rate, std::uint32_t flags)
{
    return dwords({36, frames, steps, 0, 0, 0, 0, rate, flags});
}

// One row of the table that a single test walks through. The expected line holds the full text
// after the file name, including the severity and the place, so rewording a message in the program
// means changing it here too.
struct BrokenCase {
    // Shown in the trace of a failure, but also compared: the test looks for the name "RIFF size"
    // to build that case's expected line, so renaming that row breaks it.
    const char* name;
    const char* extension;
    // A function rather than ready bytes, so that a file is built only when its case runs and a
    // failure while building it is reported under that case's trace.
    std::function<Bytes()> make;
    const char* line; // what check prints for it, after "bad.EXT: "
};

// One fault each, made from a sound file.
const std::vector<BrokenCase>& brokenCases()
{
    // Built once, on the first call, and shared from then on. The code counts entries, frames and
    // steps from 0 while the messages count from 1, so a patch at kEntry * 1 is reported as entry
    // 2.
    static const std::vector<BrokenCase> cases = {
        {"directory size", "ico",
         [] {
             Bytes b = goodFile(IconKind::Icon);
             // Changes only the width byte, at 22; the height still says 32, hence "16 x 32" in
             // the message.
             b[kHeader + kEntry * 1] = 16;
             return b;
         },
         "error: the directory says 16 x 32 but the image is 32 x 32, entry 2"},
        {"outside the file", "ico",
         [] {
             Bytes b = goodFile(IconKind::Icon);
             // An offset equal to the file's size is the first one past the end, the smallest
             // value at which not even one byte of the image is left.
             put32(b, kHeader + kEntry * 3 + 12, static_cast<std::uint32_t>(b.size()));
             return b;
         },
         "error: the file ends before the data of one of its images, entry 4"},
        {"understated length", "ico",
         [] {
             // Other readers read the whole bitmap from its offset; vrem does too, and says so.
             Bytes b = goodFile(IconKind::Icon);
             // 40 covers the bitmap header alone. The whole image needs 40 + 16 * 16 * 4 + 16 * 4
             // = 1128 bytes: header, colours and a mask of 4 bytes a row.
             put32(b, kHeader + 8, 40);
             return b;
         },
         "error: the directory gives 40 bytes but the image needs 1128, entry 1"},
        {"overlap", "ico",
         [] {
             Bytes b = goodFile(IconKind::Icon);
             // Lengthening entry 2 by 100 makes it run into the image behind it. The report is
             // made for the later of the two, entry 3, and names entry 2 as the other.
             put32(b, kHeader + kEntry * 1 + 8, field32(b, kHeader + kEntry * 1 + 8) + 100);
             return b;
         },
         "error: the image's bytes overlap those of entry 2, entry 3"},
        {"duplicate", "ico", [] { return goodFile(IconKind::Icon, {16, 32, 48, 256, 32}); },
         "warning: a second 32 x 32 image at 32 bits; entry 2 is the same kind, entry 5"},
        {"small PNG", "ico", [] { return goodFile(IconKind::Icon, {16, 32, 48, 256}, IconSetImage::Storage::Png); },
         "warning: a 32 x 32 image stored as PNG; older systems read PNG only at 256, entry 2"},
        {"large bitmap", "ico",
         [] {
             // goodFile can choose the storage of the 32 only, so this case lists its images
             // itself to force the 256 into a bitmap.
             std::vector<IconSetImage> images;
             for (int side : {16, 32, 48, 256})
                 images.push_back({quadrants(side, side), 32, QPoint()});
             images[3].storage = IconSetImage::Storage::Bitmap;
             return vrem::formats::encodeIconSet(images, IconKind::Icon).value;
         },
         "warning: a 256 x 256 image stored as a bitmap; PNG is four times smaller and some loaders refuse the "
         "bitmap, entry 4"},
        {"alpha all zero", "ico",
         [] {
             Bytes b = goodFile(IconKind::Icon);
             setAlpha16(b, 0);
             return b;
         },
         "error: every alpha value is 0 while the AND mask shows pixels, entry 1"},
        {"alpha all opaque", "ico",
         [] {
             Bytes b = goodFile(IconKind::Icon);
             // The mask still clears the transparent quadrant, so alpha and mask now differ there.
             // This is a warning, while alpha of 0 everywhere is an error.
             setAlpha16(b, 255);
             return b;
         },
         "warning: every pixel is opaque in alpha while the AND mask clears some, entry 1"},
        {"mask disagrees", "ico",
         [] {
             Bytes b = goodFile(IconKind::Icon);
             // The mask begins after the header and the colours, at 40 + 1024 = 1064 bytes into
             // the image. Its rows of 16 bits are padded to 4 bytes, which makes 64 bytes in all.
             // Zero bits mean "show", so the mask now shows the clear quadrant of 8 x 8 = 64
             // pixels that alpha hides.
             const std::size_t mask = imageOffset(b, 0) + 40 + 16 * 16 * 4;
             std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(mask), 16 * 4, 0);
             return b;
         },
         "warning: the AND mask disagrees with alpha at 64 pixels, entry 1"},
        {"missing size", "ico", [] { return goodFile(IconKind::Icon, {16, 32, 256}); }, "warning: no 48 x 48 image"},
        {"colour count", "ico",
         [] {
             Bytes b = goodFile(IconKind::Icon);
             b[kHeader + 2] = 7;
             return b;
         },
         "warning: the directory counts 7 colours but the 32-bit image takes 0, too many to count, entry 1"},
        {"depth", "ico",
         [] {
             Bytes b = goodFile(IconKind::Icon);
             // The low byte of the bit depth, at 6 + 16 + 6 = 28. The image's own header still
             // says 32, and it is the one the message treats as the truth.
             b[kHeader + kEntry * 1 + 6] = 8;
             return b;
         },
         "warning: the directory says 8 bits but the image has 32, entry 2"},
        {"hotspot", "cur",
         [] {
             Bytes b = goodFile(IconKind::Cursor, {32});
             // The low byte of the hotspot's x. Columns run from 0 to 31, so 40 is outside, while
             // y keeps the 8 that goodFile gave it.
             b[kHeader + 4] = 40;
             return b;
         },
         "error: the hotspot 40,8 lies outside the 32 x 32 image, entry 1"},
        {"RIFF size", "ani",
         [] {
             Bytes b = goodAni();
             // The size at byte 4 counts what follows the first 8 bytes. Adding 10 makes the
             // header claim 10 bytes more than the file has.
             put32(b, 4, field32(b, 4) + 10);
             return b;
         },
         "error: the RIFF header says 1 bytes but the file holds 0"}, // numbers filled in below
        {"missing pad", "ani",
         [] {
             Bytes frame = goodFile(IconKind::Cursor, {32});
             frame.push_back(0); // odd length
             // The last argument keeps chunk() from adding the pad byte after the odd length. The
             // file is put together by hand because ani() builds its frames without that argument.
             Bytes list = joined("fram", {chunk("icon", frame, false), chunk("icon", frame, false)});
             return chunk("RIFF", joined("ACON", {chunk("anih", anih(2, 2, 6, 1)), chunk("LIST", list)}));
         },
         "error: no pad byte follows the chunk's odd length, chunk \"icon\""},
        {"cut inside a frame it does not announce", "ani",
         [] {
             // Two frames announced and whole, a third cut short by the file's end.
             const Bytes f = goodFile(IconKind::Cursor, {32});
             Bytes b = ani(anih(2, 2, 6, 1), {}, {f, f, f});
             // The size fields were written for the whole file and are not corrected, so the list
             // now promises 100 bytes that are not there. Frames 1 and 2 lie before the cut and
             // stay complete.
             b.resize(b.size() - 100);
             return b;
         },
         "error: the file ends inside the chunk, chunk \"LIST\""},
        {"steps without sequence", "ani",
         [] {
             const Bytes f = goodFile(IconKind::Cursor, {32});
             // Without a sequence, step n can only show frame n, so a third step has nothing to
             // show when there are two frames.
             return ani(anih(2, 3, 6, 1), {}, {f, f});
         },
         "error: the header says 3 steps and 2 frames but there is no \"seq \" chunk, chunk \"anih\""},
        {"sequence range", "ani",
         [] {
             const Bytes f = goodFile(IconKind::Cursor, {32});
             // Sequence values count from 0: the third is 5, which the message calls frame 6. Only
             // 0 and 1 exist.
             return ani(anih(2, 3, 6, 3), {chunk("seq ", dwords({0, 1, 5}))}, {f, f});
         },
         "error: step 3 shows frame 6, which does not exist, chunk \"seq \""},
        {"zero rate", "ani",
         [] {
             const Bytes f = goodFile(IconKind::Cursor, {32});
             // One duration per step: the first keeps 6, the second is 0. The flags stay 1 because
             // a rate chunk needs no sequence.
             return ani(anih(2, 2, 6, 1), {chunk("rate", dwords({6, 0}))}, {f, f});
         },
         "warning: step 2 lasts 0 jiffies, chunk \"rate\""},
        {"frame not a cursor", "ani",
         [] {
             const Bytes f = goodFile(IconKind::Cursor, {32});
             return ani(anih(2, 2, 6, 1), {}, {f, Bytes{'h', 'e', 'l', 'l', 'o', '!'}});
         },
         "error: the frame is not an icon or cursor, frame 2"},
    };
    return cases;
}

class CheckCli : public CliTest {};

// Empty output is the strict part: warnings leave the exit code at 0, so the code alone would not
// show them. The cursor holds a single size and must not be told that others are missing.
TEST_F(CheckCli, SoundFilesHaveNothingToReport)
{
    writeFile("good.ico", goodFile(IconKind::Icon));
    writeFile("good.cur", goodFile(IconKind::Cursor, {32}));
    writeFile("good.ani", goodAni());
    const CliRun r = cli({"check", "good.ico", "good.cur", "good.ani"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
}

// Each row goes through the same path: check the bad file, mend it into a second file, check that
// one, then read it with info and, for icons and cursors, with icotool. The asserted steps end the
// whole test, so after such a failure the remaining rows do not run.
TEST_F(CheckCli, EachFaultIsNamedAndTheMendedCopyHasNoErrors)
{
    int number = 0;
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.name);
        // Rows with the same extension overwrite one bad file, but each mended copy gets its own
        // number, so a copy left by an earlier row cannot pass for this row's result.
        const QString name = QStringLiteral("bad.") + QLatin1String(c.extension);
        const QString mended = QStringLiteral("mended-%1.").arg(++number) + QLatin1String(c.extension);
        const Bytes bad = c.make();
        writeFile(name, bad);
        CliRun r = cli({"check", name});
        std::string line = name.toStdString() + ": " + c.line;
        // This message depends on the file's real length, so it is built from the bytes. The
        // stored size leaves out the 8 bytes of "RIFF" and the size itself, hence the + 8 before
        // it can be compared with the file's length.
        if (std::string_view(c.name) == "RIFF size")
            line = name.toStdString() + ": error: the RIFF header says " + std::to_string(field32(bad, 4) + 8) +
                   " bytes but the file holds " + std::to_string(bad.size());
        // The output is split so that the expected text must be a complete line. Further lines are
        // allowed, since one change to a file can lead to more than one finding.
        EXPECT_TRUE(r.out.split('\n').contains(QString::fromStdString(line))) << r.out.toStdString();
        // Ties the exit code to the output: 1 as soon as one line is an error, 0 when there are
        // only warnings.
        const bool errors = r.out.contains(QLatin1String(": error: "));
        EXPECT_EQ(r.exitCode, errors ? 1 : 0) << r.err.toStdString();

        r = cli({"check", name, "--fix", "-o", mended});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(readFile(name), bad) << "the input is never changed without --in-place";
        // The second check may still warn, but must not repeat the original finding. The text
        // searched for is the expected line without its severity and cut at the first comma, for
        // example "no 48 x 48 image", so it also matches if the finding moved to another entry.
        r = cli({"check", mended});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QLatin1String(": error: "))) << r.out.toStdString();
        // What the fault was about is gone from the mended copy.
        EXPECT_FALSE(r.out.contains(QString::fromUtf8(c.line).section(QLatin1Char(','), 0, 0).section(QLatin1String(": "), 1)))
            << r.out.toStdString();
        r = cli({"info", mended});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // icoutils, which shares no code with vrem, reads every image of a mended icon or cursor.
        if (std::string_view(c.extension) != "ani") {
            // Animated cursors are left out because they are RIFF files, which have no icon
            // directory at the start. For the others the entry count must equal the number of
            // images icotool gets out.
            const auto directory = vrem::formats::readIconDirectory(readFile(mended));
            ASSERT_TRUE(directory.ok());
            EXPECT_EQ(icotoolImages(path(mended)).size(), directory.value.entries.size());
        }
    }
}

TEST_F(CheckCli, MendingKeepsSoundImagesAndFillsTheRightPixels)
{
    // Alpha rebuilt from the mask: the red quadrant opaque, the clear one clear.
    Bytes b = goodFile(IconKind::Icon);
    setAlpha16(b, 0);
    writeFile("zero.ico", b);
    ASSERT_EQ(cli({"check", "zero.ico", "--fix", "-o", "zero-fixed.ico"}).exitCode, 0);
    const Bytes fixed = readFile("zero-fixed.ico");
    auto dir = vrem::formats::readIconDirectory(fixed);
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(dir.value.entries.size(), 4u);
    // Each quadrant of the 16 x 16 image is 8 pixels wide, so 2,2 lies well inside the red one and
    // 13,13 inside the clear one.
    const QImage first = vrem::formats::decodeIconImage(fixed, dir.value.entries[0]).value.image;
    EXPECT_EQ(first.pixel(2, 2), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(first.pixel(13, 13)), 0);
    // The untouched images are the same bytes.
    const Bytes good = goodFile(IconKind::Icon);
    // Starts at 1 because entry 0 is the image that was rewritten. Each file's own directory
    // supplies the offset, so an image may move within the file as long as its bytes stay the
    // same.
    for (std::size_t i = 1; i < 4; ++i) {
        const auto& e = dir.value.entries[i];
        EXPECT_EQ(Bytes(fixed.begin() + e.offset, fixed.begin() + e.offset + e.size),
                  Bytes(good.begin() + imageOffset(good, i), good.begin() + imageOffset(good, i) + e.size));
    }

    // A missing 48 is scaled from the 256; a cursor's hotspot comes inside.
    writeFile("three.ico", goodFile(IconKind::Icon, {16, 32, 256}));
    ASSERT_EQ(cli({"check", "three.ico", "--fix", "-o", "four.ico"}).exitCode, 0);
    // The new size is added behind the three existing images, so it is index 4 in info's count
    // from 1, and it is stored as a bitmap because only the 256 is expected as PNG.
    EXPECT_TRUE(cli({"info", "four.ico"}).out.contains("index=4 width=48 height=48 depth=32 format=bmp"));
    Bytes cur = goodFile(IconKind::Cursor, {32});
    // An x of 40 is moved to the nearest column inside, 31. The y of 8 was already valid and has
    // to stay.
    cur[kHeader + 4] = 40;
    writeFile("far.cur", cur);
    ASSERT_EQ(cli({"check", "far.cur", "--fix", "-o", "near.cur"}).exitCode, 0);
    EXPECT_TRUE(cli({"info", "near.cur"}).out.contains("hotspot=31,8"));
}

TEST_F(CheckCli, JsonProfilesInPlaceAndUsage)
{
    writeFile("three.ico", goodFile(IconKind::Icon, {16, 32, 256}));
    CliRun r = cli({"check", "three.ico", "--json"});
    EXPECT_EQ(r.exitCode, 0);
    // Compared byte for byte, so the key order, the indentation and the final newline are part of
    // what scripts may rely on. "where" is empty because a missing size belongs to no entry.
    EXPECT_EQ(r.out, "[\n    {\n        \"code\": \"missing-size\",\n        \"file\": \"three.ico\",\n"
                     "        \"severity\": \"warning\",\n        \"what\": \"no 48 x 48 image\",\n"
                     "        \"where\": \"\"\n    }\n]\n");
    // A favicon needs no 256; a cursor no size at all.
    writeFile("fav.ico", goodFile(IconKind::Icon, {16, 32, 48}));
    EXPECT_EQ(cli({"check", "fav.ico", "--profile", "favicon"}).out, "");
    EXPECT_EQ(cli({"check", "fav.ico"}).out, "fav.ico: warning: no 256 x 256 image\n");
    EXPECT_EQ(cli({"check", "fav.ico", "--profile", "cursor"}).out, "");

    // In place: the file is replaced by its mended copy, atomically.
    Bytes b = goodFile(IconKind::Icon);
    setAlpha16(b, 0);
    writeFile("zero.ico", b);
    EXPECT_EQ(cli({"check", "zero.ico", "--fix", "--in-place"}).exitCode, 0);
    EXPECT_EQ(cli({"check", "zero.ico"}).out, "");
    // Hidden files are listed too, so a temporary copy left under a dotted name would be counted;
    // the filter drops the other files this test has written.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("zero").size() == 1);

    // A file nothing can mend: reported, nothing written.
    writeFile("empty.ico", Bytes{0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    r = cli({"check", "empty.ico", "--fix", "-o", "out.ico"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot be mended"));
    EXPECT_FALSE(QFileInfo::exists(path("out.ico")));

    // In turn: no file, an unknown profile, an output without --fix, --fix without a destination,
    // one output for two inputs, and both destinations at once. Code 2 sets wrong usage apart from
    // 1, a bad file. None of the named files exists, so the arguments must be judged before any
    // file is opened.
    for (const QStringList& args : {QStringList{"check"}, QStringList{"check", "a.ico", "--profile", "tv"},
                                    QStringList{"check", "a.ico", "-o", "b.ico"},
                                    QStringList{"check", "a.ico", "--fix"},
                                    QStringList{"check", "a.ico", "b.ico", "--fix", "-o", "c.ico"},
                                    QStringList{"check", "a.ico", "--fix", "-o", "c.ico", "--in-place"}}) {
        r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("vrem-cli check: ")) << r.err.toStdString();
    }
}

// In place, the mended copy keeps the file's mode; a file another program changes while it is
// being mended keeps that program's version, and nothing of ours is left beside it.
TEST_F(CheckCli, InPlaceKeepsTheModeAndLeavesAFileChangedMeanwhile)
{
    Bytes b = goodFile(IconKind::Icon);
    setAlpha16(b, 0);
    writeFile("zero.ico", b);
    // 0604 is neither the 0644 of a common umask nor the 0600 usual for temporary files, so the
    // new file can only have it if it was copied from the old one.
    ASSERT_EQ(::chmod(path("zero.ico").toLocal8Bit().constData(), 0604), 0);
    CliRun r = cli({"check", "zero.ico", "--fix", "--in-place"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Shows that the file really was rewritten; had it been left alone, its mode would be
    // unchanged for the wrong reason.
    EXPECT_NE(readFile("zero.ico"), b);
    struct stat st {};
    ASSERT_EQ(::stat(path("zero.ico").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's runtime must be the first library loaded, before any preloaded one.
    GTEST_SKIP() << "the other program is played by a preloaded library";
#endif
    writeFile("zero.ico", b);
    writeFile("other.ico", b);
    // Both inputs meet the other writer in one run. The second file's message and the check of
    // both files afterwards show that the run goes on after the first refusal.
    r = cli({"check", "other.ico", "zero.ico", "--fix", "--in-place"}, {},
            {QStringLiteral("LD_PRELOAD=" VREM_OTHER_WRITER)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("zero.ico: cannot write: changed by another program since it was read; left as it is"))
        << r.err.toStdString();
    // The other program's version is the faulty file plus one byte. Finding exactly this on disk
    // proves that the mended copy did not replace it.
    Bytes theirs = b;
    theirs.push_back('!');
    EXPECT_EQ(readFile("zero.ico"), theirs);
    EXPECT_EQ(readFile("other.ico"), theirs);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"other.ico", "zero.ico"}));
}

// Pillow, which shares no code with vrem, reads the mended files as we meant them.
TEST_F(CheckCli, PillowReadsTheMendedIcons)
{
    // The system's Python, where scripts/deps.sh installs Pillow.
    const QString python = QStringLiteral("/usr/bin/python3");
    // Two separate reasons to skip: no interpreter at that path, or one that cannot import PIL.
    if (!QFileInfo(python).isExecutable() || QProcess::execute(python, {"-c", "import PIL"}) != 0)
        GTEST_SKIP() << "python3 with Pillow is missing (scripts/deps.sh installs it)";
    Bytes b = goodFile(IconKind::Icon);
    setAlpha16(b, 0);
    writeFile("zero.ico", b);
    ASSERT_EQ(cli({"check", "zero.ico", "--fix", "-o", "fixed.ico"}).exitCode, 0);
    // Prints the sizes Pillow finds and the alpha at 2,2, inside the red quadrant. Setting the
    // size before converting selects the 16 x 16 image. If the script fails, it prints nothing to
    // standard output and the comparison fails with an empty string.
    const auto alphaAt = [&](const QString& file) {
        QProcess p;
        p.start(python, {"-c", "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                               "im.size = (16, 16)\nim = im.convert('RGBA')\n"
                               "print(sorted(Image.open(sys.argv[1]).info['sizes']), im.getpixel((2, 2))[3])",
                         path(file)});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // Before: the 16 x 16 image reads as invisible; after: as drawn.
    EXPECT_EQ(alphaAt("zero.ico"), "[(16, 16), (32, 32), (48, 48), (256, 256)] 0");
    EXPECT_EQ(alphaAt("fixed.ico"), "[(16, 16), (32, 32), (48, 48), (256, 256)] 255");
}

// Files whose directory understates an image's length: every other reader reads them whole,
// and so does vrem; check names the fault and --fix mends it.
TEST_F(CheckCli, CorpusFilesWithUnderstatedLengthsAreReadAndMended)
{
    VREM_SKIP_WITHOUT_CORPUS();
    for (const char* file : {"ico/Bad_smile-incorrect-image-length.ico", "cur/mask_1.cur", "cur/mask_L.cur"}) {
        SCOPED_TRACE(file);
        const QString name = QString::fromLatin1(file).section('/', 1);
        writeFile(name, vrem::test::corpusFile(QString::fromLatin1(file)));
        CliRun r = cli({"info", name});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        r = cli({"check", name, "--profile", "cursor"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.contains(QLatin1String("bytes but the image needs"))) << r.out.toStdString();
        // The cursor profile asks for no sizes, so mending adds no images and the count of 1 at
        // the end holds. The later check has to use the same profile, or missing sizes would be
        // reported.
        r = cli({"check", name, "--fix", "--profile", "cursor", "-o", "mended-" + name});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        r = cli({"check", "mended-" + name, "--profile", "cursor"});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_EQ(icotoolImages(path("mended-" + name)).size(), 1u);
    }
}

class ThumbnailCli : public CliTest {
protected:
    // Runs the thumbnailer's Exec line as a file manager does: %s the size, %i the input as a
    // file:// URI, %o the output path.
    CliRun runEntry(const QString& input, int size, const QString& output) const
    {
        // The entry is read from the source tree, so a change to its Exec line that the program
        // does not understand makes these tests fail.
        QFile entry(QStringLiteral(VREM_SOURCE_DIR "/data/thumbnailers/vrem.thumbnailer.in"));
        EXPECT_TRUE(entry.open(QIODevice::ReadOnly));
        QString exec;
        for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n'))
            if (line.startsWith(QLatin1String("Exec=")))
                exec = line.mid(5);
        // Splits at single spaces and knows no quoting, so it fits an Exec line without quoted
        // arguments. The fields are filled in after the split, which keeps a path with spaces in
        // one argument.
        QStringList args = exec.split(' ');
        // The installed vrem-cli, by the path the install puts in.
        EXPECT_EQ(args.takeFirst(), "@VREM_CLI_EXEC@");
        for (QString& a : args) {
            if (a == QLatin1String("%s"))
                a = QString::number(size);
            else if (a == QLatin1String("%i"))
                a = QUrl::fromLocalFile(path(input)).toString(QUrl::FullyEncoded);
            else if (a == QLatin1String("%o"))
                a = path(output);
        }
        return cli(args);
    }
};

TEST_F(ThumbnailCli, IconsCursorsAndAnimatedCursorsAsAFileManagerAsks)
{
    VREM_SKIP_WITHOUT_CORPUS();
    struct Case {
        const char* corpus;
        const char* name; // spaces and a percent sign travel percent-encoded in the URI
        int size;
        QSize expected;
        int factor; // grown pixel for pixel by this; 0: shrunk
    };
    // An image grows by the largest whole factor that still fits. For 128, a 48 is doubled to 96,
    // since three times would be 144; for 100, a 32 is tripled to 96.
    const Case cases[] = {
        {"ico/AD.ico", "my icon 100%.ico", 128, {96, 96}, 2},
        {"cur/cursor.cur", "arrow #1.cur", 128, {128, 128}, 4}, // the deepest of four 32s
        {"cur/cursor.cur", "arrow small.cur", 16, {16, 16}, 0}, // nothing smaller than 32
        {"ani/wait.ani", "wait.ani", 100, {96, 96}, 3},          // the first step's frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, vrem::test::corpusFile(c.corpus));
        // Removes the previous row's picture, so that a run which writes nothing cannot pass with
        // it.
        QFile::remove(path("thumb.png"));
        const CliRun r = runEntry(c.name, c.size, "thumb.png");
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage thumb(path("thumb.png"));
        ASSERT_EQ(thumb.size(), c.expected);
        EXPECT_TRUE(thumb.hasAlphaChannel());
        // Integer division finds the corner of the block: with a factor of 4, x = 10 gives 8. The
        // loops sample at steps of 7 and 5, which share no divisor with 2, 3 or 4 and so reach
        // different places inside the blocks.
        if (const int factor = c.factor) {
            // Grown with crisp pixels: each block of the factor is one colour.
            for (int y = 0; y < thumb.height(); y += 7)
                for (int x = 0; x < thumb.width(); x += 5)
                    ASSERT_EQ(thumb.pixel(x, y), thumb.pixel(x / factor * factor, y / factor * factor));
        }
    }
}

TEST_F(ThumbnailCli, XCursorsByPathToo)
{
    // Sizes 24 and 48: at 32 the 24 is shown as it is, at 16 the 24 shrinks.
    std::vector<vrem::formats::XcursorFrame> frames{{quadrants(24, 24), {1, 1}, 24, 0},
                                                    {quadrants(48, 48), {2, 2}, 48, 0}};
    writeFile("left_ptr", vrem::formats::writeXcursor(frames).value);
    // At 100 the result is 96, which is 48 doubled. The file has no extension, so its kind must be
    // told from its contents.
    for (const auto& [size, side] : {std::pair{32, 24}, std::pair{16, 16}, std::pair{100, 96}}) {
        const CliRun r = cli({"thumbnail", "-s", QString::number(size), path("left_ptr"), "thumb.png"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage thumb(path("thumb.png"));
        EXPECT_EQ(thumb.size(), QSize(side, side)) << size;
        EXPECT_EQ(quadrantColour(thumb, 0), qRgba(255, 0, 0, 255)) << size;
        EXPECT_EQ(qAlpha(quadrantColour(thumb, 3)), 0) << size;
    }
}

TEST_F(ThumbnailCli, AnAnimatedCursorShowsTheFrameOfItsFirstStep)
{
    const auto cursorOf = [](QRgb colour) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        const IconSetImage one{image, 32, QPoint(1, 1)};
        return vrem::formats::encodeIconSet(std::span(&one, 1), IconKind::Cursor).value;
    };
    // The sequence 1, 0 makes the first step show the second frame, the green one. A thumbnailer
    // that took the first frame in the file would give red.
    writeFile("steps.ani", ani(anih(2, 2, 6, 3), {chunk("seq ", dwords({1, 0}))},
                               {cursorOf(qRgb(255, 0, 0)), cursorOf(qRgb(0, 255, 0))}));
    const CliRun r = runEntry("steps.ani", 64, "thumb.png");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage thumb(path("thumb.png"));
    EXPECT_EQ(thumb.size(), QSize(64, 64));
    EXPECT_EQ(thumb.pixel(10, 10), qRgb(0, 255, 0));
}

TEST_F(ThumbnailCli, BrokenFilesLeaveNoThumbnail)
{
    Bytes broken = goodFile(IconKind::Icon, {32});
    // The header and the one entry take 22 bytes, so the directory is complete and only 8 bytes of
    // the image remain.
    broken.resize(30); // the image's bytes are gone
    writeFile("broken.ico", broken);
    writeFile("junk.ico", Bytes(100, 0xAB));
    for (const char* name : {"broken.ico", "junk.ico", "missing.ico"}) {
        const CliRun r = runEntry(name, 128, "thumb.png");
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path("thumb.png"))) << name;
    }
    // The two are broken.ico and junk.ico; missing.ico was never written. Hidden files count as
    // well.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
    EXPECT_EQ(cli({"thumbnail", "a.ico", "b.png"}).exitCode, 2);
    EXPECT_EQ(cli({"thumbnail", "-s", "0", "a.ico", "b.png"}).exitCode, 2);
}

// A file:// URI is a local file only without a host or with localhost; its name is the bytes
// the percent signs give.
TEST_F(ThumbnailCli, FileUrisOfThisMachineOnly)
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    writeFile(QString::fromUtf8("caf\xC3\xA9.cur"), goodFile(IconKind::Cursor, {32}));
    writeFile("a b.cur", goodFile(IconKind::Cursor, {32}));
    // Slashes are kept as they are, so the folder can be put straight into a URI while other
    // special characters in it are encoded.
    const QString dir = QString::fromLatin1(folder.toPercentEncoding("/"));
    struct Case {
        QString input, output;
        int exitCode;
        QByteArray written; // the thumbnail's name in the folder, when one is made
    };
    // The scheme and localhost are accepted in any case, and a URI with no host part at all is
    // fine. A foreign host is refused for the output as well as for the input, and so is a URI
    // with a host but no path.
    const Case cases[] = {
        {"file://" + dir + "/a%20b.cur", path("t1.png"), 0, "t1.png"},
        {"FILE://LocalHost" + dir + "/a%20b.cur", "file://localhost" + dir + "/t%202.png", 0, "t 2.png"},
        {"file:" + dir + "/caf%C3%A9.cur", "file://" + dir + "/th%C3%A9.png", 0, "th\xC3\xA9.png"},
        {"file://server" + dir + "/a%20b.cur", path("t3.png"), 2, {}},
        {path("a b.cur"), "file://server" + dir + "/t4.png", 2, {}},
        {"file://localhost", path("t5.png"), 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.input + " -> " + c.output).toStdString());
        const CliRun r = cli({"thumbnail", "-s", "32", c.input, c.output});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.exitCode == 0) {
            // Asks the system with the raw bytes instead of going through Qt's names, so the file
            // must be called exactly what the percent signs spell.
            EXPECT_EQ(::access((folder + '/' + c.written).constData(), F_OK), 0);
        } else {
            EXPECT_TRUE(r.err.contains("is not a local file")) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("server") || r.err.contains("localhost")) << r.err.toStdString();
        }
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5) << "two inputs, three thumbnails";
}

// A file manager waits on its thumbnailer: whatever the input, it ends at once, touching only
// what the file's kind needs, and it never replaces anything but a file.
TEST_F(ThumbnailCli, HostileInputsAndOutputsEndAtOnce)
{
    writeFile("many.xcur", crafted::xcursorRepeating(1000, 256, 256));
    {
        QFile junk(path("junk.ico"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("junk");
        // Growing the file leaves a hole that reads as zeros. The first four bytes already show it
        // is no icon, so a program that read all 200 MiB would only lose time.
        ASSERT_TRUE(junk.resize(200LL * 1024 * 1024)); // sparse: no disk is spent
    }
    // Opening a pipe for reading normally waits until someone writes to it, and nobody does here.
    // The pipe used as output below has the same trap the other way round.
    ASSERT_EQ(::mkfifo(path("pipe.ico").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.ico")));
    ASSERT_EQ(::mkfifo(path("pipe.png").toLocal8Bit().constData(), 0600), 0);
    writeFile("small.cur", goodFile(IconKind::Cursor, {32}));
    // The links lead to a pipe and to a device, so looking at the link alone is not enough: what
    // it points to decides.
    ASSERT_TRUE(QFile::link(path("pipe.png"), path("link.png")));
    ASSERT_TRUE(QFile::link("/dev/null", path("null.png")));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(path("sock.png"));
    // A socket address has room for a short path only, so a long temporary folder stops the test
    // here instead of overrunning the array. Strictly less leaves one byte for the ending zero,
    // which the zeroed structure already holds.
    ASSERT_LT(sockPath.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, sockPath.constData(), std::size_t(sockPath.size()));
    // Binding is what creates sock.png in the folder; nothing ever listens on it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        const char* input;
        const char* output;
        int exitCode;
        // The first letter has a meaning: the messages about outputs begin with a capital N, and
        // the loop uses that to decide whether the output must be named. An empty text matches any
        // message.
        const char* error; // part of the message
    };
    const Case cases[] = {
        {"many.xcur", "thumb.png", 0, ""},
        {"junk.ico", "thumb.png", 1, "not an icon"},
        {"pipe.ico", "thumb.png", 1, "not a regular file"},
        {"zero.ico", "thumb.png", 1, "not a regular file"},
        {"small.cur", "pipe.png", 1, "Not a regular file"},
        {"small.cur", "link.png", 1, "Not a regular file"},
        {"small.cur", "null.png", 1, "Not a regular file"},
        {"small.cur", "/dev/full", 1, "Not a regular file"},
        {"small.cur", "sock.png", 1, "Not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + std::string(" -> ") + c.output);
        QFile::remove(path("thumb.png"));
        QElapsedTimer timer;
        // The time includes starting the process, as it does for a file manager.
        timer.start();
        const QString output = c.output[0] == '/' ? QString::fromLatin1(c.output) : path(c.output);
        const CliRun r = cli({"thumbnail", "-s", "128", path(c.input), output}, {0, kThumbnailMemory});
        EXPECT_LT(timer.elapsed(), kThumbnailMs);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        if (c.error[0] == 'N') { // the output is named
            // The message must name the path as it was given, so for link.png the link and not the
            // pipe behind it.
            EXPECT_TRUE(r.err.startsWith("vrem-cli: " + output + ": cannot write: ")) << r.err.toStdString();
        }
        if (c.exitCode == 0)
            EXPECT_EQ(QImage(path(c.output)).size(), QSize(128, 128)); // a 256 shrunk to fit
    }
    ::close(sock);
    // A socket's file stays after the socket is closed, so both names must still exist. Had a
    // thumbnail been moved over them, they would now be regular files.
    for (const char* name : {"pipe.png", "sock.png"}) {
        QFileInfo special(path(name));
        EXPECT_FALSE(special.isFile()) << name << " is still what it was";
        EXPECT_TRUE(special.exists()) << name;
    }
    EXPECT_TRUE(QFileInfo(path("null.png")).isSymLink());
    // The System filter adds pipes, sockets and the like to the listing, so a leftover of whatever
    // kind with ".vrem-" in its name would be found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).filter(".vrem-"), QStringList());
}

} // namespace
