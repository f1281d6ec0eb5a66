#include "formats/png_image.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <memory>
#include <string>

#include <QBuffer>
#include <QImageReader>

#include <libdeflate.h>

#include "formats/icon_bitmap.h"
#include "formats/little_endian.h"

namespace vrem::formats {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kPngHeaderEnd = 33; // signature, IHDR length, type, 13 data bytes, CRC
constexpr std::size_t kChunkOverhead = 12; // length, type, CRC

std::uint32_t readBe32(std::span<const std::uint8_t> b, std::size_t pos)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | byteAt(b, pos + i);
    return v;
}

bool typeIs(std::span<const std::uint8_t> b, std::size_t pos, const char* type)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (byteAt(b, pos + i) != static_cast<std::uint8_t>(type[i]))
            return false;
    return true;
}

} // namespace

bool isPng(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < sizeof kPngSignature)
        return false;
    for (std::size_t i = 0; i < sizeof kPngSignature; ++i)
        if (bytes[i] != kPngSignature[i])
            return false;
    return true;
}

core::Result<PngHeader> readPngHeader(std::span<const std::uint8_t> image)
{
    if (image.size() < kPngHeaderEnd)
        return core::Result<PngHeader>::failure(core::ErrorCode::Truncated, "The PNG image ends inside its header.");
    if (readBe32(image, 8) != 13 || !typeIs(image, 12, "IHDR"))
        return core::Result<PngHeader>::failure(core::ErrorCode::Corrupt, "The PNG image has no valid header.");
    const std::uint32_t width = readBe32(image, 16), height = readBe32(image, 20);
    if (width < 1 || height < 1 || width > kMaxReadableSide || height > kMaxReadableSide)
        return core::Result<PngHeader>::failure(core::ErrorCode::Corrupt,
                                          "The PNG image claims a size of " + std::to_string(width) + " x " +
                                              std::to_string(height) + " pixels.");
    const int depth = image[24];
    int channels = 1; // grey and palette
    switch (image[25]) {
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    }
    return {{static_cast<int>(width), static_cast<int>(height), depth * channels}, {}};
}

bool isPlainRgbaPng(std::span<const std::uint8_t> image)
{
    return readPngHeader(image).ok() && image[24] == 8 && image[25] == 6 && image[28] == 0;
}

core::Error checkPngChunks(std::span<const std::uint8_t> bytes)
{
    std::size_t pos = sizeof kPngSignature;
    while (pos + 8 <= bytes.size()) {
        if (typeIs(bytes, pos + 4, "IDAT") || typeIs(bytes, pos + 4, "IEND"))
            return {};
        const std::uint64_t length = readBe32(bytes, pos);
        if (length + kChunkOverhead > bytes.size() - pos)
            return {core::ErrorCode::Truncated, 0, "The PNG image ends inside one of its chunks."};
        pos += static_cast<std::size_t>(length) + kChunkOverhead;
    }
    return {core::ErrorCode::Truncated, 0, "The PNG image ends before its image data."};
}

core::Result<QImage> decodePngImage(std::span<const std::uint8_t> image)
{
    using R = core::Result<QImage>;
    const auto header = readPngHeader(image);
    if (!header.ok())
        return R::failure(header.error);
    if (const core::Error damaged = checkPngChunks(image))
        return R::failure(damaged);
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(image.data()),
                                              static_cast<qsizetype>(image.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Told that it is PNG and not to look further, Qt reads it itself; asked to find out, it
    // first loads every image plugin and their libraries.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() != header.value.width || picture.height() != header.value.height)
        return R::failure(core::ErrorCode::Corrupt, "The PNG image cannot be read.");
    return {picture.convertToFormat(QImage::Format_ARGB32), {}};
}

namespace {

// The compressor holds large tables; each thread keeps one for all the images it writes.
struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

libdeflate_compressor* compressor()
{
    // Level 6 is within a few percent of the smallest output at a fraction of the time.
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> c(libdeflate_alloc_compressor(6));
    return c.get();
}

void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Length, type and data are written; the CRC over type and data closes the chunk.
void closeChunk(std::vector<std::uint8_t>& out, std::size_t typeStart)
{
    appendBe32(out, libdeflate_crc32(0, out.data() + typeStart, out.size() - typeStart));
}

enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kPaeth = 4 };

std::uint8_t paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

std::size_t magnitude(std::uint8_t v) { return static_cast<std::size_t>(std::abs(static_cast<std::int8_t>(v))); }

// Each filter writes its row and returns the usual cheap guess of how well it will compress:
// the sum of the filtered bytes read as signed values.
std::size_t filterNone(const std::uint8_t* row, const std::uint8_t*, std::size_t n, std::size_t, std::uint8_t* out)
{
    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += magnitude(out[i] = row[i]);
    return sum;
}

std::size_t filterSub(const std::uint8_t* row, const std::uint8_t*, std::size_t n, std::size_t bpp, std::uint8_t* out)
{
    std::size_t sum = 0;
    for (std::size_t i = 0; i < bpp; ++i)
        sum += magnitude(out[i] = row[i]);
    for (std::size_t i = bpp; i < n; ++i)
        sum += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]));
    return sum;
}

std::size_t filterUp(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::size_t, std::uint8_t* out)
{
    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - above[i]));
    return sum;
}

