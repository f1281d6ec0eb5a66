/*
 * Walks an Apple icon's chunks, judges which images can be decoded, and decodes the one to show.
 * readIcnsDirectory lists the chunks, finds the masks and lets describeImage look at each chunk of
 * a known kind; damage in one image goes into that image's problem, while damage in the chunk list
 * fails the whole file. icnsPictureToShow builds on that directory: it picks an image, counts its
 * cost against a second budget, and sends PNG data to readPngExactly and the rest through
 * decodeIcnsChannels and unpackIcnsRuns. Images refer to their chunks by index, so the chunk list
 * must stay as read.
 */
#include "lean/icns_core.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>

#include "lean/icon_core.h"
#include "lean/image_choice.h"
#include "lean/png_read.h"

namespace vrem::lean {

namespace {

// Writers' order: the kinds macOS writes for a side first, then the others of that side.
constexpr IcnsKind kKinds[] = {
    {icnsType("ic04"), 16, 1, IcnsStorage::Argb, 0},
    {icnsType("is32"), 16, 1, IcnsStorage::Rgb, icnsType("s8mk")},
    {icnsType("icp4"), 16, 1, IcnsStorage::Png, 0},
    {icnsType("ic05"), 32, 1, IcnsStorage::Argb, 0},
    {icnsType("ic11"), 32, 2, IcnsStorage::Png, 0},
    {icnsType("il32"), 32, 1, IcnsStorage::Rgb, icnsType("l8mk")},
    {icnsType("icp5"), 32, 1, IcnsStorage::Png, 0},
    {icnsType("ih32"), 48, 1, IcnsStorage::Rgb, icnsType("h8mk")},
    {icnsType("ic12"), 64, 2, IcnsStorage::Png, 0},
    {icnsType("icp6"), 64, 1, IcnsStorage::Png, 0},
    {icnsType("ic07"), 128, 1, IcnsStorage::Png, 0},
    {icnsType("it32"), 128, 1, IcnsStorage::Rgb, icnsType("t8mk")},
    {icnsType("ic08"), 256, 1, IcnsStorage::Png, 0},
    {icnsType("ic13"), 256, 2, IcnsStorage::Png, 0},
    {icnsType("ic09"), 512, 1, IcnsStorage::Png, 0},
    {icnsType("ic14"), 512, 2, IcnsStorage::Png, 0},
    {icnsType("ic10"), 1024, 2, IcnsStorage::Png, 0},
};

// Kept by hand beside kKinds: a kind with a new side needs that side added here too.
constexpr int kSides[] = {16, 32, 48, 64, 128, 256, 512, 1024};

std::uint32_t readBe32(std::span<const std::uint8_t> b, std::size_t pos)
{
    // Too few bytes read as 0, which cannot be told from a stored 0, so the callers here check the
    // size first. Written as a subtraction, the test cannot overflow for a large pos.
    if (pos > b.size() || b.size() - pos < 4)
        return 0;
    return std::uint32_t{b[pos]} << 24 | std::uint32_t{b[pos + 1]} << 16 | std::uint32_t{b[pos + 2]} << 8 |
           std::uint32_t{b[pos + 3]};
}

bool startsWith(std::span<const std::uint8_t> b, std::span<const std::uint8_t> prefix)
{
    return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

// A JP2 file's signature box, or a bare JPEG 2000 code stream.
bool isJpeg2000(std::span<const std::uint8_t> b)
{
    static constexpr std::uint8_t box[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'};
    static constexpr std::uint8_t stream[] = {0xFF, 0x4F, 0xFF, 0x51};
    return startsWith(b, box) || startsWith(b, stream);
}

bool isArgbTagged(std::span<const std::uint8_t> b)
{
    static constexpr std::uint8_t tag[] = {'A', 'R', 'G', 'B'};
    return startsWith(b, tag);
}

std::string capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// What a PNG payload says of its image, checked against the kind's side.
void describePng(std::span<const std::uint8_t> data, IcnsImageInfo& info)
{
    info.png = true;
    // The first fault found is the one reported: header, then size, then chunks. When the header
    // cannot be read, width and height keep the kind's side set by describeImage.
    const auto header = readPngHeader(data);
    if (!header.ok()) {
        info.problem = {header.problem.code, capitalised(icnsImageName(info.kind)) + ": " + header.problem.text};
        return;
    }
    info.width = header.value.width;
    info.height = header.value.height;
    if (info.width != info.kind.side || info.height != info.kind.side) {
        info.problem = {core::ErrorCode::Corrupt, capitalised(icnsImageName(info.kind)) + " holds a PNG image of " +
                                                      std::to_string(info.width) + " x " +
                                                      std::to_string(info.height) + " pixels."};
        return;
    }
    if (Problem damaged = checkPngChunks(data)) {
        damaged.text = capitalised(icnsImageName(info.kind)) + ": " + damaged.text;
        info.problem = damaged;
    }
}

// `masks`: the first chunk of each mask type, found once for the whole file.
IcnsImageInfo describeImage(std::span<const std::uint8_t> file, const IcnsDirectory& dir, std::size_t chunk,
                            const IcnsKind& kind, const std::map<std::uint32_t, std::size_t>& masks)
{
    IcnsImageInfo info;
    info.kind = kind;
    info.chunk = chunk;
    info.width = info.height = kind.side;
    const auto data = icnsChunkData(file, dir.chunks[chunk]);
    const std::string name = capitalised(icnsImageName(kind));
    // What the data is decides before what the kind promises: PNG data is accepted in any kind,
    // ARGB and 24-bit ones included.
    if (isPng(data)) {
        describePng(data, info);
        return info;
    }
    if (isJpeg2000(data)) {
        info.jpeg2000 = true;
        info.problem = {core::ErrorCode::Unsupported, name + " is JPEG 2000, which vrem does not read."};
        return info;
    }
    const std::size_t pixels = static_cast<std::size_t>(kind.side) * static_cast<std::size_t>(kind.side);
    switch (kind.storage) {
    case IcnsStorage::Png:
        info.problem = {core::ErrorCode::Corrupt, name + " holds no PNG data."};
        break;
    case IcnsStorage::Argb:
        if (!isArgbTagged(data) || data.size() == kIcnsArgbTagBytes)
            info.problem = {core::ErrorCode::Corrupt, name + " holds neither ARGB nor PNG data."};
        break;
    case IcnsStorage::Rgb: {
        const std::size_t pad = kind.type == icnsType("it32") ? kIcnsIt32PadBytes : 0;
        if (data.size() <= pad) {
            info.problem = {core::ErrorCode::Truncated, name + " has no pixel data."};
            break;
        }
        // A missing mask is no fault: maskChunk stays empty and decoding makes the image opaque. A
        // mask that is there must cover the image, which for is32 means 16 * 16 = 256 bytes; a
        // longer one passes.
        if (const auto mask = masks.find(kind.maskType); mask != masks.end())
            info.maskChunk = mask->second;
        if (info.maskChunk && icnsChunkData(file, dir.chunks[*info.maskChunk]).size() < pixels)
            info.problem = {core::ErrorCode::Truncated,
                            "The mask of " + icnsImageName(kind) + " (" + icnsTypeName(kind.maskType) + ") is " +
                                std::to_string(icnsChunkData(file, dir.chunks[*info.maskChunk]).size()) +
                                " bytes long, not " + std::to_string(pixels) + "."};
        break;
    }
    }
    return info;
}

} // namespace

std::string icnsTypeName(std::uint32_t type)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(type >> shift);
        // The backslash is escaped as well, as \x5C, so that a literal one cannot be mistaken for
        // the start of an escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::span<const IcnsKind> icnsKinds()
{
    return kKinds;
}

const IcnsKind* icnsKindOf(std::uint32_t type)
{
    for (const IcnsKind& k : kKinds)
        if (k.type == type)
            return &k;
    return nullptr;
}

std::span<const int> icnsSides()
{
    return kSides;
}

std::string icnsImageName(const IcnsKind& kind)
{
    return "the " + std::to_string(kind.side) + " x " + std::to_string(kind.side) + " image (" +
           icnsTypeName(kind.type) + ")";
}

bool isIcns(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 4 && readBe32(bytes, 0) == icnsType("icns");
}

std::span<const std::uint8_t> icnsChunkData(std::span<const std::uint8_t> file, const IcnsChunk& c)
{
    if (!icnsChunkInFile(file, c))
        return {};
    return file.subspan(c.offset + kIcnsChunkHeaderBytes, c.length - kIcnsChunkHeaderBytes);
}

bool icnsChunkInFile(std::span<const std::uint8_t> file, const IcnsChunk& c)
{
    // The order matters: the offset is checked before it is subtracted, and a length of at least
    // eight keeps the subtraction in icnsChunkData from wrapping.
    return c.offset <= file.size() && c.length >= kIcnsChunkHeaderBytes && file.size() - c.offset >= c.length;
}

Outcome<IcnsDirectory> readIcnsDirectory(std::span<const std::uint8_t> file, Budget& budget)
{
    using R = Outcome<IcnsDirectory>;
    // Four bytes are enough to be recognised as an Apple icon, so an icon cut after five bytes is
    // reported as truncated, not as another format.
    if (!isIcns(file))
        return R::failure(core::ErrorCode::NotAnIcon, "The file is not an Apple icon.");
    if (file.size() < kIcnsHeaderBytes)
        return R::failure(core::ErrorCode::Truncated, "The Apple icon ends inside its header.");
    IcnsDirectory dir;
    dir.statedLength = readBe32(file, 4);
    // A mismatch is noted, not refused. In a file of 100 bytes, a stated 60 ends the walk at 60, a
    // stated 200 at 100, and a stated 0 at 8, which gives no chunks; end is thus never below the
    // first pos.
    dir.lengthMismatch = dir.statedLength != file.size();
    // Chunks are read up to the end the header states, or the file's when it is shorter.
    const std::size_t end =
        std::min<std::size_t>(file.size(), std::max<std::size_t>(dir.statedLength, kIcnsHeaderBytes));
    std::size_t pos = kIcnsHeaderBytes;
    while (end - pos >= kIcnsChunkHeaderBytes) {
        IcnsChunk c{readBe32(file, pos), pos, readBe32(file, pos + 4)};
        // A length of 0 would leave pos where it is and read the same chunk again and again; one
        // of 1 to 7 would start the next chunk inside this header.
        if (c.length < kIcnsChunkHeaderBytes)
            return R::failure(core::ErrorCode::Corrupt, "The Apple icon's \"" + icnsTypeName(c.type) +
                                                            "\" chunk states a length of " + std::to_string(c.length) +
                                                            " bytes, less than its own header.");
        // Passing this test keeps pos at or below end, so the unsigned end - pos in the loop's
        // condition cannot wrap.
        if (c.length > end - pos)
            return R::failure(core::ErrorCode::Truncated,
                              "The Apple icon ends inside its \"" + icnsTypeName(c.type) + "\" chunk (" +
                                  std::to_string(c.length) + " bytes stated, " + std::to_string(end - pos) +
                                  " there).");
        // A file of nothing but empty chunks lists millions of them.
        if (!budget.spend(sizeof(IcnsChunk)))
            return R::failure(budget.exceededProblem());
        dir.chunks.push_back(c);
        pos += c.length;
    }
    if (pos != end)
        return R::failure(core::ErrorCode::Truncated, "The Apple icon ends inside the header of a chunk.");
    // Gathered before the images are described, since a mask may stand after its image in the
    // file. Of several masks of one type the first counts.
    std::map<std::uint32_t, std::size_t> masks;
    for (const IcnsKind& k : kKinds)
        if (k.maskType)
            for (std::size_t i = 0; i < dir.chunks.size(); ++i)
                if (dir.chunks[i].type == k.maskType) {
                    masks.emplace(k.maskType, i);
                    break;
                }
    for (std::size_t i = 0; i < dir.chunks.size(); ++i)
        if (const IcnsKind* kind = icnsKindOf(dir.chunks[i].type)) {
            if (!budget.spend(sizeof(IcnsImageInfo)))
                return R::failure(budget.exceededProblem());
            dir.images.push_back(describeImage(file, dir, i, *kind, masks));
        }
    return {std::move(dir), {}};
}

std::uint64_t icnsDecodingBytes(std::size_t chunkLength, std::size_t maskLength, int width, int height)
{
    const std::uint64_t stored = std::uint64_t{chunkLength} + maskLength;
    // Twice the picture covers the result and the unpacked planes. For 16 x 16 pixels with chunks
    // of 500 and 264 bytes: 4 * 16 * 16 = 1024, so 2 * 1024 + 764 = 2812. Negative sides count as
    // 0.
    const std::uint64_t picture = std::uint64_t{4} * static_cast<std::uint64_t>(std::max(width, 0)) *
                                  static_cast<std::uint64_t>(std::max(height, 0));
    return 2 * picture + stored;
}

Outcome<std::vector<std::uint8_t>> unpackIcnsRuns(std::span<const std::uint8_t> data, std::size_t bytes)
{
    using R = Outcome<std::vector<std::uint8_t>>;
    std::vector<std::uint8_t> out;
    // The whole size is reserved at once, so it should be counted against a budget beforehand; an
    // allocation failure leaves as an exception, which decodeIcnsChannels catches.
    out.reserve(bytes);
    std::size_t pos = 0;
    while (out.size() < bytes && pos < data.size()) {
        // A control byte below 0x80 copies the next n + 1 bytes, a higher one repeats the next
        // byte n - 125 times, 3 to 130. So 02 0A 0B 0C 82 07 gives three bytes as they are and
        // then 130 - 125 = 5 times 07, eight in all.
        const std::uint8_t n = data[pos++];
        const std::size_t room = bytes - out.size();
        if (n < 0x80) {
            const std::size_t count = std::size_t{n} + 1;
            // Only the part that still fits has to be present, so a last run may claim more than
            // the image needs; anything shorter ends the loop and is reported below.
            if (data.size() - pos < std::min(count, room))
                break;
            const std::size_t taken = std::min(count, room);
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                       data.begin() + static_cast<std::ptrdiff_t>(pos + taken));
            pos += std::min(count, data.size() - pos);
        } else {
            if (pos >= data.size())
                break;
            const std::size_t count = std::size_t{n} - 125;
            out.insert(out.end(), std::min(count, room), data[pos++]);
        }
    }
    if (out.size() < bytes)
        return R::failure(core::ErrorCode::Truncated, "The run-length data ends before the image's last pixels.");
    return {std::move(out), {}};
}

Outcome<Pixels> decodeIcnsChannels(std::span<const std::uint8_t> data, std::span<const std::uint8_t> mask,
                                   const IcnsKind& kind)
{
    using R = Outcome<Pixels>;
    const bool argb = kind.storage == IcnsStorage::Argb;
    // The tag's four bytes are skipped unread, so a caller must have checked for them, as
    // describeImage does.
    const std::size_t skip = argb ? kIcnsArgbTagBytes : kind.type == icnsType("it32") ? kIcnsIt32PadBytes : 0;
    const std::size_t channels = argb ? 4 : 3;
    const int side = kind.side;
    const std::size_t pixels = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    const auto packed = data.subspan(std::min(skip, data.size()));
    try {
        std::vector<std::uint8_t> planes;
        // Raw channels are known by their size alone, 3 * 256 = 768 bytes at 16 x 16; ARGB data is
        // always taken as coded.
        if (!argb && packed.size() == channels * pixels) {
            planes.assign(packed.begin(), packed.end()); // stored without coding
        } else {
            auto unpacked = unpackIcnsRuns(packed, channels * pixels);
            if (!unpacked.ok())
                return R::failure(unpacked.problem.code,
                                  capitalised(icnsImageName(kind)) + ": " + unpacked.problem.text);
            planes = std::move(unpacked.value);
        }
        Pixels out(side, side);
        // ARGB: alpha, red, green, blue planes; 24-bit: red, green, blue, then the mask.
        const std::uint8_t* a = argb ? planes.data() : nullptr;
        // Planes lie one after another: at 16 x 16 ARGB has alpha at 0, red at 256, green at 512
        // and blue at 768, while 24-bit data starts with red at 0.
        const std::uint8_t* r = planes.data() + (argb ? pixels : 0);
        const std::uint8_t* g = r + pixels;
        const std::uint8_t* b = g + pixels;
        for (std::size_t i = 0; i < pixels; ++i) {
            // Alpha comes from the plane, else from the mask, else it is 255; a mask shorter than
            // the image is disregarded whole, so it is never read past its end.
            const unsigned alpha = a ? a[i] : mask.size() >= pixels ? mask[i] : 255;
            out.argb[i] = argbOf(r[i], g[i], b[i], alpha);
        }
        return {std::move(out), {}};
    } catch (const std::bad_alloc&) {
        return R::failure(core::ErrorCode::TooLarge, kOutOfMemory);
    }
}

std::optional<Pixels> icnsPictureToShow(std::span<const std::uint8_t> file, int size)
{
    // The commands' budget unless --max-memory sets another, which only they take.
    Budget listing;
    const auto directory = readIcnsDirectory(file, listing);
    if (!directory.ok())
        return std::nullopt;
    const IcnsDirectory& dir = directory.value;
    std::vector<core::ImageCandidate> candidates;
    candidates.reserve(dir.images.size());
    // One candidate per image in the same order, unreadable ones included, so that the chosen
    // index fits dir.images as well.
    for (const IcnsImageInfo& image : dir.images)
        candidates.push_back({image.width, image.height, 32, !image.problem});
    const int chosen = core::imageToShow(candidates, size);
    if (chosen < 0)
        return std::nullopt;
    const IcnsImageInfo& info = dir.images[static_cast<std::size_t>(chosen)];
    // A fresh budget, so the cost of the lists does not lower what decoding may use.
    Budget decoding;
    if (!decoding.spend(icnsDecodingBytes(dir.chunks[info.chunk].length,
                                          info.maskChunk ? dir.chunks[*info.maskChunk].length : 0, info.width,
                                          info.height)))
        return std::nullopt;
    const auto data = icnsChunkData(file, dir.chunks[info.chunk]);
    if (isPng(data)) {
        auto picture = readPngExactly(data);
        if (!picture || picture->width != info.kind.side || picture->height != info.kind.side)
            return std::nullopt;
        return picture;
    }
    const auto mask =
        info.maskChunk ? icnsChunkData(file, dir.chunks[*info.maskChunk]) : std::span<const std::uint8_t>{};
    auto decoded = decodeIcnsChannels(data, mask, info.kind);
    // No second image is tried when the chosen one fails; the caller gets nothing.
    if (!decoded.ok())
        return std::nullopt;
    return std::move(decoded.value);
}

} // namespace vrem::lean
