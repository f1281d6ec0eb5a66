/*
 * Builds an icon or cursor file in two passes. The first turns each image into its data and the
 * first eight bytes of its directory entry. Stored bytes are copied, 32-bit images become a bitmap
 * or PNG, and lower depths go through encodeBitmap or, by way of encodeIndexed, the single-image
 * encodeIcon. The second pass writes the directory and then the data, and it has to wait because
 * an entry's offset depends on the sizes of the images before it. An image that fails ends the
 * call before any output is built.
 */
#include "formats/icon_set_writer.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "formats/icon_bitmap.h"
#include "formats/icon_directory.h"
#include "formats/icon_writer.h"
#include "formats/little_endian.h"
#include "formats/png_image.h"
#include "lean/icon_write.h"

namespace vrem::formats {

namespace {

using R = core::Result<Bytes>;

// Where the image starts in encodeIcon's output: a 6-byte header and one 16-byte entry, so 22.
constexpr std::size_t kSingleImageOffset = iconDirectorySize(1);
constexpr int kMaxSide = 256;
constexpr int kPngSide = 256;

// One image between the two passes. The entry's other eight bytes, size and offset, are added only
// when the directory is written.
struct EncodedImage {
    std::uint8_t
        entry[IconDirectoryEntry::kDescriptionSize]{}; // width, height, colour count, reserved, planes, bit count
    Bytes bytes;
};

// A colour no opaque pixel has, to stand for "transparent" in encodeIcon's colour key. The
// editor's start colour is tried first; a picture of at most 65536 pixels always leaves others.
core::Colour unusedColour(const QImage& argb)
{
    // Opaque means alpha of at least 128, the same limit encodeIndexed uses. With a different
    // limit here, a pixel kept there could have the key colour and vanish.
    auto opaque = [&](auto&& visit) {
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(line[x]) >= 128)
                    visit(core::fromQRgb(line[x]));
        }
    };
    // This pass needs no set, so the usual case, where the start colour is free, costs no
    // allocation.
    bool taken = false;
    opaque([&](core::Colour c) { taken = taken || c == core::kStartTransparent; });
    if (!taken)
        return core::kStartTransparent;
    std::unordered_set<core::Colour> used;
    opaque([&](core::Colour c) { used.insert(c); });
    // Counts up to the first gap: with 0, 1 and 3 in use the result is 2. At most 65536 colours
    // can be in use, so the loop ends by 65536.
    core::Colour c = 0;
    while (used.contains(c))
        ++c;
    return c;
}

// Encodes through a complete one-image icon file and keeps two parts of it, so the image bytes are
// exactly encodeIcon's. Success is returned as an empty result, because the data goes to `out`.
R encodeIndexed(const QImage& argb, int depth, const ColourReduction& reduction, EncodedImage& out)
{
    // encodeIcon knows transparency only as an exact colour, so alpha is turned into a key colour
    // that no opaque pixel has.
    const core::Colour clear = unusedColour(argb);
    std::vector<core::Colour> pixels;
    pixels.reserve(static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            pixels.push_back(qAlpha(line[x]) >= 128 ? core::fromQRgb(line[x]) : clear);
    }
    auto icon = encodeIcon(argb.width(), argb.height(), pixels, clear, depth, reduction);
    if (!icon.ok())
        return icon;
    // One directory, one entry, the image: keep the entry's descriptive bytes and the image.
    const auto entry = icon.value.begin() + IconDirectoryHeader::kSize;
    std::copy(entry, entry + IconDirectoryEntry::kDescriptionSize, out.entry);
    // The single file's own size and offset fields are left behind, since they would be wrong in a
    // directory of several images.
    out.bytes.assign(icon.value.begin() + kSingleImageOffset, icon.value.end());
    return {};
}

// Row by row and with duplicates kept: the caller compares the count with the number of pixels to
// learn whether any pixel is clear.
std::vector<core::Colour> opaqueColours(const QImage& argb)
{
    std::vector<core::Colour> colours;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) >= 128)
                colours.push_back(core::fromQRgb(line[x]));
    }
    return colours;
}

