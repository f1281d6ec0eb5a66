#pragma once
// X cursor files, the cursors of X11 and Wayland desktops, read and written through
// libXcursor's file API on bytes in memory: no display is needed. A file holds images of one
// or more nominal sizes; the images of one size, in a row, are that size's animation, each
// shown for its delay.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include <QImage>
#include <QPoint>

#include "core/error.h"
#include "lean/xcursor_core.h"

namespace vrem::formats {

using lean::kMaxXcursorImages;
using lean::kMaxXcursorSide;

// What one image of that size adds to a file: its table entry, its header and its pixels.
inline std::uint64_t xcursorImageBytes(QSize size)
{
    return 12 + 36 + std::uint64_t{4} * static_cast<std::uint64_t>(std::max(0, size.width())) *
                         static_cast<std::uint64_t>(std::max(0, size.height()));
}

struct XcursorFrame {
    QImage image;        // Format_ARGB32, straight alpha (the file keeps premultiplied ARGB)
    QPoint hotspot;      // image pixels
    int nominalSize = 0; // the size the frame is listed under; 0 on write: max(width, height)
    int delayMs = 0;     // 0 for a still cursor
};

// Whether the bytes start with the "Xcur" magic.
using lean::isXcursor;

// Every image of the file in file order. The declared sizes are checked against the memory
// budget before anything is decoded; broken files give an error value.
core::Result<std::vector<XcursorFrame>> readXcursor(std::span<const std::uint8_t> bytes);

// What the table of contents says of one image, checked to lie in the file; no pixel is read.
using lean::XcursorImageInfo;

// Every image the file lists, in file order, for a caller that decodes only the one it needs.
core::Result<std::vector<XcursorImageInfo>> listXcursorImages(std::span<const std::uint8_t> bytes);

// One listed image, decoded alone (as readXcursor decodes it).
core::Result<XcursorFrame> readXcursorImage(std::span<const std::uint8_t> bytes, const XcursorImageInfo& image);

// The whole file for these frames, in the order given.
core::Result<std::vector<std::uint8_t>> writeXcursor(std::span<const XcursorFrame> frames);

} // namespace vrem::formats
