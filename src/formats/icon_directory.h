#pragma once
// The directory at the start of an icon (.ico) or cursor (.cur) file, little-endian: a header,
// then one entry per image pointing at the image's bytes. Program icon and cursor groups start
// with the same header. Offsets below are bytes from the start of the header or the entry.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/little_endian.h"

namespace vrem::formats {

// The header's type field.
enum class IconKind { Icon = 1, Cursor = 2 };

struct IconDirectoryHeader {
    static constexpr std::size_t kSize = 6;
    static constexpr std::size_t kReservedField = 0; // 16 bits, always 0
    static constexpr std::size_t kTypeField = 2;     // 16 bits, IconKind
    static constexpr std::size_t kCountField = 4;    // 16 bits, entries that follow
};

struct IconDirectoryEntry {
    static constexpr std::size_t kSize = 16;
    static constexpr std::size_t kWidthField = 0;       // 8 bits, 0 means 256
    static constexpr std::size_t kHeightField = 1;      // 8 bits, 0 means 256
    static constexpr std::size_t kColourCountField = 2; // 8 bits
    static constexpr std::size_t kPlanesField = 4;      // 16 bits; a cursor's hotspot x
    static constexpr std::size_t kBitCountField = 6;    // 16 bits; a cursor's hotspot y
    static constexpr std::size_t kBytesField = 8;       // 32 bits, the image's length
    static constexpr std::size_t kOffsetField = 12;     // 32 bits, from the start of the file
    // Width to bit count: what describes the image, before where it lies.
    static constexpr std::size_t kDescriptionSize = kBytesField;
};

// Header and entries of a directory of `count` images: where the first image may start.
constexpr std::size_t iconDirectorySize(std::size_t count)
{
    return IconDirectoryHeader::kSize + IconDirectoryEntry::kSize * count;
}

inline void appendIconDirectoryHeader(std::vector<std::uint8_t>& out, IconKind kind, std::size_t count)
{
    appendLe16(out, 0);
    appendLe16(out, static_cast<std::uint32_t>(kind));
    appendLe16(out, static_cast<std::uint32_t>(count));
}

} // namespace vrem::formats