// Nearest by squared distance in red, green and blue. The comparison is strict, so the first of
// equally near entries wins; an empty table gives 0.
int nearestEntry(std::span<const QRgb> table, QRgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const long dr = qRed(table[i]) - qRed(c), dg = qGreen(table[i]) - qGreen(c), db = qBlue(table[i]) - qBlue(c);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Packs the leftmost pixel into the highest bits. At depth 1, x = 10 sets bit 5 of byte 1; at
// depth 4, x = 3 fills the low half of byte 1. Bits are only ORed in, so the row must start as
// zeros and each pixel be put once.
void putIndex(std::uint8_t* row, int x, int depth, int index)
{
    const auto v = static_cast<std::uint8_t>(index);
    if (depth == 1)
        row[x / 8] |= static_cast<std::uint8_t>(v << (7 - x % 8));
    else if (depth == 4)
        row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? v : v << 4);
    else
        row[x] = v;
}

// A bitmap at 1, 4, 8 or 24 bits whose indexed colours all come from `table`; false when an
// opaque pixel's colour is not in it. Clear pixels take entry 0 (black at 24 bits) and the
// mask; a clear pixel the source inverted on screen takes its colour again.
bool encodeBitmap(const QImage& argb, int depth, std::span<const QRgb> table, const QImage& inverting,
                  EncodedImage& out, bool nearest = false)
{
    const int w = argb.width(), h = argb.height();
    std::unordered_map<QRgb, int> index;
    for (std::size_t i = table.size(); i-- > 0;)
        index[table[i] | 0xFF000000u] = static_cast<int>(i); // the first of equal entries wins
    // An inverting picture of another size is ignored, which keeps the pixel lookups below within
    // its bounds.
    const bool inverts = !inverting.isNull() && inverting.size() == argb.size();
    // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, so 12 bytes, and their mask row
    // takes 4.
    const std::size_t xorRow = rowBytes(w, depth), andRow = rowBytes(w, 1);
    const auto xorSize = static_cast<std::uint32_t>(xorRow * static_cast<std::size_t>(h));
    const auto andSize = static_cast<std::uint32_t>(andRow * static_cast<std::size_t>(h));
    const std::size_t entries = depth == 24 ? 0 : std::size_t{1} << depth;
    Bytes bytes;
    appendLe32(bytes, 40);
    appendLe32(bytes, static_cast<std::uint32_t>(w));
    appendLe32(bytes, static_cast<std::uint32_t>(2 * h)); // colour rows and mask rows
    appendLe16(bytes, 1);
    appendLe16(bytes, static_cast<std::uint32_t>(depth));
    appendLe32(bytes, 0); // uncompressed
    appendLe32(bytes, xorSize + andSize);
    // The last four header fields stay 0, which brings the header to its 40 bytes.
    for (int i = 0; i < 4; ++i)
        appendLe32(bytes, 0);
    // The table is filled up with black to its full 2, 16 or 256 entries, because a colour count
    // of 0 in the header means a full table and the pixel rows start right after it.
    for (std::size_t i = 0; i < entries; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        bytes.push_back(static_cast<std::uint8_t>(qBlue(c)));
        bytes.push_back(static_cast<std::uint8_t>(qGreen(c)));
        bytes.push_back(static_cast<std::uint8_t>(qRed(c)));
        bytes.push_back(0);
    }
    const std::size_t xorStart = bytes.size(), andStart = xorStart + xorSize;
    // Zeros everywhere give the row padding its value, leave the mask opaque by default and
    // provide the empty rows putIndex needs.
    bytes.resize(andStart + andSize, 0);
    for (int fileRow = 0; fileRow < h; ++fileRow) {
        // Bitmap rows run bottom-up: file row 0 holds the picture's last row.
        const int y = h - 1 - fileRow;
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint8_t* colours = bytes.data() + xorStart + static_cast<std::size_t>(fileRow) * xorRow;
        std::uint8_t* mask = bytes.data() + andStart + static_cast<std::size_t>(fileRow) * andRow;
        for (int x = 0; x < w; ++x) {
            const bool clear = qAlpha(line[x]) < 128;
            QRgb c = line[x] | 0xFF000000u;
            if (clear) {
                mask[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
                // Under a set mask bit the screen is combined with this colour by XOR. Black
                // leaves the screen as it is, and any other colour inverts it, so only pixels
                // marked in `inverting` keep theirs.
                const QRgb under = inverts ? inverting.pixel(x, y) : 0;
                c = qAlpha(under) ? under | 0xFF000000u : 0xFF000000u;
            }
            // At 24 bits the colour is written directly, without a table, so this depth never
            // returns false.
            if (depth == 24) {
                colours[3 * x] = static_cast<std::uint8_t>(qBlue(c));
                colours[3 * x + 1] = static_cast<std::uint8_t>(qGreen(c));
                colours[3 * x + 2] = static_cast<std::uint8_t>(qRed(c));
                continue;
            }
            // Both the table's keys and `c` have alpha forced to 255, so only the colour decides a
            // match.
            const auto found = index.find(c);
            if (found != index.end())
                putIndex(colours, x, depth, found->second);
            else if (clear || nearest)
                putIndex(colours, x, depth, clear && c == 0xFF000000u ? 0 : nearestEntry(table, c));
            else
                return false;
        }
    }
    // `out` is touched only after every pixel has found its entry, so after a false result the
    // caller can try again with another table.
    out.bytes = std::move(bytes);
    // The size fields are single bytes, so 256 becomes 0, which readers take as 256.
    out.entry[0] = static_cast<std::uint8_t>(w & 0xFF);
    out.entry[1] = static_cast<std::uint8_t>(h & 0xFF);
    // 256 colours do not fit the byte and are stored as 0, as is the missing table at 24 bits.
    out.entry[2] = static_cast<std::uint8_t>(entries < 256 ? entries : 0);
    return true;
}

} // namespace

