#include "formats/xcursor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/memory_budget.h"

// Last: Xlib's macros (None, Bool, True...) must not reach the headers above.
#include <X11/Xcursor/Xcursor.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False

namespace vrem::formats {

namespace {

constexpr std::size_t kFileHeaderBytes = 16; // magic, header length, version, entry count
constexpr std::size_t kTocEntryBytes = 12;   // type, subtype, position
constexpr std::size_t kImageHeaderBytes = XCURSOR_IMAGE_HEADER_LEN;
// libXcursor refuses more entries than this.
constexpr std::uint32_t kMaxTocEntries = kMaxXcursorImages;

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t pos)
{
    return std::uint32_t{b[pos]} | std::uint32_t{b[pos + 1]} << 8 | std::uint32_t{b[pos + 2]} << 16 |
           std::uint32_t{b[pos + 3]} << 24;
}

// The bytes libXcursor reads or writes through its callbacks: a read-only span, or a growing
// vector when writing.
struct Buffer {
    std::span<const std::uint8_t> input;
    std::vector<std::uint8_t>* output = nullptr;
    std::size_t pos = 0;

    std::size_t size() const { return output ? output->size() : input.size(); }
};

Buffer& bufferOf(XcursorFile* file)
{
    return *static_cast<Buffer*>(file->closure);
}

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
    if (b.output->size() < b.pos + n)
        b.output->resize(b.pos + n);
    std::memcpy(b.output->data() + b.pos, buf, n);
    b.pos += n;
    return len;
}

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

QRgb unpremultiplied(std::uint32_t p)
{
    const std::uint32_t a = p >> 24;
    if (a == 0)
        return 0;
    // Stored colour above its alpha is not valid premultiplied data: it is clamped.
    const auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return qRgba(static_cast<int>(channel((p >> 16) & 0xff)), static_cast<int>(channel((p >> 8) & 0xff)),
                 static_cast<int>(channel(p & 0xff)), static_cast<int>(a));
}

std::uint32_t premultiplied(QRgb p)
{
    const std::uint32_t a = static_cast<std::uint32_t>(qAlpha(p));
    const auto channel = [a](int c) { return (static_cast<std::uint32_t>(c) * a + 127) / 255; };
    return a << 24 | channel(qRed(p)) << 16 | channel(qGreen(p)) << 8 | channel(qBlue(p));
}

// The images the table of contents declares, checked before anything is decoded: every image
// must lie in the file and within libXcursor's largest side. With a budget, every image is
// counted against it before its own length is looked at, so a file that claims too much is
// refused as too large whatever else is wrong with it.
core::Result<std::vector<XcursorImageInfo>> declaredImages(std::span<const std::uint8_t> bytes,
                                                           core::MemoryBudget* budget = nullptr)
{
    using R = core::Result<std::vector<XcursorImageInfo>>;
    if (bytes.size() < kFileHeaderBytes)
        return R::failure(core::ErrorCode::Truncated, "The X cursor file ends inside its header.");
    const std::uint32_t headerLength = le32(bytes, 4);
    const std::uint32_t count = le32(bytes, 12);
    if (headerLength < kFileHeaderBytes || count > kMaxTocEntries)
        return R::failure(core::ErrorCode::Corrupt, "The X cursor file's header is not valid.");
    if (headerLength + std::uint64_t{count} * kTocEntryBytes > bytes.size())
        return R::failure(core::ErrorCode::Truncated, "The X cursor file ends inside its table of contents.");
    std::vector<XcursorImageInfo> images;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = headerLength + std::size_t{i} * kTocEntryBytes;
        if (le32(bytes, entry) != XCURSOR_IMAGE_TYPE)
            continue;
        const std::uint64_t position = le32(bytes, entry + 8);
        if (position + kImageHeaderBytes > bytes.size())
            return R::failure(core::ErrorCode::Truncated,
                              "The X cursor file ends before image " + std::to_string(images.size() + 1) + ".");
        const std::uint32_t width = le32(bytes, position + 16);
        const std::uint32_t height = le32(bytes, position + 20);
        if (width == 0 || height == 0 || width > kMaxXcursorSide || height > kMaxXcursorSide)
            return R::failure(core::ErrorCode::Corrupt, "Image " + std::to_string(images.size() + 1) +
                                                            " of the X cursor file is " + std::to_string(width) +
                                                            " x " + std::to_string(height) +
                                                            " pixels, which cannot be.");
        const std::uint64_t pixelBytes = core::pictureBytes(static_cast<int>(width), static_cast<int>(height));
        if (budget && !budget->spend(pixelBytes))
            return R::failure(budget->exceeded());
        if (position + kImageHeaderBytes + pixelBytes > bytes.size())
            return R::failure(core::ErrorCode::Truncated,
                              "The X cursor file ends inside image " + std::to_string(images.size() + 1) + ".");
        images.push_back({static_cast<int>(width), static_cast<int>(height),
                          static_cast<int>(std::min<std::uint32_t>(le32(bytes, position + 8), 0x7fffffff)),
                          static_cast<std::size_t>(position)});
    }
    if (images.empty())
        return R::failure(core::ErrorCode::NoImages, "The X cursor file holds no image.");
    return {std::move(images), {}};
}

} // namespace

bool isXcursor(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 4 && bytes[0] == 'X' && bytes[1] == 'c' && bytes[2] == 'u' && bytes[3] == 'r';
}

