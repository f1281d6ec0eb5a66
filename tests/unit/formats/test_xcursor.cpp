/*
 * Exercises writeXcursor and readXcursor against each other, against damaged or hand-built bytes,
 * and against files made by the external xcursorgen tool. softPicture supplies the pixels for
 * twoAnimatedSizes, whose six frames are the shared sample for the round-trip, corruption and
 * xcursorgen tests. The round trips assert ok() before they compare frames, while the failure
 * tests look at the error code. Pictures are compared after premultiplying, because straight
 * colours under partial alpha do not come back exactly.
 */
#include <cstdlib>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "formats/little_endian.h"
#include "core/memory_budget.h"
#include "formats/xcursor.h"
#include "support/crafted_files.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint32_t kImageType = 0xfffd0002; // an image chunk's type

// A size x size picture with soft alpha: a diagonal ramp of alpha over a colour gradient, a
// clear corner and an opaque one, different for every frame.
QImage softPicture(int size, int frame)
{
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The clear corner is tested first, so at size 1, where both corners are the same
            // pixel, that pixel is clear. At size 32, pixel (31, 30) gives 217 + 150 = 367, which
            // wraps to 111.
            const int alpha = x == 0 && y == 0 ? 0 : x == size - 1 && y == size - 1 ? 255 : (x * 7 + y * 5) % 256;
            // Alpha does not depend on the frame, so only colour tells frames apart: blue is 30,
            // 120 and 210 for frames 0, 1 and 2, and red shifts by 40 each time.
            image.setPixel(x, y, qRgba((x * 8 + frame * 40) % 256, (y * 8) % 256, (frame * 90 + 30) % 256, alpha));
        }
    return image;
}

// Straight colours survive premultiplication up to rounding where alpha is partial; the
// premultiplied values (what the file keeps) must match exactly.
void expectSamePicture(const QImage& read, const QImage& written)
{
    // Equal sizes must be settled first, since the loop reads both images with the coordinates of
    // the written one. A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(read.size(), written.size());
    ASSERT_EQ(read.format(), QImage::Format_ARGB32);
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x) {
            const QRgb a = read.pixel(x, y), b = written.pixel(x, y);
            ASSERT_EQ(qAlpha(a), qAlpha(b)) << x << "," << y;
            // Rounds to nearest. At alpha 3, the straight values 200 and 170 both give 2, so they
            // count as the same; at alpha 0 everything gives 0 and colour is ignored.
            const auto premultiplied = [](int c, int alpha) { return (c * alpha + 127) / 255; };
            for (const int shift : {16, 8, 0})
                ASSERT_EQ(premultiplied((a >> shift) & 0xff, qAlpha(a)), premultiplied((b >> shift) & 0xff, qAlpha(b)))
                    << x << "," << y;
            if (qAlpha(b) == 255) {
                ASSERT_EQ(a, b);
            }
        }
}

std::vector<XcursorFrame> twoAnimatedSizes()
{
    std::vector<XcursorFrame> frames;
    // Frames are grouped by size, then by step. For size 24 the hotspots are (2,3), (3,3), (4,3)
    // and the delays 50, 75, 100, so a mix-up of frames or fields shows.
    for (const auto& [size, hot] : {std::pair{24, QPoint(2, 3)}, std::pair{32, QPoint(10, 20)}})
        for (int f = 0; f < 3; ++f)
            frames.push_back({softPicture(size, f), hot + QPoint(f, 0), size, 50 + 25 * f});
    return frames;
}

} // namespace

TEST(Xcursor, AnimatedSizesComeBackAsWritten)
{
    const auto frames = twoAnimatedSizes();
    const auto bytes = writeXcursor(frames);
    ASSERT_TRUE(bytes.ok()) << bytes.error.text;
    EXPECT_TRUE(isXcursor(bytes.value));
    const auto read = readXcursor(bytes.value);
    ASSERT_TRUE(read.ok()) << read.error.text;
    ASSERT_EQ(read.value.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.value[i].nominalSize, frames[i].nominalSize);
        EXPECT_EQ(read.value[i].hotspot, frames[i].hotspot);
        EXPECT_EQ(read.value[i].delayMs, frames[i].delayMs);
        expectSamePicture(read.value[i].image, frames[i].image);
    }
}

