#include "core/family_edits.h"

#include <algorithm>
#include <cmath>

#include <QImage>

namespace vrem::core {

FamilyImage newFamilyImage(QSize size, Colour transparent)
{
    FamilyImage image;
    image.setPicture(Surface(size.width(), size.height(), transparent));
    image.depth = 32;
    image.png = size.width() >= kMaxFamilySide && size.height() >= kMaxFamilySide;
    return image;
}

Surface resampled(const Surface& picture, QSize size, Colour transparent)
{
    if (picture.size() == size)
        return picture;
    // Premultiplied, so a clear pixel's colour never bleeds into the edge of what is drawn.
    const QImage source = picture.toImageKeyed(transparent).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    return picture.carriesAlpha() ? Surface::fromImageWithAlpha(scaled, transparent)
                                  : Surface::fromImageKeyed(scaled, transparent);
}

namespace {

int largestImage(const Document& doc)
{
    int best = 0;
    for (int i = 1; i < doc.imageCount(); ++i) {
        const QSize a = doc.imageAt(i).size(), b = doc.imageAt(best).size();
        if (a.width() * a.height() > b.width() * b.height())
            best = i;
    }
    return best;
}

} // namespace

int addFamilyImage(Document& doc, QSize size, bool resample)
{
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaxFamilySide || size.height() > kMaxFamilySide)
        return -1;
    std::vector<FamilyImage> images = doc.images();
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
    const auto at = std::find_if(images.begin(), images.end(), [&](const FamilyImage& image) {
        return image.picture().width() * image.picture().height() > size.width() * size.height();
    });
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
    std::swap(images[static_cast<std::size_t>(doc.current)], images[static_cast<std::size_t>(to)]);
    doc.setImages(std::move(images), to);
    return true;
}

} // namespace vrem::core
