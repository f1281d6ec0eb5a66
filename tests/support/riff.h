#pragma once
// Building RIFF files (animated cursors) byte by byte in tests, so each test shows the exact
// chunks it feeds a reader.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "formats/little_endian.h"

namespace vrem::test {

using RiffBytes = std::vector<std::uint8_t>;

// Little-endian 32-bit values one after another.
inline RiffBytes dwords(std::initializer_list<std::uint32_t> values)
{
    RiffBytes b;
    for (std::uint32_t v : values)
        formats::appendLe32(b, v);
    return b;
}

// A chunk, followed by a pad byte when its size is odd unless told otherwise.
inline RiffBytes chunk(std::string_view id, const RiffBytes& data, bool pad = true)
{
    RiffBytes b(id.begin(), id.end());
    formats::appendLe32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (pad && data.size() % 2)
        b.push_back(0);
    return b;
}

// A form or list type followed by its chunks.
inline RiffBytes joined(std::string_view head, std::initializer_list<RiffBytes> parts)
{
    RiffBytes b(head.begin(), head.end());
    for (const RiffBytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

} // namespace vrem::test
