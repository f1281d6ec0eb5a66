#pragma once
// An Apple icon (.icns) as the editor's family: every image up to the family's largest side,
// each with its chunks as they came, and what the family does not show kept aside, so that
// Save writes every untouched image and every unread chunk back byte for byte.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QImage>
#include <QString>

#include "core/document.h"
#include "core/error.h"

namespace vrem::files {

struct IcnsFamily {
    std::vector<core::FamilyImage> images; // in file order; may be empty
    int shown = 0;                         // the image shown first
    // Whole chunks kept as they came: larger images, unreadable ones, chunks no image uses.
    std::shared_ptr<const std::vector<std::vector<std::uint8_t>>> kept;
    // With no image the family can hold: the largest readable one, for the import window.
    QImage largest;
    // Images that cannot be decoded (JPEG 2000, damaged): kept, but not in the family.
    int unreadable = 0;
};

// Fails when the file is no Apple icon, a chunk runs outside it, decoding would pass the memory
// budget, or no image at all can be read (the first image's reason).
core::Result<IcnsFamily> readIcnsFamily(std::span<const std::uint8_t> bytes, core::Colour transparent);

// The Apple icon of these images and kept chunks: an untouched image as it came, a changed one
// in the kind it came from (else the kind of its size macOS writes). Fails for an image of a
// size an Apple icon does not hold.
core::Result<std::vector<std::uint8_t>> icnsFileOf(const std::vector<core::FamilyImage>& images,
                                                   const std::vector<std::vector<std::uint8_t>>* kept,
                                                   core::Colour transparent);

// The kind an image of `size` (its pixels' now, which the current image's stale copy may not
// have) is stored as in an Apple icon ("ic04"): the one it came in, else the one its size is
// written as; empty for a size no kind holds.
QString icnsKindName(const core::FamilyImage& image, QSize size);

} // namespace vrem::files
