/*
 * Converts between Apple icon files and pictures. Reading starts with readIcnsDirectory, whose
 * lists of chunks and images the other reading functions take, mostly along with the file's bytes;
 * the lean functions do the parsing and channel decoding, and their problems become core errors
 * here. writeIcns goes the other way: it gives each image a chunk type of its own, encodes it or
 * copies its stored chunks, adds the kept chunks and puts a table of contents in front. The bytes
 * decodeIcnsImage returns as stored have the form writeIcns accepts for copying unchanged.
 */
#include "formats/icns.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "core/memory_budget.h"
#include "formats/icon_bitmap.h"
#include "formats/png_image.h"

namespace vrem::formats {

namespace {

// The table of contents describes one particular layout, so it is built anew on every write and an
// old one is not carried over.
constexpr std::uint32_t kTocType = icnsType("TOC ");
constexpr std::size_t kArgbTagBytes = lean::kIcnsArgbTagBytes;
constexpr std::size_t kIt32PadBytes = lean::kIcnsIt32PadBytes;
constexpr int kSides[] = {16, 32, 48, 64, 128, 256, 512, 1024};

// Gives 0 when fewer than 4 bytes remain at pos. The subtraction comes after the test of pos, so
// it cannot wrap. wholeChunks counts on the 0, which is too short for a chunk length.
std::uint32_t readBe32(std::span<const std::uint8_t> b, std::size_t pos)
{
    if (pos > b.size() || b.size() - pos < 4)
        return 0;
    return std::uint32_t{b[pos]} << 24 | std::uint32_t{b[pos + 1]} << 16 | std::uint32_t{b[pos + 2]} << 8 |
           std::uint32_t{b[pos + 3]};
}

void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Highest byte first: 0x108 is written as 0, 0, 1, 8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::string capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::span<const std::uint8_t> chunkData(std::span<const std::uint8_t> file, const IcnsChunk& c)
{
    return lean::icnsChunkData(file, c);
}

// Must hold before a chunk's range is cut from the file with subspan, which does no checking of
// its own.
bool chunkInFile(std::span<const std::uint8_t> file, const IcnsChunk& c)
{
    return lean::icnsChunkInFile(file, c);
}

// Estimates the memory for one image from the lengths of its chunks and its size. The chunk
// indexes are used unchecked, so they must lie within the directory.
std::uint64_t decodingBytes(const IcnsDirectory& directory, const IcnsImageInfo& image)
{
    return lean::icnsDecodingBytes(directory.chunks[image.chunk].length,
                                   image.maskChunk ? directory.chunks[*image.maskChunk].length : 0, image.width,
                                   image.height);
}

} // namespace

// The choice counts only the kinds of the wanted side, in the order of the list: for side 32,
// choice 0 is ic05, choice 1 is ic11 and choice 2 gives null. The null is what ends the search in
// writeIcns.
const IcnsKind* icnsKindForSide(int side, int choice)
{
    // The kinds macOS writes today; the older ones of a side are read, never chosen.
    static const std::array<std::uint32_t, 12> written = {
        icnsType("ic04"), icnsType("ic05"), icnsType("ic11"), icnsType("ih32"), icnsType("ic12"), icnsType("ic07"),
        icnsType("ic08"), icnsType("ic13"), icnsType("ic09"), icnsType("ic14"), icnsType("ic10"), icnsType("is32")};
    int seen = 0;
    for (std::uint32_t type : written) {
        // The result is used without a null test, so a type added to the list must also be known
        // to icnsKindOf.
        const IcnsKind* k = icnsKindOf(type);
        if (k->side == side && seen++ == choice)
            return k;
    }
    return nullptr;
}

core::Result<IcnsDirectory> readIcnsDirectory(std::span<const std::uint8_t> file)
{
    using R = core::Result<IcnsDirectory>;
    core::MemoryBudget budget;
    auto read = lean::readIcnsDirectory(file, budget);
    if (!read.ok())
        return R::failure(core::errorOf(read.problem));
    return {std::move(read.value), {}};
}

// Adds up all readable images against one budget, for a caller that means to hold them together.
// decodeIcnsImage starts a new budget on each call, so images that pass there one by one can still
// be too much as a set.
core::Error checkIcnsDecodingBudget(const IcnsDirectory& directory)
{
    core::MemoryBudget budget;
    for (const IcnsImageInfo& image : directory.images) {
        // decodeIcnsImage refuses such an image before decoding, so it costs nothing.
        if (image.problem)
            continue;
        if (!budget.spend(decodingBytes(directory, image)))
            return budget.exceeded();
    }
    return {};
}

// Returns the chunk with its header, the form writeIcns expects of a kept chunk. The result points
// into the file's bytes, which must outlive it.
std::span<const std::uint8_t> icnsChunkBytes(std::span<const std::uint8_t> file, const IcnsDirectory& directory,
                                             std::size_t index)
{
    if (index >= directory.chunks.size() || !chunkInFile(file, directory.chunks[index]))
        return {};
    return file.subspan(directory.chunks[index].offset, directory.chunks[index].length);
}

// Marks, in directory order, the chunks that no readable image accounts for, so that a rewrite can
// carry them over. The chunks of an image with a problem stay marked, unless a readable image uses
// them too, and so are not lost.
std::vector<bool> keptIcnsChunks(const IcnsDirectory& directory)
{
    std::vector<bool> kept(directory.chunks.size(), true);
    for (std::size_t i = 0; i < directory.chunks.size(); ++i)
        if (directory.chunks[i].type == kTocType)
            kept[i] = false;
    for (const IcnsImageInfo& image : directory.images)
        if (!image.problem) {
            if (image.chunk < kept.size())
                kept[image.chunk] = false;
            if (image.maskChunk && *image.maskChunk < kept.size())
                kept[*image.maskChunk] = false;
        }
    return kept;
}

core::Result<std::vector<std::uint8_t>> unpackIcnsRuns(std::span<const std::uint8_t> data, std::size_t bytes)
{
    auto unpacked = lean::unpackIcnsRuns(data, bytes);
    if (!unpacked.ok())
        return core::Result<std::vector<std::uint8_t>>::failure(core::errorOf(unpacked.problem));
    return {std::move(unpacked.value), {}};
}

// Appends one channel as runs and literals. A control byte of 128 or more announces a run of that
// value less 125, followed by the repeated byte; a smaller one announces that many literal bytes
// plus one. Five bytes of 7 become 130, 7, and the bytes 1, 2, 3 become 2, 1, 2, 3. An empty
// channel adds nothing.
void packIcnsRuns(std::span<const std::uint8_t> channel, std::vector<std::uint8_t>& out)
{
    // The limits follow from the control byte: 128 stands for a run of 3 and 255 for one of 130,
    // while 0 to 127 stand for 1 to 128 literals.
    constexpr std::size_t kLongestRun = 130, kLongestLiteral = 128, kShortestRun = 3;
    const std::size_t n = channel.size();
    const auto runAt = [&](std::size_t i) {
        std::size_t r = 1;
        while (i + r < n && r < kLongestRun && channel[i + r] == channel[i])
            ++r;
        return r;
    };
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = runAt(i);
        if (run >= kShortestRun) {
            out.push_back(static_cast<std::uint8_t>(run + 125));
            out.push_back(channel[i]);
            i += run;
            continue;
        }
        const std::size_t start = i;
        // Stops where a run worth coding begins; a pair stays among the literals. The first pass
        // always advances, because the run at start was found too short above, so the count less
        // one cannot go below 0.
        while (i < n && i - start < kLongestLiteral && runAt(i) < kShortestRun)
            ++i;
        out.push_back(static_cast<std::uint8_t>(i - start - 1));
        out.insert(out.end(), channel.begin() + static_cast<std::ptrdiff_t>(start),
                   channel.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Takes an index into the directory's images, not its chunks. The ranges are checked first, then
// the budget, and only then is anything decoded; the result holds the picture and the original
// chunks.
core::Result<DecodedIcnsImage> decodeIcnsImage(std::span<const std::uint8_t> file, const IcnsDirectory& directory,
                                               std::size_t index)
{
    using R = core::Result<DecodedIcnsImage>;
    if (index >= directory.images.size())
        return R::failure(core::ErrorCode::BadArgument, "The Apple icon has no such image.");
    const IcnsImageInfo& info = directory.images[index];
    if (info.problem)
        return R::failure(core::errorOf(info.problem));
    // The directory may come from other bytes: every range is checked again against these.
    if (info.chunk >= directory.chunks.size() || !chunkInFile(file, directory.chunks[info.chunk]) ||
        (info.maskChunk && (*info.maskChunk >= directory.chunks.size() ||
                            !chunkInFile(file, directory.chunks[*info.maskChunk]))))
        return R::failure(core::ErrorCode::Truncated, "The file ends before the data of one of its images.");
    const IcnsChunk& chunk = directory.chunks[info.chunk];
    const auto data = chunkData(file, chunk);
    const int side = info.kind.side;

    core::MemoryBudget budget;
    // Must follow the range check, as decodingBytes looks up both chunks by index.
    if (!budget.spend(decodingBytes(directory, info)))
        return R::failure(budget.exceeded());

    DecodedIcnsImage out;
    // The bytes decide, not the kind's storage: PNG data is decoded as PNG whatever the kind, and
    // a mask chunk then only goes into the stored bytes.
    if (isPng(data)) {
        auto image = decodePngImage(data);
        if (!image.ok())
            return R::failure(image.error.code,
                              capitalised(lean::icnsImageName(info.kind)) + ": " + image.error.text);
        // A PNG carries its own size, which may contradict the side that the chunk type promises.
        if (image.value.width() != side || image.value.height() != side)
            return R::failure(core::ErrorCode::Corrupt,
                              capitalised(lean::icnsImageName(info.kind)) + " is of another size.");
        out.image = std::move(image.value);
        // The PNG bytes are kept for some files only; an empty png makes encodeImage encode the
        // picture again.
        if (isPlainRgbaPng(data))
            out.png.assign(data.begin(), data.end());
    } else {
        const auto mask = info.maskChunk ? chunkData(file, directory.chunks[*info.maskChunk])
                                         : std::span<const std::uint8_t>{};
        auto decoded = lean::decodeIcnsChannels(data, mask, info.kind);
        if (!decoded.ok())
            return R::failure(core::errorOf(decoded.problem));
        QImage image = imageOf(decoded.value);
        if (image.isNull())
            return R::failure(core::ErrorCode::TooLarge, core::kOutOfMemory);
        out.image = std::move(image);
    }
    const auto whole = file.subspan(chunk.offset, chunk.length);
    // The picture's chunk comes first and its mask after it, because writeIcns takes the kind from
    // the first stored chunk.
    out.stored.assign(whole.begin(), whole.end());
    if (info.maskChunk) {
        const IcnsChunk& m = directory.chunks[*info.maskChunk];
        const auto maskBytes = file.subspan(m.offset, m.length);
        out.stored.insert(out.stored.end(), maskBytes.begin(), maskBytes.end());
    }
    return {std::move(out), {}};
}

namespace {

// The chunks of `bytes` when they are whole chunks end to end; none otherwise.
std::vector<IcnsChunk> wholeChunks(std::span<const std::uint8_t> bytes)
{
    std::vector<IcnsChunk> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Close to the end this may read past the bytes and yields 0; the test below then rejects
        // the chunk. That test also makes each accepted length move pos forward without passing
        // the end.
        const std::size_t length = readBe32(bytes, pos + 4);
        if (bytes.size() - pos < kIcnsChunkHeaderBytes || length < kIcnsChunkHeaderBytes ||
            length > bytes.size() - pos)
            return {};
        out.push_back({readBe32(bytes, pos), pos, length});
        pos += length;
    }
    return out;
}

void appendChunk(std::vector<std::uint8_t>& out, std::uint32_t type, std::span<const std::uint8_t> data)
{
    appendBe32(out, type);
    // The length counts the 8 header bytes: a 16 x 16 mask has 256 bytes of data and gets the
    // length 264.
    appendBe32(out, static_cast<std::uint32_t>(data.size() + kIcnsChunkHeaderBytes));
    out.insert(out.end(), data.begin(), data.end());
}

// The chunks of one image of `kind` (its mask's after its own).
core::Result<std::vector<std::uint8_t>> encodeImage(const IcnsImageToWrite& image, const IcnsKind& kind)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    // The pixel loop below reads the rows as QRgb with plain alpha, which this format guarantees.
    const QImage picture = image.picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint8_t> out;
    if (kind.storage == IcnsStorage::Png) {
        // The supplied PNG is used unchanged only if its header gives the side of the kind; a kind
        // of another side needs the picture encoded anew.
        const bool own = !image.png.empty() && [&] {
            const auto header = readPngHeader(image.png);
            return header.ok() && header.value.width == kind.side && header.value.height == kind.side;
        }();
        const std::vector<std::uint8_t> png = own ? image.png : encodePng(picture);
        if (png.empty())
            return R::failure(core::ErrorCode::TooLarge, "There is not enough memory to encode the PNG image.");
        appendChunk(out, kind.type, png);
        return {std::move(out), {}};
    }
    const std::size_t pixels = static_cast<std::size_t>(kind.side) * static_cast<std::size_t>(kind.side);
    // Alpha, red, green, blue: ARGB kinds store all four, the others start at index 1 and put
    // alpha into the mask chunk.
    std::vector<std::uint8_t> planes[4];
    for (auto& p : planes)
        p.reserve(pixels);
    // Rows and columns are read by the kind's side without a check, so the picture must be at
    // least that large; writeIcns gives it only kinds of the picture's own side.
    for (int y = 0; y < kind.side; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < kind.side; ++x) {
            planes[0].push_back(static_cast<std::uint8_t>(qAlpha(line[x])));
            planes[1].push_back(static_cast<std::uint8_t>(qRed(line[x])));
            planes[2].push_back(static_cast<std::uint8_t>(qGreen(line[x])));
            planes[3].push_back(static_cast<std::uint8_t>(qBlue(line[x])));
        }
    }
    std::vector<std::uint8_t> data;
    if (kind.storage == IcnsStorage::Argb)
        data = {'A', 'R', 'G', 'B'};
    else if (kind.type == icnsType("it32"))
        data.assign(kIt32PadBytes, 0);
    // Marks where the planes begin, so the tag or the padding is left out of the length comparison
    // below.
    const std::size_t start = data.size();
    for (std::size_t c = kind.storage == IcnsStorage::Argb ? 0 : 1; c < 4; ++c)
        packIcnsRuns(planes[c], data);
    // Readers take 24-bit data of exactly the planes' length as stored without coding: coded
    // data that happens to have that length is stored so instead.
    if (kind.storage == IcnsStorage::Rgb && data.size() - start == 3 * pixels) {
        // Cuts back to the prefix, so that it32 keeps its padding before the plain planes. For a
        // 16 x 16 image the length in question is 3 * 256 = 768 bytes.
        data.resize(start);
        for (std::size_t c = 1; c < 4; ++c)
            data.insert(data.end(), planes[c].begin(), planes[c].end());
    }
    appendChunk(out, kind.type, data);
    // The mask is the alpha plane without run coding, one byte a pixel.
    if (kind.storage == IcnsStorage::Rgb)
        appendChunk(out, kind.maskType, planes[0]);
    return {std::move(out), {}};
}

} // namespace

