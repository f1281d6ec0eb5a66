#pragma once
// Little-endian fields of icon, cursor and bitmap headers. Reads past the end of the bytes
// give 0 for the missing bytes, so a reader can never run off its input; callers that need
// the field to exist check the length first.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vrem::formats {

inline std::uint8_t byteAt(std::span<const std::uint8_t> b, std::size_t pos)
{
    return pos < b.size() ? b[pos] : 0;
}

inline std::uint16_t readLe16(std::span<const std::uint8_t> b, std::size_t pos)
{
    return static_cast<std::uint16_t>(byteAt(b, pos) | byteAt(b, pos + 1) << 8);
}

inline std::uint32_t readLe32(std::span<const std::uint8_t> b, std::size_t pos)
{
    return static_cast<std::uint32_t>(readLe16(b, pos)) |
           static_cast<std::uint32_t>(readLe16(b, pos + 2)) << 16;
}

inline std::int32_t readLeSigned32(std::span<const std::uint8_t> b, std::size_t pos)
{
    return static_cast<std::int32_t>(readLe32(b, pos));
}

inline void appendLe16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    appendLe16(out, v & 0xFFFF);
    appendLe16(out, v >> 16);
}

inline void storeLe16(std::span<std::uint8_t> b, std::size_t pos, std::uint32_t v)
{
    b[pos] = static_cast<std::uint8_t>(v & 0xFF);
    b[pos + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

} // namespace vrem::formats
