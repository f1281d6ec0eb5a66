#pragma once
// Small pictures the codec tests build their files from.

#include <initializer_list>

#include "core/colour.h"
#include "core/surface.h"

namespace vrem::test {

// The transparent colour the pictures use (the editor's default).
inline constexpr core::Colour kClear = core::RGB(197, 197, 197);

// Colours everywhere, some transparent pixels and one a single unit away from transparent.
inline core::Surface busyPicture(int w, int h)
{
    core::Surface s(w, h, kClear);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.setPixel(x, y, (x + 2 * y) % 5 == 0 ? kClear : core::RGB(x * 7 % 256, y * 11 % 256, x * y % 256));
    s.setPixel(w - 1, 0, core::RGB(197, 197, 196));
    return s;
}

// A picture of width w from its pixels, row by row from the top.
inline core::Surface fromRows(int w, std::initializer_list<core::Colour> topDown)
{
    core::Surface s(w, static_cast<int>(topDown.size()) / w, kClear);
    int i = 0;
    for (core::Colour c : topDown) {
        s.setPixel(i % w, i / w, c);
        ++i;
    }
    return s;
}

} // namespace vrem::test
