#pragma once
// The resource directory of a PE file as a whole tree (type, name, language), read from the
// file and written out again as a new resource section. Every field a rewrite does not mean to
// change comes back as it was: the directories' own fields, the order of their entries, names
// as stored (UTF-16), each data entry's code page and reserved field, and the data itself.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"

namespace vrem::formats {

// A directory entry's name: a number, or a string (named entries sort before numbered ones).
struct ResourceName {
    bool named = false;
    std::uint32_t id = 0;             // numbered entries: the entry's whole name field
    std::vector<std::uint16_t> text;  // named entries: the UTF-16 units as stored

    std::string display() const; // "7", "MAINICON" (UTF-8)
};

// The fields of a directory table that are not its entries.
struct ResourceDirectoryFields {
    std::uint32_t characteristics = 0;
    std::uint32_t timeDateStamp = 0;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
};

struct ResourceLeaf {
    ResourceName language;
    std::span<const std::uint8_t> data; // into the file read, or into the tree's own bytes
    std::uint32_t codePage = 0;
    std::uint32_t reserved = 0;
};

struct ResourceEntry {
    ResourceName name;
    ResourceDirectoryFields fields;
    std::vector<ResourceLeaf> languages;
};

struct ResourceTypeEntry {
    ResourceName name;
    ResourceDirectoryFields fields;
    std::vector<ResourceEntry> entries;
};

struct ResourceTree {
    ResourceDirectoryFields root;
    std::vector<ResourceTypeEntry> types;
    // Bytes of data the tree was given after it was read (a new icon's images); leaves point here.
    std::deque<std::vector<std::uint8_t>> owned;

    std::span<const std::uint8_t> keep(std::vector<std::uint8_t> bytes);
};

// The file's bytes of `size` bytes at `rva`, from the section holding them; nothing when they
// are not all in one section's data in the file.
using ResourceDataLookup = std::function<std::optional<std::span<const std::uint8_t>>(std::uint32_t rva, std::uint32_t size)>;

// Reads the tree whose root is the start of `directory` (which runs to the end of its section).
// Exactly three levels; a directory used twice (a loop, or two entries sharing one) is refused,
// so a hostile file cannot make the walk run on or multiply. Every entry and every byte of data
// counts against the memory budget.
core::Result<ResourceTree> readResourceTree(std::span<const std::uint8_t> directory, const ResourceDataLookup& dataAt);

// The tree as a resource section placed at `rva`: all directories first (root, types, names),
// then the data entries, the names, and the data, each item of data 8-byte aligned.
std::vector<std::uint8_t> writeResourceTree(const ResourceTree& tree, std::uint32_t rva);

} // namespace vrem::formats
