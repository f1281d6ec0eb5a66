/*
 * Examines icons, cursors and animated cursors for faults, reported as findings, and builds mended
 * copies of them; Apple icons are passed on to their own doctor. Both entry points choose the path
 * by the file's content. Mending does not read the findings: it tests the same facts again,
 * rebuilds the file from the images that decode, and runs the check over the result, failing if an
 * error is left. Each frame of an animated cursor is a whole icon or cursor file, so frames go
 * through the same check and repair as single files. Findings travel through a Sink, which adds
 * the frame's name to the place.
 */
#include "document/icon_doctor.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include <QImage>

#include "core/image_choice.h"
#include "core/resample.h"
#include "document/icns_doctor.h"
#include "formats/ani_format.h"
#include "formats/ani_reader.h"
#include "formats/file_kind.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_directory.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "formats/little_endian.h"
#include "formats/png_image.h"
#include "formats/riff.h"
#include "lean/ani_core.h"

namespace vrem::document {

using namespace formats;

namespace {

using Severity = Finding::Severity;
using Bytes = std::vector<std::uint8_t>;
using Entry = IconDirectoryEntry;

constexpr int kMaxListedSide = 256; // a directory byte holds 1 to 255, and 0 for 256

std::string num(std::uint64_t n)
{
    return std::to_string(n);
}

std::string sizeText(int w, int h)
{
    return num(static_cast<std::uint64_t>(w)) + " x " + num(static_cast<std::uint64_t>(h));
}

// Findings of one file, or of one frame of an animated cursor: `prefix` names the frame.
struct Sink {
    // Not owned: the caller's list must outlive the sink. The sinks made for frames share the same
    // list.
    std::vector<Finding>* out;
    std::string prefix;

    void add(Severity s, std::string what, const std::string& where, std::string code,
             std::string phrase = {}) const
    {
        // Joins the two parts of the place: prefix "frame 3" and where "entry 1" give "frame 3,
        // entry 1". With both empty the finding concerns the whole file.
        std::string place = prefix;
        if (!where.empty())
            place += (place.empty() ? "" : ", ") + where;
        // The phrase picks the wording and the code names the fault. They differ where one code
        // has several wordings, as with "flags" and "flags.missing".
        if (phrase.empty())
            phrase = code;
        out->push_back({s, std::move(what), std::move(place), std::move(code), std::move(phrase)});
    }
};

// Must be called before standardSizes(), which has no sizes for Auto. An explicit profile wins
// over the file's kind, so a cursor can be held to the sizes of an application icon.
Profile resolved(Profile profile, IconKind kind)
{
    if (profile != Profile::Auto)
        return profile;
    return kind == IconKind::Cursor ? Profile::Cursor : Profile::App;
}

std::vector<int> standardSizes(Profile profile)
{
    switch (profile) {
    case Profile::App:
        return {16, 32, 48, 256};
    case Profile::Favicon:
        return {16, 32, 48};
    default:
        return {};
    }
}

// What the directory states about one image, as stored.
struct RawEntry {
    int width = 0; // 0 read as 256
    int height = 0;
    int colourCount = 0;
    int planes = 0;   // a cursor's hotspot x
    int bitCount = 0; // a cursor's hotspot y
};

RawEntry rawEntry(std::span<const std::uint8_t> file, std::size_t i)
{
    // The size of a directory with i entries is also where entry i starts: 6 + 16 * i, so the
    // third entry (i = 2) begins at byte 38.
    const std::size_t at = iconDirectorySize(i);
    RawEntry r;
    r.width = byteAt(file, at + Entry::kWidthField) ? byteAt(file, at + Entry::kWidthField) : 256;
    r.height = byteAt(file, at + Entry::kHeightField) ? byteAt(file, at + Entry::kHeightField) : 256;
    r.colourCount = byteAt(file, at + Entry::kColourCountField);
    r.planes = readLe16(file, at + Entry::kPlanesField);
    r.bitCount = readLe16(file, at + Entry::kBitCountField);
    return r;
}

// The length of a PNG file from its signature to the end of IEND; nothing when the chunks
// do not reach one.
std::optional<std::size_t> pngLength(std::span<const std::uint8_t> png)
{
    // Starts after the 8-byte signature. A chunk takes 12 bytes beyond its data, for length, type
    // and checksum: a 13-byte IHDR moves the position from 8 to 33.
    std::size_t pos = 8;
    while (pos + 12 <= png.size()) {
        const std::uint64_t length = (std::uint64_t{png[pos]} << 24) | (std::uint64_t{png[pos + 1]} << 16) |
                                     (std::uint64_t{png[pos + 2]} << 8) | png[pos + 3];
        // Added up in 64 bits, so a length near 4 GiB cannot wrap round and pass the test that
        // follows.
        const std::uint64_t next = pos + 12 + length;
        if (next > png.size())
            return std::nullopt;
        if (std::memcmp(png.data() + pos + 4, "IEND", 4) == 0)
            return static_cast<std::size_t>(next);
        // Each round advances by at least 12 bytes, so the loop ends even when all lengths are 0.
        pos = static_cast<std::size_t>(next);
    }
    return std::nullopt;
}

// What one readable image holds beyond its directory entry.
struct ImageFacts {
    // Shorter than the stated size when unused bytes follow the image.
    std::size_t extent = 0; // bytes the image uses from its start
    bool maskShort = false; // the AND mask stops before the last row
    int maskRows = 0;
    // 32-bit bitmaps only: how alpha and the AND mask agree.
    bool alphaAllZero = false;
    bool alphaAllOpaque = false;
    // A set bit in the AND mask makes a pixel clear, an unset one makes it opaque.
    bool maskHasClear = false;
    bool maskHasOpaque = false;
    std::uint64_t disagreements = 0; // clear in one, opaque in the other
};

// The entry's offset and size must lie within the file, so this is called only for entries without
// a problem that have already been decoded.
ImageFacts imageFacts(std::span<const std::uint8_t> file, const IconEntry& e)
{
    ImageFacts f;
    const auto bytes = file.subspan(e.offset, e.size);
    // The fallback when the layout cannot be read: all the bytes count as used, and nothing is
    // taken for slack.
    f.extent = bytes.size();
    if (e.png) {
        f.extent = pngLength(bytes).value_or(bytes.size());
        return f;
    }
    const auto layout = readIconBitmapLayout(bytes, e.directoryWidth, e.directoryHeight);
    if (!layout.ok())
        return f;
    const IconBitmapLayout& l = layout.value;
    const auto height = static_cast<std::size_t>(l.height);
    // For 32 x 32 at 32 bits with a 40-byte header, the pixels end at 40 + 128 * 32 = 4136. The
    // mask, with rows of 4 bytes, ends 128 bytes later at 4264.
    const std::size_t xorEnd = l.xorOffset + l.xorRowBytes * height;
    const std::size_t andEnd = l.andOffset + l.andRowBytes * static_cast<std::size_t>(std::max(l.andRows, 0));
    // Capped at the bytes present, so that copying `extent` bytes cannot run past the image.
    f.extent = std::min(bytes.size(), std::max(xorEnd, andEnd));
    f.maskRows = l.andRows;
    f.maskShort = l.andRows < l.height;
    // Lower depths leave the alpha facts false, which is why callers test for 32 bits before they
    // use them.
    if (l.bitCount != 32)
        return f;
    // Both start true and are struck down by the first pixel that differs.
    f.alphaAllZero = f.alphaAllOpaque = true;
    for (std::size_t y = 0; y < height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            const auto xs = static_cast<std::size_t>(x);
            // A pixel takes 4 bytes with alpha last, so pixel 5 of a row has its alpha at byte 23.
            const int alpha = byteAt(bytes, l.xorOffset + y * l.xorRowBytes + 4 * xs + 3);
            // One bit per pixel, the leftmost in the high bit: x = 10 is byte 1, bit 0x20. Rows
            // the mask does not reach count as opaque, and testing the row first keeps the read
            // inside the mask.
            const bool clear = static_cast<int>(y) < l.andRows &&
                               (byteAt(bytes, l.andOffset + y * l.andRowBytes + xs / 8) & (0x80u >> (xs % 8)));
            f.alphaAllZero = f.alphaAllZero && alpha == 0;
            f.alphaAllOpaque = f.alphaAllOpaque && alpha == 255;
            f.maskHasClear = f.maskHasClear || clear;
            f.maskHasOpaque = f.maskHasOpaque || !clear;
            // Partly transparent pixels, alpha 1 to 254, agree with either mask value, since one
            // bit cannot express them.
            if ((alpha == 0 && !clear) || (alpha == 255 && clear))
                ++f.disagreements;
        }
    }
    return f;
}

// The picture with the AND mask's clear pixels made clear: for a 32-bit bitmap whose alpha is
// all opaque, the mask is what its maker meant.
QImage withMaskApplied(QImage image, std::span<const std::uint8_t> file, const IconEntry& e)
{
    const auto bytes = file.subspan(e.offset, e.size);
    const auto layout = readIconBitmapLayout(bytes, e.directoryWidth, e.directoryHeight);
    if (!layout.ok())
        return image;
    const IconBitmapLayout& l = layout.value;
    // Makes each pixel one 32-bit word with straight alpha, so that writing 0 clears it.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < std::min(l.andRows, image.height()); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(image.height() - 1 - row));
        for (int x = 0; x < image.width(); ++x) {
            const auto xs = static_cast<std::size_t>(x);
            if (byteAt(bytes, l.andOffset + static_cast<std::size_t>(row) * l.andRowBytes + xs / 8) & (0x80u >> (xs % 8)))
                line[x] = 0;
        }
    }
    return image;
}

