#pragma once
// Turning pictures into one output file: which picture makes each image, at which size, and
// the bytes of the icon, cursor, bitmap or PNG.

#include <optional>
#include <vector>

#include <QPoint>
#include <QRgb>
#include <QSize>

#include <QStringList>

#include "document/file_formats.h"
#include "formats/palette_reduction.h"
#include "document/picture_input.h"

namespace vrem::document {

// The kind of file a conversion writes: one of the formats vrem-cli converts to.
using OutputType = Format;

struct ConvertSettings {
    OutputType type = OutputType::Icon;
    int depth = 32;
    std::vector<QSize> sizes;          // empty: the pictures' own sizes
    std::optional<QRgb> transparent;   // pixels of this colour become transparent
    std::optional<QPoint> hotspot;     // in pixels of the largest image
    bool fill = false;                 // stretch instead of keeping proportions
    // The colour table of 4- and 8-bit images; when not given, the editor's rule: the fixed
    // table for a file of one image (its bytes are the editor's), each image's own palette
    // for a file of several.
    std::optional<formats::ColourReduction::Palette> palette;
    bool dither = false;               // Floyd-Steinberg at 1, 4 and 8 bits
    bool sheet = false;                // .png: an animation's steps side by side
};

// Output type by the file's extension or --format name (any case); no extension, or
// "xcursor", is an X cursor, as X cursor themes name their files.
std::optional<OutputType> outputTypeOf(const QString& extension);
QString extensionOf(OutputType type);
// "ico, cur, ani, bmp, gif, png or xcursor": the types outputTypeOf knows.
QString outputTypeNames();

// The picture resized into `target`: stretched when `fill`, else scaled with its proportions
// kept and centred, the rest transparent. Enlargements repeat pixels, so pixel art stays crisp;
// reductions average.
QImage fitPicture(const QImage& picture, QSize target, bool fill);

// Where the hotspot of a picture of size `source` lands in the image fitPicture makes of it.
QPoint fittedHotspot(QPoint hotspot, QSize source, QSize target, bool fill);

// The output file's bytes from the images of every input, in input order.
core::Result<Bytes> convertPictures(std::vector<SourceImage> sources, const ConvertSettings& settings);

// The output file of these input files, of any output type: every input's pictures made into one
// icon, cursor, bitmap or PNG; an X cursor, animated cursor, GIF or sheet of their frames. Errors
// about one input name it as their context; the output is given only when none failed. Notes,
// each about its input, say what the output could not keep (the frames after the first of an
// animation made into a still picture, frames past the most an animated cursor holds).
std::optional<Bytes> convertFiles(const QStringList& inputs, const ConvertSettings& settings,
                                  std::vector<core::Error>& errors, std::vector<core::Error>* notes = nullptr);

} // namespace vrem::document
