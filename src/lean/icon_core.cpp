/*
 * Turns the bytes of an icon or cursor file into a list of entries, and one bitmap entry into
 * straight-alpha pixels. The directory reader settles each entry's length, checks its range in the
 * file, then sends the bytes down one of two paths: PNG data has its header and chunk lengths
 * checked, everything else goes through the bitmap layout. That layout also serves the length
 * repair and the pixel decoder, so they agree on where colours and mask lie. A broken image marks
 * its own entry, while a bad file header or list fails the whole file.
 */
#include "lean/icon_core.h"

#include <algorithm>
#include <new>
#include <string>

#include "formats/little_endian.h"

namespace vrem::lean {

using formats::byteAt;
using formats::readLe16;
using formats::readLe32;
using formats::readLeSigned32;

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kPngHeaderEnd = 33; // signature, IHDR length, type, 13 data bytes, CRC
constexpr std::size_t kChunkOverhead = 12; // length, type, CRC

// PNG stores its numbers with the highest byte first, unlike the bitmap and directory fields: the
// bytes 00 00 00 0D give 13.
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

Outcome<PngHeader> readPngHeader(std::span<const std::uint8_t> image)
{
    if (image.size() < kPngHeaderEnd)
        return Outcome<PngHeader>::failure(core::ErrorCode::Truncated, "The PNG image ends inside its header.");
    if (readBe32(image, 8) != 13 || !typeIs(image, 12, "IHDR"))
        return Outcome<PngHeader>::failure(core::ErrorCode::Corrupt, "The PNG image has no valid header.");
    const std::uint32_t width = readBe32(image, 16), height = readBe32(image, 20);
    // The sides are still unsigned here, so a value of 2^31 or more counts as too large rather
    // than negative, and the casts to int further down cannot change them.
    if (width < 1 || height < 1 || width > kMaxReadableSide || height > kMaxReadableSide)
        return Outcome<PngHeader>::failure(core::ErrorCode::Corrupt, "The PNG image claims a size of " +
                                                                         std::to_string(width) + " x " +
                                                                         std::to_string(height) + " pixels.");
    // The header's depth is per channel: 8 bits with colour type 6 (RGBA) give 8 * 4 = 32, while
    // an 8-bit palette image stays at 8.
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
    // The header test has to come first: its success means at least 33 bytes are there, which the
    // direct reads at 24 (depth), 25 (colour type) and 28 (interlacing) rely on.
    return readPngHeader(image).ok() && image[24] == 8 && image[25] == 6 && image[28] == 0;
}

// Steps from chunk to chunk by their length fields and succeeds at the first IDAT or IEND, whose
// own length is not tested. Chunk contents and CRCs are not looked at.
Problem checkPngChunks(std::span<const std::uint8_t> bytes)
{
    std::size_t pos = sizeof kPngSignature;
    // Room for a length and a type; this also keeps bytes.size() - pos from wrapping below zero.
    while (pos + 8 <= bytes.size()) {
        if (typeIs(bytes, pos + 4, "IDAT") || typeIs(bytes, pos + 4, "IEND"))
            return {};
        // Held in 64 bits so that a length near 2^32 plus the overhead cannot wrap and pass the
        // test. An IHDR at 8 with 13 data bytes puts the next chunk at 8 + 13 + 12 = 33. Each step
        // is at least 12 bytes, so even zero-length chunks move the loop on.
        const std::uint64_t length = readBe32(bytes, pos);
        if (length + kChunkOverhead > bytes.size() - pos)
            return {core::ErrorCode::Truncated, "The PNG image ends inside one of its chunks."};
        pos += static_cast<std::size_t>(length) + kChunkOverhead;
    }
    return {core::ErrorCode::Truncated, "The PNG image ends before its image data."};
}

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes. One pixel of 1 bit still takes 4 bytes, so a width of at least 1 cannot give an
// empty row.
std::uint64_t rowBytes64(std::uint64_t width, std::uint64_t bits)
{
    return (width * bits + 31) / 32 * 4;
}

Outcome<IconBitmapLayout> fail(core::ErrorCode code, std::string message)
{
    return Outcome<IconBitmapLayout>::failure(code, std::move(message));
}

// Repeats the top bits in the low ones so that 5 bits fill the range of 8: 31 gives 248 | 7 = 255
// and 16 gives 128 | 4 = 132. A plain shift would leave white at 248.
std::uint8_t channel5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

} // namespace

