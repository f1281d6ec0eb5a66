/*
 * Builds the bytes of a one-image icon and turns such an icon into a cursor. encodeIcon refuses
 * bad arguments first, has reduceColours turn indexed depths into a table and indexes, then
 * appends the headers and table in file order and fills the zeroed colour and mask rows by
 * position. The sizes are worked out before anything is appended, because the directory entry
 * states the image's length ahead of the image. iconToCursor draws no pixels: it copies an icon's
 * bytes and overwrites three 16-bit header fields.
 */
#include "formats/icon_writer.h"

#include <string>

#include "formats/colour_tables.h"
#include "formats/icon_directory.h"
#include "formats/little_endian.h"

namespace vrem::formats {

using core::Colour;

namespace {

using Header = IconDirectoryHeader;
using Entry = IconDirectoryEntry;

constexpr std::uint32_t kImageOffset = iconDirectorySize(1); // the one image follows its entry
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr int kMaxSide = 256;                 // a directory byte of 0 stands for 256

// A Colour holds red in its low byte, then green, then blue: 0x336699 has red 0x99, green 0x66 and
// blue 0x33. The file wants blue first, so channels are written one by one.
std::uint8_t redByte(Colour c) { return static_cast<std::uint8_t>(c & 0xFF); }
std::uint8_t greenByte(Colour c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
std::uint8_t blueByte(Colour c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// Packs one index into a row, leftmost pixel in the highest bits. Bits are ORed in, so the row
// must start zeroed, each x be written once and the index fit the depth. At 4 bits, index 3 at x =
// 4 makes byte 2 0x30, while at x = 5 it makes it 0x03; at 1 bit, x = 10 is bit 5 of byte 1.
void putIndex(std::uint8_t* row, int x, int depth, int index)
{
    const auto v = static_cast<std::uint8_t>(index);
    switch (depth) {
    case 1:
        row[x / 8] |= static_cast<std::uint8_t>(v << (7 - x % 8));
        break;
    case 4:
        row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? v : v << 4);
        break;
    default:
        row[x] = v;
        break;
    }
}

} // namespace

// Characters after the eighth are ignored; "101" gives 0xA0.
std::uint8_t bitsToByte(std::string_view bits)
{
    unsigned value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        if (i < bits.size() && bits[i] == '1')
            value |= 1u << (7 - i);
    return static_cast<std::uint8_t>(value);
}

core::Result<Bytes> encodeIcon(const core::Surface& picture, Colour transparent, int depth,
                               const ColourReduction& reduction)
{
    return encodeIcon(picture.width(), picture.height(), picture.pixels(), transparent, depth, reduction);
}

core::Result<Bytes> encodeIcon(int width, int height, std::span<const Colour> pixels, Colour transparent,
                               int depth, const ColourReduction& reduction)
{
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24)
        return core::Result<Bytes>::failure(core::ErrorCode::UnsupportedDepth,
                                      "Icons are written at 1, 4, 8 or 24 bits per pixel, not at " +
                                          std::to_string(depth) + ".");
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return core::Result<Bytes>::failure(core::ErrorCode::BadArgument,
                                      "An icon is 1 to 256 pixels wide and high; this picture is " +
                                          std::to_string(width) + " x " + std::to_string(height) + ".");
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // The row loop below indexes pixels without further checks and relies on this exact match.
    if (pixels.size() != w * h)
        return core::Result<Bytes>::failure(core::ErrorCode::BadArgument,
                                      "The picture's pixels do not match its size.");

    // Stays empty at 24 bits, so the table size becomes 0 and no colour table is written.
    IndexedPicture indexed;
    if (depth != 24) {
        indexed = reduceColours(width, height, pixels, transparent, depth, reduction);
        // A made palette may be shorter than the table; the file always holds the whole table.
        indexed.table.resize(colourTable(depth).size(), core::RGB(0, 0, 0));
    }
    const std::span<const Colour> table = indexed.table;
    const std::size_t xorRow = rowBytes(width, depth), andRow = rowBytes(width, 1);
    const auto xorSize = static_cast<std::uint32_t>(xorRow * h);
    const auto andSize = static_cast<std::uint32_t>(andRow * h);
    const auto paletteSize = static_cast<std::uint32_t>(table.size() * 4);
    // A 32 x 32 icon at 4 bits takes 40 + 64 (16 colours) + 512 (32 rows of 16 bytes) + 128 (32
    // mask rows of 4 bytes) = 744 bytes.
    const std::uint32_t bytesInRes = kInfoHeaderSize + paletteSize + xorSize + andSize;

