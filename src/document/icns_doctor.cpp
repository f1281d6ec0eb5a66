/*
 * Checks an Apple icon for faults and builds a repaired copy of it. Both jobs start from the chunk
 * directory read out of the file and stop early when that cannot be read or when decoding would
 * exceed the memory budget. The check decodes the images one by one, then compares the header
 * length, repeated chunks and table of contents with what the file holds. The repair does not use
 * the findings: it decodes again, collects the images and other chunks worth keeping, and has a
 * new file written from them.
 */
#include "document/icns_doctor.h"

#include <set>

#include "formats/icns.h"

namespace vrem::document {

namespace {

using Severity = Finding::Severity;
using Bytes = std::vector<std::uint8_t>;

std::string quoted(std::uint32_t type)
{
    return "\"" + formats::icnsTypeName(type) + "\"";
}

std::string chunkPlace(std::uint32_t type)
{
    return "chunk " + quoted(type);
}

// Chunk types and lengths are stored with the high byte first: 00 00 01 08 reads as 264. There is
// no range check, so the caller must make sure that at + 3 lies inside the span.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Whether the table of contents lists every chunk after it, in order, with its length.
bool tableAgrees(std::span<const std::uint8_t> file, const formats::IcnsDirectory& dir, std::size_t toc)
{
    // The chunk's bytes include its own header, after which come entries of 8 bytes, a type and a
    // length. A table at index 0 of 5 chunks must therefore hold exactly 4 entries, 32 bytes. The
    // count is compared first, which keeps the loop inside both the table and the chunk list.
    const auto bytes = formats::icnsChunkBytes(file, dir, toc);
    const std::size_t listed = (bytes.size() - formats::kIcnsChunkHeaderBytes) / 8;
    if ((bytes.size() - formats::kIcnsChunkHeaderBytes) % 8 != 0 || listed != dir.chunks.size() - toc - 1)
        return false;
    for (std::size_t i = 0; i < listed; ++i) {
        const formats::IcnsChunk& c = dir.chunks[toc + 1 + i];
        if (be32(bytes, 8 + 8 * i) != c.type || be32(bytes, 12 + 8 * i) != c.length)
            return false;
    }
    return true;
}

} // namespace

const std::vector<std::string>& icnsFindingPhrases()
{
    static const std::vector<std::string> phrases = {
        "icns-unreadable", "icns-no-image", "icns-undecodable", "icns-jpeg2000", "icns-length",
        "icns-no-toc",     "icns-toc",      "icns-duplicate",   "icns-no-mask"};
    return phrases;
}

std::vector<Finding> checkIcnsFile(std::span<const std::uint8_t> bytes)
{
    std::vector<Finding> out;
    // Each finding here has a single wording, so the code serves as the phrase key too.
    const auto add = [&](Severity s, std::string what, std::string where, const char* code) {
        out.push_back({s, std::move(what), std::move(where), code, code});
    };
    const auto dir = formats::readIcnsDirectory(bytes);
    if (!dir.ok()) {
        std::string text = dir.error.text;
        // The directory's messages may end in a full stop, while the findings written here do not.
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        add(Severity::Error, text, {}, dir.error.code == core::ErrorCode::TooLarge ? "too-large" : "icns-unreadable");
        return out;
    }
    const formats::IcnsDirectory& d = dir.value;
    if (const core::Error tooLarge = formats::checkIcnsDecodingBudget(d)) {
        add(Severity::Error, "the images would take more memory than the budget allows", {}, "too-large");
        return out;
    }
    // A file may list millions of broken images: the first ones are named, the rest counted.
    constexpr std::size_t kNamed = 100;
    // JPEG 2000 images go into neither count, so a file with nothing else also gets the
    // "icns-no-image" error.
    std::size_t readable = 0, undecodable = 0;
    for (std::size_t i = 0; i < d.images.size(); ++i) {
        const formats::IcnsImageInfo& image = d.images[i];
        const std::string where = chunkPlace(image.kind.type);
        const std::string side = std::to_string(image.kind.side);
        if (image.jpeg2000) {
            add(Severity::Warning, "the " + side + " x " + side + " image is JPEG 2000, which only macOS reads", where,
                "icns-jpeg2000");
            continue;
        }
        // A problem already met while reading the directory is reported as it stands, and decoding
        // is tried only when there was none.
        core::Error problem = core::errorOf(image.problem);
        if (!problem) {
            const auto decoded = formats::decodeIcnsImage(bytes, d, i);
            problem = decoded.error;
        }
        if (problem) {
            std::string text = problem.text;
            if (!text.empty() && text.back() == '.')
                text.pop_back();
            // Counts first and compares afterwards, so the 100th failure is still named. With 250
            // broken images, 100 are named and one closing line speaks of 150 more.
            if (++undecodable <= kNamed)
                add(Severity::Error, text, where, "icns-undecodable");
            continue;
        }
        ++readable;
        // A missing mask matters only for the Rgb storage; PNG data in such a chunk is left out of
        // the note.
        if (image.kind.storage == formats::IcnsStorage::Rgb && !image.png && !image.maskChunk)
            add(Severity::Note, "the " + side + " x " + side + " image has no mask (" + quoted(image.kind.maskType) +
                                    " chunk) and shows opaque",
                where, "icns-no-mask");
    }
    if (undecodable > kNamed)
        add(Severity::Error, std::to_string(undecodable - kNamed) + " more images cannot be decoded", {},
            "icns-undecodable");
    if (readable == 0)
        add(Severity::Error, "no image of the file can be read", {}, "icns-no-image");
    if (d.lengthMismatch)
        add(Severity::Warning,
            "the header says " + std::to_string(d.statedLength) + " bytes but the file holds " +
                std::to_string(bytes.size()),
            {}, "icns-length");
    // A type listed many times is said once.
    std::set<std::uint32_t> seen, twice;
    std::optional<std::size_t> toc;
    for (std::size_t i = 0; i < d.chunks.size(); ++i) {
        const std::uint32_t type = d.chunks[i].type;
        if (type == formats::icnsType("TOC ") && !toc)
            toc = i;
        // The first insert fails from the second occurrence on, and the second insert succeeds
        // once per type. A type at chunks 2, 5 and 9 is thus reported at 5 and not again at 9.
        if (!seen.insert(type).second && twice.insert(type).second)
            add(Severity::Warning, "a second " + quoted(type) + " chunk; readers take one of them", chunkPlace(type),
                "icns-duplicate");
    }
    // Three outcomes: no table gives a note, a table that comes first and agrees gives nothing,
    // and one that is elsewhere or disagrees gives a warning. The index is read only once a table
    // is known to exist.
    if (!toc)
        add(Severity::Note, "there is no table of contents (\"TOC \" chunk); macOS writes one first", {},
            "icns-no-toc");
    else if (*toc != 0 || !tableAgrees(bytes, d, *toc))
        add(Severity::Warning, "the table of contents does not list the chunks as they are", chunkPlace(d.chunks[*toc].type),
            "icns-toc");
    // Stable, so that findings of one severity stay in the order found. It rests on the order of
    // the Severity enumerators.
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
    return out;
}

core::Result<std::vector<std::uint8_t>> fixIcnsFile(std::span<const std::uint8_t> bytes)
{
    using R = core::Result<Bytes>;
    const auto dir = formats::readIcnsDirectory(bytes);
    if (!dir.ok())
        return R::failure(dir.error);
    const formats::IcnsDirectory& d = dir.value;
    if (const core::Error tooLarge = formats::checkIcnsDecodingBudget(d))
        return R::failure(tooLarge);
    // Types already spoken for, by images first and by other chunks later, so that no type in this
    // set is taken twice.
    std::set<std::uint32_t> taken;
    std::vector<formats::IcnsImageToWrite> images;
    std::vector<bool> keep(d.chunks.size(), false);
    for (std::size_t i = 0; i < d.images.size(); ++i) {
        const formats::IcnsImageInfo& image = d.images[i];
        if (image.jpeg2000) {
            keep[image.chunk] = true; // macOS reads it: kept as it is
            continue;
        }
        auto decoded = formats::decodeIcnsImage(bytes, d, i);
        // The order of the tests matters: an image that fails to decode must not claim its type,
        // or a good second copy further on would be dropped as a duplicate.
        if (!decoded.ok() || !taken.insert(image.kind.type).second)
            continue;
        images.push_back({decoded.value.image, image.kind.type, std::move(decoded.value.stored), {}});
    }
    // Only decoded images count here, so a file whose images are all JPEG 2000 ends in this
    // failure.
    if (images.empty())
        return R::failure(core::ErrorCode::NoImages, "The Apple icon holds no image that can be read.");
    for (std::size_t i = 0; i < d.chunks.size(); ++i) {
        const std::uint32_t type = d.chunks[i].type;
        // Unknown chunks are kept once; those of images are the images' own.
        if (formats::icnsKindOf(type) || type == formats::icnsType("TOC "))
            continue;
        // A mask chunk belongs to an image and must not pass for an unknown chunk. Its type is
        // looked for among the mask types of all the kinds.
        bool isMask = false;
        for (const formats::IcnsKind& k : formats::icnsKinds())
            isMask = isMask || k.maskType == type;
        if (!isMask && taken.insert(type).second)
            keep[i] = true;
    }
    std::vector<Bytes> kept;
    for (std::size_t i = 0; i < d.chunks.size(); ++i)
        if (keep[i]) {
            // The bytes include the chunk's header, so the chunk is handed on whole, in file
            // order.
            const auto c = formats::icnsChunkBytes(bytes, d, i);
            kept.emplace_back(c.begin(), c.end());
        }
    return formats::writeIcns(images, kept);
}

} // namespace vrem::document
