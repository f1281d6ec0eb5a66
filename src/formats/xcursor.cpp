/*
 * Reads and writes X cursor files in memory by giving libXcursor callbacks that work on a Buffer
 * instead of a file. Reading all images first lists them with the lean code, which checks the
 * declared sizes, then lets libXcursor decode them and converts each one to a straight-alpha
 * QImage. Reading a single image goes through the lean code alone. Writing validates every frame,
 * builds libXcursor's own image list with premultiplied pixels and saves it into a vector. Library
 * objects are held by unique_ptr, so each early return frees them.
 */
#include "formats/xcursor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/memory_budget.h"
#include "formats/icon_bitmap.h"

// Last: Xlib's macros (None, Bool, True...) must not reach the headers above.
#include <X11/Xcursor/Xcursor.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False

namespace vrem::formats {

namespace {

// The lean code parses the format with its own constants; these checks stop the build if they
// differ from libXcursor's.
static_assert(lean::kXcursorImageHeaderBytes == XCURSOR_IMAGE_HEADER_LEN);
static_assert(lean::kXcursorImageType == XCURSOR_IMAGE_TYPE);
// libXcursor refuses more entries than this.
constexpr std::uint32_t kMaxTocEntries = kMaxXcursorImages;

// The bytes libXcursor reads or writes through its callbacks: a read-only span, or a growing
// vector when writing.
struct Buffer {
    // Which of `input` and `output` is in use decides the direction: with `output` set, reads
    // return 0, and without it writes do. `pos` is shared by reads, writes and seeks, like a file
    // position.
    std::span<const std::uint8_t> input;
    std::vector<std::uint8_t>* output = nullptr;
    std::size_t pos = 0;

    std::size_t size() const { return output ? output->size() : input.size(); }
};

Buffer& bufferOf(XcursorFile* file)
{
    return *static_cast<Buffer*>(file->closure);
}

// Returns how many bytes were copied, which is fewer than asked for near the end and 0 at or past
// it. With 10 bytes left, a request for 16 copies 10.
int readBytes(XcursorFile* file, unsigned char* buf, int len)
{
    Buffer& b = bufferOf(file);
    if (len <= 0 || b.output || b.pos >= b.input.size())
        return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(len), b.input.size() - b.pos);
    std::memcpy(buf, b.input.data() + b.pos, n);
    b.pos += n;
    return static_cast<int>(n);
}

int writeBytes(XcursorFile* file, unsigned char* buf, int len)
{
    Buffer& b = bufferOf(file);
    if (len <= 0 || !b.output)
        return 0;
    const auto n = static_cast<std::size_t>(len);
    // Grows the vector only when the write goes past its end, so writing after a seek back
    // overwrites in place. After a seek beyond the end, resize fills the gap with zeros.
    if (b.output->size() < b.pos + n)
        b.output->resize(b.pos + n);
    std::memcpy(b.output->data() + b.pos, buf, n);
    b.pos += n;
    return len;
}

// Returns the new position, or EOF with the position unchanged for an unknown `whence` or a target
// outside 0 to 0x7fffffff, the largest value the int result can carry.
int seekBytes(XcursorFile* file, long offset, int whence)
{
    Buffer& b = bufferOf(file);
    long base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<long>(b.pos);
    else if (whence == SEEK_END)
        base = static_cast<long>(b.size());
    else if (whence != SEEK_SET)
        return EOF;
    const long target = base + offset;
    // Reading past the end is left to the reads, which then come back short.
    if (target < 0 || target > 0x7fffffffL)
        return EOF;
    b.pos = static_cast<std::size_t>(target);
    return static_cast<int>(target);
}

// The returned file keeps a pointer to `buffer`, which must therefore outlive it and stay where it
// is.
XcursorFile fileOn(Buffer& buffer)
{
    XcursorFile file{};
    file.closure = &buffer;
    file.read = readBytes;
    file.write = writeBytes;
    file.seek = seekBytes;
    return file;
}

struct ImagesDeleter {
    void operator()(XcursorImages* images) const { XcursorImagesDestroy(images); }
};
struct CommentsDeleter {
    void operator()(XcursorComments* comments) const { XcursorCommentsDestroy(comments); }
};

// Scales each colour channel by alpha, rounding to the nearest value: 200 at alpha 128 gives
// (25600 + 127) / 255 = 100. Alpha 255 leaves a channel as it is and alpha 0 makes the whole pixel
// 0.
std::uint32_t premultiplied(QRgb p)
{
    const std::uint32_t a = static_cast<std::uint32_t>(qAlpha(p));
    const auto channel = [a](int c) { return (static_cast<std::uint32_t>(c) * a + 127) / 255; };
    return a << 24 | channel(qRed(p)) << 16 | channel(qGreen(p)) << 8 | channel(qBlue(p));
}

} // namespace

