#pragma once
// A picture without Qt: rows of 32-bit pixels 0xAARRGGBB, straight alpha (the layout of
// QImage::Format_ARGB32), top row first, no padding.

#include <cstdint>
#include <vector>

namespace vrem::lean {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    Pixels() = default;
    Pixels(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), argb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {
    }
    bool empty() const { return argb.empty(); }
    std::uint32_t* row(int y) { return argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const std::uint32_t* row(int y) const
    {
        return argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
};

constexpr std::uint32_t argbOf(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    return (a & 0xFFu) << 24 | (r & 0xFFu) << 16 | (g & 0xFFu) << 8 | (b & 0xFFu);
}
constexpr unsigned alphaOf(std::uint32_t p) { return p >> 24; }

} // namespace vrem::lean
