#pragma once
// Reads any animated cursor (.ani) file, not only the builder's: the "anih" header, optional
// "rate" and "seq " chunks in any order, and the "LIST"/"fram" of "icon" chunks, each an icon
// or cursor file of its own size. Chunks of odd size are normally followed by a pad byte;
// files from older versions of the builder have none after odd frames, and both forms are
// read. Unknown chunks are skipped. Broken files give an error value; nothing here reads outside the given bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/cursor_image.h"
#include "core/error.h"

namespace vrem::formats {

// The "anih" chunk as stored.
struct AniHeader {
    std::uint32_t headerSize = 0;
    std::uint32_t frameCount = 0;
    std::uint32_t stepCount = 0;
    std::uint32_t width = 0; // width, height, bit count and planes: often 0, the frames decide
    std::uint32_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t planes = 0;
    std::uint32_t displayRate = 0; // jiffies (1/60 s) per step unless a "rate" chunk says otherwise
    std::uint32_t flags = 0;
};

struct AniFrame {
    std::vector<std::uint8_t> file; // the embedded icon or cursor file, as stored
    CursorImage picture;
};

struct AnimatedCursor {
    AniHeader header;
    std::vector<AniFrame> frames; // header.frameCount of them, in file order
    // One entry per step, in playing order: the frame shown (an index into frames) and for how
    // long, in jiffies. Without a "seq " chunk step i shows frame i; without a "rate" chunk
    // every step lasts header.displayRate. A duration may be 0 as stored; a player shows such
    // a step for the shortest time it can.
    std::vector<int> sequence;
    std::vector<std::uint32_t> rates;
    // The "INFO" texts as stored (up to a NUL); empty when the file has none.
    std::string title;
    std::string author;
};

// Every frame is decoded (decodeCursorImage with maxSide); a frame that cannot be read makes
// the whole file fail, naming the frame.
core::Result<AnimatedCursor> readAnimatedCursor(std::span<const std::uint8_t> file, int maxSide = 64);

} // namespace vrem::formats
