/*
 * Edits the list of images in a document. Each edit changes a copy of the list and hands it back
 * through setImages together with the index to show, so a refused edit returns before the document
 * is touched. A new size starts as a blank image and, if asked, takes its pixels from the largest
 * image present.
 */
#include "core/family_edits.h"

#include <algorithm>
#include <cmath>

#include <QImage>

#include "core/image_choice.h"
#include "core/resample.h"

namespace vrem::core {

FamilyImage newFamilyImage(QSize size, Colour transparent)
{
    FamilyImage image;
    image.setPicture(Surface(size.width(), size.height(), transparent));
    image.depth = 32;
    // Both sides must reach the limit, so a 256 x 128 image is not marked as PNG.
    image.png = size.width() >= kMaxFamilySide && size.height() >= kMaxFamilySide;
    return image;
}

Surface resampled(const Surface& picture, QSize size, Colour transparent)
{
    // An equal size skips the trip through QImage, so the pixels come back exactly as they were.
    if (picture.size() == size)
        return picture;
    const QImage scaled = resampledImage(picture.toImageKeyed(transparent), size, Enlarging::Smooth);
    // Without alpha the transparent colour marks the clear pixels, so it has to be the same one
    // going into the scaling and coming out.
    return picture.carriesAlpha() ? Surface::fromImageWithAlpha(scaled, transparent)
                                  : Surface::fromImageKeyed(scaled, transparent);
}

namespace {

// The image a new size is resampled from.
int largestImage(const Document& doc)
{
    std::vector<ImageCandidate> candidates;
    for (int i = 0; i < doc.imageCount(); ++i)
        candidates.push_back({doc.imageAt(i).width(), doc.imageAt(i).height(),
                              doc.family[static_cast<std::size_t>(i)].depth});
    return std::max(0, largestImageOf(candidates));
}

} // namespace

int addFamilyImage(Document& doc, QSize size, bool resample)
{
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaxFamilySide || size.height() > kMaxFamilySide)
        return -1;
    std::vector<FamilyImage> images = doc.images();
    // A reference into the local list: it must be read for the last time before the insert below,
    // which can move the elements. The document has to hold at least one image.
    const FamilyImage& source = images[static_cast<std::size_t>(largestImage(doc))];
    FamilyImage added = newFamilyImage(size, doc.transparentColour);
    if (resample) {
        added.setPicture(resampled(source.picture(), size, doc.transparentColour));
    } else if (source.picture().carriesAlpha()) {
        Surface blank = added.picture(); // a family with alpha: the new size has alpha too
        blank.carryAlpha(doc.transparentColour);
        added.setPicture(std::move(blank));
    }
    added.hotspot = scaleHotspot(source.hotspot, source.picture().size(), size);
    // Compares areas and stops at the first strictly larger one, so an equal size goes after its
    // equals: 32 x 32 added to 16, 32 and 48 lands at index 2.
    const auto at = std::find_if(images.begin(), images.end(), [&](const FamilyImage& image) {
        return image.picture().width() * image.picture().height() > size.width() * size.height();
    });
    // Taken before the insert, which invalidates the iterator.
    const int index = static_cast<int>(at - images.begin());
    images.insert(at, std::move(added));
    doc.setImages(std::move(images), index);
    return index;
}

int duplicateCurrentImage(Document& doc)
{
    std::vector<FamilyImage> images = doc.images();
    const int index = doc.current + 1;
    images.insert(images.begin() + index, images[static_cast<std::size_t>(doc.current)]);
    doc.setImages(std::move(images), index);
    return index;
}

bool deleteCurrentImage(Document& doc)
{
    if (!doc.hasSeveralImages())
        return false;
    std::vector<FamilyImage> images = doc.images();
    const int index = doc.current;
    images.erase(images.begin() + index);
    // The next image slides into the freed index; deleting index 2 of three leaves two, and min(2,
    // 1) shows index 1.
    const int shown = std::min(index, static_cast<int>(images.size()) - 1);
    doc.setImages(std::move(images), shown);
    return true;
}

bool moveCurrentImage(Document& doc, int delta)
{
    const int to = doc.current + delta;
    if (to < 0 || to >= doc.imageCount() || delta == 0)
        return false;
    std::vector<FamilyImage> images = doc.images();
    // The two places are swapped, so a delta beyond one would exchange two images and leave those
    // between where they are.
    std::swap(images[static_cast<std::size_t>(doc.current)], images[static_cast<std::size_t>(to)]);
    doc.setImages(std::move(images), to);
    return true;
}

} // namespace vrem::core
