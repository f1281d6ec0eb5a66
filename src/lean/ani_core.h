#pragma once
// The Qt-free core of the animated cursor reader: where the parts of an "ACON" file lie, and
// the frame its first step shows. document/icon_doctor checks and mends files from this
// layout and document/thumbnail shows the frame; vrem-cli's fast path makes that thumbnail
// without Qt. Nothing here reads outside the given bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/riff.h"

namespace vrem::lean {

struct AniLayout {
    std::optional<formats::RiffHeader> riff; // none: not a RIFF file at all
    formats::RiffWalk top;                   // the chunks of the RIFF form
    std::optional<formats::RiffChunk> anih, rate, seq, info; // the first of each
    bool haveFrameList = false;
    formats::RiffWalk frameList;                    // the chunks of the first "fram" list
    std::vector<std::span<const std::uint8_t>> frames; // its "icon" chunks' data
    std::vector<std::string_view> otherFrameChunks;    // its other chunks' identifiers, in order
};

// A chunk running past its list but not past the file is taken whole (the list's size is
// short) and the list then ends with the file; a frame list cut short by the end of the file
// gives the frames it holds whole.
AniLayout readAniLayout(std::span<const std::uint8_t> file);

// The frame the first step of an animated cursor shows (the first the "seq " chunk names, or
// the first frame); empty when the file holds none or is no animated cursor.
std::span<const std::uint8_t> firstShownFrame(std::span<const std::uint8_t> animatedCursor);

} // namespace vrem::lean
