#pragma once
// Fixed values of animated cursor (.ani) files: a RIFF file of form "ACON" with an "anih"
// header chunk, optional "rate" and "seq " chunks and a "LIST" of form "fram" whose "icon"
// chunks each hold a whole icon or cursor file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vrem::formats {

inline constexpr std::uint32_t kAnihSize = 36; // the "anih" chunk's data, nine 32-bit fields

// "anih" flags: the frames are icon or cursor files (not raw bitmaps); a "seq " chunk orders
// the steps.
inline constexpr std::uint32_t kFlagIconFrames = 1;
inline constexpr std::uint32_t kFlagSequence = 2;

// The "INFO" texts of every file this editor writes; with their terminating zero both have
// even lengths, so no pad byte follows them.
inline constexpr std::string_view kInfoName = "__Animated___Cursur___Created___With___Orv_Vellumarine___  ";
inline constexpr std::string_view kInfoArtist = " Vellumarine ";
static_assert(kInfoName.size() == 59 && kInfoArtist.size() == 13);

// The identifiers of the chunks of an animated cursor and of its "INFO" texts, which all start
// with "I" and three capitals. Readers tell a frame written without its pad byte by them.
inline bool isAniChunkId(std::string_view id)
{
    for (std::string_view known : {"anih", "rate", "seq ", "LIST", "icon"})
        if (id == known)
            return true;
    return id.size() == 4 && id[0] == 'I' &&
           std::all_of(id.begin() + 1, id.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Bytes before the first "icon" chunk of a written file: RIFF header, "INFO" list, "anih"
// chunk and the "fram" list's header.
inline constexpr std::size_t kWrittenHeaderBytes = 170;

// The frame list of the builder holds no more.
inline constexpr std::size_t kMaxFrames = 4095;
// Written files stay within the signed 32-bit range in every size field.
inline constexpr std::uint64_t kMaxWrittenBytes = 0x7FFFFFFF;

} // namespace vrem::formats