// Success means the palette and all colour rows lie inside `image`, so decodeIconBitmap indexes
// them without further checks. A missing or short mask is no failure, it only lowers andRows.
// wholeBitmapLength relies on the Truncated code standing for a lack of bytes, since that code
// alone makes it look further into the file.
Outcome<IconBitmapLayout> readIconBitmapLayout(std::span<const std::uint8_t> image, int directoryWidth,
                                               int directoryHeight)
{
    const std::uint32_t headerSize = readLe32(image, 0);
    if (image.size() < kInfoHeaderSize)
        return fail(core::ErrorCode::Truncated, "The image ends inside its bitmap header.");
    if (headerSize < kInfoHeaderSize)
        return fail(core::ErrorCode::Unsupported, "The image has a bitmap header of an old kind (" +
                                                     std::to_string(headerSize) + " bytes).");
    if (headerSize > image.size())
        return fail(core::ErrorCode::Truncated, "The image ends inside its bitmap header.");

    const std::int32_t headerWidth = readLeSigned32(image, 4);
    const std::int32_t headerHeight = readLeSigned32(image, 8);
    const int bitCount = readLe16(image, 14);
    const std::uint32_t compression = readLe32(image, 16);
    const std::uint32_t coloursUsed = readLe32(image, 32);

    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return fail(core::ErrorCode::Unsupported,
                    "The image has " + std::to_string(bitCount) + " bits per pixel, which icons do not use.");
    if (compression != 0)
        return fail(core::ErrorCode::Unsupported, "The image is compressed in a way icons do not use.");
    if (headerWidth < 0 || headerHeight < 0)
        return fail(core::ErrorCode::Corrupt, "The image's bitmap header gives a negative size.");

    // Up to 8 bits, a count of 0 or one too large means the full table: at 4 bits, 0 and 20 both
    // give 16 entries, while 10 gives 10. The table pushes the colour rows back: 256 entries after
    // a 40-byte header put xorOffset at 40 + 1024 = 1064.
    const std::uint64_t paletteEntries =
        bitCount <= 8 ? (coloursUsed == 0 || coloursUsed > (1u << bitCount) ? 1u << bitCount : coloursUsed)
                      : (coloursUsed <= 256 ? coloursUsed : 0); // an optional table, skipped
    const std::uint64_t xorOffset = headerSize + paletteEntries * 4;
    const std::uint64_t width = headerWidth > 0 ? static_cast<std::uint64_t>(headerWidth)
                                                : static_cast<std::uint64_t>(directoryWidth);
    // This bound comes before the row arithmetic: 1024 pixels take at most 4096 bytes, and that
    // times a 31-bit row count stays far inside 64 bits, so the sum in `fits` cannot wrap.
    if (width < 1 || width > kMaxReadableSide)
        return fail(core::ErrorCode::Corrupt,
                    "The image claims a width of " + std::to_string(width) + " pixels.");
    const std::uint64_t xorRow = rowBytes64(width, static_cast<std::uint64_t>(bitCount));
    const auto fits = [&](std::uint64_t rows) { return xorOffset + xorRow * rows <= image.size(); };

    // The header's height normally counts colour and mask rows. Some writers store the
    // picture's own height (no mask, or a mask the size fields do not mention), some leave it 0.
    const auto stated = static_cast<std::uint64_t>(headerHeight);
    const auto dirHeight = static_cast<std::uint64_t>(directoryHeight);
    // With a directory height of 32, a stated 64 or 0 gives 32. A stated 32 gives 32 if that many
    // colour rows fit, otherwise it is read as colour and mask together and gives 16. A stated 48
    // gives 24, and an odd 33 stays 33 because it cannot be two equal halves. Halving before the
    // comparison with the directory would cut a picture that states its own height in two.
    std::uint64_t height;
    if (stated == 0)
        height = dirHeight;
    else if (stated == 2 * dirHeight)
        height = dirHeight;
    else if (stated == dirHeight && fits(stated))
        height = stated;
    else if (stated % 2 == 0)
        height = stated / 2;
    else
        height = stated;

    if (height < 1 || height > kMaxReadableSide)
        return fail(core::ErrorCode::Corrupt,
                    "The image claims a height of " + std::to_string(height) + " pixels.");
    // The mask row count below depends on this too: once the colour rows fit, andOffset is at most
    // image.size() and the subtraction cannot wrap.
    if (!fits(height))
        return fail(core::ErrorCode::Truncated, "The image ends before its pixels do.");

    IconBitmapLayout l;
    l.width = static_cast<int>(width);
    l.height = static_cast<int>(height);
    l.bitCount = bitCount;
    l.paletteOffset = headerSize;
    l.paletteEntries = static_cast<std::size_t>(paletteEntries);
    l.xorOffset = static_cast<std::size_t>(xorOffset);
    l.xorRowBytes = static_cast<std::size_t>(xorRow);
    l.andOffset = static_cast<std::size_t>(xorOffset + xorRow * height);
    l.andRowBytes = static_cast<std::size_t>(rowBytes64(width, 1));
    // Only whole mask rows count. A 32 x 32 image of 32 bits with a 40-byte header has andOffset
    // 40 + 4096 = 4136 and mask rows of 4 bytes, so 4200 bytes hold 16 rows, the lower half of the
    // picture.
    const std::size_t maskRowsPresent = (image.size() - l.andOffset) / l.andRowBytes;
    l.andRows = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(l.height), maskRowsPresent));
    return {l, {}};
}