    Bytes out;
    out.reserve(kImageOffset + bytesInRes);
    // Directory.
    appendIconDirectoryHeader(out, IconKind::Icon, 1);
    // Entry. 4- and 8-bit icons keep planes and bit count at 0 and the colour count is only
    // filled in at 4 bits: existing files have it so, readers take the depth from the header.
    out.push_back(static_cast<std::uint8_t>(width & 0xFF));
    // A side of 256 is cut to 0 here, which is the directory's way of writing it.
    out.push_back(static_cast<std::uint8_t>(height & 0xFF));
    out.push_back(depth == 4 ? 16 : 0);
    out.push_back(0);
    appendLe16(out, depth == 1 || depth == 24 ? 1 : 0);
    appendLe16(out, depth == 1 ? 1 : depth == 24 ? 24 : 0);
    appendLe32(out, bytesInRes);
    appendLe32(out, kImageOffset);
    // Bitmap header; the height counts the colour rows and the mask rows.
    appendLe32(out, kInfoHeaderSize);
    appendLe32(out, static_cast<std::uint32_t>(width));
    appendLe32(out, static_cast<std::uint32_t>(2 * height));
    appendLe16(out, 1);
    appendLe16(out, static_cast<std::uint32_t>(depth));
    appendLe32(out, 0); // uncompressed
    appendLe32(out, xorSize + andSize);
    appendLe32(out, 0);
    appendLe32(out, 0);
    // Colours used: 0 means the full table of the depth, so 1- and 4-bit images are read with 2
    // and 16 entries.
    appendLe32(out, depth == 8 ? 256 : 0);
    appendLe32(out, 0);
    for (Colour c : table) {
        out.push_back(blueByte(c));
        out.push_back(greenByte(c));
        out.push_back(redByte(c));
        out.push_back(0);
    }

    const std::size_t xorStart = out.size();
    const std::size_t andStart = xorStart + xorSize;
    // The zero fill supplies the row padding, the black of transparent pixels at 24 bits and the
    // clear bits putIndex needs. It comes before any row pointer is taken, since growing the
    // vector could move its bytes.
    out.resize(andStart + andSize, 0);
    char bits[8];
    for (std::size_t fileRow = 0; fileRow < h; ++fileRow) {
        const Colour* src = pixels.data() + (h - 1 - fileRow) * w; // rows are stored bottom-up
        std::uint8_t* xorBits = out.data() + xorStart + fileRow * xorRow;
        for (int x = 0; x < width; ++x) {
            const Colour c = src[x];
            // Drawing keeps the screen where the mask is 1 and then XORs the colour in, so a
            // transparent pixel needs black to leave the screen unchanged. At 24 bits it is
            // skipped; at the other depths mapToTable has already given it the index meant for
            // transparent pixels.
            const bool clear = c == transparent;
            if (depth == 24) {
                if (!clear) {
                    xorBits[3 * x] = blueByte(c);
                    xorBits[3 * x + 1] = greenByte(c);
                    xorBits[3 * x + 2] = redByte(c);
                }
            } else {
                putIndex(xorBits, x, depth, indexed.indexes[(h - 1 - fileRow) * w + static_cast<std::size_t>(x)]);
            }
        }
        std::uint8_t* andBits = out.data() + andStart + fileRow * andRow;
        // The loop covers the padding too: a 20-pixel row has 4 mask bytes, and bits 20 to 31 are
        // written as 0. Testing x < w first keeps src from being read past the row.
        for (std::size_t byte = 0; byte < andRow; ++byte) {
            for (std::size_t i = 0; i < 8; ++i) {
                const std::size_t x = byte * 8 + i;
                bits[i] = x < w && src[x] == transparent ? '1' : '0';
            }
            andBits[byte] = bitsToByte(std::string_view(bits, 8));
        }
    }
    return {std::move(out), {}};
}

// Takes a cursor as well as an icon, so it can also replace the hotspot of a cursor made earlier.
core::Result<Bytes> iconToCursor(std::span<const std::uint8_t> icon, int hotspotX, int hotspotY)
{
    if (hotspotX < 0 || hotspotY < 0 || hotspotX > 0xFFFF || hotspotY > 0xFFFF)
        return core::Result<Bytes>::failure(core::ErrorCode::BadArgument,
                                      "A cursor's hotspot lies between 0 and 65535.");
    // May come before the length check, as readLe16 gives 0 for missing bytes.
    const std::uint16_t type = readLe16(icon, Header::kTypeField);
    if (icon.size() < kImageOffset || readLe16(icon, Header::kReservedField) != 0 ||
        (type != static_cast<int>(IconKind::Icon) && type != static_cast<int>(IconKind::Cursor)))
        return core::Result<Bytes>::failure(core::ErrorCode::NotAnIcon,
                                      "The picture for the cursor is not an icon.");
    // Only the first entry and the bytes from offset 22 are carried over, which is the whole
    // file only for a single image stored right after its entry.
    if (readLe16(icon, Header::kCountField) != 1 || readLe32(icon, Header::kSize + Entry::kOffsetField) != kImageOffset)
        return core::Result<Bytes>::failure(core::ErrorCode::Unsupported,
                                      "Only an icon with a single image can become a cursor.");
    const std::uint32_t bytesInRes = readLe32(icon, Header::kSize + Entry::kBytesField);
    // The length check above guarantees at least kImageOffset bytes, so the subtraction cannot
    // wrap, and a huge stated length cannot overflow a sum.
    if (icon.size() - kImageOffset < bytesInRes)
        return core::Result<Bytes>::failure(core::ErrorCode::Truncated,
                                      "The icon for the cursor ends before its image does.");
    Bytes out(icon.begin(), icon.begin() + kImageOffset + bytesInRes);
    storeLe16(out, Header::kTypeField, static_cast<std::uint32_t>(IconKind::Cursor));
    // A cursor's entry holds the hotspot where an icon's holds planes and bit count. The range
    // check at the top ensures that storeLe16 cuts nothing off.
    storeLe16(out, Header::kSize + Entry::kPlanesField, static_cast<std::uint32_t>(hotspotX));
    storeLe16(out, Header::kSize + Entry::kBitCountField, static_cast<std::uint32_t>(hotspotY));
    return {std::move(out), {}};
}

} // namespace vrem::formats
