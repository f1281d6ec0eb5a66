/*
 * Turns the bytes of an Apple icon into a family of editable images and back again. Reading parses
 * the chunk directory, checks the decoding budget, then walks the images in file order: those that
 * fit are decoded into the family, and chunks to be carried along untouched are flagged and copied
 * at the end. Each family image takes a Stored record with its original bytes and four-byte type.
 * Writing reuses those bytes while the image is unchanged, and still uses the type once it has
 * been edited.
 */
#include "files/icns_family.h"

#include <algorithm>

#include "core/image_choice.h"
#include "formats/icns.h"

namespace vrem::files {

namespace {

core::FamilyImage familyImageOf(formats::DecodedIcnsImage decoded, const formats::IcnsImageInfo& info,
                                core::Colour transparent)
{
    core::FamilyImage image;
    image.setPicture(core::Surface::fromImageWithAlpha(decoded.image, transparent));
    image.depth = 32;
    image.png = info.png;
    auto stored = std::make_shared<core::FamilyImage::Stored>();
    stored->bytes = std::move(decoded.stored);
    // The type goes in with its most significant byte first, so 0x69633034 becomes 69 63 30 34,
    // the letters "ic04". typeOf puts the number together again in the same order; the two must
    // change together.
    for (int i = 0; i < 4; ++i)
        stored->entry[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(info.kind.type >> (24 - 8 * i));
    stored->depth = image.depth;
    stored->png = image.png;
    stored->icns = true;
    image.source = std::move(stored);
    // Taken after setPicture, so that it records the very pixels the stored bytes belong to.
    image.sourcePixels = image.pixels;
    return image;
}

std::uint32_t typeOf(const core::FamilyImage::Stored& stored)
{
    std::uint32_t type = 0;
    for (int i = 0; i < 4; ++i)
        type = type << 8 | stored.entry[static_cast<std::size_t>(i)];
    return type;
}

} // namespace

core::Result<IcnsFamily> readIcnsFamily(std::span<const std::uint8_t> bytes, core::Colour transparent)
{
    using R = core::Result<IcnsFamily>;
    const auto directory = formats::readIcnsDirectory(bytes);
    if (!directory.ok())
        return R::failure(directory.error);
    // Checked on the directory alone, before the first image is decoded.
    if (const core::Error tooLarge = formats::checkIcnsDecodingBudget(directory.value))
        return R::failure(tooLarge);
    const formats::IcnsDirectory& dir = directory.value;
    IcnsFamily out;
    auto kept = std::make_shared<std::vector<std::vector<std::uint8_t>>>();
    // One flag per chunk, not per image: the loop below sets further flags through info.chunk, and
    // the last loop copies the flagged chunks.
    std::vector<bool> keep = formats::keptIcnsChunks(dir);
    std::vector<core::ImageCandidate> shown;
    core::Error firstProblem;
    int largestSide = 0;
    for (std::size_t i = 0; i < dir.images.size(); ++i) {
        const formats::IcnsImageInfo& info = dir.images[i];
        if (info.problem) {
            if (!firstProblem)
                firstProblem = core::errorOf(info.problem);
            ++out.unreadable;
            continue;
        }
        const bool fits = info.width <= core::kMaxFamilySide && info.height <= core::kMaxFamilySide;
        // Larger images are decoded only when there is nothing else to show.
        if (!fits && !out.images.empty()) {
            keep[info.chunk] = true;
            continue;
        }
        auto decoded = formats::decodeIcnsImage(bytes, dir, i);
        if (!decoded.ok()) {
            // Its bytes stay in the file all the same.
            if (!firstProblem)
                firstProblem = decoded.error;
            ++out.unreadable;
            keep[info.chunk] = true;
            if (info.maskChunk)
                keep[*info.maskChunk] = true;
            continue;
        }
        if (!fits) {
            keep[info.chunk] = true;
            // Compares widths strictly, so the first of several equally wide images stays.
            if (info.width > largestSide) {
                largestSide = info.width;
                out.largest = decoded.value.image;
            }
            continue;
        }
        out.images.push_back(familyImageOf(std::move(decoded.value), info, transparent));
        shown.push_back({info.width, info.height, 32});
    }
    // A large image listed ahead of the first fitting one was decoded in vain; its chunk is
    // already flagged and is still carried along.
    if (!out.images.empty())
        out.largest = QImage();
    if (out.images.empty() && out.largest.isNull())
        return R::failure(firstProblem ? firstProblem
                                       : core::Error{core::ErrorCode::NoImages, 0, "The Apple icon holds no image."});
    for (std::size_t i = 0; i < dir.chunks.size(); ++i)
        if (keep[i]) {
            const auto chunk = formats::icnsChunkBytes(bytes, dir, i);
            kept->emplace_back(chunk.begin(), chunk.end());
        }
    out.kept = std::move(kept);
    // A negative answer becomes 0, also for an empty family, so a caller must check images before
    // using shown as an index.
    out.shown = std::max(0, core::imageToShow(shown, core::kMaxSide, core::WhenNoneFits::Largest));
    return {std::move(out), {}};
}

QString icnsKindName(const core::FamilyImage& image, QSize size)
{
    // The stored kind counts only while both sides still match it: an image that came in at 16 by
    // 16 and is now 32 by 32 is named by its size below.
    if (image.source && image.source->icns)
        if (const formats::IcnsKind* kind = formats::icnsKindOf(typeOf(*image.source));
            kind && kind->side == size.width() && kind->side == size.height())
            return QString::fromStdString(formats::icnsTypeName(kind->type));
    const formats::IcnsKind* kind = size.width() == size.height() ? formats::icnsKindForSide(size.width()) : nullptr;
    return kind ? QString::fromStdString(formats::icnsTypeName(kind->type)) : QString();
}

core::Result<std::vector<std::uint8_t>> icnsFileOf(const std::vector<core::FamilyImage>& images,
                                                   const std::vector<std::vector<std::uint8_t>>* kept,
                                                   core::Colour transparent)
{
    std::vector<formats::IcnsImageToWrite> out;
    out.reserve(images.size());
    for (const core::FamilyImage& image : images) {
        formats::IcnsImageToWrite w;
        w.picture = image.picture().toImageKeyed(transparent);
        // A changed image keeps the kind it came in; an icon's image takes its size's.
        if (image.source && image.source->icns) {
            w.type = typeOf(*image.source);
            // The type above is set for a changed image too; the original bytes go along only if
            // the image still matches them.
            if (const core::FamilyImage::Stored* stored = image.unchangedSource())
                w.stored = stored->bytes;
        }
        out.push_back(std::move(w));
    }
    return formats::writeIcns(out, kept ? std::span<const std::vector<std::uint8_t>>(*kept)
                                        : std::span<const std::vector<std::uint8_t>>());
}

} // namespace vrem::files
