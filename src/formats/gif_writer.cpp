/*
 * Builds a GIF animation in memory: giflib encodes the stream and appendBytes collects it in a
 * vector. writeGifAnimation sizes the canvas, writes the screen and loop blocks, then for each
 * frame a control extension, an image header with its own colour map and the pixel rows. Frames
 * that share one image are reduced to a table only once. The calls to giflib must keep this order,
 * and the bytes are complete only after the file has been closed.
 */
#include "formats/gif_writer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include <gif_lib.h>

#include "core/colour.h"
#include "formats/palette_reduction.h"

namespace vrem::formats {

namespace {

// The output callback of giflib; UserData is the vector given to EGifOpen. It must return the
// number of bytes taken, as giflib treats another count as a failed write.
int appendBytes(GifFileType* file, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Not an RGB value: marks transparent pixels for the colour mapping.
constexpr core::Colour kClearMark = 0x1000000;

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

core::Error gifError(int code)
{
    const char* text = GifErrorString(code);
    return {core::ErrorCode::Io, 0, std::string("The GIF animation cannot be written: ") +
                                                 (text ? text : "unknown error") + "."};
}

} // namespace

core::Result<std::vector<std::uint8_t>> writeGifAnimation(std::span<const GifFrame> frames)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    if (frames.empty())
        return R::failure(core::ErrorCode::BadArgument, "A GIF animation needs at least one frame.");
    int width = 0, height = 0;
    for (const GifFrame& f : frames) {
        width = std::max(width, f.image.width());
        height = std::max(height, f.image.height());
    }
    if (width < 1 || height < 1 || width > 0xffff || height > 0xffff)
        return R::failure(core::ErrorCode::BadArgument, "A GIF animation's sides are 1 to 65535 pixels.");

    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    if (!gif)
        return R::failure(gifError(error));
    // Closing writes the GIF trailer and frees the handle, so gif is cleared and must not be used
    // again.
    const auto close = [&] {
        int closeError = 0;
        const bool ok = EGifCloseFile(gif, &closeError) == GIF_OK;
        gif = nullptr;
        if (!ok)
            error = closeError;
        return ok;
    };
    const auto fail = [&] {
        // The code is read before closing, because closing frees the structure that holds it.
        const int code = gif ? gif->Error : error;
        if (gif)
            close();
        return R::failure(gifError(code));
    };
    // Extensions need GIF89, and the version is written with the screen descriptor, so it is set
    // first.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) != GIF_OK)
        return fail();
    // Loop for ever, as a pointer does.
    const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block 1 with a 16-bit repeat count of 0, which means without end.
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof netscape, netscape) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) != GIF_OK || EGifPutExtensionTrailer(gif) != GIF_OK)
        return fail();

    // A frame's colours and pixels, worked out once for every frame showing the same image.
    struct Encoded {
        std::vector<core::Colour> table;
        std::vector<std::uint8_t> indexes;
    };
    // Keyed by QImage's cacheKey, which unchanged copies of an image share.
    std::map<qint64, Encoded> encoded;
    const auto encode = [&](const QImage& image) {
        // The frame on a clear canvas, so every frame covers the whole of it.
        QImage canvas(width, height, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            std::memcpy(canvas.scanLine(y), argb.constScanLine(y), static_cast<std::size_t>(argb.width()) * 4);

        std::vector<core::Colour> pixels;
        // Only pixels that will show take part in the palette, so clear areas use up no entries.
        std::vector<core::Colour> opaque;
        pixels.reserve(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                // GIF has no partial alpha: 127 becomes clear, 128 fully opaque.
                if (qAlpha(line[x]) < 128) {
                    pixels.push_back(kClearMark);
                } else {
                    pixels.push_back(core::fromQRgb(line[x]));
                    opaque.push_back(pixels.back());
                }
            }
        }
        Encoded out;
        // Entry 0 is the transparent one and must agree with TransparentColor below; up to 255
        // colours after it fill the 256 a GIF map can hold.
        out.table = {0};
        const std::vector<core::Colour> made = makePalette(opaque, 255);
        out.table.insert(out.table.end(), made.begin(), made.end());
        out.indexes = mapToTable(width, height, pixels, kClearMark, out.table, 0, 1, false);
        return out;
    };

    for (const GifFrame& f : frames) {
        auto at = encoded.find(f.image.cacheKey());
        if (at == encoded.end())
            at = encoded.emplace(f.image.cacheKey(), encode(f.image)).first;
        const std::vector<core::Colour>& table = at->second.table;
        const std::vector<std::uint8_t>& indexes = at->second.indexes;

        // A giflib colour map must have a power of two as its size: 5 entries need 3 bits and get
        // a map of 8.
        int bits = 1;
        while ((1 << bits) < static_cast<int>(table.size()))
            ++bits;
        const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(1 << bits, nullptr));
        if (!map)
            return fail();
        for (std::size_t i = 0; i < table.size(); ++i)
            map->Colors[i] = {static_cast<GifByteType>(core::redOf(table[i])),
                              static_cast<GifByteType>(core::greenOf(table[i])),
                              static_cast<GifByteType>(core::blueOf(table[i]))};

        // The delay is rounded to the nearest hundredth: 167 ms gives 172 / 10 = 17, while 4 ms
        // gives 0 and is raised to 1.
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_BACKGROUND; // the next frame starts from clear
        control.UserInputFlag = false;
        // Hundredths of a second in 16 bits: from 10 ms to about 11 minutes.
        control.DelayTime = static_cast<int>(std::clamp<std::int64_t>((std::int64_t{f.delayMs} + 5) / 10, 1, 0xffff));
        control.TransparentColor = 0;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
            EGifPutImageDesc(gif, 0, 0, width, height, false, map.get()) != GIF_OK)
            return fail();
        // EGifPutLine takes a writable row and may mask its pixels, so the shared indexes are
        // copied, not passed.
        std::vector<GifPixelType> row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            // The row number is widened before multiplying, as the offset can exceed an int on a
            // large canvas.
            std::copy_n(indexes.begin() + static_cast<std::ptrdiff_t>(y) * width, width, row.begin());
            if (EGifPutLine(gif, row.data(), width) != GIF_OK)
                return fail();
        }
    }
    if (!close())
        return R::failure(gifError(error));
    return {std::move(out), {}};
}

} // namespace vrem::formats
