#include "document/convert_pictures.h"

#include <algorithm>
#include <map>

#include <QPainter>

#include "core/colour.h"
#include "document/animation_input.h"
#include "document/animation_output.h"
#include "document/icns_file.h"
#include "document/xcursor_convert.h"
#include "formats/file_kind.h"
#include "core/hotspot.h"
#include "core/image_choice.h"
#include "core/resample.h"
#include "core/rounding.h"
#include "core/surface.h"
#include "files/file_writer.h"
#include "formats/cursor_image.h"
#include "formats/bitmap_file.h"
#include "formats/icns.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_set_writer.h"
#include "formats/png_image.h"

namespace vrem::document {

namespace {


qint64 area(QSize s) { return static_cast<qint64>(s.width()) * s.height(); }

// The proportions of `from` inside `box`, as the editor's import window works them out.
QSize keptSize(QSize from, QSize box)
{
    auto whole = [](double v) { return static_cast<int>(core::roundHalfEven(v)); };
    QSize kept;
    // Cross-multiplied to compare the proportions without dividing. For 48 x 32 in a box of 32 x
    // 32, 32 * 32 = 1024 is not above 48 * 32 = 1536, so the width fills the box and the height is
    // 32 * 32 / 48 = 21.33, rounded to 21.
    if (from.height() * box.width() > from.width() * box.height())
        kept = QSize(whole(static_cast<double>(from.width()) * box.height() / from.height()), box.height());
    else
        kept = QSize(box.width(), whole(static_cast<double>(from.height()) * box.width() / from.width()));
    // A very thin picture can round to nothing: 100 x 1 in 16 x 16 gives a height of 0.16, so 0,
    // which is raised to 1.
    return kept.expandedTo(QSize(1, 1)).boundedTo(box);
}

// Compares red, green and blue, ignores alpha, and writes fully transparent black. The pixels are
// read as QRgb, so the image must have 32 bits per pixel.
void clearColour(QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF))
                line[x] = 0;
    }
}

// Transparent pixels take the key colour, as in the editor's document.
QImage flattened(const QImage& image, QRgb key)
{
    // The converted copy supplies the size and format; the loop overwrites its pixels. Nothing is
    // blended: alpha 128 keeps the pixel's own colour at full strength, alpha 127 takes the key.
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(in[x]) >= 128 ? (in[x] | 0xFF000000u) : (key | 0xFF000000u);
    }
    return out;
}

// Whether the source's own PNG data is the 32-bit image asked for.
bool unchanged(const SourceImage& source, QSize size, const ConvertSettings& settings)
{
    // A colour made transparent rules the stored PNG out, because clearColour changes the decoded
    // image and not these bytes.
    return !source.png.empty() && source.image.size() == size && settings.depth == 32 && !settings.transparent;
}

