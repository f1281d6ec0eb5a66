/*
 * Splits RIFF bytes into chunks and builds such bytes again. A walk moves from header to header,
 * collecting chunks as views into the given bytes and noting layout faults instead of giving up on
 * them; only a chunk running past the readable limit stops it. Nested lists are walked by passing
 * a found chunk back with the same bytes, because offsets count from their start. When writing, a
 * begin call returns a position that the matching end call needs to fill in the size, so inner
 * chunks must be ended before outer ones.
 */
#include "formats/riff.h"

#include <algorithm>
#include <cstring>

#include "formats/little_endian.h"

namespace vrem::formats {

namespace {

std::string_view idAt(std::span<const std::uint8_t> b, std::size_t pos)
{
    return {reinterpret_cast<const char*>(b.data() + pos), 4};
}

} // namespace

const RiffFault* RiffWalk::cut() const
{
    // The walk returns right after adding a ChunkPastEnd fault, so looking at the last one is
    // enough. The pointer goes into `faults` and is valid only while that vector is unchanged.
    return !faults.empty() && faults.back().kind == RiffFault::Kind::ChunkPastEnd ? &faults.back() : nullptr;
}

RiffWalk walkRiffChunks(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end,
                        const RiffWalkOptions& options)
{
    using Kind = RiffFault::Kind;
    end = std::min(end, bytes.size());
    begin = std::min(begin, end);
    const std::size_t limit = options.overrunList ? bytes.size() : end;
    // Whether a known identifier starts at pos and ends within the list.
    const auto knownAt = [&](std::size_t pos) {
        // `pos <= end` is tested before the subtraction, as dataEnd + 1 can lie one past the end
        // and the unsigned difference would wrap.
        return options.knownId && pos <= end && end - pos >= 4 && options.knownId(idAt(bytes, pos));
    };

    RiffWalk walk;
    std::size_t pos = begin;
    // Every position stays at most `end`, so none of these differences wraps around.
    while (end - pos >= kRiffChunkHeader) {
        const std::string_view id = idAt(bytes, pos);
        const std::uint32_t size = readLe32(bytes, pos + 4);
        const std::size_t data = pos + kRiffChunkHeader;
        // Compares the size with the room left instead of adding it to the position, which could
        // overflow. With end 100 and data at 90, a size of 11 is too long and a size of 10 just
        // fits.
        if (size > end - data) {
            if (size > limit - data) {
                walk.faults.push_back({Kind::ChunkPastEnd, pos, id});
                walk.end = end;
                return walk;
            }
            walk.faults.push_back({Kind::ChunkPastList, pos, id});
            // From here on the list reaches to the end of the bytes, so chunks after the overlong
            // one are still found.
            end = limit;
        }
        const std::size_t dataEnd = data + size;
        RiffChunk chunk{id, bytes.subspan(data, size), pos, false};
        pos = dataEnd;
        if (size % 2 == 1) {
            // For 5 bytes of data at 20, dataEnd is 25: the next chunk is expected at 26, unless a
            // known identifier starts at 25 and none at 26. Data ending exactly at the list's end
            // has no room for a pad and counts as missing it.
            if (dataEnd < end && !(knownAt(dataEnd) && !knownAt(dataEnd + 1))) {
                chunk.padded = true;
                pos = dataEnd + 1;
            } else {
                walk.faults.push_back({Kind::MissingPad, chunk.offset, id});
            }
        }
        walk.chunks.push_back(chunk);
    }
    if (pos < end)
        walk.faults.push_back({Kind::StrayBytes, pos, {}, end - pos});
    walk.end = end;
    return walk;
}

RiffWalk walkRiffList(std::span<const std::uint8_t> bytes, const RiffChunk& list, const RiffWalkOptions& options)
{
    const std::size_t data = list.offset + kRiffChunkHeader;
    // A list with fewer than 4 data bytes starts its walk at its own end and yields no chunks.
    return walkRiffChunks(bytes, data + std::min<std::size_t>(4, list.data.size()), data + list.data.size(),
                          options);
}

RiffChunk cutRiffChunk(std::span<const std::uint8_t> bytes, const RiffFault& cut)
{
    const std::size_t data = std::min(cut.offset + kRiffChunkHeader, bytes.size());
    return {cut.id, bytes.subspan(data), cut.offset, false};
}

std::string_view riffListType(const RiffChunk& chunk)
{
    if (chunk.id != "LIST" || chunk.data.size() < 4)
        return {};
    return idAt(chunk.data, 0);
}

std::string printableRiffId(std::string_view id)
{
    std::string s(id);
    for (char& c : s)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return s;
}

std::optional<RiffHeader> readRiffHeader(std::span<const std::uint8_t> file)
{
    if (file.size() < 12 || idAt(file, 0) != "RIFF")
        return std::nullopt;
    RiffHeader h;
    h.form = idAt(file, 8);
    h.declaredEnd = kRiffChunkHeader + std::uint64_t{readLe32(file, 4)};
    // The smaller of file size and declared end, but never below the 12 header bytes: 100 bytes
    // declaring an end of 208 give 100, and a size field of 0 gives 12.
    h.end = std::max<std::size_t>(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), h.declaredEnd)), 12);
    return h;
}

void appendRiffChunk(std::vector<std::uint8_t>& out, std::string_view id, std::span<const std::uint8_t> data)
{
    out.insert(out.end(), id.begin(), id.end());
    appendLe32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2)
        out.push_back(0);
}

std::size_t beginRiffChunk(std::vector<std::uint8_t>& out, std::string_view id)
{
    const std::size_t chunk = out.size();
    out.insert(out.end(), id.begin(), id.end());
    appendLe32(out, 0);
    return chunk;
}

std::size_t beginRiffList(std::vector<std::uint8_t>& out, std::string_view id, std::string_view type)
{
    const std::size_t chunk = beginRiffChunk(out, id);
    out.insert(out.end(), type.begin(), type.end());
    return chunk;
}

void endRiffChunk(std::vector<std::uint8_t>& out, std::size_t chunk)
{
    // Includes the list type and the pads of inner chunks, but not this chunk's own pad, which is
    // added after the size is taken.
    const std::size_t size = out.size() - chunk - kRiffChunkHeader;
    for (std::size_t i = 0; i < 4; ++i)
        out[chunk + 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    if (size % 2)
        out.push_back(0);
}

} // namespace vrem::formats