// A PNG counts as 32 bits whatever its own pixel format, both for comparing with the directory and
// for telling duplicates.
int storedDepth(const IconEntry& e)
{
    return e.png ? 32 : e.bitDepth;
}

// 1 bit gives 2 and 4 bits give 16. From 8 bits up it is 0, as 256 does not fit the directory's
// single byte.
int expectedColourCount(const IconEntry& e)
{
    const int depth = storedDepth(e);
    return depth < 8 ? 1 << depth : 0;
}

// Goes through the entries first, and an entry that cannot be read gets one error and skips the
// remaining tests. Overlaps and missing sizes come last, as they need what the loop learned about
// all entries.
void checkIcon(std::span<const std::uint8_t> file, Profile profile, const Sink& sink)
{
    const auto directory = readIconDirectory(file);
    if (!directory.ok()) {
        std::string why = directory.error.text;
        if (!why.empty() && why.back() == '.')
            why.pop_back();
        if (!why.empty())
            why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
        sink.add(Severity::Error, why, {}, "unreadable-directory");
        return;
    }
    const IconDirectory& dir = directory.value;
    const bool cursor = dir.kind == IconKind::Cursor;
    // shared[i] is i for an entry with bytes of its own, and otherwise the index of the earlier
    // entry that uses the same bytes. The lookups in `readable` below depend on the owner having
    // been handled first.
    const auto shared = sharedImages(dir);
    // Going over the budget does not end the check: entries with a problem of their own are still
    // reported as such, and the others are refused before decoding.
    const bool withinBudget = !checkDecodingBudget(dir, shared);

    std::vector<bool> readable(dir.entries.size(), false);
    std::map<std::tuple<int, int, int>, std::size_t> firstOfKind;
    for (std::size_t i = 0; i < dir.entries.size(); ++i) {
        const IconEntry& e = dir.entries[i];
        const std::string where = "entry " + num(i + 1);
        if (e.problem) {
            std::string why = e.problem.text;
            if (!why.empty() && why.back() == '.')
                why.pop_back();
            // Findings begin in lower case. The cast is needed because std::tolower is undefined
            // for negative char values.
            if (!why.empty())
                why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
            // The sum is made in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in
            // 32 bits and seem to lie inside the file.
            const bool outside = e.problem.code == core::ErrorCode::Truncated && e.offset + std::uint64_t{e.size} > file.size();
            sink.add(Severity::Error, why, where, outside ? "entry-outside-file" : "unreadable-image");
            continue;
        }
        if (e.width > kMaxListedSide || e.height > kMaxListedSide) {
            sink.add(Severity::Error, "the image is " + sizeText(e.width, e.height) + ", larger than a directory can list",
                     where, "image-too-large");
            continue;
        }
        if (!withinBudget) {
            sink.add(Severity::Error, "the images would take more memory than the budget allows", where, "too-large");
            continue;
        }
        // Shared bytes are decoded once, at their owner, so their pixel findings are not repeated.
        if (shared[i] == i) {
            const auto decoded = decodeIconImage(file, e);
            if (!decoded.ok()) {
                sink.add(Severity::Error, "the image's pixels cannot be decoded", where, "unreadable-image",
                         "undecodable-image");
                continue;
            }
            if (const std::uint64_t inverting = invertingPixels(decoded.value.inverting))
                sink.add(Severity::Note,
                         num(inverting) + (inverting == 1 ? " pixel inverts" : " pixels invert") +
                             " the screen; X cursors, PNG and GIF show them black with a white outline",
                         where, "inverting-pixels");
        }
        // The owner's error has already been reported, so the entry that shares its bytes is
        // passed over.
        if (shared[i] != i && !readable[shared[i]])
            continue;
        readable[i] = true;

        // The directory's own numbers, set against the size the image itself gives. A 48 x 48
        // image listed with zero bytes is reported as 256 x 256 in the directory.
        const RawEntry raw = rawEntry(file, i);
        if (raw.width != e.width || raw.height != e.height)
            sink.add(Severity::Error,
                     "the directory says " + sizeText(raw.width, raw.height) + " but the image is " +
                         sizeText(e.width, e.height),
                     where, "directory-size-mismatch");
        // A cursor keeps its hotspot in the two fields where an icon has planes and bit count, so
        // the depth is compared for icons alone. The hotspot counts from 0: x = 32 is already
        // outside a 32-pixel-wide image.
        if (cursor) {
            if (e.hotspotX >= e.width || e.hotspotY >= e.height)
                sink.add(Severity::Error,
                         "the hotspot " + num(static_cast<std::uint64_t>(e.hotspotX)) + "," +
                             num(static_cast<std::uint64_t>(e.hotspotY)) + " lies outside the " +
                             sizeText(e.width, e.height) + " image",
                         where, "hotspot-outside");
        } else if (raw.bitCount == 0) {
            sink.add(Severity::Note, "the directory gives no colour depth; the image has " + num(static_cast<std::uint64_t>(storedDepth(e))) + " bits",
                     where, "directory-depth-missing");
        } else if (raw.bitCount != storedDepth(e)) {
            sink.add(Severity::Warning,
                     "the directory says " + num(static_cast<std::uint64_t>(raw.bitCount)) + " bits but the image has " +
                         num(static_cast<std::uint64_t>(storedDepth(e))),
                     where, "directory-depth-mismatch");
        }
        // A count left at 0 is only a note, a wrong number a warning. A 4-bit image should list
        // 16; an 8-bit one that lists 16 gets the wording for images with too many colours to
        // count.
        if (e.colourCount != expectedColourCount(e))
            sink.add(e.colourCount == 0 ? Severity::Note : Severity::Warning,
                     "the directory counts " + num(static_cast<std::uint64_t>(e.colourCount)) + " colours but the " +
                         num(static_cast<std::uint64_t>(storedDepth(e))) + "-bit image " +
                         (expectedColourCount(e) ? "has " + num(static_cast<std::uint64_t>(expectedColourCount(e)))
                                                 : std::string("takes 0, too many to count")),
                     where, "colour-count", expectedColourCount(e) ? "colour-count" : "colour-count.uncounted");

        if (shared[i] != i) {
            sink.add(Severity::Warning, "the entry uses the same bytes as entry " + num(shared[i] + 1), where, "shared-image");
        } else {
            const ImageFacts f = imageFacts(file, e);
            // Read whole all the same, as other readers do; some stop at the stated length.
            if (e.directorySize < e.size)
                sink.add(Severity::Error,
                         "the directory gives " + num(e.directorySize) + " bytes but the image needs " + num(e.size),
                         where, "image-length-short");
            // If 4300 bytes are listed and pixels and mask end at 4264, the last 36 are slack. The
            // repair leaves them out.
            if (e.size > f.extent)
                sink.add(Severity::Note,
                         "the directory gives " + num(e.size) + " bytes but the image uses " + num(f.extent), where,
                         "image-slack");
            if (!e.png && f.maskShort)
                sink.add(Severity::Warning,
                         "the AND mask stops after " + num(static_cast<std::uint64_t>(std::max(f.maskRows, 0))) + " of " +
                             num(static_cast<std::uint64_t>(e.height)) + " rows",
                         where, "mask-short");
            if (!e.png && e.bitDepth == 32) {
                // The uniform cases are tested first because they also produce disagreeing pixels.
                // The general warning is left for images whose alpha varies.
                if (f.alphaAllZero && f.maskHasOpaque)
                    sink.add(Severity::Error, "every alpha value is 0 while the AND mask shows pixels", where, "alpha-all-zero");
                else if (f.alphaAllOpaque && f.maskHasClear)
                    sink.add(Severity::Warning, "every pixel is opaque in alpha while the AND mask clears some", where,
                             "alpha-ignores-mask");
                else if (!f.alphaAllZero && f.disagreements > 0)
                    sink.add(Severity::Warning,
                             "the AND mask disagrees with alpha at " + num(f.disagreements) + " pixels", where,
                             "mask-disagrees");
            }
        }
        if (e.png && std::max(e.width, e.height) < kMaxListedSide)
            sink.add(Severity::Warning, "a " + sizeText(e.width, e.height) + " image stored as PNG; older systems read PNG only at 256",
                     where, "small-png");
        if (!e.png && std::max(e.width, e.height) == kMaxListedSide)
            sink.add(Severity::Warning, "a 256 x 256 image stored as a bitmap; PNG is four times smaller and some loaders refuse the bitmap",
                     where, "large-bitmap");

        // The first image of a size and depth stays in the map, so if entries 1, 3 and 5 are
        // alike, 3 and 5 both point to entry 1.
        const auto key = std::make_tuple(e.width, e.height, storedDepth(e));
        const auto [first, inserted] = firstOfKind.try_emplace(key, i);
        if (!inserted)
            sink.add(Severity::Warning,
                     "a second " + sizeText(e.width, e.height) + " image at " + num(static_cast<std::uint64_t>(storedDepth(e))) +
                         " bits; entry " + num(first->second + 1) + " is the same kind",
                     where, "duplicate-entry");
    }

    // Entries whose bytes overlap, apart from images listed twice.
    std::vector<std::size_t> order;
    // Entries that share an image are left out, since they would overlap by definition.
    for (std::size_t i = 0; i < dir.entries.size(); ++i)
        if (!dir.entries[i].problem && shared[i] == i)
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return dir.entries[a].offset < dir.entries[b].offset;
    });
    // After sorting by offset, comparing neighbours is enough to notice an overlap: an image that
    // reaches a later one also reaches the one right after it. Bytes 100 to 150 followed by an
    // image at 140 is such a case.
    for (std::size_t k = 1; k < order.size(); ++k) {
        const IconEntry& before = dir.entries[order[k - 1]];
        const IconEntry& after = dir.entries[order[k]];
        if (std::uint64_t{before.offset} + before.size > after.offset)
            sink.add(Severity::Error, "the image's bytes overlap those of entry " + num(order[k - 1] + 1),
                     "entry " + num(order[k] + 1), "entries-overlap");
    }

    // Standard sizes are met only by readable square images: a 32 x 16 image does not stand in for
    // 32 x 32.
    std::set<int> squares;
    for (std::size_t i = 0; i < dir.entries.size(); ++i)
        if (readable[i] && dir.entries[i].width == dir.entries[i].height)
            squares.insert(dir.entries[i].width);
    for (int side : standardSizes(resolved(profile, dir.kind)))
        if (!squares.count(side))
            sink.add(Severity::Warning, "no " + sizeText(side, side) + " image", {}, "missing-size");
}

