#pragma once
// The Qt-free core of the X cursor reader: the table of contents checked against the file and
// the memory budget, and one image's pixels. formats/xcursor gives these to the rest of vrem
// as QImages (and reads and writes whole files through libXcursor); vrem-cli's fast path uses
// them as they are. Nothing here reads outside the given bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "lean/budget.h"
#include "lean/outcome.h"
#include "lean/pixels.h"

namespace vrem::lean {

// The largest side libXcursor accepts.
inline constexpr int kMaxXcursorSide = 0x7fff;
// The most images a file holds, as libXcursor reads them back.
inline constexpr std::size_t kMaxXcursorImages = 0x10000;
inline constexpr std::size_t kXcursorImageHeaderBytes = 36; // header, type, subtype, version, sizes, hotspot, delay
inline constexpr std::uint32_t kXcursorImageType = 0xfffd0002;

// Whether the bytes start with the "Xcur" magic.
bool isXcursor(std::span<const std::uint8_t> bytes);

// What the table of contents says of one image, checked to lie in the file; no pixel is read.
struct XcursorImageInfo {
    int width = 0;
    int height = 0;
    int nominalSize = 0;
    std::size_t position = 0; // of the image's header
};

// Every image the file lists, in file order: every image must lie in the file and within
// libXcursor's largest side. With a budget, every image is counted against it before its own
// length is looked at, so a file that claims too much is refused as too large whatever else
// is wrong with it.
Outcome<std::vector<XcursorImageInfo>> listXcursorImages(std::span<const std::uint8_t> bytes,
                                                         Budget* budget = nullptr);

// A stored pixel (premultiplied ARGB) as straight alpha; colour above its alpha is clamped.
std::uint32_t unpremultipliedXcursorPixel(std::uint32_t stored);

struct XcursorPicture {
    Pixels pixels; // straight alpha
    int hotspotX = 0; // within the image
    int hotspotY = 0;
    int nominalSize = 0;
    int delayMs = 0;
};

// One listed image, decoded alone.
Outcome<XcursorPicture> readXcursorImage(std::span<const std::uint8_t> bytes, const XcursorImageInfo& image);

// The image a thumbnail of `size` shows: of each nominal size the first image (a still), the
// one that suits the size best; the index in `images`, -1 when there is none.
int xcursorImageToShow(std::span<const XcursorImageInfo> images, int size);

} // namespace vrem::lean
