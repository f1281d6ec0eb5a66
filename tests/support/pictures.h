#pragma once
// Small pictures the codec tests build their files from.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QImage>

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

// A disc with a soft edge: alpha falls from 255 to 0 over the outer pixels.
inline QImage softDisc(int side, QRgb colour)
{
    QImage img(side, side, QImage::Format_ARGB32);
    const double c = (side - 1) / 2.0, r = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = std::clamp(static_cast<int>((r - std::hypot(x - c, y - c)) / 3.0 * 255), 0, 255);
            img.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour), a));
        }
    return img;
}

} // namespace vrem::test
