/*
 * Decodes a PNG into straight-alpha pixels, or gives nothing when it is of a kind or in a state
 * this reader leaves to others. readPngExactly first narrows by header and chunk checks, then
 * wellFormed walks the chunks itself, and only then does libspng decode the same bytes. That order
 * matters: wellFormed reads the colour type straight from byte 25 and relies on the earlier checks
 * having passed.
 */
#include "lean/png_read.h"

#include <memory>
#include <new>
#include <vector>

#include <libdeflate.h>
#include <spng.h>

#include "lean/icon_core.h"

namespace vrem::lean {

namespace {

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool typeIs(const std::uint8_t* p, const char* type)
{
    return p[0] == type[0] && p[1] == type[1] && p[2] == type[2] && p[3] == type[3];
}

// Every chunk whole, its CRC right, IEND last; no animation and no colour key outside a
// palette, which the two decoders might treat apart.
bool wellFormed(std::span<const std::uint8_t> png)
{
    std::size_t pos = 8;
    const int colourType = png[25];
    bool data = false;
    // Twelve bytes are the least a chunk takes: length, type and CRC. Holding to that here also
    // keeps the subtraction below from wrapping round.
    while (pos + 12 <= png.size()) {
        const std::uint64_t length = be32(png.data() + pos);
        if (length > png.size() - pos - 12)
            return false;
        const std::uint8_t* type = png.data() + pos + 4;
        // The CRC covers the type and the data but not the length field, hence four bytes more
        // than the length.
        const auto crc = static_cast<std::uint32_t>(
            libdeflate_crc32(0, type, static_cast<std::size_t>(length) + 4));
        if (crc != be32(type + 4 + length))
            return false;
        if (typeIs(type, "acTL") || (typeIs(type, "tRNS") && colourType != 3))
            return false;
        data = data || typeIs(type, "IDAT");
        // IEND ends the walk, so bytes after it are not looked at; without an IDAT before it there
        // is no picture.
        if (typeIs(type, "IEND"))
            return data;
        pos += static_cast<std::size_t>(length) + 12;
    }
    return false;
}

struct FreeContext {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

} // namespace

std::optional<Pixels> readPngExactly(std::span<const std::uint8_t> png)
{
    const auto header = readPngHeader(png);
    if (!isPng(png) || !header.ok() || checkPngChunks(png))
        return std::nullopt;
    const int bitDepth = png[24], colourType = png[25];
    // Palettes pass at any bit depth, the other colour types at 8 bits only.
    const bool plain = (bitDepth == 8 && (colourType == 0 || colourType == 2 || colourType == 4 || colourType == 6)) ||
                       colourType == 3;
    if (!plain || !wellFormed(png))
        return std::nullopt;
    std::unique_ptr<spng_ctx, FreeContext> context(spng_ctx_new(0));
    if (!context)
        return std::nullopt;
    spng_ctx* c = context.get();
    // libspng reads from the caller's bytes without copying them, so they must outlive the
    // context.
    if (spng_set_image_limits(c, kMaxReadableSide, kMaxReadableSide) != 0 ||
        spng_set_png_buffer(c, png.data(), png.size()) != 0)
        return std::nullopt;
    std::size_t size = 0;
    // The decoder must agree with the header on the size, since the loop below takes four bytes
    // for each pixel: 16 x 16 has to give 1024.
    if (spng_decoded_image_size(c, SPNG_FMT_RGBA8, &size) != 0 ||
        size != std::size_t{4} * static_cast<std::size_t>(header.value.width) *
                    static_cast<std::size_t>(header.value.height))
        return std::nullopt;
    try {
        std::vector<std::uint8_t> rgba(size);
        if (spng_decode_image(c, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
            return std::nullopt;
        Pixels out(header.value.width, header.value.height);
        for (std::size_t i = 0; i < out.argb.size(); ++i) {
            const std::uint8_t* p = rgba.data() + 4 * i;
            // Bytes 10 20 30 FF, in the order R, G, B, A, become 0xFF102030.
            out.argb[i] = argbOf(p[0], p[1], p[2], p[3]);
        }
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace vrem::lean
