#pragma once
// The resources of Windows programs and libraries (PE files, 32- and 64-bit): the headers lead
// to the resource directory, a tree of type, name and language. Everything is read from the
// given bytes with every offset checked; nothing here reads outside them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"

namespace vrem::formats {

inline constexpr std::uint16_t kResourceCursor = 1;       // RT_CURSOR
inline constexpr std::uint16_t kResourceIcon = 3;         // RT_ICON
inline constexpr std::uint16_t kResourceGroupCursor = 12; // RT_GROUP_CURSOR
inline constexpr std::uint16_t kResourceGroupIcon = 14;   // RT_GROUP_ICON

// A kind of resource a file holds: a number (16 for version information) or a name ("PNG").
struct ResourceType {
    std::uint16_t id = 0;
    std::string name; // empty for numbered types
};

// One resource of a program or library, 32-bit (PE) or 16-bit (NE) alike.
struct PeResource {
    bool named = false;
    std::uint16_t id = 0; // numbered resources only
    std::string name;     // as text: the number ("1") or the name in UTF-8 ("MAINICON")
    // The bytes of the first language the directory lists, a view into the file; empty when
    // `problem` says why they cannot be had.
    std::span<const std::uint8_t> data;
    core::Error problem;
    std::uint16_t language = 0; // of `data` (PE files only; 16-bit files have none)
    // The same resource in each further language the directory lists, in its order, each
    // with its own language, data and problem (their own otherLanguages stay empty).
    std::vector<PeResource> otherLanguages{};
};

// The resources of one numbered type in the order the directory stores them (named ones first,
// then the numbers). A file without resources, or without that type, gives an empty list.
// Fails when the bytes are no PE file, end inside the headers or the resource section, or the
// directory of that type contradicts itself (loops, offsets outside its section, unreadable
// names); a single resource whose data cannot be had is reported in its `problem`.
core::Result<std::vector<PeResource>> readPeResources(std::span<const std::uint8_t> file, std::uint16_t type);

// The kinds of resource the file holds, in directory order; fails as readPeResources does.
core::Result<std::vector<ResourceType>> readPeResourceTypes(std::span<const std::uint8_t> file);

// UTF-8 of `units` little-endian UTF-16 units at `pos` (a resource's name as stored); a lone
// surrogate becomes U+FFFD. The caller has checked that they lie inside `bytes`.
std::string utf8FromUtf16(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t units);

} // namespace vrem::formats
