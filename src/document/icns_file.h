#pragma once
// Apple icons (.icns) for vrem-cli and the thumbnailer: their images as pictures, one line of
// info per image, the image to show at a size, and the file made from pictures.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QImage>
#include <QString>

#include "document/picture_input.h"
#include "formats/icns.h"

namespace vrem::document {

// Every readable image of an Apple icon in file order (depth 32, its PNG data kept), the
// memory budget checked before any is decoded. Fails with the reason of the first image when
// none can be read.
core::Result<std::vector<SourceImage>> icnsPictures(std::span<const std::uint8_t> file);

// One line per image: "index=1 type=ic07 width=128 height=128 scale=1 format=png", and
// unreadable="WHY" for one that cannot be read (a JPEG 2000 image says so).
core::Error describeIcnsImages(std::span<const std::uint8_t> file, const std::function<void(const QString&)>& line);

// Image `index` (from 1, as info numbers them); without one, the largest readable image.
core::Result<SourceImage> icnsImage(std::span<const std::uint8_t> file, std::optional<int> index);

// The image to show in `size` x `size` (core::imageToShow), the next best tried when one
// cannot be decoded.
core::Result<QImage> icnsImageToShow(std::span<const std::uint8_t> file, int size);

// Whether an Apple icon holds images of this size: square, a side of formats::icnsSides().
bool isIcnsSize(QSize size);

} // namespace vrem::document
