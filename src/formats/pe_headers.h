#pragma once
// The headers of a PE file (32- and 64-bit) as a rewrite of its sections needs them: where the
// COFF and optional headers, the data directories and the section table are, the alignments,
// and each section. Read with every field checked against the file; packed programs, 16-bit
// ones and damaged headers are refused with a sentence saying which.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "formats/little_endian.h"

namespace vrem::formats {

inline constexpr std::size_t kPeCoffHeaderSize = 20;
inline constexpr std::size_t kPeSectionHeaderSize = 40;
inline constexpr std::size_t kPeMaxSections = 96; // what Windows' loader takes

// A section as its header gives it; the header's own file offset, to change it in place.
struct PeSection {
    std::size_t header = 0; // offset of its header in the file
    std::string name;
    std::uint32_t virtualSize = 0;
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
    std::uint32_t characteristics = 0;

    std::uint32_t virtualEnd() const { return virtualAddress + (virtualSize ? virtualSize : rawSize); }
};

// File offsets of the headers, the section table's contents, and where the data after the
// sections begins.
struct PeHeaders {
    std::size_t coff = 0;
    std::size_t optional = 0;
    std::size_t directories = 0; // the data directory array
    std::uint32_t directoryCount = 0;
    std::size_t sectionTable = 0;
    std::uint32_t fileAlignment = 0;
    std::uint32_t sectionAlignment = 0;
    std::uint32_t sizeOfHeaders = 0;
    std::vector<PeSection> sections;
    std::uint64_t sectionsEnd = 0; // where the sections' data in the file ends; after it, the overlay

    std::uint32_t directoryRva(std::span<const std::uint8_t> f, std::size_t i) const
    {
        return i < directoryCount ? readLe32(f, directories + 8 * i) : 0;
    }
    std::uint32_t directorySize(std::span<const std::uint8_t> f, std::size_t i) const
    {
        return i < directoryCount ? readLe32(f, directories + 8 * i + 4) : 0;
    }
};

// Fails when the file is no PE file (NotAnIcon), a 16-bit or packed program or of an unknown
// kind (Unsupported), ends inside its headers or sections (Truncated) or contradicts itself
// (Corrupt: impossible counts, alignments or sizes, sections out of order).
core::Result<PeHeaders> readPeHeaders(std::span<const std::uint8_t> file);

// The section whose data in the file holds `rva`, if any.
const PeSection* peSectionOf(const PeHeaders& headers, std::uint32_t rva);

} // namespace vrem::formats
