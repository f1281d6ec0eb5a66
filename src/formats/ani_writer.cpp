/*
 * Builds the bytes of an animated cursor file from finished icon or cursor files, held in memory
 * as a RIFF tree. The two short overloads fill an AniTiming and hand over to the full writer,
 * which refuses bad input before it appends a byte. That writer gets the frames' total from
 * animatedCursorLength, adds a bound for the timing chunks and texts, then appends header, texts,
 * rates, sequence and frames in file order. Chunks are opened and closed in nested pairs around
 * the bytes they hold, so a new chunk must go between the right pair and be counted in the size
 * check.
 */
#include "formats/ani_writer.h"

#include <algorithm>
#include <string>

#include "formats/ani_format.h"
#include "formats/little_endian.h"
#include "formats/riff.h"

namespace vrem::formats {

namespace {

constexpr std::uint32_t kChunkHeader = kRiffChunkHeader;

// An odd frame gets one zero byte of its own, so every chunk is even.
constexpr std::uint64_t padded(std::uint64_t size)
{
    // 5 becomes 6 and 6 stays 6. The largest 64-bit value would wrap to 0, so a caller must bound
    // the size first.
    return size + (size & 1);
}

constexpr std::uint32_t infoListSize()
{
    // The leading 4 is the form name "INFO"; each text adds its chunk header and a terminating
    // zero: 4 + (8 + 59 + 1) + (8 + 13 + 1) = 94.
    return 4 + (kChunkHeader + static_cast<std::uint32_t>(kInfoName.size()) + 1) +
           (kChunkHeader + static_cast<std::uint32_t>(kInfoArtist.size()) + 1);
}
static_assert(infoListSize() == 94);
// RIFF header 12, "INFO" list 8 + 94, "anih" chunk 8 + 36 and the "fram" list's header 12 make
// 170. Changing a default text breaks this until the constant follows.
static_assert(12 + kChunkHeader + infoListSize() + kChunkHeader + kAnihSize + 12 == kWrittenHeaderBytes);

} // namespace

// The file's length with the default texts and neither "rate" nor "seq " chunk: one frame of 5
// bytes gives 170 + 8 + 6 = 184. It needs only the sizes, so a caller can test the limits without
// holding the frames.
core::Result<std::uint64_t> animatedCursorLength(std::span<const std::uint64_t> frameSizes)
{
    using R = core::Result<std::uint64_t>;
    if (frameSizes.empty())
        return R::failure(core::ErrorCode::BadArgument, "An animated cursor needs at least one frame.");
    if (frameSizes.size() > kMaxFrames)
        return R::failure(core::ErrorCode::BadArgument,
                          "An animated cursor holds at most " + std::to_string(kMaxFrames) + " frames, not " +
                              std::to_string(frameSizes.size()) + ".");
    std::uint64_t length = kWrittenHeaderBytes;
    for (std::uint64_t size : frameSizes) {
        // Checked per frame, so the sum cannot wrap around.
        if (size > kMaxWrittenBytes || length + kChunkHeader + padded(size) > kMaxWrittenBytes)
            return R::failure(core::ErrorCode::BadArgument,
                              "The frames are too large for one animated cursor (at most " +
                                  std::to_string(kMaxWrittenBytes) + " bytes in all).");
        length += kChunkHeader + padded(size);
    }
    return {length, {}};
}

namespace {

// A text chunk of any length, with its terminating zero.
void appendText(std::vector<std::uint8_t>& out, std::string_view id, std::string_view text)
{
    const std::size_t chunk = beginRiffChunk(out, id);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    endRiffChunk(out, chunk);
}

} // namespace

core::Result<std::vector<std::uint8_t>> writeAnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frameFiles,
                                                             const AniTiming& timing)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    if (timing.rate < 1)
        return R::failure(core::ErrorCode::BadArgument, "The display rate must be at least 1.");
    std::vector<std::uint64_t> sizes;
    sizes.reserve(frameFiles.size());
    for (const auto& frame : frameFiles)
        sizes.push_back(frame.size());
    auto length = animatedCursorLength(sizes);
    if (!length.ok())
        return R::failure(length.error);
    // Without a sequence each frame is one step, in file order; with one, frames may repeat or be
    // left out, so steps and frames are counted and limited separately.
    const std::size_t steps = timing.sequence.empty() ? frameFiles.size() : timing.sequence.size();
    if (steps > kMaxFrames)
        return R::failure(core::ErrorCode::BadArgument, "An animated cursor plays at most " +
                                                            std::to_string(kMaxFrames) + " steps, not " +
                                                            std::to_string(steps) + ".");
    for (std::uint32_t frame : timing.sequence)
        if (frame >= frameFiles.size())
            return R::failure(core::ErrorCode::BadArgument,
                              "Step frame " + std::to_string(frame + 1) + " is not one of the " +
                                  std::to_string(frameFiles.size()) + " frames.");
    // Rates belong to steps, not frames: 3 frames played by a sequence of 5 steps need 5 rates.
    if (!timing.rates.empty() && timing.rates.size() != steps)
        return R::failure(core::ErrorCode::BadArgument, "An animated cursor needs one display rate per step.");
    if (std::find(timing.rates.begin(), timing.rates.end(), 0u) != timing.rates.end() ||
        std::find_if(timing.rates.begin(), timing.rates.end(), [](std::uint32_t r) { return r > 0x7fffffffu; }) !=
            timing.rates.end())
        return R::failure(core::ErrorCode::BadArgument, "The display rate must be at least 1.");
    // An unset text takes the default, while one set to an empty string stays empty and its chunk
    // is left out below.
    const std::string title = timing.title.value_or(std::string(kInfoName));
    const std::string author = timing.author.value_or(std::string(kInfoArtist));
    // An upper bound, not the exact size: it counts both timing chunks even when absent, and the
    // texts again although the fixed 170 bytes hold the default ones. The final 4 covers a
    // terminating zero and a pad byte for each text. Ten steps with the default texts give 2 * (8
    // + 40) + 59 + 13 + 4 = 172.
    const std::uint64_t extra = 2 * (kChunkHeader + 4 * std::uint64_t{steps}) + title.size() + author.size() + 4;
    if (length.value + extra > kMaxWrittenBytes)
        return R::failure(core::ErrorCode::BadArgument, "The frames are too large for one animated cursor (at most " +
                                                            std::to_string(kMaxWrittenBytes) + " bytes in all).");

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(length.value + extra));
    const std::size_t riff = beginRiffList(out, "RIFF", "ACON");

    const auto appendInfo = [&] {
        if (title.empty() && author.empty())
            return;
        const std::size_t info = beginRiffList(out, "LIST", "INFO");
        if (!title.empty())
            appendText(out, "INAM", title);
        if (!author.empty())
            appendText(out, "IART", author);
        endRiffChunk(out, info);
    };
    if (timing.infoFirst)
        appendInfo();

    const std::size_t anih = beginRiffChunk(out, "anih");
    appendLe32(out, kAnihSize); // the header's own size
    appendLe32(out, static_cast<std::uint32_t>(frameFiles.size()));
    appendLe32(out, static_cast<std::uint32_t>(steps));
    for (int i = 0; i < 4; ++i)
        appendLe32(out, 0); // width, height, bit count, planes: taken from the frames
    // With a rate per step the header carries the first of them, and the "rate" chunk holds the
    // full list.
    appendLe32(out, timing.rates.empty() ? static_cast<std::uint32_t>(timing.rate) : timing.rates.front());
    // The sequence flag must agree with the "seq " chunk written below, so both hang on the same
    // test.
    appendLe32(out, kFlagIconFrames | (timing.sequence.empty() ? 0 : kFlagSequence));
    endRiffChunk(out, anih);
    if (!timing.infoFirst)
        appendInfo();

    if (!timing.rates.empty()) {
        const std::size_t rate = beginRiffChunk(out, "rate");
        for (std::uint32_t r : timing.rates)
            appendLe32(out, r);
        endRiffChunk(out, rate);
    }
    if (!timing.sequence.empty()) {
        const std::size_t seq = beginRiffChunk(out, "seq ");
        for (std::uint32_t frame : timing.sequence)
            appendLe32(out, frame);
        endRiffChunk(out, seq);
    }

    const std::size_t list = beginRiffList(out, "LIST", "fram");
    for (const auto& frame : frameFiles) {
        const std::size_t icon = beginRiffChunk(out, "icon");
        out.insert(out.end(), frame.begin(), frame.end());
        // The zero goes in before the chunk is closed, so it counts as part of the chunk's data.
        if (frame.size() % 2)
            out.push_back(0);
        endRiffChunk(out, icon);
    }
    endRiffChunk(out, list);
    endRiffChunk(out, riff);
    return {std::move(out), {}};
}

core::Result<std::vector<std::uint8_t>> writeAnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frameFiles,
                                                             int rate)
{
    AniTiming timing;
    timing.rate = rate;
    timing.infoFirst = true;
    return writeAnimatedCursor(frameFiles, timing);
}

core::Result<std::vector<std::uint8_t>> writeAnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frameFiles,
                                                             std::span<const std::uint32_t> rates)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    if (rates.size() != frameFiles.size())
        return R::failure(core::ErrorCode::BadArgument, "An animated cursor needs one display rate per frame.");
    AniTiming timing;
    timing.rates.assign(rates.begin(), rates.end());
    // The full writer checks this field even when it uses the list, so it needs a valid value.
    timing.rate = 1;
    timing.infoFirst = true;
    return writeAnimatedCursor(frameFiles, timing);
}

} // namespace vrem::formats
