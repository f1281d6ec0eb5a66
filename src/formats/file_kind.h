#pragma once
// What a file holds, told from its first bytes whatever its name: the one test that sends a
// file to the icon reader, the animated-cursor reader, the program reader or the picture
// readers, in the editor and in vrem-cli alike.

#include <cstdint>
#include <span>

namespace vrem::formats {

// Program: a Windows program or library ("MZ"), whose icon and cursor groups are read.
// Picture: anything else, left to the picture readers.
enum class FileKind { Icon, Cursor, AnimatedCursor, Program, Picture };

FileKind sniffFileKind(std::span<const std::uint8_t> bytes);

} // namespace vrem::formats
