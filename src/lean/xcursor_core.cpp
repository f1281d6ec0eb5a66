/*
 * Reads X cursor files in two steps: listXcursorImages checks the table of contents and each
 * image's header against the file, and readXcursorImage later decodes one image from that list
 * into straight alpha. Between them, xcursorImageToShow can pick which image suits a thumbnail, so
 * that the pixels of the others are never converted. Numbers in the file are little-endian 32-bit
 * values; they are widened before sums and clamped before they become int.
 */
#include "lean/xcursor_core.h"

#include <algorithm>
#include <new>
#include <string>
#include <unordered_set>

#include "lean/image_choice.h"

namespace vrem::lean {

namespace {

constexpr std::size_t kFileHeaderBytes = 16; // magic, header length, version, entry count
constexpr std::size_t kTocEntryBytes = 12;   // type, subtype, position

// Does not check the length: the caller must know that four bytes lie at pos.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t pos)
{
    return std::uint32_t{b[pos]} | std::uint32_t{b[pos + 1]} << 8 | std::uint32_t{b[pos + 2]} << 16 |
           std::uint32_t{b[pos + 3]} << 24;
}

std::uint64_t pixelBytes(std::uint32_t width, std::uint32_t height)
{
    return std::uint64_t{4} * width * height;
}

} // namespace

bool isXcursor(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 4 && bytes[0] == 'X' && bytes[1] == 'c' && bytes[2] == 'u' && bytes[3] == 'r';
}

Outcome<std::vector<XcursorImageInfo>> listXcursorImages(std::span<const std::uint8_t> bytes, Budget* budget)
{
    using R = Outcome<std::vector<XcursorImageInfo>>;
    if (!isXcursor(bytes))
        return R::failure(core::ErrorCode::NotAnIcon, "The file is not an X cursor file.");
    if (bytes.size() < kFileHeaderBytes)
        return R::failure(core::ErrorCode::Truncated, "The X cursor file ends inside its header.");
    const std::uint32_t headerLength = le32(bytes, 4);
    const std::uint32_t count = le32(bytes, 12);
    // libXcursor refuses more entries than this.
    if (headerLength < kFileHeaderBytes || count > kMaxXcursorImages)
        return R::failure(core::ErrorCode::Corrupt, "The X cursor file's header is not valid.");
    // The table starts where the header says it ends, not at byte 16. With a header of 16 and
    // three entries the file needs 16 + 36 = 52 bytes. The sum is made in 64 bits so that it
    // cannot wrap.
    if (headerLength + std::uint64_t{count} * kTocEntryBytes > bytes.size())
        return R::failure(core::ErrorCode::Truncated, "The X cursor file ends inside its table of contents.");
    std::vector<XcursorImageInfo> images;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = headerLength + std::size_t{i} * kTocEntryBytes;
        // Entries of other types are passed over, so the image numbers in the messages count
        // images, not table entries.
        if (le32(bytes, entry) != kXcursorImageType)
            continue;
        // Held in 64 bits, so that a position near the 32-bit limit plus the header's length does
        // not wrap to a small number and pass the check.
        const std::uint64_t position = le32(bytes, entry + 8);
        if (position + kXcursorImageHeaderBytes > bytes.size())
            return R::failure(core::ErrorCode::Truncated,
                              "The X cursor file ends before image " + std::to_string(images.size() + 1) + ".");
        // The image header's fields are four bytes each: its length at 0, type at 4, subtype at 8,
        // version at 12, then width and height.
        const std::uint32_t width = le32(bytes, position + 16);
        const std::uint32_t height = le32(bytes, position + 20);
        if (width == 0 || height == 0 || width > kMaxXcursorSide || height > kMaxXcursorSide)
            return R::failure(core::ErrorCode::Corrupt, "Image " + std::to_string(images.size() + 1) +
                                                            " of the X cursor file is " + std::to_string(width) +
                                                            " x " + std::to_string(height) +
                                                            " pixels, which cannot be.");
        const std::uint64_t pixels = pixelBytes(width, height);
        // Counted for each entry, so entries that point at the same image are each charged for it.
        if (budget && !budget->spend(pixels))
            return R::failure(budget->exceededProblem());
        if (position + kXcursorImageHeaderBytes + pixels > bytes.size())
            return R::failure(core::ErrorCode::Truncated,
                              "The X cursor file ends inside image " + std::to_string(images.size() + 1) + ".");
        // The nominal size comes from the subtype in the image's own header, not from the table's
        // copy, and is clamped to what an int holds.
        images.push_back({static_cast<int>(width), static_cast<int>(height),
                          static_cast<int>(std::min<std::uint32_t>(le32(bytes, position + 8), 0x7fffffff)),
                          static_cast<std::size_t>(position)});
    }
    if (images.empty())
        return R::failure(core::ErrorCode::NoImages, "The X cursor file holds no image.");
    return {std::move(images), {}};
}

