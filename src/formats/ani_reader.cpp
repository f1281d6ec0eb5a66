#include "formats/ani_reader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "formats/ani_format.h"
#include "formats/little_endian.h"

namespace vrem::formats {

using R = core::Result<AnimatedCursor>;

namespace {

constexpr std::size_t kChunkHeader = 8;

struct Chunk {
    std::string_view id;
    std::span<const std::uint8_t> data;
};

bool idAt(std::span<const std::uint8_t> b, std::size_t pos, std::size_t end, std::string_view id)
{
    return pos + 4 <= end && std::memcmp(b.data() + pos, id.data(), 4) == 0;
}

// Identifiers that can follow a chunk in an animated cursor: its own chunks and the "INFO"
// texts, which all start with "I" and three capitals.
bool knownIdAt(std::span<const std::uint8_t> b, std::size_t pos, std::size_t end)
{
    for (std::string_view id : {"anih", "rate", "seq ", "LIST", "icon"})
        if (idAt(b, pos, end, id))
            return true;
    if (pos + 4 > end || b[pos] != 'I')
        return false;
    for (std::size_t i = pos + 1; i < pos + 4; ++i)
        if (b[i] < 'A' || b[i] > 'Z')
            return false;
    return true;
}

// Where the chunk after one ending at dataEnd starts. An odd chunk is followed by a pad byte,
// but older versions of the builder wrote odd frame files without one and their files must
// open too: the pad is assumed unless only the position right after the data holds an
// identifier we know.
std::size_t nextChunkAt(std::span<const std::uint8_t> b, std::size_t dataEnd, std::uint32_t size, std::size_t end)
{
    if (size % 2 == 0 || dataEnd >= end)
        return dataEnd;
    if (!knownIdAt(b, dataEnd + 1, end) && knownIdAt(b, dataEnd, end))
        return dataEnd;
    return dataEnd + 1;
}

std::string printable(std::string_view id)
{
    std::string s(id);
    for (char& c : s)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return s;
}

// The chunks in [begin, end) of the file. Fewer bytes than a chunk header at the end (a pad
// byte, trailing slack) end the list.
core::Result<std::vector<Chunk>> readChunks(std::span<const std::uint8_t> b, std::size_t begin, std::size_t end)
{
    using RC = core::Result<std::vector<Chunk>>;
    std::vector<Chunk> chunks;
    std::size_t pos = begin;
    while (end - pos >= kChunkHeader) {
        const std::string_view id(reinterpret_cast<const char*>(b.data() + pos), 4);
        const std::uint32_t size = readLe32(b, pos + 4);
        const std::size_t data = pos + kChunkHeader;
        if (size > end - data)
            return RC::failure(core::ErrorCode::Truncated,
                               "The animated cursor ends inside its \"" + printable(id) + "\" chunk.");
        chunks.push_back({id, b.subspan(data, size)});
        pos = nextChunkAt(b, data + size, size, end);
    }
    return {std::move(chunks), {}};
}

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
    if (file.size() < 12 || !idAt(file, 0, file.size(), "RIFF") || !idAt(file, 8, file.size(), "ACON"))
        return fail(core::ErrorCode::NotAnIcon, "The file is not an animated cursor.");
    // A RIFF size beyond the file is left to the chunks to report; bytes after it are not ours.
    const std::size_t end =
        static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), 8 + std::uint64_t{readLe32(file, 4)}));
    const auto top = readChunks(file, 12, std::max<std::size_t>(end, 12));
    if (!top.ok())
        return fail(top.error.code, top.error.text);

    const Chunk* anih = nullptr;
    const Chunk* rate = nullptr;
    const Chunk* seq = nullptr;
    std::vector<Chunk> icons;
    bool haveFrames = false;
    std::string title, author;
    for (const Chunk& c : top.value) {
        if (c.id == "anih" && !anih) {
            anih = &c;
        } else if (c.id == "rate" && !rate) {
            rate = &c;
        } else if (c.id == "seq " && !seq) {
            seq = &c;
        } else if (c.id == "LIST" && !haveFrames && idAt(c.data, 0, c.data.size(), "fram")) {
            const std::size_t begin = static_cast<std::size_t>(c.data.data() - file.data());
            const auto inner = readChunks(file, begin + 4, begin + c.data.size());
            if (!inner.ok())
                return fail(inner.error.code, inner.error.text);
            for (const Chunk& f : inner.value)
                if (f.id == "icon")
                    icons.push_back(f);
            haveFrames = true;
        } else if (c.id == "LIST" && idAt(c.data, 0, c.data.size(), "INFO")) {
            const std::size_t begin = static_cast<std::size_t>(c.data.data() - file.data());
            const auto inner = readChunks(file, begin + 4, begin + c.data.size());
            for (const Chunk& t : inner.ok() ? inner.value : std::vector<Chunk>{}) {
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
        return fail(core::ErrorCode::Corrupt, "The animated cursor has no header (\"anih\" chunk).");
    if (anih->data.size() < kAnihSize)
        return fail(core::ErrorCode::Corrupt, "The animated cursor's header is too short.");
    AnimatedCursor out;
    out.title = std::move(title);
    out.author = std::move(author);
    out.header = readHeader(anih->data);
    const AniHeader& h = out.header;
    if (h.frameCount == 0 || icons.empty())
        return fail(core::ErrorCode::NoImages, "The animated cursor holds no frames.");
    if (h.frameCount > icons.size())
        return fail(core::ErrorCode::Corrupt, "The animated cursor announces " + std::to_string(h.frameCount) +
                                                 " frames but holds " + std::to_string(icons.size()) + ".");

    // Every count is checked against the bytes that hold it before anything is allocated.
    const std::uint64_t steps = h.stepCount != 0 ? h.stepCount : h.frameCount;
    if (seq && seq->data.size() / 4 < steps)
        return fail(core::ErrorCode::Corrupt, "The animated cursor's sequence is shorter than its " +
                                                 std::to_string(steps) + " steps.");
    if (!seq && steps > h.frameCount)
        return fail(core::ErrorCode::Corrupt, "The animated cursor has more steps than frames and no sequence.");
    if (rate && rate->data.size() / 4 < steps)
        return fail(core::ErrorCode::Corrupt, "The animated cursor's rates are fewer than its " +
                                                 std::to_string(steps) + " steps.");

    out.sequence.reserve(steps);
    out.rates.reserve(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        const std::uint32_t frame = seq ? readLe32(seq->data, 4 * i) : static_cast<std::uint32_t>(i);
        if (frame >= h.frameCount)
            return fail(core::ErrorCode::Corrupt, "Step " + std::to_string(i + 1) +
                                                     " of the animated cursor shows frame " +
                                                     std::to_string(std::uint64_t{frame} + 1) +
                                                     ", which it does not hold.");
        out.sequence.push_back(static_cast<int>(frame));
        out.rates.push_back(rate ? readLe32(rate->data, 4 * i) : h.displayRate);
    }

    // Frames stored as the same bytes share one picture; what the others cost is counted
    // against the budget before they are decoded.
    core::MemoryBudget budget;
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