core::Result<std::vector<XcursorFrame>> readXcursor(std::span<const std::uint8_t> bytes)
{
    using R = core::Result<std::vector<XcursorFrame>>;
    if (!isXcursor(bytes))
        return R::failure(core::ErrorCode::NotAnIcon, "The file is not an X cursor file.");
    core::MemoryBudget budget;
    // Runs before libXcursor sees the bytes, so sizes that fail the check never lead to its
    // allocations. The number of entries found is also what the loaded images are counted against
    // below.
    const auto declared = lean::listXcursorImages(bytes, &budget);
    if (!declared.ok())
        return R::failure(core::errorOf(declared.problem));

    Buffer buffer{bytes};
    XcursorFile file = fileOn(buffer);
    const std::unique_ptr<XcursorImages, ImagesDeleter> images(XcursorXcFileLoadAllImages(&file));
    // libXcursor stops at the first image it cannot read; a file missing some is broken.
    if (!images || images->nimage <= 0 || static_cast<std::size_t>(images->nimage) != declared.value.size())
        return R::failure(core::ErrorCode::Corrupt, "The X cursor file's images cannot be read.");

    std::vector<XcursorFrame> frames;
    frames.reserve(static_cast<std::size_t>(images->nimage));
    for (int i = 0; i < images->nimage; ++i) {
        const XcursorImage* source = images->images[i];
        const int width = static_cast<int>(source->width);
        const int height = static_cast<int>(source->height);
        XcursorFrame frame;
        // Its pixels start uninitialised; the loops below set every one. A side of 0 gives a null
        // image and returns here, which keeps the `width - 1` and `height - 1` further down from
        // wrapping.
        frame.image = QImage(width, height, QImage::Format_ARGB32);
        if (frame.image.isNull())
            return R::failure(core::ErrorCode::TooLarge, core::kOutOfMemory);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.image.scanLine(y));
            // libXcursor stores rows back to back without padding, so row y starts at y * width,
            // while the QImage row is asked for through scanLine.
            const XcursorPixel* row = source->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x)
                line[x] = lean::unpremultipliedXcursorPixel(row[x]);
        }
        // A hotspot outside the image is moved to its last column or row: 40 in an image 32 wide
        // becomes 31. This keeps frames acceptable to writeXcursor, which refuses a hotspot
        // outside.
        frame.hotspot = QPoint(static_cast<int>(std::min<XcursorDim>(source->xhot, source->width - 1)),
                               static_cast<int>(std::min<XcursorDim>(source->yhot, source->height - 1)));
        // A nominal size of 0 says nothing; written again it becomes the image's side, so it
        // is read as that already.
        frame.nominalSize = source->size == 0 ? std::max(width, height)
                                              : static_cast<int>(std::min<XcursorDim>(source->size, 0x7fffffff));
        // The file's delay is unsigned; a value above the int range is capped rather than turning
        // negative.
        frame.delayMs = static_cast<int>(std::min<XcursorUInt>(source->delay, 0x7fffffff));
        frames.push_back(std::move(frame));
    }
    return {std::move(frames), {}};
}

core::Result<std::vector<XcursorImageInfo>> listXcursorImages(std::span<const std::uint8_t> bytes)
{
    auto listed = lean::listXcursorImages(bytes);
    if (!listed.ok())
        return core::Result<std::vector<XcursorImageInfo>>::failure(core::errorOf(listed.problem));
    return {std::move(listed.value), {}};
}

