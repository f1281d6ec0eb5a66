#pragma once
// Animated cursor files as the editor's builder writes them, as bytes; the caller puts them
// on disk. The layout never changes, because files already written and other programs rely
// on it: "RIFF"/"ACON"; a "LIST"/"INFO" with the two texts of ani_format.h as "INAM" and
// "IART"; "anih" with N frames, N steps, zero size and depth, the display rate and flags 1;
// a "LIST"/"fram" with one "icon" chunk per frame holding the frame file byte for byte. A
// frame of odd length is followed by one zero pad byte, as RIFF requires: its chunk's size
// stays the frame's own length, the sizes of the lists around it count the pad. Frames are
// normally of even length, and then there is no pad byte anywhere. There is no "seq " chunk:
// each frame is shown once, in list order; only files given a time per frame have a "rate"
// chunk, right after "anih".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"

namespace vrem::formats {

// The length of the file for frame files of these sizes (bytes), worked out before anything
// is read or written; it fails when the frames cannot be written: none, more than kMaxFrames,
// or a file longer than kMaxWrittenBytes.
core::Result<std::uint64_t> animatedCursorLength(std::span<const std::uint64_t> frameSizes);

// The whole file for these frames (each a complete .cur or .ico file, copied unread) and a
// display rate in jiffies (1/60 s, at least 1, as displayRate gives it). Nothing is produced
// when animatedCursorLength refuses the sizes or the rate is below 1.
core::Result<std::vector<std::uint8_t>> writeAnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frameFiles,
                                                             int rate);

// The same with a time per frame (jiffies, each at least 1, one per frame), kept in a "rate"
// chunk of 4 bytes a frame after "anih"; the header's display rate is the first frame's.
core::Result<std::vector<std::uint8_t>> writeAnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frameFiles,
                                                             std::span<const std::uint32_t> rates);

// What a file may hold beyond frames and one display rate.
struct AniTiming {
    int rate = 10;                       // jiffies of every step when `rates` is empty
    std::vector<std::uint32_t> rates;    // one per step (each at least 1): a "rate" chunk
    std::vector<std::uint32_t> sequence; // the frame of each step: a "seq " chunk; empty: each frame once
    // The "INFO" texts; unset: the builder's own. An empty text leaves its chunk out.
    std::optional<std::string> title;
    std::optional<std::string> author;
    // The builder's layout puts "INFO" first; every other file has it right after "anih".
    bool infoFirst = false;
};

// The general form: "anih" counts the steps of `sequence` (or one per frame) and gets the
// sequence flag with a "seq " chunk, which follows "rate". Frames, rates and indexes are
// checked; nothing is produced for a file that could not be read back as given.
core::Result<std::vector<std::uint8_t>> writeAnimatedCursor(const std::vector<std::vector<std::uint8_t>>& frameFiles,
                                                             const AniTiming& timing);

} // namespace vrem::formats