// ---- Mending icons and cursors ----

struct Kept {
    QImage image; // decoded, straight alpha
    int width = 0;
    int height = 0;
    int depth = 32;
    bool png = false;
    QPoint hotspot;
    Bytes bytes; // as stored in the mended file
};

// The image bytes of a picture stored at 32 bits: PNG at 256, else a bitmap with its mask.
Kept reencoded32(const QImage& image, QPoint hotspot)
{
    const bool png = std::max(image.width(), image.height()) == kMaxListedSide;
    Kept k{image, image.width(), image.height(), 32, png, hotspot, encodeIconImage32(image, png)};
    return k;
}

// Writes the header, all directory entries, then all image bytes. With 3 images the data starts at
// 6 + 3 * 16 = 54, and if the first takes 4264 bytes the second is listed at 4318.
Bytes writeIconFile(IconKind kind, const std::vector<Kept>& images)
{
    Bytes out;
    appendIconDirectoryHeader(out, kind, images.size());
    std::uint64_t offset = iconDirectorySize(images.size());
    for (const Kept& k : images) {
        // 256 does not fit a byte and is stored as 0, the value rawEntry() reads back as 256.
        out.push_back(static_cast<std::uint8_t>(k.width >= kMaxListedSide ? 0 : k.width));
        out.push_back(static_cast<std::uint8_t>(k.height >= kMaxListedSide ? 0 : k.height));
        out.push_back(static_cast<std::uint8_t>(!k.png && k.depth < 8 ? 1 << k.depth : 0));
        out.push_back(0);
        if (kind == IconKind::Cursor) {
            appendLe16(out, static_cast<std::uint32_t>(k.hotspot.x()));
            appendLe16(out, static_cast<std::uint32_t>(k.hotspot.y()));
        } else {
            appendLe16(out, 1);
            appendLe16(out, static_cast<std::uint32_t>(k.depth));
        }
        appendLe32(out, static_cast<std::uint32_t>(k.bytes.size()));
        appendLe32(out, static_cast<std::uint32_t>(offset));
        offset += k.bytes.size();
    }
    // Must run in the same order as the loop above, or the offsets would point at the wrong
    // images.
    for (const Kept& k : images)
        out.insert(out.end(), k.bytes.begin(), k.bytes.end());
    return out;
}

