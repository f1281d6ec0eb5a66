#pragma once
// RIFF files (animated cursors) as chunks: walking the chunks of a list with what is wrong in
// their layout, and appending chunks and lists when writing. A chunk is a 4-character
// identifier, a 32-bit little-endian size and that many bytes of data, followed by one pad byte
// when the size is odd; the data of a "RIFF" or "LIST" chunk starts with its form or list type
// and holds further chunks. Sizes come from outside: nothing here reads past the given bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vrem::formats {

inline constexpr std::size_t kRiffChunkHeader = 8; // identifier and size

struct RiffChunk {
    std::string_view id;                // the 4 bytes as stored, not always printable
    std::span<const std::uint8_t> data; // as many bytes as the size says
    std::size_t offset = 0;             // of the chunk's identifier in the walked bytes
    bool padded = false;                // a pad byte follows the data (odd sizes only)
};

// What is wrong with the layout of a list.
struct RiffFault {
    enum class Kind {
        ChunkPastList, // the chunk runs past its list's end but not past the bytes: taken whole
        ChunkPastEnd,  // the chunk runs past all the walk may read: the walk stops before it
        MissingPad,    // no pad byte follows the chunk's odd size
        StrayBytes,    // fewer bytes than a chunk header are left at the end of the list
    };
    Kind kind = Kind::ChunkPastEnd;
    std::size_t offset = 0; // the chunk's identifier, or the first stray byte
    std::string_view id;    // the chunk's identifier as stored; empty for stray bytes
    std::size_t bytes = 0;  // how many stray bytes
};

struct RiffWalk {
    std::vector<RiffChunk> chunks;
    std::vector<RiffFault> faults; // in the order met
    std::size_t end = 0;           // where the walk ended: the list's end, or further when its size was short

    // The chunk the walk stopped at, running past all it may read; null when it went to the end.
    const RiffFault* cut() const;
};

struct RiffWalkOptions {
    // The identifiers a chunk of this kind of file can have. Writers that leave out the pad byte
    // of an odd chunk exist: it is taken as missing when one of these starts right after the
    // data and none starts one byte later. Without a test the pad is taken as there whenever
    // the list has room for it.
    bool (*knownId)(std::string_view id) = nullptr;
    // A chunk running past its list's end but not past the bytes is taken whole, and the list
    // then ends with the bytes (reported as ChunkPastList); otherwise the walk stops at it.
    bool overrunList = false;
};

// The chunks in [begin, end) of `bytes`. Fewer bytes than a chunk header at the end (a pad byte,
// slack) end the walk. Bounds beyond the bytes are cut to them.
RiffWalk walkRiffChunks(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end,
                        const RiffWalkOptions& options = {});

// The chunks inside `list`, a "LIST" or "RIFF" chunk met by a walk of the same bytes: its data
// after the list type.
RiffWalk walkRiffList(std::span<const std::uint8_t> bytes, const RiffChunk& list, const RiffWalkOptions& options = {});

// The chunk a walk stopped at (a ChunkPastEnd fault of a walk of `bytes`) with the bytes that
// are there as its data: a list cut short can still be walked for the chunks it holds whole.
RiffChunk cutRiffChunk(std::span<const std::uint8_t> bytes, const RiffFault& cut);

// The list type of a "LIST" chunk ("INFO", "fram"); empty for other chunks and for lists too
// short to have one.
std::string_view riffListType(const RiffChunk& chunk);

// An identifier to show: bytes outside printable ASCII become "?".
std::string printableRiffId(std::string_view id);

struct RiffHeader {
    std::string_view form;         // "ACON"
    std::uint64_t declaredEnd = 0; // 8 + the size field; may lie past the bytes
    std::size_t end = 0;           // where the top-level chunks end: declaredEnd within the bytes, at least 12
};

// The "RIFF" header at the start of a file; nothing when the bytes are too short for one.
std::optional<RiffHeader> readRiffHeader(std::span<const std::uint8_t> file);

// Writing. Sizes are 32 bits: the caller keeps what it writes within them.

// A whole chunk: header, data and the pad byte of an odd size.
void appendRiffChunk(std::vector<std::uint8_t>& out, std::string_view id, std::span<const std::uint8_t> data);

// Starts a chunk whose data the caller then appends; endRiffChunk sets its size and pads it.
// Returns where the chunk starts in `out`.
std::size_t beginRiffChunk(std::vector<std::uint8_t>& out, std::string_view id);

// Starts a "RIFF" or "LIST" chunk of the given form or list type; its chunks follow.
std::size_t beginRiffList(std::vector<std::uint8_t>& out, std::string_view id, std::string_view type);

// Ends the chunk begun at `chunk`: its size is what follows its header up to the end of `out`.
void endRiffChunk(std::vector<std::uint8_t>& out, std::size_t chunk);

} // namespace vrem::formats
