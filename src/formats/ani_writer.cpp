#include "formats/ani_writer.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "formats/ani_format.h"
#include "formats/little_endian.h"

namespace vrem::formats {


namespace {

constexpr std::uint32_t kChunkHeader = 8; // identifier and size

// RIFF keeps every chunk at an even offset: data of odd length is followed by one pad byte.
constexpr std::uint64_t padded(std::uint64_t size)
{
    return size + (size & 1);
}

void appendId(std::vector<std::uint8_t>& out, std::string_view id)
{
    out.insert(out.end(), id.begin(), id.end());
}

// A text chunk: the text and its terminating zero; both texts give even sizes.
void appendText(std::vector<std::uint8_t>& out, std::string_view id, std::string_view text)
{
    appendId(out, id);
    appendLe32(out, static_cast<std::uint32_t>(text.size() + 1));
    appendId(out, text);
    out.push_back(0);
}

constexpr std::uint32_t infoListSize()
{
    return 4 + (kChunkHeader + static_cast<std::uint32_t>(kInfoName.size()) + 1) +
           (kChunkHeader + static_cast<std::uint32_t>(kInfoArtist.size()) + 1);
}
static_assert(infoListSize() == 94);
static_assert(12 + kChunkHeader + infoListSize() + kChunkHeader + kAnihSize + 12 == kWrittenHeaderBytes);

} // namespace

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

// Both forms: with no rates every frame lasts `rate`; with rates a "rate" chunk follows "anih".
core::Result<std::vector<std::uint8_t>> writeFrames(const std::vector<std::vector<std::uint8_t>>& frameFiles, int rate,
                                                    std::span<const std::uint32_t> rates)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    if (rate < 1)
        return R::failure(core::ErrorCode::BadArgument, "The display rate must be at least 1.");
    std::vector<std::uint64_t> sizes;
    sizes.reserve(frameFiles.size());
    for (const auto& frame : frameFiles)
        sizes.push_back(frame.size());
    auto length = animatedCursorLength(sizes);
    if (!length.ok())
        return R::failure(length.error);
    const std::uint64_t rateChunk = rates.empty() ? 0 : kChunkHeader + 4 * std::uint64_t{rates.size()};
    if (length.value + rateChunk > kMaxWrittenBytes)
        return R::failure(core::ErrorCode::BadArgument, "The frames are too large for one animated cursor (at most " +
                                                            std::to_string(kMaxWrittenBytes) + " bytes in all).");

    const auto fileLength = static_cast<std::uint32_t>(length.value + rateChunk);
    const auto frameCount = static_cast<std::uint32_t>(frameFiles.size());
    std::vector<std::uint8_t> out;
    out.reserve(fileLength);

    appendId(out, "RIFF");
    appendLe32(out, fileLength - 8);
    appendId(out, "ACON");

    appendId(out, "LIST");
    appendLe32(out, infoListSize());
    appendId(out, "INFO");
    appendText(out, "INAM", kInfoName);
    appendText(out, "IART", kInfoArtist);

    appendId(out, "anih");
    appendLe32(out, kAnihSize);
    appendLe32(out, kAnihSize); // the header's own size
    appendLe32(out, frameCount);
    appendLe32(out, frameCount); // steps: every frame once
    for (int i = 0; i < 4; ++i)
        appendLe32(out, 0); // width, height, bit count, planes: taken from the frames
    appendLe32(out, static_cast<std::uint32_t>(rate));
    appendLe32(out, kFlagIconFrames);

    if (!rates.empty()) {
        appendId(out, "rate");
        appendLe32(out, static_cast<std::uint32_t>(4 * rates.size()));
        for (std::uint32_t r : rates)
            appendLe32(out, r);
    }

    appendId(out, "LIST");
    appendLe32(out, fileLength - static_cast<std::uint32_t>(kWrittenHeaderBytes + rateChunk) + 4);
    appendId(out, "fram");
    for (const auto& frame : frameFiles) {
        appendId(out, "icon");
        appendLe32(out, static_cast<std::uint32_t>(frame.size()));
        out.insert(out.end(), frame.begin(), frame.end());
        if (frame.size() % 2)
            out.push_back(0);
    }
    assert(out.size() == fileLength);
    return {std::move(out), {}};
}

} // namespace

core::Result<std::vector<std::uint8_t>> writeAnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frameFiles,
                                                             int rate)
{
    return writeFrames(frameFiles, rate, {});
}

core::Result<std::vector<std::uint8_t>> writeAnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frameFiles,
                                                             std::span<const std::uint32_t> rates)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    if (rates.size() != frameFiles.size())
        return R::failure(core::ErrorCode::BadArgument, "An animated cursor needs one display rate per frame.");
    if (std::find(rates.begin(), rates.end(), 0u) != rates.end() ||
        std::find_if(rates.begin(), rates.end(), [](std::uint32_t r) { return r > 0x7fffffffu; }) != rates.end())
        return R::failure(core::ErrorCode::BadArgument, "The display rate must be at least 1.");
    return writeFrames(frameFiles, rates.empty() ? 1 : static_cast<int>(rates.front()), rates);
}

} // namespace vrem::formats