bool hasErrors(const std::vector<Finding>& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

// Keeps an image's stored bytes where it can and encodes anew only those with a fault that calls
// for it. Missing standard sizes are then added for the application profile, and the result must
// pass the check without errors.
core::Result<Bytes> fixIcon(std::span<const std::uint8_t> file, Profile profile)
{
    using R = core::Result<Bytes>;
    const auto directory = readIconDirectory(file);
    if (!directory.ok())
        return R::failure(directory.error);
    const IconDirectory& dir = directory.value;
    if (checkDecodingBudget(dir, sharedImages(dir)))
        return R::failure(core::ErrorCode::TooLarge, "The images would take more memory than the budget allows.");
    const bool cursor = dir.kind == IconKind::Cursor;

    std::vector<Kept> kept;
    std::set<std::tuple<int, int, int>> kinds;
    for (const IconEntry& e : dir.entries) {
        // The first readable image of each size and depth; the others are dropped.
        const auto key = std::make_tuple(e.width, e.height, storedDepth(e));
        if (e.problem || e.width > kMaxListedSide || e.height > kMaxListedSide || kinds.count(key))
            continue;
        auto decodedOrNot = decodeIconImage(file, e);
        if (!decodedOrNot.ok())
            continue;
        // Claimed only after decoding has succeeded, so that a broken image does not shut out a
        // good one of the same size and depth later in the file.
        kinds.insert(key);
        const DecodedIcon decoded = std::move(decodedOrNot.value);
        // Pulled back inside the image: x = 40 in a 32-pixel-wide cursor becomes 31. Icons get
        // 0,0, which is not written.
        const QPoint hotspot = cursor ? QPoint(std::min(e.hotspotX, e.width - 1), std::min(e.hotspotY, e.height - 1))
                                      : QPoint();
        const ImageFacts f = imageFacts(file, e);
        const bool smallPng = e.png && std::max(e.width, e.height) < kMaxListedSide;
        const bool bigBitmap32 = !e.png && e.bitDepth == 32 && std::max(e.width, e.height) == kMaxListedSide;
        // Excludes images whose alpha is opaque throughout: those are handled by `maskOnly`, where
        // the mask has to be applied to the pixels first.
        const bool badAlpha = !e.png && e.bitDepth == 32 &&
                              ((f.alphaAllZero && f.maskHasOpaque) || (!f.alphaAllZero && f.disagreements > 0 && !f.alphaAllOpaque));
        const bool maskOnly = !e.png && e.bitDepth == 32 && f.alphaAllOpaque && f.maskHasClear;
        if (smallPng || bigBitmap32 || badAlpha || maskOnly || (!e.png && f.maskShort)) {
            if (e.bitDepth == 32 || e.png) {
                kept.push_back(reencoded32(maskOnly ? withMaskApplied(decoded.image, file, e) : decoded.image, hotspot));
                continue;
            }
            // A short mask at a lower depth: the same depth again, the editor's bytes.
            const IconSetImage one{decoded.image, e.bitDepth, {}, {}, {}, IconSetImage::Storage::Bitmap};
            // Encodes a one-image icon just to take the image bytes out of it. The kind can be
            // Icon even for a cursor, as the hotspot lives in the directory that writeIconFile()
            // writes.
            const auto set = encodeIconSet(std::span(&one, 1), IconKind::Icon);
            // 16-bit images, and those that cannot be encoded at their own depth, are stored at 32
            // bits instead.
            if (!set.ok() || e.bitDepth == 16) {
                kept.push_back(reencoded32(decoded.image, hotspot));
                continue;
            }
            // Read back to learn where the encoder put the image and how long it is.
            const auto again = readIconDirectory(set.value);
            const IconEntry& n = again.value.entries.front();
            kept.push_back({decoded.image, e.width, e.height, e.bitDepth, false, hotspot,
                            Bytes(set.value.begin() + n.offset, set.value.begin() + n.offset + n.size)});
            continue;
        }
        // An image without such a fault is copied as stored, but only as far as it is used, which
        // drops slack.
        const auto begin = file.begin() + e.offset;
        kept.push_back({decoded.image, e.width, e.height, storedDepth(e), e.png, hotspot,
                        Bytes(begin, begin + static_cast<std::ptrdiff_t>(f.extent))});
    }
    if (kept.empty())
        return R::failure(core::ErrorCode::Corrupt, "No image of the file can be read.");

    // The standard sizes an application icon lacks, from the nearest larger image.
    if (resolved(profile, dir.kind) == Profile::App) {
        for (int side : standardSizes(Profile::App)) {
            // Built again for each size, because an image added in an earlier round is a possible
            // source too.
            std::vector<core::ImageCandidate> candidates;
            for (const Kept& k : kept)
                candidates.push_back({k.width, k.height, k.depth});
            const int chosen = core::sourceImageFor(candidates, QSize(side, side));
            // The directory counts its images in 16 bits, so 65535 is the most it can list.
            if (chosen < 0 || kept.size() >= 0xFFFF)
                continue;
            // Points into `kept`, so it must not be used after the push_back below, which may move
            // the elements.
            const Kept* source = &kept[static_cast<std::size_t>(chosen)];
            // Present already, or only smaller images to enlarge: nothing is added.
            if ((source->width == side && source->height == side) || source->width < side || source->height < side)
                continue;
            const QImage scaled = core::resampledImage(source->image, QSize(side, side), core::Enlarging::Smooth);
            // The hotspot shrinks with the picture, rounded down: from 32 to 16 pixels, 10 becomes
            // 5 and 31 becomes 15.
            const QPoint hotspot(std::min(side - 1, source->hotspot.x() * side / source->width),
                                 std::min(side - 1, source->hotspot.y() * side / source->height));
            kept.push_back(reencoded32(scaled, hotspot));
        }
    }

    Bytes out = writeIconFile(dir.kind, kept);
    // Only errors matter here; a warning, such as one for a size that could not be added, does not
    // stop the result from being returned.
    if (!hasErrors(checkIconFile(out, profile)))
        return {std::move(out), {}};
    // Bytes kept as they were still confuse a reader: every image is stored anew.
    for (Kept& k : kept)
        k = reencoded32(k.image, k.hotspot);
    out = writeIconFile(dir.kind, kept);
    if (hasErrors(checkIconFile(out, profile)))
        return R::failure(core::ErrorCode::Corrupt, "The file cannot be mended.");
    return {std::move(out), {}};
}

// ---- Animated cursors ----

using AniParts = lean::AniLayout;

// Findings from the layout faults of a walk of the list `list` ("RIFF", "fram").
void reportLayout(const RiffWalk& walk, const std::string& list, const Sink& sink)
{
    // The code depends on the list: a chunk running past the "RIFF" size is "riff-size", past an
    // inner list "list-size". Both use the same wording.
    for (const RiffFault& f : walk.faults) {
        const std::string id = printableRiffId(f.id);
        const std::string where = "chunk \"" + id + "\"";
        switch (f.kind) {
        case RiffFault::Kind::ChunkPastList:
            sink.add(Severity::Error, "the \"" + list + "\" size ends inside its \"" + id + "\" chunk", where,
                     list == "RIFF" ? "riff-size" : "list-size", "list-size");
            break;
        case RiffFault::Kind::ChunkPastEnd:
            sink.add(Severity::Error, "the file ends inside the chunk", where, "chunk-truncated");
            break;
        case RiffFault::Kind::MissingPad:
            sink.add(Severity::Error, "no pad byte follows the chunk's odd length", where, "missing-pad");
            break;
        case RiffFault::Kind::StrayBytes:
            sink.add(Severity::Note, num(f.bytes) + " stray bytes at the end of the \"" + list + "\"", {},
                     "stray-bytes");
            break;
        }
    }
}

// Reads the layout and reports its faults in one go, so that check and repair see the same chunks.
// The repair passes a list it throws away.
AniParts parseAni(std::span<const std::uint8_t> file, const Sink& sink)
{
    AniParts parts = lean::readAniLayout(file);
    if (!parts.riff)
        return parts;
    // Only a stated end beyond the file is an error. Bytes after the end of the RIFF data get a
    // note further down.
    if (parts.riff->declaredEnd > file.size())
        sink.add(Severity::Error,
                 "the RIFF header says " + num(parts.riff->declaredEnd) + " bytes but the file holds " +
                     num(file.size()),
                 {}, "riff-size");
    reportLayout(parts.top, "RIFF", sink);
    if (parts.top.end < file.size())
        sink.add(Severity::Note, num(file.size() - parts.top.end) + " bytes follow the RIFF data", {},
                 "trailing-bytes");
    if (parts.haveFrameList) {
        reportLayout(parts.frameList, "fram", sink);
        for (std::string_view id : parts.otherFrameChunks)
            sink.add(Severity::Warning, "the frame list holds a \"" + printableRiffId(id) + "\" chunk", {},
                     "unexpected-chunk");
    }
    return parts;
}

// Has no range check of its own; callers keep i below data.size() / 4.
std::uint32_t dword(std::span<const std::uint8_t> data, std::size_t i)
{
    return readLe32(data, 4 * i);
}

void checkAni(std::span<const std::uint8_t> file, const Sink& sink)
{
    const AniParts parts = parseAni(file, sink);
    if (!parts.anih) {
        sink.add(Severity::Error, "there is no header (\"anih\" chunk)", {}, "no-header");
        return;
    }
    const auto h = parts.anih->data;
    // The fields read below reach up to byte 36, so a shorter header ends the check.
    if (h.size() < kAnihSize) {
        sink.add(Severity::Error, "the header is " + num(h.size()) + " bytes, not 36", "chunk \"anih\"", "short-header");
        return;
    }
    if (readLe32(h, 0) != kAnihSize)
        sink.add(Severity::Warning, "the header gives its own size as " + num(readLe32(h, 0)) + ", not 36",
                 "chunk \"anih\"", "header-size");
    const std::uint32_t frameCount = readLe32(h, 4), stepCount = readLe32(h, 8), displayRate = readLe32(h, 28),
                        flags = readLe32(h, 32);
    if (!parts.haveFrameList || parts.frames.empty()) {
        sink.add(Severity::Error, "there are no frames", {}, "no-frames");
        return;
    }
    // Promising more frames than exist, or none, is an error. With fewer promised, all the counted
    // frames are there and the rest are extra, so a warning is enough.
    if (frameCount != parts.frames.size())
        sink.add(frameCount > parts.frames.size() || frameCount == 0 ? Severity::Error : Severity::Warning,
                 "the header says " + num(frameCount) + " frames but the file holds " + num(parts.frames.size()),
                 "chunk \"anih\"", "frame-count");
    if (!(flags & kFlagIconFrames))
        sink.add(Severity::Error, "the header does not mark the frames as icons or cursors", "chunk \"anih\"", "flags",
                 "flags.frames");
    if (parts.seq && !(flags & kFlagSequence))
        sink.add(Severity::Error, "there is a \"seq \" chunk but the header does not say so", "chunk \"anih\"", "flags",
                 "flags.unannounced");
    if (!parts.seq && (flags & kFlagSequence))
        sink.add(Severity::Warning, "the header announces a \"seq \" chunk the file lacks", "chunk \"anih\"", "flags",
                 "flags.missing");

    const std::uint64_t steps = stepCount;
    if (stepCount == 0)
        sink.add(Severity::Error, "the header gives no steps", "chunk \"anih\"", "step-count", "step-count.none");
    // Without a sequence each frame is shown once, in order, so the two counts must match: 8
    // frames with 12 steps is an error. A step count of 0 has been reported just above.
    if (!parts.seq && stepCount != 0 && stepCount != frameCount)
        sink.add(Severity::Error, "the header says " + num(stepCount) + " steps and " + num(frameCount) +
                                      " frames but there is no \"seq \" chunk",
                 "chunk \"anih\"", "step-count");
    if (parts.seq) {
        const std::uint64_t stored = parts.seq->data.size() / 4;
        if (stored < steps)
            sink.add(Severity::Error, "the sequence holds " + num(stored) + " of " + num(steps) + " steps",
                     "chunk \"seq \"", "sequence-short");
        // Bounded by the values stored, so a step count far too large cannot lead to reads past
        // the chunk.
        for (std::uint64_t i = 0; i < std::min(stored, steps); ++i) {
            const std::uint32_t f = dword(parts.seq->data, i);
            // The limit is the smaller of the header's count and the frames held. Frames are
            // stored from 0 and reported from 1: with 8 frames, a stored 8 is named as frame 9.
            if (f >= std::min<std::uint64_t>(frameCount, parts.frames.size()))
                sink.add(Severity::Error, "step " + num(i + 1) + " shows frame " + num(std::uint64_t{f} + 1) + ", which does not exist",
                         "chunk \"seq \"", "sequence-range");
        }
    }
    // Rates per step take the place of the header's single rate, which is therefore tested only
    // when this chunk is absent.
    if (parts.rate) {
        const std::uint64_t stored = parts.rate->data.size() / 4;
        if (stored < steps)
            sink.add(Severity::Error, "the rates cover " + num(stored) + " of " + num(steps) + " steps", "chunk \"rate\"",
                     "rate-short");
        for (std::uint64_t i = 0; i < std::min(stored, steps); ++i)
            if (dword(parts.rate->data, i) == 0)
                sink.add(Severity::Warning, "step " + num(i + 1) + " lasts 0 jiffies", "chunk \"rate\"", "zero-rate");
    } else if (displayRate == 0) {
        sink.add(Severity::Warning, "every step lasts 0 jiffies", "chunk \"anih\"", "zero-rate", "zero-rate.every");
    }

    for (std::size_t i = 0; i < parts.frames.size(); ++i) {
        const auto frame = parts.frames[i];
        const FileKind kind = sniffFileKind(frame);
        // Extends the prefix so that a finding reads "frame 3, entry 1". The cursor profile used
        // below expects no standard sizes, so frames are not blamed for lacking them.
        Sink inner{sink.out, (sink.prefix.empty() ? "" : sink.prefix + ", ") + "frame " + num(i + 1)};
        if (kind != FileKind::Icon && kind != FileKind::Cursor)
            inner.add(Severity::Error, "the frame is not an icon or cursor", {}, "frame-not-icon");
        else
            checkIcon(frame, Profile::Cursor, inner);
    }
}

// Mends each frame as a file of its own, drops those beyond repair, rewrites the steps to the new
// frame numbers and builds all chunks again. The caller checks the result.
core::Result<Bytes> fixAni(std::span<const std::uint8_t> file)
{
    using R = core::Result<Bytes>;
    std::vector<Finding> ignored;
    const AniParts parts = parseAni(file, Sink{&ignored, {}});
    AniHeader h;
    if (parts.anih) {
        const auto d = parts.anih->data;
        h = {readLe32(d, 0), readLe32(d, 4), readLe32(d, 8), readLe32(d, 12), readLe32(d, 16),
             readLe32(d, 20), readLe32(d, 24), readLe32(d, 28), readLe32(d, 32)};
    }
    // The frames the header counts, all of them when it counts none or too many.
    const std::size_t frameCount =
        h.frameCount == 0 || h.frameCount > parts.frames.size() ? parts.frames.size() : h.frameCount;
    std::vector<Bytes> frames;
    // Maps old frame numbers to new ones, with -1 for a dropped frame. If the second of three
    // frames is lost it holds 0, -1, 1.
    std::vector<int> newIndex(frameCount, -1);
    for (std::size_t i = 0; i < frameCount; ++i) {
        const FileKind kind = sniffFileKind(parts.frames[i]);
        if (kind != FileKind::Icon && kind != FileKind::Cursor)
            continue;
        auto mended = fixIcon(parts.frames[i], Profile::Cursor);
        if (!mended.ok())
            continue;
        // Taken before the push_back, when the size is still the position the frame will get.
        newIndex[i] = static_cast<int>(frames.size());
        frames.push_back(std::move(mended.value));
    }
    if (frames.empty())
        return R::failure(core::ErrorCode::NoImages, "No frame of the animated cursor can be read.");

    // Used for steps without a rate or with a rate of 0. Rates are in jiffies, sixtieths of a
    // second, so 10 is a sixth of a second.
    const std::uint32_t fallbackRate = h.displayRate ? h.displayRate : 10;
    std::vector<std::uint32_t> sequence, rates;
    const std::uint64_t steps = h.stepCount ? h.stepCount : frameCount;
    // Limited to the steps stored, or to the frames when there is no sequence, so a false step
    // count cannot run the loop past the data.
    const std::uint64_t seqSteps = parts.seq ? std::min<std::uint64_t>(steps, parts.seq->data.size() / 4)
                                             : std::min<std::uint64_t>(steps, frameCount);
    for (std::uint64_t i = 0; i < seqSteps; ++i) {
        const std::uint64_t old = parts.seq ? dword(parts.seq->data, i) : i;
        // A step whose frame is gone is dropped together with its rate, which keeps the two lists
        // the same length. With the map 0, -1, 1 the steps 0, 1, 2, 1 become 0, 1.
        if (old >= frameCount || newIndex[old] < 0)
            continue;
        sequence.push_back(static_cast<std::uint32_t>(newIndex[old]));
        // Looked up by the old step number i, as the rates are stored for the steps before any was
        // dropped.
        const std::uint32_t rate =
            parts.rate && i < parts.rate->data.size() / 4 ? dword(parts.rate->data, i) : fallbackRate;
        rates.push_back(rate ? rate : fallbackRate);
    }
    // When no step survives, the frames are played once in order. This also ensures that
    // rates.front() has an element to return.
    if (sequence.empty()) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            sequence.push_back(static_cast<std::uint32_t>(i));
            rates.push_back(fallbackRate);
        }
    }
    // A sequence that just counts 0, 1, 2 up to the last frame says nothing new, so both the "seq
    // " chunk and its flag are left out.
    bool identity = sequence.size() == frames.size();
    for (std::size_t i = 0; identity && i < sequence.size(); ++i)
        identity = sequence[i] == i;
    const bool allSame = std::all_of(rates.begin(), rates.end(), [&](std::uint32_t r) { return r == rates.front(); });
    const bool withRates = parts.rate || !allSame;

    Bytes anih;
    // Nine 32-bit values make up the 36 bytes. Size, counts and flags describe the new file, while
    // width, height, bit count and planes are carried over from the old header.
    for (std::uint32_t v : {kAnihSize, static_cast<std::uint32_t>(frames.size()), static_cast<std::uint32_t>(sequence.size()),
                            h.width, h.height, h.bitCount, h.planes, withRates ? rates.front() : fallbackRate,
                            kFlagIconFrames | (identity ? 0u : kFlagSequence)})
        appendLe32(anih, v);
    Bytes body{'A', 'C', 'O', 'N'};
    // The texts after the header and every frame of even length, as vrem's other writers
    // do: some readers refuse chunks before "anih" or ignore pad bytes.
    appendRiffChunk(body, "anih", anih);
    if (parts.info)
        appendRiffChunk(body, "LIST", parts.info->data);
    if (withRates) {
        Bytes r;
        for (std::uint32_t v : rates)
            appendLe32(r, v);
        appendRiffChunk(body, "rate", r);
    }
    if (!identity) {
        Bytes s;
        for (std::uint32_t v : sequence)
            appendLe32(s, v);
        appendRiffChunk(body, "seq ", s);
    }
    Bytes list{'f', 'r', 'a', 'm'};
    for (Bytes& f : frames) {
        if (f.size() % 2)
            f.push_back(0);
        appendRiffChunk(list, "icon", f);
    }
    appendRiffChunk(body, "LIST", list);
    // Tested before the outer chunk is made, so that an oversized body is not copied once more.
    if (body.size() > kMaxWrittenBytes)
        return R::failure(core::ErrorCode::TooLarge, "The mended animated cursor would be too large.");
    Bytes out;
    appendRiffChunk(out, "RIFF", body);
    return {std::move(out), {}};
}

} // namespace

