/*
 * Checks how animated cursors, RIFF files of form ACON, are turned into decoded frames, a play
 * order and a display rate for each step. Most inputs are built in memory: small helpers wrap
 * one-colour cursor images in chunks, so a test can bend a single count, size or chunk and leave
 * the rest valid. Other tests read real files from a corpus and need it to be present. Single
 * images go through the same decoder that the frames use, which gives the frame tests something to
 * compare with. Refusals are checked by error code and by having a text.
 */
#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include <QDir>

#include <gtest/gtest.h>

#include "formats/ani_reader.h"
#include "formats/ani_writer.h"
#include "files/file_bytes.h"
#include "formats/icon_writer.h"
#include "formats/little_endian.h"
#include "support/riff.h"
#include "support/corpus.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using vrem::core::Colour;
using vrem::core::RGB;
using vrem::core::Surface;
using vrem::test::chunk;
using vrem::test::corpusFile;
using vrem::test::dwords;
using vrem::test::joined;

namespace {

// The encoder turns pixels of exactly this colour into mask pixels, so a test colour meant to be
// opaque must differ from it.
constexpr Colour kClear = RGB(197, 197, 197);

// A 24-bit cursor of one colour whose top-left pixel is transparent.
Bytes cursorFile(int w, int h, Colour colour, int hotX, int hotY)
{
    Surface s(w, h, colour);
    s.setPixel(0, 0, kClear);
    const auto icon = vrem::formats::encodeIcon(s, kClear, 24);
    return vrem::formats::iconToCursor(icon.value, hotX, hotY).value;
}

// The four-letter type is part of the payload, so the chunk's size counts it, and the first inner
// chunk starts 12 bytes after the list does: id, size, type.
Bytes list(std::string_view type, std::initializer_list<Bytes> chunks) { return chunk("LIST", joined(type, chunks)); }

Bytes riff(std::initializer_list<Bytes> chunks) { return chunk("RIFF", joined("ACON", chunks)); }

// Nine 32-bit values make the 36 bytes that the first of them announces; with the chunk's id and
// size that is 44 bytes, which the offset sum for the damaged list below relies on. Flag bit 0
// says that the frames are icon or cursor files and not raw bitmaps.
Bytes anih(std::uint32_t frames, std::uint32_t steps, std::uint32_t rate, std::uint32_t flags = 1)
{
    return chunk("anih", dwords({36, frames, steps, 0, 0, 0, 0, rate, flags}));
}

// True as soon as one pixel's alpha passes the test, false for an empty image. The test is a plain
// function pointer, so a lambda given here can't capture anything.
bool hasAlpha(const QImage& image, bool (*test)(int))
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(qAlpha(image.pixel(x, y))))
                return true;
    return false;
}

} // namespace

