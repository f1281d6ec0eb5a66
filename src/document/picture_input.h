#pragma once
// Reading the pictures vrem-cli works on: icons and cursors (every image, with its alpha),
// animated cursors (frame by frame), and every picture kind the editor opens.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QString>

#include "core/image_choice.h"
#include "files/file_bytes.h"
#include "formats/file_kind.h"
#include "formats/icon_reader.h"
#include "formats/xcursor.h"

namespace vrem::document {

using Bytes = std::vector<std::uint8_t>;

// An image with its alpha; other pictures than icons keep the depth of 32 and no hotspot.
using SourceImage = formats::DecodedIcon;

// The readers below fail with one reason as the error's text, ready for the end of an error
// line: no full stop. A codec's error becomes such a reason through reasonOf.
core::Error reasonOf(core::Error error);

// "-": standard input as an input, standard output as an output.
bool isStandardStream(const QString& path);

// The whole file ("-": standard input, read once to its end); "cannot read: REASON" when it
// cannot be had. `identity`, when given, gets the file as it was read, for a write that
// replaces it to see whether it changed since.
core::Result<Bytes> readInput(const QString& path, files::FileIdentity* identity = nullptr);
// The same, mapped: for large files of which a reader needs only a part.
core::Result<files::MappedFile> mapInput(const QString& path);
// The same, refusing at once, unread, anything but a regular file (a pipe, a device).
core::Result<files::MappedFile> mapRegularInput(const QString& path);

// One image of an icon or cursor with its alpha (PNG images and 32-bit bitmaps keep partial
// alpha, masks give alpha 0).
// Every readable image of an icon or cursor in file order, or the one picture of any other
// file the editor opens; of an X cursor, the first image of each size with its hotspot.
// Animated cursors are refused (their frames are read with render).
core::Result<std::vector<SourceImage>> loadPictures(const QString& path);

// The images as candidates of core::imageToShow and core::sourceImageFor.
std::vector<core::ImageCandidate> candidatesOf(const std::vector<SourceImage>& images);

// The image a converter takes from several: the largest, the deepest among equals.
std::size_t largestImage(const std::vector<SourceImage>& images);

// The first image of each size of an X cursor, with its hotspot, as the pictures of a .cur.
std::vector<SourceImage> stillImagesOf(const std::vector<formats::XcursorFrame>& frames);

// Whether a path needs the GUI parts of Qt (fonts for SVG text, metafiles drawn through SVG):
// by its extension, or by content that may be SVG whatever the name.
bool needsGuiToLoad(const QString& path);

} // namespace vrem::document
