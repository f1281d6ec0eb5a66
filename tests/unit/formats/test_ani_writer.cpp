#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "formats/ani_format.h"
#include "formats/ani_reader.h"
#include "formats/ani_writer.h"
#include "ani/display_rate.h"
#include "formats/icon_writer.h"
#include "formats/little_endian.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using vrem::ani::displayRate;
using vrem::core::RGB;
using vrem::core::Surface;

namespace {

std::string textAt(const Bytes& b, std::size_t pos, std::size_t n)
{
    return pos + n <= b.size() ? std::string(b.begin() + static_cast<std::ptrdiff_t>(pos),
                                             b.begin() + static_cast<std::ptrdiff_t>(pos + n))
                               : std::string();
}

// A 32 x 32 cursor at 4 bits per pixel: 766 bytes, the size of the builder's usual frames.
Bytes cursor766(int hotX, int hotY)
{
    Surface s(32, 32, RGB(197, 197, 197));
    s.drawLine(0, 0, 31, 31, RGB(255, 0, 0));
    const auto icon = vrem::formats::encodeIcon(s, RGB(197, 197, 197), 4);
    const auto cursor = vrem::formats::iconToCursor(icon.value, hotX, hotY);
    EXPECT_EQ(cursor.value.size(), 766u);
    return cursor.value;
}

// The identifiers of every chunk of a RIFF file, nested lists included, in file order, walked
// as the RIFF rules demand: data of odd size is followed by a pad byte, every size fits its
// list and the walk ends exactly at the file's end. Nothing when the file breaks a rule.
std::optional<std::vector<std::string>> strictRiffChunks(const Bytes& b)
{
    std::vector<std::string> ids;
    const auto walk = [&](auto&& self, std::size_t pos, std::size_t end) -> bool {
        while (pos < end) {
            if (end - pos < 8)
                return false;
            const std::string id = textAt(b, pos, 4);
            const std::size_t size = vrem::formats::readLe32(b, pos + 4);
            const std::size_t data = pos + 8;
            if (size > end - data)
                return false;
            ids.push_back(id);
            if (id == "RIFF" || id == "LIST") {
                if (size < 4 || !self(self, data + 4, data + size))
                    return false;
            }
            pos = data + size + size % 2;
            if (pos > end)
                return false;
        }
        return pos == end;
    };
    if (textAt(b, 0, 4) != "RIFF" || !walk(walk, 0, b.size()) || ids.front() != "RIFF" ||
        std::count(ids.begin(), ids.end(), "RIFF") != 1)
        return std::nullopt;
    return ids;
}

} // namespace