// Works in passes: images with usable stored chunks claim their types, the rest are given free
// kinds, then all chunks are collected and written behind the table. The first pass must be
// complete before the second, or a newly encoded image could take a type that a later image needs
// to stay unchanged.
core::Result<std::vector<std::uint8_t>> writeIcns(std::span<const IcnsImageToWrite> images,
                                                  std::span<const std::vector<std::uint8_t>> kept)
{
    using R = core::Result<std::vector<std::uint8_t>>;
    // Holds the types of pictures and masks alike, so that no two images claim the same one.
    std::set<std::uint32_t> taken;
    std::vector<const IcnsKind*> kinds(images.size(), nullptr);
    std::vector<bool> asStored(images.size(), false);
    // Images written as they came keep their kinds; the others take what is free.
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto chunks = wholeChunks(images[i].stored);
        const IcnsKind* kind = chunks.empty() ? nullptr : icnsKindOf(chunks.front().type);
        if (!kind || taken.contains(kind->type))
            continue;
        // A clash on any chunk, the mask's included, sends the image to the second pass. Of two
        // 256 x 256 images stored as ic08, the first is copied and the second is encoded from its
        // picture as ic13, if that is free.
        bool free = true;
        for (const IcnsChunk& c : chunks)
            free = free && !taken.contains(c.type);
        if (!free)
            continue;
        for (const IcnsChunk& c : chunks)
            taken.insert(c.type);
        kinds[i] = kind;
        asStored[i] = true;
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (asStored[i])
            continue;
        const QImage& picture = images[i].picture;
        const int side = picture.width();
        if (picture.isNull() || picture.height() != side || std::find(std::begin(kSides), std::end(kSides), side) == std::end(kSides))
            return R::failure(core::ErrorCode::BadArgument,
                              "An Apple icon holds no image of " + std::to_string(picture.width()) + " x " +
                                  std::to_string(picture.height()) +
                                  " pixels; its sizes are 16, 32, 48, 64, 128, 256, 512 and 1024.");
        const IcnsKind* own = icnsKindOf(images[i].type);
        // The type the image names is preferred if it has the picture's side and is not taken;
        // otherwise the choices for that side are tried in turn.
        const IcnsKind* kind = own && own->side == side && !taken.contains(own->type) ? own : nullptr;
        for (int choice = 0; !kind; ++choice) {
            const IcnsKind* next = icnsKindForSide(side, choice);
            if (!next)
                return R::failure(core::ErrorCode::BadArgument,
                                  "An Apple icon holds no more images of " + std::to_string(side) + " x " +
                                      std::to_string(side) + " pixels.");
            if (!taken.contains(next->type) && (next->maskType == 0 || !taken.contains(next->maskType)))
                kind = next;
        }
        // Claimed at once, so that the next image in this loop sees both types as used.
        taken.insert(kind->type);
        if (kind->maskType)
            taken.insert(kind->maskType);
        kinds[i] = kind;
    }

    std::vector<std::vector<std::uint8_t>> chunks; // in file order, after the table
    std::vector<std::uint32_t> types;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (asStored[i]) {
            // Stored bytes may hold a picture and its mask; they are split because the table needs
            // an entry for each chunk.
            for (const IcnsChunk& c : wholeChunks(images[i].stored)) {
                const auto bytes = std::span(images[i].stored).subspan(c.offset, c.length);
                chunks.emplace_back(bytes.begin(), bytes.end());
                types.push_back(c.type);
            }
            continue;
        }
        // The kind is set here: an image not copied as stored either got one in the second pass or
        // ended the function.
        auto encoded = encodeImage(images[i], *kinds[i]);
        if (!encoded.ok())
            return R::failure(encoded.error);
        for (const IcnsChunk& c : wholeChunks(encoded.value)) {
            const auto bytes = std::span(encoded.value).subspan(c.offset, c.length);
            chunks.emplace_back(bytes.begin(), bytes.end());
            types.push_back(c.type);
        }
    }
    // Comes after the images, when taken holds every type they use.
    for (const std::vector<std::uint8_t>& chunk : kept) {
        const auto whole = wholeChunks(chunk);
        // A kept chunk is one whole chunk; one of a kind an image now holds gives way to it.
        if (whole.size() != 1 || whole.front().type == kTocType || taken.contains(whole.front().type))
            continue;
        chunks.push_back(chunk);
        types.push_back(whole.front().type);
    }

    // Header, table header, 8 bytes of table per chunk, then the chunks: a single chunk of 1008
    // bytes gives 8 + 8 + 8 + 1008 = 1032. The sum is kept in 64 bits so that the limit below can
    // be tested.
    std::uint64_t total = kIcnsHeaderBytes + kIcnsChunkHeaderBytes + std::uint64_t{8} * chunks.size();
    for (const auto& c : chunks)
        total += c.size();
    // Lengths are 32-bit fields, so this must come before the casts that write them.
    if (total > 0xFFFFFFFFu)
        return R::failure(core::ErrorCode::TooLarge, "An Apple icon cannot be larger than 4 GiB.");
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(total));
    appendBe32(out, icnsType("icns"));
    appendBe32(out, static_cast<std::uint32_t>(total));
    appendBe32(out, kTocType);
    appendBe32(out, static_cast<std::uint32_t>(kIcnsChunkHeaderBytes + 8 * chunks.size()));
    // Entries follow the order of the chunks written after them, each with the type and the full
    // length, header included.
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        appendBe32(out, types[i]);
        appendBe32(out, static_cast<std::uint32_t>(chunks[i].size()));
    }
    for (const auto& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    return {std::move(out), {}};
}

} // namespace vrem::formats
