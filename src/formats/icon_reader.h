#pragma once
// Reads icon (.ico) and cursor (.cur) files: the directory of images, and any one image with
// its alpha. Images may be bitmaps at 1, 4, 8, 16, 24 or 32 bits per pixel or
// PNG data. Broken files give an error value; nothing here reads outside the given bytes.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <QImage>
#include <QPoint>

#include "core/error.h"
#include "formats/icon_directory.h"

namespace vrem::formats {

struct IconEntry {
    // Size and depth of the stored picture as decodeIconImage gives it; when its header cannot
    // be read, the directory's values (a width or height byte of 0 means 256).
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    bool png = false;
    int hotspotX = 0; // cursors only, image pixels
    int hotspotY = 0;
    int directoryWidth = 0; // as the directory states them, 0 read as 256
    int directoryHeight = 0;
    int colourCount = 0; // as stored; often wrong, never used for decoding
    std::uint32_t offset = 0; // of the image's bytes in the file
    std::uint32_t size = 0;
    // The length as the directory states it. A bitmap whose stated length is too short for its
    // pixels and mask, while the file holds them, is read whole (as other readers do): `size`
    // is then what it needs and this is less.
    std::uint32_t directorySize = 0;
    // The entry's first eight bytes as stored (width to bit count, or to a cursor's hotspot).
    std::array<std::uint8_t, IconDirectoryEntry::kDescriptionSize> description{};
    core::Error problem; // why the image cannot be decoded; empty when it can
};

struct IconDirectory {
    IconKind kind = IconKind::Icon;
    std::vector<IconEntry> entries; // in file order, never empty
};

// Fails only when the bytes are no icon or cursor at all, list no image or end inside the
// list; a broken image is reported in its entry's `problem`.
core::Result<IconDirectory> readIconDirectory(std::span<const std::uint8_t> file);

struct DecodedIcon {
    // Format_ARGB32, straight alpha. PNG images and 32-bit bitmaps keep their partial alpha
    // (a 32-bit bitmap whose alpha bytes are all 0 takes its mask instead); pixels the mask
    // clears have alpha 0, other depths are opaque elsewhere. Pixels a mask would invert on
    // screen cannot be shown that way and are clear.
    QImage image;
    int depth = 32;  // as stored: the bitmap's bits per pixel, 32 for PNG
    QPoint hotspot;  // cursors only, image pixels; (0, 0) for icons
    // The PNG data the image came from when it is plain 8-bit RGBA (isPlainRgbaPng), so an
    // unchanged image is written again as it came; else empty.
    std::vector<std::uint8_t> png{};
    // The entry's own bytes (bitmap or PNG), for writing an unchanged image back as it came.
    std::vector<std::uint8_t> stored{};
    // A bitmap of 1 to 8 bits: its colour table, as many entries as the file holds.
    std::vector<QRgb> palette{};
    // Pixels the mask inverts on screen (AND bit set over a colour other than black): opaque
    // in that colour, clear elsewhere; null when the image has none.
    QImage inverting{};
};

// The image as a PNG file: its own PNG data when it has some, else newly encoded. PNG cannot
// invert the screen: such pixels are drawn as withInvertingOutlined draws them.
std::vector<std::uint8_t> pngFileOf(const DecodedIcon& image);

// The image of one entry (from readIconDirectory on the same bytes).
core::Result<DecodedIcon> decodeIconImage(std::span<const std::uint8_t> file, const IconEntry& entry);

// For each entry, the first entry stored in the same bytes (itself when none before it is):
// an image listed many times is decoded once.
std::vector<std::size_t> sharedImages(const IconDirectory& directory);

// Whether decoding every readable image once (`shared` from sharedImages) fits the memory
// budget; the error says it does not. Checked before any image is decoded.
core::Error checkDecodingBudget(const IconDirectory& directory, const std::vector<std::size_t>& shared);

// The entry the editor opens by default, by core::imageToShow: the largest readable image not
// above maxSide x maxSide, the deepest colour among equals, the first among equals; when every
// image is larger, the smallest. -1 when no image can be read.
int preferredIconEntry(const IconDirectory& directory, int maxSide = 64);

// Directory, choice and decoding in one step: the preferred image of an icon or cursor.
core::Result<DecodedIcon> readIconPicture(std::span<const std::uint8_t> file);

} // namespace vrem::formats