TEST(Xcursor, NominalSizeDefaultsToTheLongerSideAndBadFramesAreRefused)
{
    // The hotspot (15, 8) is the last pixel of a 16 x 9 picture, the farthest one still inside.
    // The nominal size of 0 asks the writer for its default.
    XcursorFrame wide{softPicture(16, 0).copy(0, 0, 16, 9), QPoint(15, 8), 0, 0};
    const auto bytes = writeXcursor(std::vector{wide});
    ASSERT_TRUE(bytes.ok()) << bytes.error.text;
    const auto read = readXcursor(bytes.value);
    ASSERT_TRUE(read.ok()) << read.error.text;
    EXPECT_EQ(read.value.front().nominalSize, 16);
    EXPECT_EQ(read.value.front().image.size(), QSize(16, 9));

    // The hotspot case sits just past the edge: x = 8 in a picture whose columns run from 0 to 7.
    const struct {
        const char* what;
        XcursorFrame frame;
    } bad[] = {
        {"hotspot outside", {softPicture(8, 0), QPoint(8, 0), 0, 0}},
        {"no picture", {QImage(), QPoint(), 0, 0}},
        {"negative delay", {softPicture(8, 0), QPoint(), 0, -1}},
        {"too wide", {QImage(kMaxXcursorSide + 1, 1, QImage::Format_ARGB32), QPoint(), 0, 0}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        const auto refused = writeXcursor(std::vector{c.frame});
        EXPECT_EQ(refused.error.code, ErrorCode::BadArgument);
        EXPECT_TRUE(refused.value.empty());
    }
    EXPECT_EQ(writeXcursor({}).error.code, ErrorCode::BadArgument);
}

TEST(Xcursor, WhatTheReaderTakesIsWrittenAgainAsRead)
{
    // A nominal size of 0, and as many images as libXcursor takes (65,536): read, written
    // again and read back the same.
    for (const auto& [count, nominal] : {std::pair{1u, 0u}, std::pair{0x10000u, 24u}}) {
        SCOPED_TRACE(count);
        const auto read = readXcursor(crafted::xcursorRepeating(count, nominal));
        ASSERT_TRUE(read.ok()) << read.error.text;
        ASSERT_EQ(read.value.size(), count);
        const auto written = writeXcursor(read.value);
        ASSERT_TRUE(written.ok()) << written.error.text;
        const auto back = readXcursor(written.value);
        ASSERT_TRUE(back.ok()) << back.error.text;
        ASSERT_EQ(back.value.size(), count);
        EXPECT_EQ(back.value.front().nominalSize, read.value.front().nominalSize);
        EXPECT_EQ(back.value.back().image, read.value.back().image);
    }
    // A stored nominal size of 0 is reported as 1. Since the writer takes 0 as "use the longer
    // side", passing 0 through could change the size on rewriting.
    EXPECT_EQ(readXcursor(crafted::xcursorRepeating(1, 0)).value.front().nominalSize, 1);
    // One frame more than the 65,536 accepted above. The copies share one QImage's pixels, so the
    // vector stays cheap.
    const std::vector<XcursorFrame> tooMany(0x10001, {softPicture(1, 0), QPoint(), 1, 0});
    EXPECT_EQ(writeXcursor(tooMany).error.code, ErrorCode::BadArgument);
}

TEST(Xcursor, BrokenFilesGiveAnErrorValue)
{
    const auto good = writeXcursor(twoAnimatedSizes());
    ASSERT_TRUE(good.ok());
    const Bytes& file = good.value;
    // Every cut of the file fails cleanly (the last image's pixels run to the end).
    for (std::size_t length = 0; length < file.size(); length += length < 200 ? 1 : 97) {
        // Lengths below 200 are tried one by one, from the empty file through the 16-byte header
        // and the six 12-byte entries (88 bytes); later cuts are 97 bytes apart.
        SCOPED_TRACE(length);
        const auto read = readXcursor(std::span(file).first(length));
        EXPECT_FALSE(read.ok());
        EXPECT_FALSE(read.error.text.empty());
    }

    // Entries start after the 16-byte header, and each holds type, nominal size and position, so
    // the position is 8 bytes in.
    const std::size_t firstImage = readLe32(file, 16 + 8); // the first entry's position
    // Works on a copy, so each case has exactly one damaged field. The low half goes first:
    // 0x12345678 is stored as 0x5678, then 0x1234.
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        Bytes b = file;
        storeLe16(b, at, value & 0xFFFF);
        storeLe16(b, at + 2, value >> 16);
        return b;
    };
    // Offsets into the image chunk: 8 nominal size, 16 width, 20 height, 24 hotspot x. A side of
    // 0x8000 is over the limit and so Corrupt, while 0x7fff is allowed and fails only because 24 x
    // 32767 pixels are not there.
    const struct {
        const char* what;
        Bytes bytes;
        ErrorCode code;
    } cases[] = {
        {"not the magic", patched(0, 0x12345678), ErrorCode::NotAnIcon},
        {"huge entry count", patched(12, 0xFFFFFFFF), ErrorCode::Corrupt},
        {"entries beyond the end", patched(12, 0xFFFF), ErrorCode::Truncated},
        {"image beyond the end", patched(16 + 8, 0xFFFFFF00), ErrorCode::Truncated},
        {"side too large", patched(firstImage + 16, 0x8000), ErrorCode::Corrupt},
        {"no width", patched(firstImage + 16, 0), ErrorCode::Corrupt},
        {"huge declared picture", patched(firstImage + 20, 0x7fff), ErrorCode::Truncated},
        {"hotspot outside", patched(firstImage + 24, 1000), ErrorCode::Corrupt},
        {"entry and chunk disagree", patched(firstImage + 8, 99), ErrorCode::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readXcursor(c.bytes);
        EXPECT_EQ(read.error.code, c.code) << read.error.text;
        EXPECT_TRUE(read.value.empty());
    }
}

TEST(Xcursor, DeclaredPicturesBeyondTheBudgetAreRefusedBeforeDecoding)
{
    // 64 entries each claiming 0x7fff x 0x7fff: far beyond the budget long before the file's
    // own length is looked at.
    Bytes b;
    appendLe32(b, 0x72756358);
    appendLe32(b, 16);
    appendLe32(b, 0x10000);
    appendLe32(b, 64);
    // The chunk follows the table at 16 + 768 = 784. All 64 entries point to it, so a tiny file
    // claims 64 huge pictures.
    const std::uint32_t chunkAt = 16 + 64 * 12;
    for (int i = 0; i < 64; ++i) {
        appendLe32(b, kImageType);
        appendLe32(b, 32);
        appendLe32(b, chunkAt);
    }
    // Nine words make up the 36-byte chunk header, and no pixels follow. Checking the length
    // before the budget would give Truncated instead of TooLarge.
    for (std::uint32_t v : {36u, kImageType, 32u, 1u, 0x7fffu, 0x7fffu, 0u, 0u, 0u})
        appendLe32(b, v);
    const auto read = readXcursor(b);
    EXPECT_EQ(read.error.code, ErrorCode::TooLarge) << read.error.text;
}

TEST(Xcursor, ReadsWhatXcursorgenMakes)
{
    const QString xcursorgen = QStandardPaths::findExecutable(QStringLiteral("xcursorgen"));
    if (xcursorgen.isEmpty())
        GTEST_SKIP() << "xcursorgen is missing (x11-apps; scripts/deps.sh installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two sizes of three frames each, with their own hotspots and delays.
    const auto frames = twoAnimatedSizes();
    QString config;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QString png = dir.filePath(QStringLiteral("f%1.png").arg(i));
        ASSERT_TRUE(frames[i].image.save(png));
        // One line per frame: size, hotspot x, hotspot y, picture path, delay, such as 24 2 3, the
        // path of f0.png, then 50.
        config += QStringLiteral("%1 %2 %3 %4 %5\n")
                      .arg(frames[i].nominalSize)
                      .arg(frames[i].hotspot.x())
                      .arg(frames[i].hotspot.y())
                      .arg(png)
                      .arg(frames[i].delayMs);
    }
    QFile configFile(dir.filePath(QStringLiteral("cursor.cfg")));
    ASSERT_TRUE(configFile.open(QIODevice::WriteOnly));
    configFile.write(config.toUtf8());
    // Closing flushes the buffered text, so that xcursorgen finds the whole config on disk.
    configFile.close();
    QProcess run;
    run.start(xcursorgen, {configFile.fileName(), dir.filePath(QStringLiteral("cursor"))});
    ASSERT_TRUE(run.waitForFinished(30000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    QFile made(dir.filePath(QStringLiteral("cursor")));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray data = made.readAll();
    const auto read = readXcursor(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    ASSERT_TRUE(read.ok()) << read.error.text;
    ASSERT_EQ(read.value.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.value[i].nominalSize, frames[i].nominalSize);
        EXPECT_EQ(read.value[i].hotspot, frames[i].hotspot);
        EXPECT_EQ(read.value[i].delayMs, frames[i].delayMs);
        // xcursorgen premultiplies with its own rounding: alpha is exact, colours within 1.
        const QImage& a = read.value[i].image;
        const QImage& b = frames[i].image;
        ASSERT_EQ(a.size(), b.size());
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                ASSERT_EQ(qAlpha(a.pixel(x, y)), qAlpha(b.pixel(x, y)));
                const int alpha = qAlpha(b.pixel(x, y));
                for (const int shift : {16, 8, 0}) {
                    const int readBack = static_cast<int>((a.pixel(x, y) >> shift) & 0xff);
                    const int written = static_cast<int>((b.pixel(x, y) >> shift) & 0xff);
                    // Both sides are premultiplied by the same alpha and cut down, not rounded: at
                    // alpha 5, 200 and 150 give 3 and 2, which passes.
                    ASSERT_NEAR(readBack * alpha / 255, written * alpha / 255, 1) << x << "," << y;
                }
            }
    }
}
