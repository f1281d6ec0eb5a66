/*
 * Locates the parts of an animated cursor within the bytes given and picks the frame its first
 * step shows. readAniLayout walks the top-level chunks, then the first frame list; firstShownFrame
 * applies the header's count and the sequence to that layout. The frames are views into the
 * caller's bytes, which must outlive them.
 */
#include "lean/ani_core.h"

#include <algorithm>

#include "formats/ani_format.h"
#include "formats/file_kind.h"
#include "formats/little_endian.h"

namespace vrem::lean {

using namespace formats;

namespace {

constexpr RiffWalkOptions kWalk{isAniChunkId, true};

} // namespace

AniLayout readAniLayout(std::span<const std::uint8_t> file)
{
    AniLayout parts;
    parts.riff = readRiffHeader(file);
    if (!parts.riff)
        return parts;
    parts.top = walkRiffChunks(file, 12, parts.riff->end, kWalk);
    // A copy, so that a cut frame list can join the loop below while parts.top keeps just what the
    // walk found.
    std::vector<RiffChunk> chunks = parts.top.chunks;
    if (const RiffFault* cut = parts.top.cut())
        if (const RiffChunk partial = cutRiffChunk(file.first(parts.riff->end), *cut); riffListType(partial) == "fram")
            chunks.push_back(partial);
    for (const RiffChunk& c : chunks) {
        // The first chunk of each kind wins; later duplicates are passed over.
        if (c.id == "anih" && !parts.anih) {
            parts.anih = c;
        } else if (c.id == "rate" && !parts.rate) {
            parts.rate = c;
        } else if (c.id == "seq " && !parts.seq) {
            parts.seq = c;
        } else if (!parts.info && riffListType(c) == "INFO") {
            parts.info = c;
        } else if (!parts.haveFrameList && riffListType(c) == "fram") {
            parts.haveFrameList = true;
            parts.frameList = walkRiffList(file, c, kWalk);
            for (const RiffChunk& f : parts.frameList.chunks) {
                if (f.id == "icon")
                    parts.frames.push_back(f.data);
                else
                    parts.otherFrameChunks.push_back(f.id);
            }
        }
    }
    return parts;
}

std::span<const std::uint8_t> firstShownFrame(std::span<const std::uint8_t> animatedCursor)
{
    if (sniffFileKind(animatedCursor) != FileKind::AnimatedCursor)
        return {};
    const AniLayout parts = readAniLayout(animatedCursor);
    const std::uint32_t frameCount = parts.anih ? readLe32(parts.anih->data, 4) : 0;
    // A header count of 0, or no header, means all frames found. Otherwise the smaller number
    // holds: a count of 5 with 3 frames present gives 3.
    const std::size_t frames =
        std::min<std::size_t>(frameCount ? frameCount : parts.frames.size(), parts.frames.size());
    if (frames == 0)
        return {};
    const std::uint32_t first = parts.seq && parts.seq->data.size() >= 4 ? readLe32(parts.seq->data, 0) : 0;
    // A sequence entry past the last usable frame falls back to frame 0.
    return parts.frames[first < frames ? first : 0];
}

} // namespace vrem::lean