core::Result<XcursorFrame> readXcursorImage(std::span<const std::uint8_t> bytes, const XcursorImageInfo& image)
{
    using R = core::Result<XcursorFrame>;
    // `image` should come from listXcursorImages on the same bytes, as it describes where this
    // image lies in them.
    auto picture = lean::readXcursorImage(bytes, image);
    if (!picture.ok())
        return R::failure(core::errorOf(picture.problem));
    XcursorFrame frame;
    frame.image = imageOf(picture.value.pixels);
    if (frame.image.isNull())
        return R::failure(core::ErrorCode::TooLarge, core::kOutOfMemory);
    frame.hotspot = QPoint(picture.value.hotspotX, picture.value.hotspotY);
    frame.nominalSize = picture.value.nominalSize;
    frame.delayMs = picture.value.delayMs;
    return {std::move(frame), {}};
}

core::Result<std::vector<std::uint8_t>> writeXcursor(std::span<const XcursorFrame> frames)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    if (frames.empty())
        return R::failure(core::ErrorCode::BadArgument, "An X cursor needs at least one image.");
    // As many as libXcursor (and the reader) take back.
    if (frames.size() > kMaxTocEntries)
        return R::failure(core::ErrorCode::BadArgument, "An X cursor holds at most " +
                                                            std::to_string(kMaxTocEntries) + " images.");
    // All frames are checked before anything is allocated, so a bad one late in the list costs no
    // conversion work.
    for (const XcursorFrame& f : frames) {
        const QSize size = f.image.size();
        if (f.image.isNull() || size.width() > kMaxXcursorSide || size.height() > kMaxXcursorSide)
            return R::failure(core::ErrorCode::BadArgument,
                              "An X cursor image has sides of 1 to " + std::to_string(kMaxXcursorSide) + " pixels.");
        // QRect counts its far edges as inside at width - 1 and height - 1, so a 32 x 32 image
        // takes hotspots from 0 to 31 on both axes.
        if (!QRect(QPoint(0, 0), size).contains(f.hotspot))
            return R::failure(core::ErrorCode::BadArgument, "The hotspot lies outside its image.");
        if (f.nominalSize < 0 || f.delayMs < 0)
            return R::failure(core::ErrorCode::BadArgument, "An X cursor's sizes and delays cannot be negative.");
    }

    // Makes room for this many image pointers but starts with a count of 0; the loop below raises
    // it as images are added.
    const std::unique_ptr<XcursorImages, ImagesDeleter> images(XcursorImagesCreate(static_cast<int>(frames.size())));
    const std::unique_ptr<XcursorComments, CommentsDeleter> comments(XcursorCommentsCreate(0));
    if (!images || !comments)
        return R::failure(core::ErrorCode::TooLarge, "There is not enough memory to write the X cursor.");
    for (const XcursorFrame& f : frames) {
        const QImage argb = f.image.convertToFormat(QImage::Format_ARGB32);
        XcursorImage* image = XcursorImageCreate(argb.width(), argb.height());
        if (!image || argb.isNull()) {
            // The image is not in the list yet, so the list's deleter would not free it.
            XcursorImageDestroy(image);
            return R::failure(core::ErrorCode::TooLarge, "There is not enough memory to write the X cursor.");
        }
        // A nominal size of 0 is replaced by the longer side: a 48 x 32 image is listed under 48.
        image->size = static_cast<XcursorDim>(f.nominalSize > 0 ? f.nominalSize
                                                                 : std::max(argb.width(), argb.height()));
        image->xhot = static_cast<XcursorDim>(f.hotspot.x());
        image->yhot = static_cast<XcursorDim>(f.hotspot.y());
        image->delay = static_cast<XcursorUInt>(f.delayMs);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            // The target rows are packed at the image's width, as when reading.
            XcursorPixel* row = image->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb.width());
            for (int x = 0; x < argb.width(); ++x)
                row[x] = premultiplied(line[x]);
        }
        // Hands the image to the list, which frees it from now on. Raising the count along with
        // storing the pointer means the deleter sees only filled slots if a later frame fails.
        images->images[images->nimage++] = image;
    }

    std::vector<std::uint8_t> out;
    // An empty input with `out` as output makes this a writing buffer; `out` is moved away only
    // after the save has finished with it.
    Buffer buffer{{}, &out};
    XcursorFile file = fileOn(buffer);
    if (!XcursorXcFileSave(&file, comments.get(), images.get()))
        return R::failure(core::ErrorCode::Io, "The X cursor could not be written.");
    return {std::move(out), {}};
}

} // namespace vrem::formats
