#include "formats/ani_reader.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "formats/ani_format.h"
#include "formats/little_endian.h"
#include "formats/riff.h"

namespace vrem::formats {

using R = core::Result<AnimatedCursor>;

namespace {

// Older versions of the builder wrote odd frame files without a pad byte; their files must
// open too. A truncated chunk fails the file, stray bytes and a missing pad do not.
constexpr RiffWalkOptions kWalk{isAniChunkId, false};

std::string cutText(const RiffFault& cut)
{
    return "The animated cursor ends inside its \"" + printableRiffId(cut.id) + "\" chunk.";
}

// Needs at least kAnihSize (36) bytes, which the caller checks first: the last field is read from
// bytes 32 to 35. The values are taken as stored, without judging them.
AniHeader readHeader(std::span<const std::uint8_t> d)
{
    AniHeader h;
    h.headerSize = readLe32(d, 0);
    h.frameCount = readLe32(d, 4);
    h.stepCount = readLe32(d, 8);
    h.width = readLe32(d, 12);
    h.height = readLe32(d, 16);
    h.bitCount = readLe32(d, 20);
    h.planes = readLe32(d, 24);
    h.displayRate = readLe32(d, 28);
    h.flags = readLe32(d, 32);
    return h;
}

R fail(core::ErrorCode code, std::string message) { return R::failure(code, std::move(message)); }

} // namespace

R readAnimatedCursor(std::span<const std::uint8_t> file, int maxSide)
{
    const auto riff = readRiffHeader(file);
    if (!riff || riff->form != "ACON")
        return fail(core::ErrorCode::NotAnIcon, "The file is not an animated cursor.");
    // A RIFF size beyond the file is left to the chunks to report; bytes after it are not ours.
    const RiffWalk top = walkRiffChunks(file, 12, riff->end, kWalk);
    std::vector<RiffChunk> chunks = top.chunks;
    // A file cut short is read as far as it goes, as other readers do, when every frame it
    // announces is there whole; otherwise the cut is what is wrong with it.
    std::string cut;
    if (const RiffFault* fault = top.cut()) {
        cut = cutText(*fault);
        const RiffChunk partial = cutRiffChunk(file.first(riff->end), *fault);
        if (riffListType(partial) == "fram")
            chunks.push_back(partial);
    }
    const auto failOrCut = [&](core::ErrorCode code, std::string message) {
        return cut.empty() ? fail(code, std::move(message)) : fail(core::ErrorCode::Truncated, cut);
    };

    const RiffChunk* anih = nullptr;
    const RiffChunk* rate = nullptr;
    const RiffChunk* seq = nullptr;
    std::vector<RiffChunk> icons;
    bool haveFrames = false;
    std::string title, author;
    for (const RiffChunk& c : chunks) {
        if (c.id == "anih" && !anih) {
            anih = &c;
        } else if (c.id == "rate" && !rate) {
            rate = &c;
        } else if (c.id == "seq " && !seq) {
            seq = &c;
        } else if (!haveFrames && riffListType(c) == "fram") {
            const RiffWalk inner = walkRiffList(file, c, kWalk);
            // In a list the file cuts short, the frame it cuts is left out.
            if (const RiffFault* frameCut = inner.cut(); frameCut && cut.empty())
                return fail(core::ErrorCode::Truncated, cutText(*frameCut));
            for (const RiffChunk& f : inner.chunks)
                if (f.id == "icon")
                    icons.push_back(f);
            haveFrames = true;
        } else if (riffListType(c) == "INFO") {
            // The texts are a nicety: a broken list leaves them out.
            const RiffWalk inner = walkRiffList(file, c, kWalk);
            if (inner.cut())
                continue;
            for (const RiffChunk& t : inner.chunks) {
                const auto text = [&] {
                    const auto* chars = reinterpret_cast<const char*>(t.data.data());
                    return std::string(chars, ::strnlen(chars, t.data.size()));
                };
                if (t.id == "INAM")
                    title = text();
                else if (t.id == "IART")
                    author = text();
            }
        }
    }

    if (!anih)
        return failOrCut(core::ErrorCode::Corrupt, "The animated cursor has no header (\"anih\" chunk).");
    if (anih->data.size() < kAnihSize)
        return failOrCut(core::ErrorCode::Corrupt, "The animated cursor's header is too short.");
    AnimatedCursor out;
    out.title = std::move(title);
    out.author = std::move(author);
    out.header = readHeader(anih->data);
    const AniHeader& h = out.header;
    if (h.frameCount == 0 || icons.empty())
        return failOrCut(core::ErrorCode::NoImages, "The animated cursor holds no frames.");
    if (h.frameCount > icons.size())
        return failOrCut(core::ErrorCode::Corrupt, "The animated cursor announces " + std::to_string(h.frameCount) +
                                                 " frames but holds " + std::to_string(icons.size()) + ".");

    // Every count is checked against the bytes that hold it before anything is allocated.
    const std::uint64_t steps = h.stepCount != 0 ? h.stepCount : h.frameCount;
    if (seq && seq->data.size() / 4 < steps)
        return failOrCut(core::ErrorCode::Corrupt, "The animated cursor's sequence is shorter than its " +
                                                 std::to_string(steps) + " steps.");
    if (!seq && steps > h.frameCount)
        return failOrCut(core::ErrorCode::Corrupt, "The animated cursor has more steps than frames and no sequence.");
    if (rate && rate->data.size() / 4 < steps)
        return failOrCut(core::ErrorCode::Corrupt, "The animated cursor's rates are fewer than its " +
                                                 std::to_string(steps) + " steps.");

    // Each step costs its frame and its rate, counted with the frames' pixels.
    core::MemoryBudget budget;
    if (!budget.spend(steps * (sizeof(int) + sizeof(std::uint32_t))))
        return fail(budget.exceeded().code, budget.exceeded().text);
    out.sequence.reserve(steps);
    out.rates.reserve(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        const std::uint32_t frame = seq ? readLe32(seq->data, 4 * i) : static_cast<std::uint32_t>(i);
        if (frame >= h.frameCount)
            return failOrCut(core::ErrorCode::Corrupt, "Step " + std::to_string(i + 1) +
                                                     " of the animated cursor shows frame " +
                                                     std::to_string(std::uint64_t{frame} + 1) +
                                                     ", which it does not hold.");
        out.sequence.push_back(static_cast<int>(frame));
        out.rates.push_back(rate ? readLe32(rate->data, 4 * i) : h.displayRate);
    }

    // Frames stored as the same bytes share one picture; what the others cost is counted
    // against the budget before they are decoded.
    std::map<std::string_view, std::size_t> firstWithBytes;
    out.frames.reserve(h.frameCount);
    for (std::size_t i = 0; i < h.frameCount; ++i) {
        const std::span<const std::uint8_t> bytes = icons[i].data;
        const std::string_view key(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (const auto same = firstWithBytes.find(key); same != firstWithBytes.end()) {
            out.frames.push_back(out.frames[same->second]);
            continue;
        }
        const auto picture = decodeCursorImage(bytes, maxSide, &budget);
        if (!picture.ok()) {
            if (!(h.flags & kFlagIconFrames) && picture.error.code == core::ErrorCode::NotAnIcon)
                return fail(core::ErrorCode::Unsupported,
                            "The animated cursor stores its frames as raw bitmaps, which cannot be shown.");
            if (picture.error.code == core::ErrorCode::TooLarge)
                return fail(picture.error.code, picture.error.text);
            return fail(picture.error.code, "Frame " + std::to_string(i + 1) +
                                                " of the animated cursor cannot be read. " + picture.error.text);
        }
        firstWithBytes.emplace(key, i);
        out.frames.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), picture.value});
    }
    return {std::move(out), {}};
}

} // namespace vrem::formats