TEST(AniCursorImage, TransparencyBecomesAlpha)
{
    // 24-bit cursor: mask pixels clear, the rest opaque in their own colours.
    const auto cursor = decodeCursorImage(cursorFile(5, 3, RGB(10, 20, 30), 4, 2));
    ASSERT_TRUE(cursor.ok()) << cursor.error.text;
    const QImage& image = cursor.value.image;
    // The format matters and not just the look: in a premultiplied one, a pixel of alpha 1 would
    // lose its colour, and the check for (10, 20, 30, 1) further down could not hold.
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(5, 3));
    // The clear colour must not shine through: a masked pixel comes out as zero in all four
    // channels, not as 197 grey with alpha 0.
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(image.pixel(4, 2), qRgba(10, 20, 30, 255));
    EXPECT_EQ(cursor.value.hotspot, QPoint(4, 2));

    // An icon stores no hotspot: the centre stands in.
    Surface s(9, 6, RGB(1, 2, 3));
    const auto icon = decodeCursorImage(vrem::formats::encodeIcon(s, kClear, 8).value);
    ASSERT_TRUE(icon.ok()) << icon.error.text;
    // Halves are rounded down: 9 / 2 gives 4 and 6 / 2 gives 3.
    EXPECT_EQ(icon.value.hotspot, QPoint(4, 3));

    // A 32-bit image keeps its alpha as stored, whatever its mask says.
    Bytes b;
    for (std::uint32_t v : {0u, 2u, 1u}) // cursor, one image
        vrem::formats::appendLe16(b, v);
    b.insert(b.end(), {4, 1, 0, 0, 1, 0, 0, 0}); // 4 x 1 pixels, hotspot (1, 0)
    // The image's byte count: a 40-byte bitmap header, four pixels of 4 bytes, and one mask row,
    // which is padded to 4 bytes.
    vrem::formats::appendLe32(b, 40 + 16 + 4);
    // The image starts right after the 6-byte directory and its one 16-byte entry.
    vrem::formats::appendLe32(b, 22);
    // Header size, width and height. The height is 2 for an image of one row because icon bitmaps
    // count the colour rows and the mask rows together.
    for (std::uint32_t v : {40u, 4u, 2u})
        vrem::formats::appendLe32(b, v);
    vrem::formats::appendLe16(b, 1);
    vrem::formats::appendLe16(b, 32);
    for (int i = 0; i < 6; ++i)
        vrem::formats::appendLe32(b, 0);
    // Pixels are stored blue, green, red, alpha, so 30, 20, 10 is RGB(10, 20, 30). The mask byte
    // 0xF0 sets the bits of all four pixels, which would make the whole row transparent if the
    // mask were obeyed.
    b.insert(b.end(), {30, 20, 10, 0, 30, 20, 10, 1, 30, 20, 10, 200, 30, 20, 10, 255, 0xF0, 0, 0, 0});
    const auto soft = decodeCursorImage(b);
    ASSERT_TRUE(soft.ok()) << soft.error.text;
    EXPECT_EQ(soft.value.image.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(soft.value.image.pixel(1, 0), qRgba(10, 20, 30, 1));
    EXPECT_EQ(soft.value.image.pixel(2, 0), qRgba(10, 20, 30, 200));
    EXPECT_EQ(soft.value.image.pixel(3, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(soft.value.hotspot, QPoint(1, 0));

    // Three bytes can't even hold the 6-byte directory, so this must fail before any field is
    // trusted.
    EXPECT_EQ(decodeCursorImage(Bytes{1, 2, 3}).error.code, ErrorCode::NotAnIcon);
}

TEST(AniReader, ReadsEveryCorpusFile)
{
    VREM_SKIP_WITHOUT_CORPUS();
    struct Case {
        const char* file;
        std::uint32_t frames, steps, headerRate;
        QSize size; // of frame 0's chosen image, no side above 64
        QPoint hotspot;
        bool softAlpha; // 32-bit or PNG frames
    };
    const Case cases[] = {
        {"Link.ani", 23, 23, 0, {50, 50}, {0, 0}, false},
        {"bibata-20191112_left_ptr_watch.ani", 60, 60, 25, {64, 64}, {7, 2}, true},
        {"bibata-20191201_left_ptr_watch.ani", 60, 60, 40, {64, 64}, {8, 2}, true}, // odd frames, padded
        {"progress.ani", 45, 46, 3, {32, 32}, {8, 3}, true},
        {"test-animation.ani", 18, 18, 2, {48, 48}, {1, 12}, true},
        {"wait.ani", 45, 45, 2, {32, 32}, {16, 15}, true},
    };
    const QStringList files = QDir(vrem::test::corpusDir() + "/ani").entryList({"*.ani"}, QDir::Files);
    // Equal counts, together with the name check in the loop, make table and folder match exactly.
    // A file added to the corpus fails here until it has a row.
    ASSERT_EQ(static_cast<std::size_t>(files.size()), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(files.contains(QString::fromLatin1(c.file)));
        const Bytes bytes = corpusFile(QStringLiteral("ani/") + QString::fromLatin1(c.file));
        const auto ani = readAnimatedCursor(bytes);
        ASSERT_TRUE(ani.ok()) << ani.error.text;
        const AnimatedCursor& a = ani.value;
        EXPECT_EQ(a.header.frameCount, c.frames);
        EXPECT_EQ(a.header.stepCount, c.steps);
        EXPECT_EQ(a.header.displayRate, c.headerRate);
        ASSERT_EQ(a.frames.size(), c.frames);
        ASSERT_EQ(a.sequence.size(), c.steps);
        // Rates go by step, not by frame: progress.ani has 45 frames but 46 steps, and so 46
        // rates.
        ASSERT_EQ(a.rates.size(), c.steps);
        const QImage& first = a.frames[0].picture.image;
        EXPECT_EQ(first.size(), c.size);
        EXPECT_EQ(a.frames[0].picture.hotspot, c.hotspot);
        EXPECT_TRUE(hasAlpha(first, [](int v) { return v == 0; }));
        // Compared with the flag and not just expected true, so a file with hard edges also fails
        // if a half-transparent pixel turns up in it.
        EXPECT_EQ(hasAlpha(first, [](int v) { return v > 0 && v < 255; }), c.softAlpha);
        for (const AniFrame& f : a.frames) {
            EXPECT_FALSE(f.picture.image.isNull());
            // The 16-bit type at offset 2 is 2 for a cursor and 1 for an icon. A file under 6
            // bytes gives 0 here, so it fails the check without being read.
            EXPECT_EQ(f.file.size() >= 6 ? vrem::formats::readLe16(f.file, 2) : 0, 2); // cursor files
        }
    }

    // A sequence chunk after the frames, frame 0 shown twice; no rate chunk.
    const auto progress = readAnimatedCursor(corpusFile(QStringLiteral("ani/progress.ani")));
    ASSERT_TRUE(progress.ok());
    EXPECT_EQ(std::vector<int>(progress.value.sequence.begin(), progress.value.sequence.begin() + 4),
              (std::vector<int>{0, 0, 1, 2}));
    // 46 steps with frame 0 shown twice end at frame 44, the last of the 45.
    EXPECT_EQ(progress.value.sequence.back(), 44);
    EXPECT_TRUE(std::all_of(progress.value.rates.begin(), progress.value.rates.end(), [](auto r) { return r == 3; }));

    // A rate chunk overrides the header's rate of 0 step by step.
    const auto link = readAnimatedCursor(corpusFile(QStringLiteral("ani/Link.ani")));
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(link.value.rates[0], 25u);
    EXPECT_EQ(link.value.rates[1], 5u);
    EXPECT_EQ(link.value.rates[12], 25u);
    EXPECT_EQ(link.value.rates[22], 5u);
    EXPECT_EQ(link.value.sequence[22], 22);
}

TEST(AniReader, ReadsBackWhatTheWriterWrote)
{
    // Frames of different sizes, one file twice, and one of odd length that is not the last,
    // so a pad byte stands between it and the next frame.
    const Bytes a = cursorFile(16, 16, RGB(255, 0, 0), 3, 5);
    const Bytes b = cursorFile(32, 24, RGB(0, 0, 255), 31, 0);
    Bytes odd = cursorFile(7, 5, RGB(0, 128, 0), 6, 4);
    if (odd.size() % 2 == 0)
        odd.push_back(0xAB); // bytes after the image are ignored by icon readers
    ASSERT_EQ(odd.size() % 2, 1u);
    const std::vector<Bytes> frames = {a, odd, b, a};

    const auto written = writeAnimatedCursor(frames, 7);
    ASSERT_TRUE(written.ok()) << written.error.text;
    const auto ani = readAnimatedCursor(written.value);
    ASSERT_TRUE(ani.ok()) << ani.error.text;
    const AnimatedCursor& r = ani.value;
    EXPECT_EQ(r.header.headerSize, 36u);
    EXPECT_EQ(r.header.flags, 1u);
    EXPECT_EQ(r.header.displayRate, 7u);
    EXPECT_EQ(r.sequence, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.rates, (std::vector<std::uint32_t>(4, 7)));
    ASSERT_EQ(r.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // An odd frame is stored with one zero byte of its own at its end.
        Bytes stored = frames[i];
        // This zero is counted in the chunk's size, so the reader hands it back as part of the
        // frame. A true RIFF pad byte lies outside that size and is dropped, as the padded file in
        // the next test shows.
        if (stored.size() % 2)
            stored.push_back(0);
        EXPECT_EQ(r.frames[i].file, stored);
        // The unpadded original is decoded here, which also shows that the added zero changes
        // neither picture nor hotspot.
        const auto alone = decodeCursorImage(frames[i]);
        EXPECT_EQ(r.frames[i].picture.image, alone.value.image);
        EXPECT_EQ(r.frames[i].picture.hotspot, alone.value.hotspot);
    }
    EXPECT_EQ(r.frames[2].picture.image.size(), QSize(32, 24));
    EXPECT_EQ(r.frames[2].picture.hotspot, QPoint(31, 0));
}

TEST(AniReader, PaddingSequenceRatesAndUnknownChunks)
{
    Bytes odd = cursorFile(3, 3, RGB(9, 9, 9), 1, 1);
    if (odd.size() % 2 == 0)
        odd.push_back(0);
    const Bytes even = cursorFile(4, 4, RGB(7, 7, 7), 2, 0);
    // Padded odd chunks everywhere, extra chunks before and among the frames, and the
    // sequence and rates after the frames.
    const Bytes file = riff({
        list("INFO", {chunk("INAM", Bytes{'a', 'b', 0}), chunk("IART", Bytes{'z', 0})}),
        chunk("junk", Bytes{1, 2, 3}),
        anih(2, 5, 4, 3),
        list("fram", {chunk("icon", odd), chunk("note", Bytes{5}), chunk("icon", even)}),
        chunk("seq ", dwords({1, 0, 1, 1, 0, 99})), // longer than the steps: the rest is ignored
        chunk("rate", dwords({1, 2, 3, 4, 5})),
    });
    const auto ani = readAnimatedCursor(file);
    ASSERT_TRUE(ani.ok()) << ani.error.text;
    // The sixth entry, 99, names no frame, yet the file is accepted: entries past the five steps
    // must not be checked either.
    EXPECT_EQ(ani.value.sequence, (std::vector<int>{1, 0, 1, 1, 0}));
    // The header's rate of 4 appears nowhere, since the rate chunk gives a value for all five
    // steps.
    EXPECT_EQ(ani.value.rates, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    ASSERT_EQ(ani.value.frames.size(), 2u);
    EXPECT_EQ(ani.value.frames[0].file, odd);
    EXPECT_EQ(ani.value.frames[1].file, even);

    // No step count: every frame once. Bytes after the RIFF's end are not read.
    Bytes trailing = riff({anih(2, 0, 6), list("fram", {chunk("icon", even), chunk("icon", odd)})});
    // Twelve bytes are enough to pass for a chunk, with an id and a size of 0x05040302. A reader
    // that went on past the RIFF's own size would call the file truncated.
    trailing.insert(trailing.end(), {'x', 'y', 'z', 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const auto plain = readAnimatedCursor(trailing);
    ASSERT_TRUE(plain.ok()) << plain.error.text;
    // With a step count of 0 the two frames set the number of steps, and both take the header's
    // rate of 6.
    EXPECT_EQ(plain.value.sequence, (std::vector<int>{0, 1}));
    EXPECT_EQ(plain.value.rates, (std::vector<std::uint32_t>{6, 6}));
}

TEST(AniReader, ReadsOlderBuilderFilesWithoutPadBytes)
{
    // Older versions of the builder put each frame right after an odd one, even the last.
    Bytes odd = cursorFile(3, 3, RGB(9, 9, 9), 1, 1);
    if (odd.size() % 2 == 0)
        odd.push_back(0);
    const Bytes even = cursorFile(4, 4, RGB(7, 7, 7), 2, 0);
    // After the first odd frame the next chunk starts at an odd offset. A reader that skipped a
    // pad byte without looking would find "con" where "icon" begins, so it has to tell the two
    // layouts apart.
    const Bytes frames = chunk("LIST", joined("fram", {chunk("icon", odd, false), chunk("icon", even, false),
                                                       chunk("icon", odd, false)}),
                               false);
    const Bytes file = chunk("RIFF", joined("ACON", {anih(3, 3, 1), frames}), false);
    const auto ani = readAnimatedCursor(file);
    ASSERT_TRUE(ani.ok()) << ani.error.text;
    ASSERT_EQ(ani.value.frames.size(), 3u);
    EXPECT_EQ(ani.value.frames[0].file, odd);
    EXPECT_EQ(ani.value.frames[1].file, even);
    EXPECT_EQ(ani.value.frames[2].file, odd);
}

TEST(AniReader, RefusesMalformedFilesWithAReason)
{
    const Bytes frame = cursorFile(4, 4, RGB(1, 1, 1), 0, 0);
    const Bytes icons = list("fram", {chunk("icon", frame), chunk("icon", frame)});
    Bytes cutShort = riff({anih(2, 2, 1), icons});
    // Both frames are announced, so these 10 bytes are missing from one that is needed.
    cutShort.resize(cutShort.size() - 10);
    const Bytes notAnIcon = riff({anih(1, 1, 1), list("fram", {chunk("icon", Bytes{1, 2, 3, 4, 5, 6})})});
    Bytes badListSize = riff({anih(1, 1, 1), list("fram", {chunk("icon", frame)})});
    // The sum skips the RIFF header with its form type (12), the anih chunk (44), the LIST header
    // with its type (12) and the icon chunk's id (4). Setting the low half of the size makes it at
    // least 65535, far past the list's end.
    vrem::formats::storeLe16(badListSize, 12 + 44 + 12 + 4, 0xFFFF); // the icon chunk's size

    struct Case {
        const char* what;
        Bytes file;
        ErrorCode code;
    };
    // The codes separate the wrong kind of file (NotAnIcon), contradictory contents (Corrupt),
    // nothing to show (NoImages) and bytes that run out (Truncated). In the last row, vectors
    // sized from 0xFFFFFFFF steps before looking at the two-entry sequence would ask for about 16
    // GiB each, so the count must be held against the chunk first.
    const Case cases[] = {
        {"empty", {}, ErrorCode::NotAnIcon},
        {"a cursor file", frame, ErrorCode::NotAnIcon},
        {"another RIFF form", chunk("RIFF", joined("WAVE", {anih(1, 1, 1)})), ErrorCode::NotAnIcon},
        {"no header", riff({icons}), ErrorCode::Corrupt},
        {"short header", riff({chunk("anih", dwords({36, 2, 2, 0, 0})), icons}), ErrorCode::Corrupt},
        {"no frames list", riff({anih(1, 1, 1)}), ErrorCode::NoImages},
        {"zero frames", riff({anih(0, 0, 1), icons}), ErrorCode::NoImages},
        {"more frames announced than held", riff({anih(3, 3, 1), icons}), ErrorCode::Corrupt},
        {"more steps than frames, no sequence", riff({anih(2, 3, 1), icons}), ErrorCode::Corrupt},
        {"sequence names a missing frame", riff({anih(2, 2, 1), icons, chunk("seq ", dwords({0, 2}))}),
         ErrorCode::Corrupt},
        {"sequence too short", riff({anih(2, 3, 1), icons, chunk("seq ", dwords({0, 1}))}), ErrorCode::Corrupt},
        {"rates too short", riff({anih(2, 2, 1), icons, chunk("rate", dwords({5}))}), ErrorCode::Corrupt},
        {"file cut short", cutShort, ErrorCode::Truncated},
        {"chunk larger than its list", badListSize, ErrorCode::Truncated},
        {"frame is no icon", notAnIcon, ErrorCode::NotAnIcon},
        {"raw bitmap frames", riff({anih(1, 1, 1, 0), list("fram", {chunk("icon", Bytes(48, 1))})}),
         ErrorCode::Unsupported},
        {"huge step count", riff({anih(2, 0xFFFFFFFF, 1), icons, chunk("seq ", dwords({0, 1}))}),
         ErrorCode::Corrupt},
    };
    for (const Case& c : cases) {
        const auto r = readAnimatedCursor(c.file);
        EXPECT_EQ(r.error.code, c.code) << c.what << ": " << r.error.text;
        EXPECT_FALSE(r.error.text.empty()) << c.what;
    }
    const auto noIcon = readAnimatedCursor(notAnIcon);
    // The text counts frames from 1, while the frames vector counts from 0.
    EXPECT_NE(noIcon.error.text.find("Frame 1"), std::string::npos) << noIcon.error.text;

    // An animated cursor whose zero bytes were all overwritten, named .ico in the corpus.
    VREM_SKIP_WITHOUT_CORPUS();
    EXPECT_FALSE(readAnimatedCursor(corpusFile(QStringLiteral("ico/invalid.3.ico"))).ok());
}

TEST(AniReader, AFileCutAfterItsAnnouncedFramesIsRead)
{
    // Wine, Pillow, Qt and gdk-pixbuf read such files: the frames the header counts are whole.
    const Bytes a = cursorFile(8, 8, RGB(200, 100, 0), 1, 2);
    const Bytes b = cursorFile(8, 8, RGB(0, 100, 200), 3, 4);
    Bytes cut = riff({anih(2, 2, 5), list("fram", {chunk("icon", a), chunk("icon", b), chunk("icon", a)})});
    // Three frames are stored but two announced, and the 30 bytes come off the third, which the
    // header doesn't count.
    cut.resize(cut.size() - 30);
    const auto read = readAnimatedCursor(cut);
    ASSERT_TRUE(read.ok()) << read.error.text;
    ASSERT_EQ(read.value.frames.size(), 2u);
    EXPECT_EQ(read.value.frames[1].picture.hotspot, QPoint(3, 4));
    EXPECT_EQ(read.value.sequence, (std::vector<int>{0, 1}));

    // A cut inside an announced frame, or before the frames, is still the fault it names.
    for (const std::size_t keep : {cut.size() - 280, std::size_t{40}}) {
        // An 8 x 8 frame of 24 bits takes 22 + 40 + 192 + 32 = 286 bytes, its chunk 294. Of the
        // third chunk 264 bytes are left, so taking 280 more cuts 16 bytes into the second frame.
        // Keeping 40 bytes ends inside the header chunk, 20 bytes into its 36.
        const auto refused = readAnimatedCursor(std::span(cut).first(keep));
        EXPECT_EQ(refused.error.code, ErrorCode::Truncated) << keep;
        EXPECT_NE(refused.error.text.find("ends inside"), std::string::npos) << refused.error.text;
    }
}

TEST(AniReader, CutOrScrambledFilesNeverCrash)
{
    const Bytes frame = cursorFile(8, 8, RGB(200, 100, 0), 1, 2);
    Bytes odd = cursorFile(3, 2, RGB(0, 100, 200), 0, 0);
    if (odd.size() % 2 == 0)
        odd.push_back(0);
    // All three frames are announced and the last one ends the file, so unlike in the test before,
    // no cut can fall into spare data.
    const Bytes whole = writeAnimatedCursor({frame, odd, frame}, 3).value;
    ASSERT_TRUE(readAnimatedCursor(whole).ok());
    // Every part of the file is needed: each shorter prefix is refused.
    for (std::size_t n = 0; n < whole.size(); ++n)
        ASSERT_FALSE(readAnimatedCursor(std::span(whole).first(n)).ok()) << n << " bytes";

    // A second starting point for the damage: it has a real pad byte and the sequence and rate
    // chunks, so their checks are reached too.
    const Bytes padded = riff({anih(2, 3, 2, 3), list("fram", {chunk("icon", odd), chunk("icon", frame)}),
                               chunk("seq ", dwords({0, 1, 0})), chunk("rate", dwords({1, 2, 3}))});
    // The seed is fixed and the raw numbers are used without a distribution, so a failing round
    // comes back the same on the next run.
    std::mt19937 random(20240611);
    for (const Bytes* original : {&whole, &padded}) {
        ASSERT_TRUE(readAnimatedCursor(*original).ok());
        for (int round = 0; round < 3000; ++round) {
            Bytes b = *original;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i) {
                // Mostly the headers and sizes, where a wrong value does the most harm.
                const std::size_t limit = random() % 2 ? std::min<std::size_t>(b.size(), 260) : b.size();
                // About a third of the changes write 0xFF, which turns counts and sizes into very
                // large numbers.
                b[random() % limit] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0xFF : random());
            }
            // Damage may hit pixel data or write the value already there, so success is allowed.
            // What must hold is a text with each refusal, and one rate per step otherwise.
            const auto r = readAnimatedCursor(b);
            if (!r.ok())
                ASSERT_FALSE(r.error.text.empty());
            else
                ASSERT_EQ(r.value.sequence.size(), r.value.rates.size());
        }
    }
}
