#pragma once
// What a file holds, told from its first bytes whatever its name: the one test that sends a
// file to the icon reader, the animated-cursor reader, the program reader or the picture
// readers, in the editor and in vrem-cli alike.

#include <cstdint>
#include <span>

namespace vrem::formats {

// Program: a Windows program or library ("MZ"), whose icon and cursor groups are read.
// Xcursor: an X cursor file ("Xcur"), read by vrem-cli; the editor leaves it to the picture
// readers as before. Icns: an Apple icon ("icns"), a family of images like an icon.
// Picture: anything else, left to the picture readers.
enum class FileKind { Icon, Cursor, AnimatedCursor, Program, Picture, Xcursor, Icns };

FileKind sniffFileKind(std::span<const std::uint8_t> bytes);

} // namespace vrem::formats