// The pixels a source inverts on screen, placed where fitPicture puts its picture; scaled by
// repeating or dropping pixels, so each keeps its colour. Null when there are none.
QImage fitInverting(const QImage& inverting, QSize target, bool fill)
{
    if (inverting.isNull())
        return {};
    if (fill || inverting.size() == target)
        return inverting.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    const QSize kept = keptSize(inverting.size(), target);
    QImage out(target, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((target.width() - kept.width()) / 2, (target.height() - kept.height()) / 2,
                      inverting.scaled(kept, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.end();
    return out;
}

// The side an Apple icon gives a picture of this size: its own when an Apple icon holds it, else
// the largest side not above the picture's longer side (16 for smaller pictures).
QSize icnsSideFor(QSize size)
{
    if (isIcnsSize(size))
        return size;
    int side = formats::icnsSides().front();
    for (int s : formats::icnsSides())
        if (s <= std::max(size.width(), size.height()))
            side = s;
    return {side, side};
}

} // namespace

std::optional<OutputType> outputTypeOf(const QString& extension)
{
    if (extension.isEmpty())
        return Format::Xcursor;
    const FileFormat* format = formatNamed(extension);
    if (!format || !format->can(Converts))
        return std::nullopt;
    return format->format;
}

QString extensionOf(OutputType type)
{
    return fileFormat(type).extension();
}

QString outputTypeNames()
{
    QStringList names = formatIds(Converts).split(QLatin1Char('|'));
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QImage fitPicture(const QImage& picture, QSize target, bool fill)
{
    // Enlargements repeat pixels, so pixel art stays crisp.
    if (fill || picture.size() == target)
        return core::resampledImage(picture, target, core::Enlarging::Crisp);
    const QSize kept = keptSize(picture.size(), target);
    const QImage scaled = core::resampledImage(picture, kept, core::Enlarging::Crisp);
    if (kept == target)
        return scaled;
    // A new QImage holds undefined pixels, so the bands beside the picture must be filled. Source
    // mode then copies the picture's alpha as it is instead of blending it.
    QImage out(target, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // An odd remainder leaves the extra pixel at the right or bottom: 21 rows in 32 leave 11, 5
    // above and 6 below. fittedHotspot repeats this division and must change with it.
    painter.drawImage((target.width() - kept.width()) / 2, (target.height() - kept.height()) / 2, scaled);
    painter.end();
    return out;
}

QPoint fittedHotspot(QPoint hotspot, QSize source, QSize target, bool fill)
{
    if (fill || source == target)
        return core::scaleHotspot(hotspot, source, target);
    // Proportions kept: the picture is scaled into a centred band, the rest is transparent.
    const QSize kept = keptSize(source, target);
    // The same kept size and offset as in fitPicture, else the hotspot would drift off its pixel.
    // For 48 x 32 in 32 x 32 the offset is 0,5, so a hotspot scaled to 10,8 lands on 10,13.
    const QPoint offset((target.width() - kept.width()) / 2, (target.height() - kept.height()) / 2);
    return core::scaleHotspot(hotspot, source, kept) + offset;
}

core::Result<Bytes> convertPictures(std::vector<SourceImage> sources, const ConvertSettings& settings)
{
    using R = core::Result<Bytes>;
    if (sources.empty())
        return R::failure(core::ErrorCode::BadArgument, "no picture to convert");
    if (settings.type == OutputType::Xcursor || settings.type == OutputType::AnimatedCursor)
        return R::failure(core::ErrorCode::BadArgument, "X cursors and animated cursors are made elsewhere");
    if (settings.transparent)
        for (SourceImage& s : sources)
            clearColour(s.image, *settings.transparent);

    // Each image of the output: its size and the picture it comes from.
    struct Planned {
        QSize size;
        const SourceImage* source;
    };
    std::vector<Planned> plan;
    const bool iconLike = settings.type == OutputType::Icon || settings.type == OutputType::Cursor;
    if (!settings.sizes.empty()) {
        // Each size from the image that makes the best picture of it.
        const auto candidates = candidatesOf(sources);
        for (QSize size : settings.sizes)
            plan.push_back({size, &sources[static_cast<std::size_t>(core::sourceImageFor(candidates, size))]});
    } else if (iconLike || settings.type == OutputType::Icns) {
        for (const SourceImage& s : sources) {
            QSize size = s.image.size();
            if (settings.type == OutputType::Icns)
                size = icnsSideFor(size);
            else if (const int most = fileFormat(settings.type).maxSide; size.width() > most || size.height() > most)
                size = keptSize(size, QSize(most, most));
            const auto same = std::find_if(plan.begin(), plan.end(), [&](const Planned& p) { return p.size == size; });
            if (same == plan.end())
                plan.push_back({size, &s});
            else if (s.depth > same->source->depth)
                same->source = &s;
        }
    } else {
        const SourceImage& s = sources[largestImage(sources)];
        plan.push_back({s.image.size(), &s});
    }
    if (settings.type == OutputType::Icns) {
        // Smallest first, as macOS lists them; each image fitted as an icon's are, alpha kept.
        std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) { return area(a.size) < area(b.size); });
        std::vector<formats::IcnsImageToWrite> images;
        for (const Planned& p : plan) {
            if (!isIcnsSize(p.size))
                return R::failure(core::ErrorCode::BadArgument,
                                  QStringLiteral("an Apple icon holds no %1 x %2 image (its sizes are 16, 32, 48, 64, "
                                                 "128, 256, 512 and 1024)")
                                      .arg(p.size.width())
                                      .arg(p.size.height())
                                      .toStdString());
            formats::IcnsImageToWrite image;
            // Apple icons cannot invert the screen: such pixels are drawn as X servers show them.
            image.picture = fitPicture(formats::withInvertingOutlined(p.source->image, p.source->inverting), p.size,
                                       settings.fill);
            if (unchanged(*p.source, p.size, settings))
                image.png = p.source->png;
            images.push_back(std::move(image));
        }
        auto bytes = formats::writeIcns(images);
        if (!bytes.ok())
            return R::failure(reasonOf(bytes.error));
        return {std::move(bytes.value), {}};
    }
    if (!iconLike && plan.size() > 1)
        return R::failure(core::ErrorCode::BadArgument,
                          QStringLiteral("a .%1 file holds one picture; give one input and at most one --size")
                              .arg(extensionOf(settings.type))
                              .toStdString());

    if (settings.type == OutputType::Png || settings.type == OutputType::Bitmap) {
        // Neither PNG nor BMP can invert the screen: such pixels are drawn as X servers show them.
        const SourceImage& source = *plan.front().source;
        const QImage picture =
            fitPicture(formats::withInvertingOutlined(source.image, source.inverting), plan.front().size, settings.fill);
        const QRgb key = settings.transparent.value_or(core::toQRgb(core::kStartTransparent));
        if (settings.type == OutputType::Bitmap)
            return {formats::encodeBitmap24(core::Surface::fromImage(flattened(picture, key), 0)), {}};
        // A PNG with nothing to change is copied as it is, whatever its colour type: an icon's
        // PNG image of a palette or of 16 bits a channel stays that, bytes and all.
        if (unchanged(*plan.front().source, plan.front().size, settings))
            return {plan.front().source->png, {}};
        if (const SourceImage& s = *plan.front().source; formats::isPng(s.stored) && s.image.size() == plan.front().size &&
                                                          settings.depth == 32 && !settings.transparent)
            return {s.stored, {}};
        Bytes png = formats::encodePng(settings.depth == 24 ? flattened(picture, key) : picture);
        if (png.empty())
            return R::failure(core::ErrorCode::TooLarge, "there is not enough memory to encode the PNG image");
        return {std::move(png), {}};
    }

    const auto largest = std::max_element(
        plan.begin(), plan.end(), [](const Planned& a, const Planned& b) { return area(a.size) < area(b.size); });
    if (settings.hotspot && (settings.hotspot->x() >= largest->size.width() ||
                             settings.hotspot->y() >= largest->size.height()))
        return R::failure(core::ErrorCode::BadArgument,
                          QStringLiteral("the hotspot %1,%2 lies outside the %3 x %4 image")
                              .arg(settings.hotspot->x())
                              .arg(settings.hotspot->y())
                              .arg(largest->size.width())
                              .arg(largest->size.height())
                              .toStdString());
    formats::ColourReduction reduction;
    reduction.palette = settings.palette.value_or(plan.size() > 1 ? formats::ColourReduction::Palette::Image
                                                                  : formats::ColourReduction::Palette::Standard);
    reduction.dither = settings.dither;
    std::vector<formats::IconSetImage> images;
    images.reserve(plan.size());
    for (const Planned& p : plan) {
        formats::IconSetImage image;
        image.picture = fitPicture(p.source->image, p.size, settings.fill);
        image.depth = settings.depth;
        image.reduction = reduction;
        if (unchanged(*p.source, p.size, settings))
            image.png = p.source->png;
        // Pixels that invert the screen stay so: a bitmap without alpha keeps them (the source,
        // a bitmap of at most 24 bits, had none), in its own colours when they fit.
        image.inverting = fitInverting(p.source->inverting, p.size, settings.fill);
        if (!image.inverting.isNull() && formats::invertingPixels(image.inverting) == 0)
            image.inverting = QImage();
        if (!image.inverting.isNull()) {
            if (image.depth == 32)
                image.depth = 24;
            if (image.depth < 24 && !settings.palette &&
                p.source->palette.size() <= (std::size_t{1} << image.depth))
                image.palette = p.source->palette;
        }
        // A given hotspot is in pixels of the largest image; a cursor's own hotspots are kept
        // for the sizes it has (its image is the exact source of such a size) and carried to
        // the others.
        if (settings.hotspot)
            image.hotspot = core::scaleHotspot(*settings.hotspot, largest->size, p.size);
        else
            image.hotspot = fittedHotspot(p.source->hotspot, p.source->image.size(), p.size, settings.fill);
        images.push_back(std::move(image));
    }
    auto bytes = formats::encodeIconSet(images, settings.type == OutputType::Cursor ? formats::IconKind::Cursor
                                                                                  : formats::IconKind::Icon);
    if (!bytes.ok())
        return R::failure(reasonOf(bytes.error));
    return {std::move(bytes.value), {}};
}

} // namespace vrem::document

namespace vrem::document {

namespace {

// An X cursor, an animated cursor or a GIF animation of the inputs.
std::optional<Bytes> animationOf(const QStringList& inputs, const ConvertSettings& settings,
                                 std::vector<core::Error>& errors, std::vector<core::Error>* notes)
{
    if (settings.type == OutputType::Xcursor)
        return xcursorOf(inputs, settings, errors, notes);
    const QString& input = inputs.front();
    auto fail = [&](core::Error error) -> std::optional<Bytes> {
        errors.push_back(core::aboutFile(std::move(error), input));
        return std::nullopt;
    };
    if (inputs.size() != 1)
        return fail({core::ErrorCode::BadArgument, 0,
                     QStringLiteral("a .%1 output is made from one animation; 'vrem-cli ani' builds an animated "
                                    "cursor from several files")
                         .arg(extensionOf(settings.type))
                         .toStdString()});
    if (settings.type == OutputType::Gif) {
        auto gif = gifOf(input, notes);
        if (!gif.ok())
            return fail(gif.error);
        return std::move(gif.value);
    }
    const auto bytes = readInput(input);
    if (!bytes.ok())
        return fail(bytes.error);
    if (formats::sniffFileKind(bytes.value) == formats::FileKind::Picture) {
        const auto animation = loadAnimation(input, notes);
        auto ani = animation.ok() ? animatedCursorOfAnimation(animation.value, settings)
                                  : core::Result<Bytes>::failure(animation.error);
        if (!ani.ok())
            return fail(ani.error);
        return std::move(ani.value);
    }
    auto ani = animatedCursorOf(inputs);
    if (!ani.ok()) {
        errors.push_back(ani.error);
        return std::nullopt;
    }
    return std::move(ani.value);
}

// How many frames an animation or X cursor plays: 1 for a still picture.
int framesOf(const QString& input, const Bytes& bytes)
{
    switch (formats::sniffFileKind(bytes)) {
    case formats::FileKind::Picture:
        return mayBeAnimation(bytes) ? frameCountOf(input) : 1;
    case formats::FileKind::Xcursor: {
        const auto images = formats::listXcursorImages(bytes);
        if (!images.ok())
            return 1;
        std::map<int, int> perSize;
        int most = 1;
        for (const formats::XcursorImageInfo& image : images.value)
            most = std::max(most, ++perSize[image.nominalSize]);
        return most;
    }
    default:
        return 1;
    }
}

} // namespace

std::optional<Bytes> convertFiles(const QStringList& inputs, const ConvertSettings& settings,
                                  std::vector<core::Error>& errors, std::vector<core::Error>* notes)
{
    if (inputs.isEmpty())
        return std::nullopt;
    if (settings.type == OutputType::Xcursor || settings.type == OutputType::AnimatedCursor ||
        settings.type == OutputType::Gif)
        return animationOf(inputs, settings, errors, notes);
    if (settings.sheet) {
        auto fail = [&](core::Error error) -> std::optional<Bytes> {
            errors.push_back(core::aboutFile(std::move(error), inputs.front()));
            return std::nullopt;
        };
        if (inputs.size() != 1)
            return fail({core::ErrorCode::BadArgument, 0, "a sheet is made from one animation"});
        auto sheet = sheetOf(inputs.front(), notes);
        if (!sheet.ok())
            return fail(sheet.error);
        return std::move(sheet.value);
    }
    std::vector<SourceImage> sources;
    bool failed = false;
    for (const QString& input : inputs) {
        auto loaded = loadPictures(input);
        if (!loaded.ok()) {
            errors.push_back(core::aboutFile(loaded.error, input));
            failed = true;
            continue;
        }
        for (SourceImage& s : loaded.value)
            sources.push_back(std::move(s));
        // Only the first frame of an animation has a place in a still picture.
        if (const auto bytes = readInput(input); notes && bytes.ok())
            if (const int frames = framesOf(input, bytes.value); frames > 1)
                notes->push_back(core::aboutFile({core::ErrorCode::BadArgument, 0,
                                                  QStringLiteral("a .%1 file holds no animation: only the first of "
                                                                 "its %2 frames was written")
                                                      .arg(extensionOf(settings.type))
                                                      .arg(frames)
                                                      .toStdString()},
                                                 input));
    }
    // An icon missing one of its inputs is not what was asked for: nothing is made.
    if (failed)
        return std::nullopt;
    auto bytes = convertPictures(std::move(sources), settings);
    if (!bytes.ok()) {
        errors.push_back(bytes.error); // about the output as a whole
        return std::nullopt;
    }
    return std::move(bytes.value);
}

} // namespace vrem::document
