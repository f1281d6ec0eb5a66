#pragma once
// The resources of 16-bit Windows programs and libraries (NE files), icon libraries (.icl)
// among them: the DOS header leads to the NE header, whose resource table lists each type with
// its resources. Everything is read from the given bytes with every offset checked.

#include <cstdint>
#include <span>
#include <vector>

#include "core/error.h"
#include "formats/pe_resources.h"

namespace vrem::formats {

// Whether the bytes are a DOS header leading to an NE header.
bool isNeFile(std::span<const std::uint8_t> file);

// The resources of one numbered type in table order, as readPeResources gives them. A file
// without resources, or without that type, gives an empty list. Fails when the bytes are no
// NE file, or the resource table runs past the end of the file or contradicts itself; a
// single resource whose data lies outside the file is reported in its `problem`.
core::Result<std::vector<PeResource>> readNeResources(std::span<const std::uint8_t> file, std::uint16_t type);

// The kinds of resource the file holds, in table order; fails as readNeResources does.
core::Result<std::vector<ResourceType>> readNeResourceTypes(std::span<const std::uint8_t> file);

} // namespace vrem::formats