const char* severityName(Finding::Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        // Leaves the switch for the return at the end, which also covers a value outside the
        // enumeration.
        break;
    }
    return "note";
}

// Lists the phrase keys, not the codes: "flags" is missing because each of its findings uses one
// of the three longer keys. A finding with new wording needs its key added here.
const std::vector<std::string>& findingPhrases()
{
    static const std::vector<std::string> phrases = {
        "unreadable-directory", "entry-outside-file", "unreadable-image", "undecodable-image",
        "image-too-large", "too-large", "inverting-pixels", "directory-size-mismatch", "hotspot-outside",
        "directory-depth-missing", "directory-depth-mismatch", "colour-count", "colour-count.uncounted",
        "shared-image", "image-length-short", "image-slack", "mask-short", "alpha-all-zero",
        "alpha-ignores-mask", "mask-disagrees", "small-png", "large-bitmap", "duplicate-entry",
        "entries-overlap", "missing-size", "list-size", "chunk-truncated", "missing-pad", "stray-bytes",
        "riff-size", "trailing-bytes", "unexpected-chunk", "no-header", "short-header", "header-size",
        "no-frames", "frame-count", "flags.frames", "flags.unannounced", "flags.missing", "step-count",
        "step-count.none", "sequence-short", "sequence-range", "rate-short", "zero-rate", "zero-rate.every",
        "frame-not-icon", "not-an-icon"};
    return phrases;
}