core::Result<std::vector<XcursorFrame>> readXcursor(std::span<const std::uint8_t> bytes)
{
    using R = core::Result<std::vector<XcursorFrame>>;
    if (!isXcursor(bytes))
        return R::failure(core::ErrorCode::NotAnIcon, "The file is not an X cursor file.");
    core::MemoryBudget budget;
    const auto declared = declaredImages(bytes, &budget);
    if (!declared.ok())
        return R::failure(declared.error);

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
        frame.image = QImage(width, height, QImage::Format_ARGB32);
        if (frame.image.isNull())
            return R::failure(core::ErrorCode::TooLarge, core::kOutOfMemory);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.image.scanLine(y));
            const XcursorPixel* row = source->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x)
                line[x] = unpremultiplied(row[x]);
        }
        frame.hotspot = QPoint(static_cast<int>(std::min<XcursorDim>(source->xhot, source->width - 1)),
                               static_cast<int>(std::min<XcursorDim>(source->yhot, source->height - 1)));
        // A nominal size of 0 says nothing; written again it becomes the image's side, so it
        // is read as that already.
        frame.nominalSize = source->size == 0 ? std::max(width, height)
                                              : static_cast<int>(std::min<XcursorDim>(source->size, 0x7fffffff));
        frame.delayMs = static_cast<int>(std::min<XcursorUInt>(source->delay, 0x7fffffff));
        frames.push_back(std::move(frame));
    }
    return {std::move(frames), {}};
}

core::Result<std::vector<XcursorImageInfo>> listXcursorImages(std::span<const std::uint8_t> bytes)
{
    if (!isXcursor(bytes))
        return core::Result<std::vector<XcursorImageInfo>>::failure(core::ErrorCode::NotAnIcon,
                                                                    "The file is not an X cursor file.");
    return declaredImages(bytes);
}

core::Result<XcursorFrame> readXcursorImage(std::span<const std::uint8_t> bytes, const XcursorImageInfo& image)
{
    using R = core::Result<XcursorFrame>;
    const std::uint64_t pixels = std::uint64_t{4} * static_cast<std::uint64_t>(image.width) *
                                 static_cast<std::uint64_t>(std::max(image.height, 0));
    if (image.width <= 0 || image.height <= 0 || image.position + kImageHeaderBytes + pixels > bytes.size())
        return R::failure(core::ErrorCode::Corrupt, "The X cursor file's images cannot be read.");
    XcursorFrame frame;
    frame.image = QImage(image.width, image.height, QImage::Format_ARGB32);
    if (frame.image.isNull())
        return R::failure(core::ErrorCode::TooLarge, core::kOutOfMemory);
    const std::size_t start = image.position + kImageHeaderBytes;
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.image.scanLine(y));
        for (int x = 0; x < image.width; ++x)
            line[x] = unpremultiplied(le32(bytes, start + 4 * (static_cast<std::size_t>(y) * image.width + x)));
    }
    const auto header = [&](std::size_t at) { return le32(bytes, image.position + at); };
    frame.hotspot = QPoint(static_cast<int>(std::min<std::uint32_t>(header(24), image.width - 1)),
                           static_cast<int>(std::min<std::uint32_t>(header(28), image.height - 1)));
    frame.nominalSize = image.nominalSize;
    frame.delayMs = static_cast<int>(std::min<std::uint32_t>(header(32), 0x7fffffff));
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
    for (const XcursorFrame& f : frames) {
        const QSize size = f.image.size();
        if (f.image.isNull() || size.width() > kMaxXcursorSide || size.height() > kMaxXcursorSide)
            return R::failure(core::ErrorCode::BadArgument,
                              "An X cursor image has sides of 1 to " + std::to_string(kMaxXcursorSide) + " pixels.");
        if (!QRect(QPoint(0, 0), size).contains(f.hotspot))
            return R::failure(core::ErrorCode::BadArgument, "The hotspot lies outside its image.");
        if (f.nominalSize < 0 || f.delayMs < 0)
            return R::failure(core::ErrorCode::BadArgument, "An X cursor's sizes and delays cannot be negative.");
    }

    const std::unique_ptr<XcursorImages, ImagesDeleter> images(XcursorImagesCreate(static_cast<int>(frames.size())));
    const std::unique_ptr<XcursorComments, CommentsDeleter> comments(XcursorCommentsCreate(0));
    if (!images || !comments)
        return R::failure(core::ErrorCode::TooLarge, "There is not enough memory to write the X cursor.");
    for (const XcursorFrame& f : frames) {
        const QImage argb = f.image.convertToFormat(QImage::Format_ARGB32);
        XcursorImage* image = XcursorImageCreate(argb.width(), argb.height());
        if (!image || argb.isNull()) {
            XcursorImageDestroy(image);
            return R::failure(core::ErrorCode::TooLarge, "There is not enough memory to write the X cursor.");
        }
        image->size = static_cast<XcursorDim>(f.nominalSize > 0 ? f.nominalSize
                                                                 : std::max(argb.width(), argb.height()));
        image->xhot = static_cast<XcursorDim>(f.hotspot.x());
        image->yhot = static_cast<XcursorDim>(f.hotspot.y());
        image->delay = static_cast<XcursorUInt>(f.delayMs);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            XcursorPixel* row = image->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb.width());
            for (int x = 0; x < argb.width(); ++x)
                row[x] = premultiplied(line[x]);
        }
        images->images[images->nimage++] = image;
    }

    std::vector<std::uint8_t> out;
    Buffer buffer{{}, &out};
    XcursorFile file = fileOn(buffer);
    if (!XcursorXcFileSave(&file, comments.get(), images.get()))
        return R::failure(core::ErrorCode::Io, "The X cursor could not be written.");
    return {std::move(out), {}};
}

} // namespace vrem::formats
