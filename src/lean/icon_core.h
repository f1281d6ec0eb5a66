#pragma once
// The Qt-free core of the icon and cursor readers: the directory, the bitmap layout and its
// pixels, and the checks of PNG data made before any decoder sees it. formats/icon_reader,
// formats/icon_bitmap and formats/png_image give these to the rest of vrem as QImages; the
// fast path of vrem-cli uses them as they are. Nothing here reads outside the given bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/icon_directory.h"
#include "lean/outcome.h"
#include "lean/pixels.h"

namespace vrem::lean {

// Largest side either reader accepts; icons stop at 256, anything far above is a broken header.
inline constexpr int kMaxReadableSide = 1024;

// PNG data

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0; // bits per pixel over all channels
};

bool isPng(std::span<const std::uint8_t> bytes);
// Fails for a size outside 1 to kMaxReadableSide.
Outcome<PngHeader> readPngHeader(std::span<const std::uint8_t> image);
// Every chunk before the image data must fit in the bytes that are there.
Problem checkPngChunks(std::span<const std::uint8_t> bytes);
// 8-bit RGBA rows, not interlaced.
bool isPlainRgbaPng(std::span<const std::uint8_t> image);

// Bitmaps

struct IconBitmapLayout {
    int width = 0;  // picture pixels (the header's height counts colour and mask rows)
    int height = 0;
    int bitCount = 0;
    std::size_t paletteOffset = 0; // byte offsets inside the image's own bytes
    std::size_t paletteEntries = 0;
    std::size_t xorOffset = 0;
    std::size_t xorRowBytes = 0;
    std::size_t andOffset = 0;
    std::size_t andRowBytes = 0;
    int andRows = 0; // mask rows present, counted from the bottom row
};

// `image` is exactly the entry's bytes; the directory's width and height (0 already read as
// 256) resolve headers that leave the size out or state it oddly.
Outcome<IconBitmapLayout> readIconBitmapLayout(std::span<const std::uint8_t> image, int directoryWidth,
                                               int directoryHeight);

// What a bitmap holds beside its picture.
struct IconBitmapExtras {
    std::vector<std::uint32_t> palette; // 1 to 8 bits: the colour table as stored
    // Pixels whose AND bit is set over a colour other than black, which the screen inverts:
    // opaque in that colour, clear elsewhere; empty when there are none.
    Pixels inverting;
};

// The picture, straight alpha (see formats::decodeIconBitmap).
Outcome<Pixels> decodeIconBitmap(std::span<const std::uint8_t> image, int directoryWidth, int directoryHeight,
                                 IconBitmapExtras* extras = nullptr);

// The pixels of `inverting` drawn black with a one-pixel white outline on the clear pixels
// around them, as X servers show such cursors; nothing changes when there are none.
void outlineInverting(Pixels& picture, const Pixels& inverting);

// The directory

using formats::IconKind;

struct IconEntry {
    int width = 0; // of the stored picture; the directory's when its header cannot be read
    int height = 0;
    int bitDepth = 0;
    bool png = false;
    int hotspotX = 0;
    int hotspotY = 0;
    int directoryWidth = 0; // 0 read as 256
    int directoryHeight = 0;
    int colourCount = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t directorySize = 0;
    std::array<std::uint8_t, 8> description{};
    Problem problem; // why the image cannot be decoded
};

struct IconDirectory {
    IconKind kind = IconKind::Icon;
    std::vector<IconEntry> entries; // in file order, never empty
};

// See formats::readIconDirectory.
Outcome<IconDirectory> readIconDirectory(std::span<const std::uint8_t> file);

// The entry's bytes, checked again against `file` (the entry may come from another file).
Outcome<std::span<const std::uint8_t>> iconEntryBytes(std::span<const std::uint8_t> file, const IconEntry& e,
                                                       std::size_t directoryEnd);

} // namespace vrem::lean
