#pragma once
// Turning pictures into one output file: which picture makes each image, at which size, and
// the bytes of the icon, cursor, bitmap or PNG.

#include <optional>
#include <vector>

#include <QPoint>
#include <QRgb>
#include <QSize>

#include "formats/palette_reduction.h"
#include "picture_input.h"

namespace vrem::cli {

// Xcursor and AnimatedCursor are written by xcursor_convert.h and animation_output.h, Gif by
// animation_output.h, not by convertPictures.
enum class OutputType { Icon, Cursor, Bitmap, Png, Xcursor, AnimatedCursor, Gif };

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

// Output type by the file's extension (ico, cur, bmp, png, ani, gif; any case); no extension, or
// "xcursor" as a --format, is an X cursor, as X cursor themes name their files.
std::optional<OutputType> outputTypeOf(const QString& extension);
QString extensionOf(OutputType type);

// The picture resized into `target`: stretched when `fill`, else scaled with its proportions
// kept and centred, the rest transparent. Enlargements repeat pixels, so pixel art stays crisp;
// reductions average.
QImage fitPicture(const QImage& picture, QSize target, bool fill);

// Where the hotspot of a picture of size `source` lands in the image fitPicture makes of it.
QPoint fittedHotspot(QPoint hotspot, QSize source, QSize target, bool fill);

// The output file's bytes from the images of every input, in input order.
core::Result<Bytes> convertPictures(std::vector<SourceImage> sources, const ConvertSettings& settings);

} // namespace vrem::cli