// `extras` should come in empty: palette colours are appended to what is there, and an `inverting`
// that already has pixels is written into rather than replaced.
Outcome<Pixels> decodeIconBitmap(std::span<const std::uint8_t> image, int directoryWidth, int directoryHeight,
                                 IconBitmapExtras* extras)
{
    const auto layout = readIconBitmapLayout(image, directoryWidth, directoryHeight);
    if (!layout.ok())
        return Outcome<Pixels>::failure(layout.problem);
    const IconBitmapLayout& l = layout.value;

    const auto paletteColour = [&](unsigned index) -> std::uint32_t {
        // An index past a shortened table gives black instead of reading into the colour rows
        // behind it. Entries are stored as blue, green, red and a fourth byte that is ignored.
        if (index >= l.paletteEntries)
            return argbOf(0, 0, 0);
        const std::size_t p = l.paletteOffset + 4 * static_cast<std::size_t>(index);
        return argbOf(image[p + 2], image[p + 1], image[p]);
    };
    const auto xorRow = [&](int fileRow) { return image.data() + l.xorOffset + fileRow * l.xorRowBytes; };

    // A 32-bit image whose alpha bytes are all 0 is an old-style one: its AND mask decides.
    bool alphaDecides = false;
    // One alpha byte other than 0 anywhere settles the question for the whole image, so the scan
    // has to finish before the first pixel is decoded.
    if (l.bitCount == 32)
        for (int r = 0; r < l.height && !alphaDecides; ++r)
            for (int x = 0; x < l.width && !alphaDecides; ++x)
                alphaDecides = xorRow(r)[4 * x + 3] != 0;

    try {
        Pixels out(l.width, l.height);
        if (extras && l.bitCount <= 8)
            for (std::size_t i = 0; i < l.paletteEntries && i < (std::size_t{1} << l.bitCount); ++i)
                extras->palette.push_back(paletteColour(static_cast<unsigned>(i)));
        for (int fileRow = 0; fileRow < l.height; ++fileRow) {
            const std::uint8_t* row = xorRow(fileRow);
            const std::uint8_t* mask =
                fileRow < l.andRows ? image.data() + l.andOffset + fileRow * l.andRowBytes : nullptr;
            std::uint32_t* line = out.row(l.height - 1 - fileRow);
            for (int x = 0; x < l.width; ++x) {
                std::uint32_t c = 0;
                // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 7 -
                // 2 = 5.
                bool clear = mask && (mask[x / 8] >> (7 - x % 8) & 1);
                switch (l.bitCount) {
                case 1:
                    c = paletteColour(row[x / 8] >> (7 - x % 8) & 1);
                    break;
                case 4:
                    // Even x is the high half of the byte, odd x the low half.
                    c = paletteColour(row[x / 2] >> (x % 2 ? 0 : 4) & 0xF);
                    break;
                case 8:
                    c = paletteColour(row[x]);
                    break;
                case 16: {
                    // Five bits per channel with red on top; the highest bit is dropped, so 0x7FFF
                    // and 0xFFFF are both white.
                    const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
                    c = argbOf(channel5(v >> 10 & 31), channel5(v >> 5 & 31), channel5(v & 31));
                    break;
                }
                case 24:
                    c = argbOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                    break;
                default:
                    c = argbOf(row[4 * x + 2], row[4 * x + 1], row[4 * x], alphaDecides ? row[4 * x + 3] : 255);
                    // Real alpha overrules the mask both ways: a pixel is clear at alpha 0 and
                    // nowhere else, whatever its mask bit says.
                    if (alphaDecides)
                        clear = alphaOf(c) == 0;
                    break;
                }
                // A set mask bit over black is plain transparency; over another colour the pixel
                // inverts the screen, and its colour must be kept here because the picture itself
                // gets 0. Where alpha decides, `clear` does not come from the mask and says
                // nothing about inverting. The buffer is made at the first such pixel, so an
                // ordinary image leaves it empty.
                if (clear && extras && (c & 0xFFFFFFu) != 0 && !(l.bitCount == 32 && alphaDecides)) {
                    if (extras->inverting.empty())
                        extras->inverting = Pixels(l.width, l.height);
                    extras->inverting.row(l.height - 1 - fileRow)[x] = c | 0xFF000000u;
                }
                line[x] = clear ? 0u : c;
            }
        }
        return {std::move(out), {}};
    } catch (const std::bad_alloc&) {
        return Outcome<Pixels>::failure(core::ErrorCode::TooLarge, kOutOfMemory);
    }
}