Bytes encodeIconImage32(const QImage& picture, bool png)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    if (png)
        return encodePng(argb);
    return lean::encodeIconBitmap32(pixelsOf(argb));
}

// Indexes are appended to `tableRemade`, which may be null and is not cleared first.
R encodeIconSet(std::span<const IconSetImage> images, IconKind kind, std::vector<std::size_t>* tableRemade)
{
    if (images.empty())
        return R::failure(core::ErrorCode::BadArgument, "An icon needs at least one image.");
    // The directory header counts its images in 16 bits.
    if (images.size() > 0xFFFF)
        return R::failure(core::ErrorCode::BadArgument, "An icon holds at most 65535 images.");

    std::vector<EncodedImage> encoded(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconSetImage& image = images[i];
        const int w = image.picture.width(), h = image.picture.height();
        // An image with stored bytes skips the size check, since its picture is not encoded.
        if (image.stored.empty() && (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide))
            return R::failure(core::ErrorCode::BadArgument,
                              "An icon is 1 to 256 pixels wide and high; this picture is " + std::to_string(w) + " x " +
                                  std::to_string(h) + ".");
        // Hotspots are checked for stored images too, because they are written into those entries
        // as well.
        if (kind == IconKind::Cursor && (image.hotspot.x() < 0 || image.hotspot.y() < 0 ||
                                         image.hotspot.x() > 0xFFFF || image.hotspot.y() > 0xFFFF))
            return R::failure(core::ErrorCode::BadArgument, "A cursor's hotspot lies between 0 and 65535.");
        EncodedImage& e = encoded[i];
        if (!image.stored.empty()) {
            std::copy(image.storedEntry.begin(), image.storedEntry.end(), e.entry);
            e.bytes = image.stored;
        } else if (image.depth == 32) {
            const QImage argb = image.picture.convertToFormat(QImage::Format_ARGB32);
            e.entry[0] = static_cast<std::uint8_t>(w & 0xFF); // 256 is stored as 0
            e.entry[1] = static_cast<std::uint8_t>(h & 0xFF);
            // Planes and bit count are 16-bit fields; their high bytes are already 0 from the
            // entry's initialiser.
            e.entry[4] = 1;
            e.entry[6] = 32;
            // Automatic storage makes a 256 x 48 image a PNG and a 48 x 48 one a bitmap. PNG data
            // that came with the image is used only when PNG is chosen.
            const bool asPng = image.storage == IconSetImage::Storage::Png ||
                               (image.storage == IconSetImage::Storage::Automatic && (w >= kPngSide || h >= kPngSide));
            e.bytes = asPng && !image.png.empty() ? image.png : encodeIconImage32(argb, asPng);
            if (e.bytes.empty())
                return R::failure(core::ErrorCode::TooLarge, "There is not enough memory to encode the image.");
        } else if (image.storage == IconSetImage::Storage::Png && image.depth >= 1 && image.depth <= 24) {
            return R::failure(core::ErrorCode::BadArgument,
                              "Only 32-bit images can be stored as PNG, not an image of " +
                                  std::to_string(image.depth) + " bits.");
        } else {
            const QImage argb = image.picture.convertToFormat(QImage::Format_ARGB32);
            const bool indexedDepth = image.depth == 1 || image.depth == 4 || image.depth == 8;
            // The image's table is used only if its depth can index it, so at most 16 colours at 4
            // bits. A longer one is passed over and `reduction` chooses the colours.
            const bool ownTable = indexedDepth && !image.palette.empty() &&
                                  image.palette.size() <= (std::size_t{1} << image.depth);
            if (ownTable) {
                if (!encodeBitmap(argb, image.depth, image.palette, image.inverting, e)) {
                    // New colours: a table made for the image. Clear pixels want a black entry,
                    // or the screen would invert them.
                    const std::vector<core::Colour> opaque = opaqueColours(argb);
                    // Fewer opaque colours than pixels means that some pixel is clear.
                    const bool clear = opaque.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
                    std::vector<QRgb> table;
                    // One place is held back for black when there are clear pixels: a 4-bit image
                    // then asks for 15 colours.
                    for (core::Colour c : makePalette(opaque, (1 << image.depth) - (clear ? 1 : 0)))
                        table.push_back(core::toQRgb(c));
                    if (clear && std::find(table.begin(), table.end(), qRgb(0, 0, 0)) == table.end())
                        table.push_back(qRgb(0, 0, 0));
                    // With `nearest` set every pixel gets an entry, so this call cannot fail and
                    // its result is not needed.
                    encodeBitmap(argb, image.depth, table, image.inverting, e, true);
                    if (tableRemade)
                        tableRemade->push_back(i);
                }
            } else if (!(image.depth == 24 && !image.inverting.isNull() &&
                         encodeBitmap(argb, image.depth, {}, image.inverting, e))) {
                // Reached without a usable own table, and at 24 bits without an inverting picture.
                // encodeIcon also refuses depths it does not know, and that error is passed on.
                const R indexed = encodeIndexed(argb, image.depth, image.reduction, e);
                if (!indexed.ok())
                    return indexed;
            }
            // The image's own depth, whatever the single-image layout puts there.
            storeLe16(std::span(e.entry), IconDirectoryEntry::kPlanesField, 1);
            storeLe16(std::span(e.entry), IconDirectoryEntry::kBitCountField, static_cast<std::uint32_t>(image.depth));
        }
        // A cursor's entry holds the hotspot where an icon's has planes and bit count. This must
        // come after the depth branches, which write those same fields.
        if (kind == IconKind::Cursor) {
            storeLe16(std::span(e.entry), IconDirectoryEntry::kPlanesField,
                      static_cast<std::uint32_t>(image.hotspot.x()));
            storeLe16(std::span(e.entry), IconDirectoryEntry::kBitCountField,
                      static_cast<std::uint32_t>(image.hotspot.y()));
        }
    }

    std::size_t total = iconDirectorySize(encoded.size());
    for (const EncodedImage& e : encoded)
        total += e.bytes.size();
    // Sizes and offsets are 32-bit fields. With the total checked here, none of the casts and sums
    // below can overflow.
    if (total > 0xFFFFFFFFu)
        return R::failure(core::ErrorCode::BadArgument, "The icon would be too large.");
    Bytes out;
    out.reserve(total);
    appendIconDirectoryHeader(out, kind, encoded.size());
    // Data begins after the whole directory: two images of 100 and 50 bytes have a directory of 6
    // + 2 x 16 = 38 bytes and offsets 38 and 138.
    auto offset = static_cast<std::uint32_t>(iconDirectorySize(encoded.size()));
    for (const EncodedImage& e : encoded) {
        out.insert(out.end(), std::begin(e.entry), std::end(e.entry));
        appendLe32(out, static_cast<std::uint32_t>(e.bytes.size()));
        appendLe32(out, offset);
        offset += static_cast<std::uint32_t>(e.bytes.size());
    }
    // The data must follow in the order of the entries, since the offsets were added up in that
    // order.
    for (const EncodedImage& e : encoded)
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return {std::move(out), {}};
}

} // namespace vrem::formats