std::size_t filterPaeth(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::size_t bpp,
                        std::uint8_t* out)
{
    std::size_t sum = 0;
    for (std::size_t i = 0; i < bpp; ++i) // no left neighbour: Paeth predicts from above
        sum += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - above[i]));
    for (std::size_t i = bpp; i < n; ++i)
        sum += magnitude(out[i] = static_cast<std::uint8_t>(row[i] - paeth(row[i - bpp], above[i], above[i - bpp])));
    return sum;
}

// Buffers kept by each thread between images, so a batch does not pay for fresh memory each time.
struct Scratch {
    std::vector<std::uint8_t> rows;     // two raw rows, this one and the one above
    std::vector<std::uint8_t> trials;   // a row filtered each way
    std::vector<std::uint8_t> filtered; // every row with its filter byte
    std::vector<std::uint8_t> packed;   // the deflated data
};

void growTo(std::vector<std::uint8_t>& v, std::size_t n)
{
    if (v.size() < n)
        v.resize(n);
}

} // namespace

std::vector<std::uint8_t> encodePng(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return {};
    const auto w = static_cast<std::size_t>(argb.width()), h = static_cast<std::size_t>(argb.height());
    bool opaque = true;
    for (std::size_t y = 0; y < h && opaque; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(static_cast<int>(y)));
        for (std::size_t x = 0; x < w && opaque; ++x)
            opaque = qAlpha(line[x]) == 255;
    }
    // Opaque pictures leave out the alpha channel, as other writers do.
    const std::size_t bpp = opaque ? 3 : 4;
    const std::size_t rowBytes = w * bpp;
    try {
        thread_local Scratch scratch;
        growTo(scratch.rows, 2 * rowBytes);
        growTo(scratch.trials, 4 * rowBytes);
        growTo(scratch.filtered, h * (rowBytes + 1));
        std::fill_n(scratch.rows.begin() + static_cast<std::ptrdiff_t>(rowBytes), rowBytes, 0); // above the first
        using FilterFunction = std::size_t (*)(const std::uint8_t*, const std::uint8_t*, std::size_t, std::size_t,
                                               std::uint8_t*);
        static const std::pair<Filter, FilterFunction> filters[] = {
            {kNone, filterNone}, {kSub, filterSub}, {kUp, filterUp}, {kPaeth, filterPaeth}};
        for (std::size_t y = 0; y < h; ++y) {
            std::uint8_t* row = scratch.rows.data() + (y % 2) * rowBytes;
            const std::uint8_t* above = scratch.rows.data() + ((y + 1) % 2) * rowBytes;
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(static_cast<int>(y)));
            for (std::size_t x = 0; x < w; ++x) {
                std::uint8_t* p = row + x * bpp;
                p[0] = static_cast<std::uint8_t>(qRed(line[x]));
                p[1] = static_cast<std::uint8_t>(qGreen(line[x]));
                p[2] = static_cast<std::uint8_t>(qBlue(line[x]));
                if (bpp == 4)
                    p[3] = static_cast<std::uint8_t>(qAlpha(line[x]));
            }
            std::size_t best = 0, bestSum = SIZE_MAX;
            for (std::size_t f = 0; f < std::size(filters); ++f) {
                const std::size_t sum = filters[f].second(row, above, rowBytes, bpp, scratch.trials.data() + f * rowBytes);
                if (sum < bestSum) {
                    bestSum = sum;
                    best = f;
                }
            }
            std::uint8_t* out = scratch.filtered.data() + y * (rowBytes + 1);
            out[0] = filters[best].first;
            std::copy_n(scratch.trials.data() + best * rowBytes, rowBytes, out + 1);
        }

        libdeflate_compressor* deflate = compressor();
        if (!deflate)
            return {};
        const std::size_t rawSize = h * (rowBytes + 1);
        growTo(scratch.packed, libdeflate_zlib_compress_bound(deflate, rawSize));
        const std::size_t packed =
            libdeflate_zlib_compress(deflate, scratch.filtered.data(), rawSize, scratch.packed.data(), scratch.packed.size());
        if (packed == 0 || packed > 0x7FFFFFFF)
            return {};

        std::vector<std::uint8_t> png;
        png.reserve(sizeof kPngSignature + 25 + 12 + packed + 12);
        png.insert(png.end(), kPngSignature, kPngSignature + sizeof kPngSignature);
        appendBe32(png, 13);
        std::size_t start = png.size();
        png.insert(png.end(), {'I', 'H', 'D', 'R'});
        appendBe32(png, static_cast<std::uint32_t>(w));
        appendBe32(png, static_cast<std::uint32_t>(h));
        png.insert(png.end(), {8, static_cast<std::uint8_t>(opaque ? 2 : 6), 0, 0, 0});
        closeChunk(png, start);
        appendBe32(png, static_cast<std::uint32_t>(packed));
        start = png.size();
        png.insert(png.end(), {'I', 'D', 'A', 'T'});
        png.insert(png.end(), scratch.packed.begin(), scratch.packed.begin() + static_cast<std::ptrdiff_t>(packed));
        closeChunk(png, start);
        appendBe32(png, 0);
        start = png.size();
        png.insert(png.end(), {'I', 'E', 'N', 'D'});
        closeChunk(png, start);
        return png;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace vrem::formats