std::vector<Finding> checkIconFile(std::span<const std::uint8_t> bytes, Profile profile)
{
    std::vector<Finding> out;
    const Sink sink{&out, {}};
    // The content decides, not a file name. The profile affects icons and cursors only.
    switch (sniffFileKind(bytes)) {
    case FileKind::Icon:
    case FileKind::Cursor:
        checkIcon(bytes, profile, sink);
        break;
    case FileKind::AnimatedCursor:
        checkAni(bytes, sink);
        break;
    case FileKind::Icns:
        // Replaces the whole list, which is still empty at this point. Those findings come already
        // sorted, and the stable sort below leaves them as they are.
        out = checkIcnsFile(bytes);
        break;
    default:
        sink.add(Severity::Error, "not an icon, cursor or animated cursor", {}, "not-an-icon");
        break;
    }
    // Errors first, then warnings and notes, each in the order found.
    std::stable_sort(out.begin(), out.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
    return out;
}

std::span<const std::uint8_t> firstShownFrame(std::span<const std::uint8_t> animatedCursor)
{
    return lean::firstShownFrame(animatedCursor);
}

core::Result<std::vector<std::uint8_t>> fixIconFile(std::span<const std::uint8_t> bytes, Profile profile)
{
    using R = core::Result<Bytes>;
    switch (sniffFileKind(bytes)) {
    case FileKind::Icon:
    case FileKind::Cursor:
        // Needs no check afterwards, as fixIcon() checks its own result before returning it.
        return fixIcon(bytes, profile);
    case FileKind::AnimatedCursor: {
        auto mended = fixAni(bytes);
        // The frames were checked one by one while being mended; this looks at the whole file,
        // with its counts, steps and rates, so that a file that still has errors is not handed
        // out.
        if (mended.ok() && hasErrors(checkIconFile(mended.value, profile)))
            return R::failure(core::ErrorCode::Corrupt, "The animated cursor cannot be mended.");
        return mended;
    }
    case FileKind::Icns: {
        auto mended = fixIcnsFile(bytes);
        // Warnings may remain, for example for JPEG 2000 images, which the repair keeps.
        if (mended.ok() && hasErrors(checkIcnsFile(mended.value)))
            return R::failure(core::ErrorCode::Corrupt, "The Apple icon cannot be mended.");
        return mended;
    }
    default:
        return R::failure(core::ErrorCode::NotAnIcon, "The file is not an icon, cursor or animated cursor.");
    }
}

} // namespace vrem::document
