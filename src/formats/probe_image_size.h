#pragma once
// The document size an opened file asks for, read from its header fields before the picture
// itself is loaded: the first directory entry of an icon or cursor, else a bitmap header.

#include <cstdint>
#include <span>
#include <string_view>

namespace vrem::formats {

struct ProbedSize {
    int width = 32; // image pixels
    int height = 32;
};

// The bytes of a file's start that decide its size.
inline constexpr std::size_t kProbeBytes = 41;

// `head` is the start of the file (kProbeBytes are enough; missing bytes read as 0), `path` its
// name, whose last three letters tell icons and cursors from other pictures.
// - An entry of 1 to 64 x 1 to 64 gives that size.
// - Otherwise an .ico or .cur gives 32 x 32 (the loader decides what the picture needs).
// - Otherwise the bitmap header's width and height at offsets 18 and 22, each above 64 read
//   as 64; a top-down bitmap's negative height counts by its size, and 0 reads as 32.
ProbedSize probeImageSize(std::span<const std::uint8_t> head, std::string_view path);

} // namespace vrem::formats