// With alpha 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128; half the alpha is added to
// round to the nearest. A stored 200 would come to 398 and is clamped to 255. Alpha 0 holds no
// colour and would divide by zero, so it gives a clear pixel.
std::uint32_t unpremultipliedXcursorPixel(std::uint32_t p)
{
    const std::uint32_t a = p >> 24;
    if (a == 0)
        return 0;
    const auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return argbOf(channel((p >> 16) & 0xff), channel((p >> 8) & 0xff), channel(p & 0xff), a);
}

Outcome<XcursorPicture> readXcursorImage(std::span<const std::uint8_t> bytes, const XcursorImageInfo& image)
{
    using R = Outcome<XcursorPicture>;
    // Negative sides count as 0 here, as they would turn into huge unsigned numbers; the test
    // below then refuses them.
    const std::uint64_t pixels = std::uint64_t{4} * static_cast<std::uint64_t>(std::max(image.width, 0)) *
                                 static_cast<std::uint64_t>(std::max(image.height, 0));
    // Checked again although the listing did so, because nothing ties `image` to these bytes. The
    // position is compared first, so that the subtraction after it cannot wrap.
    if (image.width <= 0 || image.height <= 0 || image.position > bytes.size() ||
        kXcursorImageHeaderBytes + pixels > bytes.size() - image.position)
        return R::failure(core::ErrorCode::Corrupt, "The X cursor file's images cannot be read.");
    XcursorPicture out;
    try {
        out.pixels = Pixels(image.width, image.height);
    } catch (const std::bad_alloc&) {
        return R::failure(core::ErrorCode::TooLarge, kOutOfMemory);
    }
    const std::size_t start = image.position + kXcursorImageHeaderBytes;
    // The checks above cover four bytes for each pixel, so le32 stays within the file.
    for (std::size_t i = 0; i < out.pixels.argb.size(); ++i)
        out.pixels.argb[i] = unpremultipliedXcursorPixel(le32(bytes, start + 4 * i));
    const auto header = [&](std::size_t at) { return le32(bytes, image.position + at); };
    // A hotspot outside the image moves to its edge: 40 in a width of 32 becomes 31. The width is
    // at least 1 by now, so the limit is not negative.
    out.hotspotX = static_cast<int>(std::min<std::uint32_t>(header(24), static_cast<std::uint32_t>(image.width - 1)));
    out.hotspotY = static_cast<int>(std::min<std::uint32_t>(header(28), static_cast<std::uint32_t>(image.height - 1)));
    out.nominalSize = image.nominalSize;
    out.delayMs = static_cast<int>(std::min<std::uint32_t>(header(32), 0x7fffffff));
    return {std::move(out), {}};
}

int xcursorImageToShow(std::span<const XcursorImageInfo> images, int size)
{
    // A file may list tens of thousands of images, each of a size of its own.
    std::unordered_set<int> seen;
    std::vector<std::size_t> stills;
    std::vector<core::ImageCandidate> candidates;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Later images of a nominal size already seen are taken as further frames of an animation
        // and passed over.
        if (!seen.insert(images[i].nominalSize).second)
            continue;
        // stills and candidates grow together: stills[n] is the index in `images` of candidate n.
        stills.push_back(i);
        candidates.push_back({images[i].width, images[i].height, 32});
    }
    const int chosen = core::imageToShow(candidates, size);
    // Back from candidate to image: for nominal sizes 24, 24, 32 the stills are 0 and 2, so
    // candidate 1 is image 2.
    return chosen < 0 ? -1 : static_cast<int>(stills[static_cast<std::size_t>(chosen)]);
}

} // namespace vrem::lean