// Neighbours are looked up in `inverting` and not in the picture being painted, so a white outline
// pixel cannot start an outline of its own. An inverting pixel at (5, 5) turns black and whitens
// those of its eight neighbours that are clear; partly transparent ones keep their colour.
void outlineInverting(Pixels& picture, const Pixels& inverting)
{
    if (inverting.empty() || inverting.width != picture.width || inverting.height != picture.height)
        return;
    const int w = picture.width, h = picture.height;
    // Positions off the picture count as not inverting, which lets the neighbour scan run over the
    // edges.
    const auto inverts = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && alphaOf(inverting.row(y)[x]) != 0;
    };
    for (int y = 0; y < h; ++y) {
        std::uint32_t* line = picture.row(y);
        for (int x = 0; x < w; ++x) {
            if (inverts(x, y)) {
                line[x] = argbOf(0, 0, 0);
                continue;
            }
            if (alphaOf(line[x]) != 0)
                continue;
            bool beside = false;
            for (int dy = -1; dy <= 1 && !beside; ++dy)
                for (int dx = -1; dx <= 1 && !beside; ++dx)
                    beside = inverts(x + dx, y + dy);
            if (beside)
                line[x] = argbOf(255, 255, 255);
        }
    }
}

namespace {

using Header = formats::IconDirectoryHeader;
using Entry = formats::IconDirectoryEntry;

// The entry's length, or the length its bitmap needs when the directory understates it and
// the file holds the rest: header, colours and every mask row, up to the file's end.
std::uint32_t wholeBitmapLength(std::span<const std::uint8_t> file, const IconEntry& e, std::size_t directoryEnd)
{
    // iconEntryBytes reports these cases later. Past this test the subspan is valid and e.size is
    // at most rest.size(), which std::clamp needs for its bounds.
    if (e.size == 0 || e.offset < directoryEnd || e.offset >= file.size() ||
        static_cast<std::uint64_t>(e.offset) + e.size > file.size())
        return e.size;
    const auto rest = file.subspan(e.offset);
    if (isPng(rest))
        return e.size;
    // The entry is measured again only when its colours do not fit the listed length or its header
    // is cut off. A short mask alone passes as ok and keeps the listed length.
    const auto stated = readIconBitmapLayout(rest.first(e.size), e.directoryWidth, e.directoryHeight);
    if (stated.ok() || stated.problem.code != core::ErrorCode::Truncated)
        return e.size;
    const auto whole = readIconBitmapLayout(rest, e.directoryWidth, e.directoryHeight);
    if (!whole.ok())
        return e.size;
    const IconBitmapLayout& l = whole.value;
    // A 32 x 32 image of 32 bits listed with 1000 bytes needs 40 + 4096 + 32 * 4 = 4264. If only
    // 4200 bytes follow its offset, 16 mask rows are present and the result is 4200.
    const std::uint64_t needed = l.andOffset + std::uint64_t{l.andRowBytes} * static_cast<std::uint64_t>(l.andRows);
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(needed, e.size, rest.size()));
}

} // namespace