TEST(AniDisplayRate, TenthOfTheIntervalNeverBelowOne)
{
    struct Case {
        std::string text;
        std::optional<int> rate;
    };
    const Case cases[] = {
        {"9", 1}, {"10", 1}, {"19", 1}, {"20", 2}, {"1000", 100}, {"25", 2}, {"100", 10}, {"5", 1},
        {"1", 1}, {"0.999", std::nullopt}, {"1.5", 1}, {"29.9", 2}, {" 250", 25}, {"+30", 3},
        {"40 msecs", 4}, {"12abc", 1}, {"3e2", 1}, // the number at the start only
        {"0", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"-50", std::nullopt},
        {".", std::nullopt}, {"  ", std::nullopt},
        {"21474836479", std::numeric_limits<int>::max()},
        // A rate the 32-bit field cannot hold is as unusable as none.
        {"21474836480", std::nullopt}, {std::string(400, '9'), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayRate(QString::fromStdString(c.text)), c.rate) << '"' << c.text << '"';
}

TEST(AniWriter, OneFrameFileHasTheFixedLayout)
{
    const Bytes frame = cursor766(5, 9);
    const auto written = writeAnimatedCursor({frame}, *displayRate(QStringLiteral("10")));
    ASSERT_TRUE(written.ok()) << written.error.text;
    const Bytes& b = written.value;
    ASSERT_EQ(b.size(), 944u);

    const std::pair<std::size_t, std::string_view> ids[] = {
        {0, "RIFF"}, {8, "ACON"}, {12, "LIST"}, {20, "INFO"}, {24, "INAM"}, {92, "IART"},
        {114, "anih"}, {158, "LIST"}, {166, "fram"}, {170, "icon"},
    };
    for (auto [pos, id] : ids)
        EXPECT_EQ(textAt(b, pos, 4), id) << "offset " << pos;
    const std::pair<std::size_t, std::uint32_t> numbers[] = {
        {4, 936}, {16, 94}, {28, 60}, {96, 14}, {118, 36}, {122, 36}, {126, 1}, {130, 1},
        {134, 0}, {138, 0}, {142, 0}, {146, 0}, {150, 1}, {154, 1}, {162, 778}, {174, 766},
    };
    for (auto [pos, value] : numbers)
        EXPECT_EQ(vrem::formats::readLe32(b, pos), value) << "offset " << pos;
    EXPECT_EQ(textAt(b, 32, 60), std::string("__Animated___Cursur___Created___With___Orv_Vellumarine___  ") + '\0');
    EXPECT_EQ(textAt(b, 100, 14), std::string(" Vellumarine ") + '\0');
    EXPECT_EQ(Bytes(b.begin() + 178, b.end()), frame);
    EXPECT_TRUE(strictRiffChunks(b).has_value());
}

TEST(AniWriter, FramesInListOrderWithAZeroByteOfTheirOwnAfterOddOnes)
{
    // The same file twice, an empty frame, and frames of odd length in the middle and at the
    // end: each odd one gets a zero byte counted in its own chunk, so no chunk needs a pad byte
    // (readers that ignore pad bytes misread the chunk after one).
    const Bytes a = cursor766(0, 0);
    const Bytes odd = {1, 2, 3};
    const Bytes empty;
    const Bytes last = {9, 8, 7, 6, 5};
    const auto written = writeAnimatedCursor({a, odd, a, empty, last}, 250);
    ASSERT_TRUE(written.ok()) << written.error.text;
    const Bytes& b = written.value;
    const std::size_t sum = (8 + 766) + (8 + 3 + 1) + (8 + 766) + 8 + (8 + 5 + 1);
    ASSERT_EQ(b.size(), kWrittenHeaderBytes + sum);
    EXPECT_EQ(animatedCursorLength(std::vector<std::uint64_t>{766, 3, 766, 0, 5}).value, b.size());
    EXPECT_EQ(vrem::formats::readLe32(b, 4), 162 + sum);
    EXPECT_EQ(vrem::formats::readLe32(b, 126), 5u);
    EXPECT_EQ(vrem::formats::readLe32(b, 130), 5u);
    EXPECT_EQ(vrem::formats::readLe32(b, 150), 250u);
    EXPECT_EQ(vrem::formats::readLe32(b, 162), 4 + sum);

    std::size_t pos = kWrittenHeaderBytes;
    for (const Bytes* frame : {&a, &odd, &a, &empty, &last}) {
        const std::size_t even = frame->size() + frame->size() % 2;
        ASSERT_EQ(textAt(b, pos, 4), "icon") << "offset " << pos;
        ASSERT_EQ(vrem::formats::readLe32(b, pos + 4), even);
        EXPECT_EQ(Bytes(b.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                        b.begin() + static_cast<std::ptrdiff_t>(pos + 8 + frame->size())),
                  *frame);
        if (frame->size() % 2) {
            EXPECT_EQ(b[pos + 8 + frame->size()], 0) << "zero byte of frame at " << pos;
        }
        pos += 8 + even;
    }
    EXPECT_EQ(pos, b.size());

    // Both readers that keep to the RIFF rules and readers that ignore pad bytes find every
    // chunk where it belongs: there is none.
    const auto chunks = strictRiffChunks(b);
    ASSERT_TRUE(chunks.has_value());
    const std::vector<std::string> expected = {"RIFF", "LIST", "INAM", "IART", "anih", "LIST",
                                               "icon", "icon", "icon", "icon", "icon"};
    EXPECT_EQ(*chunks, expected);
}

TEST(AniWriter, RefusesWhatTheFormatCannotHold)
{
    const Bytes frame = {0, 0, 2, 0};
    EXPECT_EQ(writeAnimatedCursor({}, 1).error.code, ErrorCode::BadArgument);
    EXPECT_EQ(writeAnimatedCursor({frame}, 0).error.code, ErrorCode::BadArgument);
    EXPECT_EQ(writeAnimatedCursor({frame}, -3).error.code, ErrorCode::BadArgument);

    const std::vector<Bytes> most(kMaxFrames, frame);
    EXPECT_TRUE(writeAnimatedCursor(most, 1).ok());
    std::vector<Bytes> tooMany = most;
    tooMany.push_back(frame);
    const auto refused = writeAnimatedCursor(tooMany, 1);
    EXPECT_EQ(refused.error.code, ErrorCode::BadArgument);
    EXPECT_NE(refused.error.text.find("4095"), std::string::npos) << refused.error.text;
    EXPECT_TRUE(refused.value.empty());

    // The length is worked out from the sizes alone, up to the signed 32-bit limit.
    // Written files are of even length, so the longest is one byte short of the limit.
    const std::uint64_t limit = 0x7FFFFFFF;
    const std::uint64_t fits = limit - kWrittenHeaderBytes - 8 - 1;
    EXPECT_EQ(animatedCursorLength(std::vector<std::uint64_t>{fits}).value, limit - 1);
    EXPECT_EQ(animatedCursorLength(std::vector<std::uint64_t>{fits + 1}).error.code, ErrorCode::BadArgument);
    EXPECT_EQ(animatedCursorLength(std::vector<std::uint64_t>{1u << 30, 1u << 30}).error.code,
              ErrorCode::BadArgument);
    // Sizes whose sum would wrap a 64-bit count are refused, not wrapped.
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() - 100;
    EXPECT_FALSE(animatedCursorLength(std::vector<std::uint64_t>{huge}).ok());
    EXPECT_EQ(animatedCursorLength(std::vector<std::uint64_t>{766, 766}).value, 170u + 2 * (8 + 766));
}

TEST(AniWriter, ATimePerFrameIsARateChunkAfterTheHeader)
{
    const std::vector<Bytes> frames = {cursor766(1, 2), cursor766(3, 4), cursor766(5, 6)};
    const std::vector<std::uint32_t> rates = {3, 7, 1};
    const auto file = writeAnimatedCursor(frames, rates);
    ASSERT_TRUE(file.ok()) << file.error.text;
    // The header and the frames are where a file of one rate has them, moved by the chunk.
    const auto plain = writeAnimatedCursor(frames, 3);
    ASSERT_TRUE(plain.ok());
    const std::size_t rateAt = kWrittenHeaderBytes - 12;
    ASSERT_EQ(file.value.size(), plain.value.size() + 8 + 4 * rates.size());
    EXPECT_TRUE(std::equal(plain.value.begin() + 8, plain.value.begin() + rateAt, file.value.begin() + 8));
    EXPECT_EQ(textAt(file.value, rateAt, 4), "rate");
    EXPECT_EQ(readLe32(file.value, rateAt + 4), 12u);
    EXPECT_TRUE(std::equal(plain.value.begin() + rateAt, plain.value.end(), file.value.begin() + rateAt + 8 + 12));

    const auto read = readAnimatedCursor(file.value);
    ASSERT_TRUE(read.ok()) << read.error.text;
    EXPECT_EQ(read.value.rates, rates);
    EXPECT_EQ(read.value.sequence, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(read.value.frames[1].picture.hotspot, QPoint(3, 4));

    EXPECT_EQ(writeAnimatedCursor(frames, std::vector<std::uint32_t>{3, 0, 1}).error.code, ErrorCode::BadArgument);
    EXPECT_EQ(writeAnimatedCursor(frames, std::vector<std::uint32_t>{3, 1}).error.code, ErrorCode::BadArgument);
}

TEST(AniWriter, StepsReplayFramesThroughASequenceWithTheirOwnRatesAndTexts)
{
    const std::vector<Bytes> frames = {cursor766(1, 2), cursor766(3, 4), cursor766(5, 6)};
    AniTiming timing;
    timing.rates = {6, 12, 6, 12};
    timing.sequence = {0, 1, 2, 1};
    timing.title = "Busy"; // odd with its zero: padded
    timing.author = "Ann";
    const auto file = writeAnimatedCursor(frames, timing);
    ASSERT_TRUE(file.ok()) << file.error.text;
    EXPECT_EQ(file.value.size() % 2, 0u);
    EXPECT_EQ(readLe32(file.value, 4), file.value.size() - 8);
    // "anih" comes first, the texts right after it: some readers refuse anything before it.
    const std::size_t anih = 12;
    EXPECT_EQ(textAt(file.value, anih, 4), "anih");
    const std::size_t info = anih + 8 + 36;
    EXPECT_EQ(textAt(file.value, info, 4), "LIST");
    EXPECT_EQ(textAt(file.value, info + 8, 4), "INFO");
    EXPECT_EQ(textAt(file.value, info + 12, 4), "INAM");
    EXPECT_EQ(readLe32(file.value, anih + 8 + 4), 3u);     // frames
    EXPECT_EQ(readLe32(file.value, anih + 8 + 8), 4u);     // steps
    EXPECT_EQ(readLe32(file.value, anih + 8 + 32), 3u);    // icon frames and a sequence
    const std::size_t rate = info + 8 + 4 + (8 + 6) + (8 + 4);
    EXPECT_EQ(textAt(file.value, rate, 4), "rate");
    EXPECT_EQ(textAt(file.value, rate + 8 + 16, 4), "seq ");

    const auto read = readAnimatedCursor(file.value);
    ASSERT_TRUE(read.ok()) << read.error.text;
    EXPECT_EQ(read.value.frames.size(), 3u);
    EXPECT_EQ(read.value.sequence, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(read.value.rates, timing.rates);

    // Texts left out, and what cannot be read back as given.
    AniTiming bare;
    bare.title = "";
    bare.author = "";
    const auto plain = writeAnimatedCursor(frames, bare);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(textAt(plain.value, 12, 4), "anih");
    AniTiming outside = timing;
    outside.sequence = {0, 3, 1, 2};
    EXPECT_EQ(writeAnimatedCursor(frames, outside).error.code, ErrorCode::BadArgument);
    AniTiming short_ = timing;
    short_.rates = {6, 12, 6};
    EXPECT_EQ(writeAnimatedCursor(frames, short_).error.code, ErrorCode::BadArgument);
}
