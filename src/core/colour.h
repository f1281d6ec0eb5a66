#pragma once
// Colours as the editor stores them: a 32-bit signed value laid out &H00BBGGRR (red in the
// lowest byte). -1 is what a read outside a surface returns; it is never a pixel colour.

#include <cstdint>

#include <QRgb>

namespace vrem::core {

using Colour = std::int32_t;

inline constexpr Colour kOutside = -1;

constexpr Colour RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Channel split with truncating division, as the readouts and effects expect.
constexpr int redOf(Colour c) { return c % 256; }
constexpr int greenOf(Colour c) { return (c / 256) % 256; }
constexpr int blueOf(Colour c) { return c / 65536; }

// The standard 16-colour text-mode table; n outside 0..15 gives black.
Colour QBColor(int n);

// Grid drawn over the zoomed canvas, and the pink background that switches the grid to pink.
inline constexpr Colour kGridColour = 16448;    // &H00004040
inline constexpr Colour kPinkGrid = 0x00FFC0FF; // &H00FFC0FF

inline constexpr Colour kStartTransparent = RGB(197, 197, 197);

inline QRgb toQRgb(Colour c) { return qRgb(redOf(c), greenOf(c), blueOf(c)); }
inline Colour fromQRgb(QRgb v) { return RGB(qRed(v), qGreen(v), qBlue(v)); }

} // namespace vrem::core