// The result is a view into `file`, not a copy, so the file's bytes must outlive it.
Outcome<std::span<const std::uint8_t>> iconEntryBytes(std::span<const std::uint8_t> file, const IconEntry& e,
                                                       std::size_t directoryEnd)
{
    using R = Outcome<std::span<const std::uint8_t>>;
    if (e.size == 0)
        return R::failure(core::ErrorCode::Corrupt, "An image in the file has no data.");
    // Added in 64 bits: an offset of 0xFFFFFFF0 and a size of 0x20 would wrap to 0x10 in 32 bits
    // and pass.
    if (static_cast<std::uint64_t>(e.offset) + e.size > file.size())
        return R::failure(core::ErrorCode::Truncated, "The file ends before the data of one of its images.");
    if (e.offset < directoryEnd)
        return R::failure(core::ErrorCode::Corrupt, "An image's data overlaps the file's list of images.");
    return {file.subspan(e.offset, e.size), {}};
}

Outcome<IconDirectory> readIconDirectory(std::span<const std::uint8_t> file)
{
    using R = Outcome<IconDirectory>;
    const std::uint16_t type = readLe16(file, Header::kTypeField);
    if (file.size() < Header::kSize || readLe16(file, Header::kReservedField) != 0 ||
        (type != static_cast<int>(IconKind::Icon) && type != static_cast<int>(IconKind::Cursor)))
        return R::failure(core::ErrorCode::NotAnIcon, "The file is not an icon or a cursor.");
    const std::size_t count = readLe16(file, Header::kCountField);
    if (count == 0)
        return R::failure(core::ErrorCode::NoImages, "The file holds no images.");
    // The full list must be present before the loop, because subspan does not check the range it
    // is given.
    const std::size_t directoryEnd = formats::iconDirectorySize(count);
    if (file.size() < directoryEnd)
        return R::failure(core::ErrorCode::Truncated, "The file ends inside its list of images.");

    IconDirectory dir;
    dir.kind = static_cast<IconKind>(type);
    dir.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry = file.subspan(formats::iconDirectorySize(i), Entry::kSize);
        IconEntry e;
        // A side is a single byte, so 256 is stored as 0. width and height are replaced once the
        // image's own header is read; the directory pair keeps the listed values, which the bitmap
        // layout needs.
        e.directoryWidth = e.width = entry[Entry::kWidthField] ? entry[Entry::kWidthField] : 256;
        e.directoryHeight = e.height = entry[Entry::kHeightField] ? entry[Entry::kHeightField] : 256;
        e.colourCount = entry[Entry::kColourCountField];
        // The same two fields hold a cursor's hotspot or an icon's planes and depth, so a cursor's
        // bitDepth stays 0 until the image's header supplies it.
        if (dir.kind == IconKind::Cursor) {
            e.hotspotX = readLe16(entry, Entry::kPlanesField);
            e.hotspotY = readLe16(entry, Entry::kBitCountField);
        } else {
            e.bitDepth = readLe16(entry, Entry::kBitCountField);
        }
        std::copy(entry.begin(), entry.begin() + Entry::kDescriptionSize, e.description.begin());
        // directorySize keeps the listed length while size may grow. Size, offset and the
        // directory sides must all be set before wholeBitmapLength, which reads them from the
        // entry.
        e.directorySize = e.size = readLe32(entry, Entry::kBytesField);
        e.offset = readLe32(entry, Entry::kOffsetField);
        e.size = wholeBitmapLength(file, e, directoryEnd);

        const auto bytes = iconEntryBytes(file, e, directoryEnd);
        if (!bytes.ok()) {
            e.problem = bytes.problem;
        } else if (isPng(bytes.value)) {
            e.png = true;
            const auto header = readPngHeader(bytes.value);
            if (header.ok()) {
                e.width = header.value.width;
                e.height = header.value.height;
                e.bitDepth = header.value.bitDepth;
                // Set after the size fields, so an image with a cut-off chunk is still listed with
                // its real size and depth.
                e.problem = checkPngChunks(bytes.value);
            } else {
                e.problem = header.problem;
            }
        } else {
            const auto layout = readIconBitmapLayout(bytes.value, e.directoryWidth, e.directoryHeight);
            if (layout.ok()) {
                e.width = layout.value.width;
                e.height = layout.value.height;
                e.bitDepth = layout.value.bitCount;
            } else {
                e.problem = layout.problem;
            }
        }
        dir.entries.push_back(e);
    }
    return {std::move(dir), {}};
}

} // namespace vrem::lean
