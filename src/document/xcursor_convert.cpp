/*
 * Turns cursors and pictures into an X cursor file, and an X cursor into an animated cursor. The
 * first direction sorts every input's images into tracks, one per nominal size with frames in
 * playing order, adds the sizes asked for that are missing, then flattens the tracks into one list
 * for the writer. The second splits the frames into tracks again and builds one cursor file per
 * step, holding that step's image from every track. Work on the tracks has a fixed order: all
 * inputs are read first, the memory cost is counted next, and scaling and the hotspot follow.
 */
#include "document/xcursor_convert.h"

#include <algorithm>
#include <climits>
#include <map>

#include "core/hotspot.h"
#include "document/animation_output.h"
#include "formats/ani_reader.h"
#include "formats/ani_writer.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "core/memory_budget.h"
#include "formats/xcursor_animation.h"

namespace vrem::document {

namespace {

// What an X cursor stores of an image besides its pixels: its header and its entry in the table.
constexpr std::uint64_t kImageOverhead = 36 + 12;

// The frames of one nominal size, in playing order.
using Tracks = std::map<int, std::vector<formats::XcursorFrame>>;

// The longer side stands for the whole image, so a 48 x 32 picture belongs to the 48 track. Two
// pictures of different shape but equal longer side therefore share a key.
int nominalSizeOf(const QImage& image)
{
    return std::max(image.width(), image.height());
}

// An image of a frame at another size, its hotspot carried along.
formats::XcursorFrame scaledFrame(const formats::XcursorFrame& from, QSize size, bool fill)
{
    // The nominal size is taken from the size asked for, not from the source. The delay passes
    // through unchanged, so a scaled track keeps the timing of the track it came from.
    formats::XcursorFrame frame;
    frame.image = fitPicture(from.image, size, fill).convertToFormat(QImage::Format_ARGB32);
    // The hotspot has to be fitted with the same size and fill setting as the image above; with
    // other values it would point at a different spot of the picture.
    frame.hotspot = fittedHotspot(from.hotspot, from.image.size(), size, fill);
    frame.nominalSize = std::max(size.width(), size.height());
    frame.delayMs = from.delayMs;
    return frame;
}

// Every step of an animated cursor as a frame of each size its frames hold; a frame lacking
// a size another frame has is scaled to it from its largest image.
std::optional<core::Error> addAnimatedCursor(Tracks& tracks, const Bytes& bytes, const ConvertSettings& settings)
{
    const auto cursor = formats::readAnimatedCursor(bytes, formats::kMaxReadableSide);
    if (!cursor.ok())
        return reasonOf(cursor.error);
    // One budget covers both the decoding and the later scaling, for all frames together, so many
    // small frames can exhaust it just as one huge image can.
    core::MemoryBudget budget;
    // Per frame: the deepest image of each size.
    std::vector<std::map<int, SourceImage>> frames;
    for (const formats::AniFrame& frame : cursor.value.frames) {
        const auto directory = formats::readIconDirectory(frame.file);
        if (!directory.ok())
            return reasonOf(directory.error);
        std::map<int, SourceImage> sizes;
        for (const formats::IconEntry& entry : directory.value.entries) {
            if (entry.problem)
                continue;
            // Spent from the sizes the directory lists, before decoding, so the memory is refused
            // before it is taken. An image that then fails to decode still counts.
            if (!budget.spend(core::pictureBytes(entry.width, entry.height)))
                return reasonOf(budget.exceeded());
            auto image = formats::decodeIconImage(frame.file, entry);
            if (!image.ok())
                continue;
            // X cursors cannot invert the screen.
            image.value.image = formats::withInvertingOutlined(image.value.image, image.value.inverting);
            const int size = nominalSizeOf(image.value.image);
            const auto same = sizes.find(size);
            // Only a strictly deeper image replaces the one held, so among equals the first in the
            // directory stays.
            if (same == sizes.end() || image.value.depth > same->second.depth)
                sizes[size] = std::move(image.value);
        }
        // A frame without any readable image fails the whole cursor, since the steps showing it
        // would have nothing to show. The frame is not stored yet, so the number is one-based:
        // with two frames stored, the message names frame 3.
        if (sizes.empty())
            return core::Error{core::ErrorCode::Corrupt, 0,
                               "frame " + std::to_string(frames.size() + 1) + " holds no image that can be read"};
        frames.push_back(std::move(sizes));
    }
    std::vector<int> allSizes;
    for (const auto& frame : frames)
        for (const auto& [size, image] : frame)
            allSizes.push_back(size);
    // Sorting comes first because unique drops only neighbouring duplicates: 48, 32, 48 becomes
    // 32, 48, 48 and then 32, 48.
    std::sort(allSizes.begin(), allSizes.end());
    allSizes.erase(std::unique(allSizes.begin(), allSizes.end()), allSizes.end());

    // Each frame at every size once; the steps showing it share those images.
    std::vector<std::map<int, formats::XcursorFrame>> sized(frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (int size : allSizes) {
            // The lookup creates the entry, and both branches below fill it in place. Its delay is
            // left for the steps to set, as one frame may be shown for different times.
            formats::XcursorFrame& out = sized[f][size];
            if (const auto own = frames[f].find(size); own != frames[f].end()) {
                out.image = own->second.image;
                out.hotspot = own->second.hotspot;
                out.nominalSize = size;
            } else {
                if (!budget.spend(core::pictureBytes(size, size)))
                    return reasonOf(budget.exceeded());
                // The map is ordered by size, so its last entry is the largest. There is always
                // one, because frames without images were refused above.
                const SourceImage& largest = frames[f].rbegin()->second;
                out = scaledFrame({largest.image, largest.hotspot, 0, 0}, QSize(size, size), settings.fill);
            }
        }

    // Steps in a row that show the same frame are one image shown for all their time.
    const auto& steps = cursor.value.sequence;
    // The loop head does not advance: the inner loop does, by at least one step, since the first
    // step always matches its own frame. A sequence 0, 0, 1, 0 gives three images, as the last 0
    // is not next to the first two.
    for (std::size_t step = 0; step < steps.size();) {
        const auto frame = static_cast<std::size_t>(steps[step]);
        int delay = 0;
        for (; step < steps.size() && static_cast<std::size_t>(steps[step]) == frame; ++step) {
            // A still cursor has no delay; a step stored with none is shown as briefly as can be.
            const std::uint32_t rate = step < cursor.value.rates.size() ? cursor.value.rates[step]
                                                                        : cursor.value.header.displayRate;
            delay = formats::addDelays(delay, std::max(1, formats::jiffiesToMs(rate)));
        }
        for (int size : allSizes) {
            // Copied, not moved, because a later step may show the same frame again with another
            // delay.
            formats::XcursorFrame out = sized[frame][size];
            out.delayMs = delay;
            tracks[size].push_back(std::move(out));
        }
    }
    return std::nullopt;
}

} // namespace

// Reads all inputs before giving up, so one run reports every input that fails. Frames of several
// inputs with the same nominal size are appended to one track and follow each other in input
// order.
std::optional<Bytes> xcursorOf(const QStringList& inputs, const ConvertSettings& settings,
                               std::vector<core::Error>& errors, std::vector<core::Error>* notes)
{
    Tracks tracks;
    bool failed = false;
    for (const QString& input : inputs) {
        auto bytes = readInput(input);
        if (!bytes.ok()) {
            errors.push_back(core::aboutFile(bytes.error, input));
            failed = true;
            continue;
        }
        const formats::FileKind kind = formats::sniffFileKind(bytes.value);
        if (kind == formats::FileKind::Xcursor) {
            auto frames = formats::readXcursor(bytes.value);
            if (!frames.ok()) {
                errors.push_back(core::aboutFile(reasonOf(frames.error), input));
                failed = true;
                continue;
            }
            // These frames keep the nominal size stored with them, which need not be the longer
            // side of their image.
            for (formats::XcursorFrame& frame : frames.value)
                tracks[frame.nominalSize].push_back(std::move(frame));
        } else if (kind == formats::FileKind::AnimatedCursor) {
            if (const auto error = addAnimatedCursor(tracks, bytes.value, settings)) {
                errors.push_back(core::aboutFile(*error, input));
                failed = true;
            }
        } else if (kind == formats::FileKind::Picture && mayBeAnimation(bytes.value) && isAnimation(input)) {
            auto animation = loadAnimation(input, notes);
            if (!animation.ok()) {
                errors.push_back(core::aboutFile(animation.error, input));
                failed = true;
                continue;
            }
            for (const AnimationFrame& frame : mergedSteps(animation.value, true)) {
                const int size = nominalSizeOf(frame.image);
                // These frames get the hotspot 0,0. The delay is kept at 1 ms or more, because 0
                // is what still images get below.
                tracks[size].push_back({frame.image, {}, size, std::max(1, frame.delayMs)});
            }
        } else {
            auto pictures = loadPictures(input);
            if (!pictures.ok()) {
                errors.push_back(core::aboutFile(pictures.error, input));
                failed = true;
                continue;
            }
            // One still image per size: the deepest an icon has of it.
            std::map<int, const SourceImage*> chosen;
            for (const SourceImage& s : pictures.value) {
                // The lookup puts a null pointer in for a new size, which the next line takes as
                // nothing chosen yet. The pointers lead into the loaded pictures, which outlive
                // this map.
                auto& best = chosen[nominalSizeOf(s.image)];
                if (!best || s.depth > best->depth)
                    best = &s;
            }
            for (const auto& [size, s] : chosen)
                tracks[size].push_back({formats::withInvertingOutlined(s->image, s->inverting).convertToFormat(QImage::Format_ARGB32),
                                        s->hotspot, size, 0});
        }
    }
    if (failed)
        return std::nullopt;
    // An X cursor stores every step as a whole image: what it will take is counted before any
    // image is scaled or written, twice (the images libXcursor is given, and the file's bytes).
    std::size_t images = 0;
    std::uint64_t cost = 0;
    // Sizes are added up as 64-bit numbers and nothing is allocated here. Ten images, for example,
    // add 2 * 10 * 48 = 960 bytes for headers and table entries on top of their pixels.
    const auto add = [&](std::size_t count, QSize size) {
        images += count;
        cost += 2 * count * (core::pictureBytes(size.width(), size.height()) + kImageOverhead);
    };
    for (const auto& [size, track] : tracks)
        for (const formats::XcursorFrame& frame : track)
            add(1, frame.image.size());
    // The last track may be looked up only when there is one. Each missing size is counted with as
    // many images as the largest track has, which is what the scaling below makes of it.
    if (!tracks.empty())
        for (QSize size : settings.sizes)
            if (!tracks.count(std::max(size.width(), size.height())))
                add(tracks.rbegin()->second.size(), size);
    core::MemoryBudget budget;
    const bool fits = budget.spend(cost);
    if (!fits) {
        errors.push_back(core::aboutFile(tooManySteps(images, budget.limit(), "images (its steps at every size)"), inputs.front()));
        return std::nullopt;
    }
    // Without tracks the cost above is zero, so this case is told apart only here. It must come
    // before the largest track is taken.
    if (tracks.empty()) {
        errors.push_back(core::aboutFile({core::ErrorCode::NoImages, 0, "no picture to convert"}, inputs.front()));
        return std::nullopt;
    }

    // Sizes asked for that the inputs lack come from the largest size, step by step.
    const std::vector<formats::XcursorFrame> largest = tracks.rbegin()->second;
    for (QSize size : settings.sizes) {
        const int nominal = std::max(size.width(), size.height());
        // A size the inputs hold is kept as it is. Of two sizes with the same longer side, such as
        // 32 x 32 and 32 x 16, only the first is made.
        if (tracks.count(nominal))
            continue;
        for (const formats::XcursorFrame& frame : largest)
            tracks[nominal].push_back(scaledFrame(frame, size, settings.fill));
    }

    // Tracks are joined from the smallest size up, each in playing order. The frames are moved
    // out, so the tracks are not to be used after this.
    std::vector<formats::XcursorFrame> frames;
    for (auto& [size, track] : tracks)
        for (formats::XcursorFrame& frame : track)
            frames.push_back(std::move(frame));
    // A given hotspot is in pixels of the largest image, as for a .cur.
    if (settings.hotspot) {
        QSize largestSize;
        for (const formats::XcursorFrame& frame : frames)
            if (frame.image.width() * frame.image.height() > largestSize.width() * largestSize.height())
                largestSize = frame.image.size();
        // The point must lie on a pixel: in a 32 x 32 image 31,31 is the last one accepted and
        // 32,32 is refused.
        if (!QRect(QPoint(0, 0), largestSize).contains(*settings.hotspot)) {
            errors.push_back(core::aboutFile({core::ErrorCode::BadArgument, 0,
                                              QStringLiteral("the hotspot %1,%2 lies outside the %3 x %4 image")
                                                  .arg(settings.hotspot->x())
                                                  .arg(settings.hotspot->y())
                                                  .arg(largestSize.width())
                                                  .arg(largestSize.height())
                                                  .toStdString()},
                                             inputs.front()));
            return std::nullopt;
        }
        // Replaces the hotspot of every frame, including those read from the inputs, each scaled
        // from the largest image to the frame's own size.
        for (formats::XcursorFrame& frame : frames)
            frame.hotspot = core::scaleHotspot(*settings.hotspot, largestSize, frame.image.size());
    }
    auto bytes = formats::writeXcursor(frames);
    if (!bytes.ok()) {
        errors.push_back(core::aboutFile(reasonOf(bytes.error), inputs.front()));
        return std::nullopt;
    }
    // The value is a member of the result, so without the move the whole file would be copied.
    return std::move(bytes.value);
}

// Gives bare reasons as errors, without a file name; the overload taking paths adds the name.
core::Result<Bytes> animatedCursorOf(const std::vector<formats::XcursorFrame>& frames)
{
    using R = core::Result<Bytes>;
    const auto tracks = formats::xcursorTracks(frames);
    if (tracks.empty())
        return R::failure(core::ErrorCode::BadArgument, "no picture to convert");
    // The track with the most frames sets the number of steps and their times; among equals the
    // first is taken. The delays of the other tracks are not used.
    const auto& lead = *std::max_element(tracks.begin(), tracks.end(),
                                         [](const auto& a, const auto& b) { return a.size() < b.size(); });

    std::vector<Bytes> files;
    std::vector<std::uint32_t> rates;
    for (std::size_t step = 0; step < lead.size(); ++step) {
        std::vector<formats::IconSetImage> images;
        for (const auto& track : tracks) {
            // A track shorter than the lead holds its last frame: with five steps and two frames
            // it shows 0, 1, 1, 1, 1.
            const formats::XcursorFrame& frame = *track[std::min(step, track.size() - 1)];
            // A cursor file's sides stop at 256 pixels; larger images are fitted into that.
            QSize size = frame.image.size();
            const int most = fileFormat(Format::Cursor).maxSide;
            // Only larger images are changed, keeping their proportions: 512 x 256 becomes 256 x
            // 128.
            if (size.width() > most || size.height() > most)
                size = size.scaled(most, most, Qt::KeepAspectRatio);
            formats::IconSetImage image;
            image.picture = fitPicture(frame.image, size, true);
            image.hotspot = fittedHotspot(frame.hotspot, frame.image.size(), size, true);
            images.push_back(std::move(image));
        }
        auto file = formats::encodeIconSet(images, formats::IconKind::Cursor);
        if (!file.ok())
            return R::failure(reasonOf(file.error));
        files.push_back(std::move(file.value));
        // Pushed together with the step's file, so files and rates stay the same length and in the
        // same order.
        rates.push_back(formats::msToJiffies(lead[step]->delayMs));
    }
    formats::AniTiming timing;
    timing.rates = std::move(rates);
    auto bytes = formats::writeAnimatedCursor(files, timing);
    if (!bytes.ok())
        return R::failure(reasonOf(bytes.error));
    return {std::move(bytes.value), {}};
}

// Checks the input and names it in every error, then leaves the conversion to the overload taking
// frames.
core::Result<Bytes> animatedCursorOf(const QStringList& inputs)
{
    using R = core::Result<Bytes>;
    if (inputs.size() != 1)
        return R::failure(core::aboutFile({core::ErrorCode::BadArgument, 0,
                                           "an .ani output is made from one X cursor; 'vrem-cli ani' builds one "
                                           "from cursor files"},
                                          inputs.front()));
    const QString& input = inputs.front();
    const auto bytes = readInput(input);
    if (!bytes.ok())
        return R::failure(core::aboutFile(bytes.error, input));
    // Decided by the file's content, so its name or extension does not matter.
    if (formats::sniffFileKind(bytes.value) != formats::FileKind::Xcursor)
        return R::failure(core::aboutFile({core::ErrorCode::BadArgument, 0,
                                           "not an X cursor; 'vrem-cli ani' builds an animated cursor from cursor "
                                           "files"},
                                          input));
    const auto frames = formats::readXcursor(bytes.value);
    if (!frames.ok())
        return R::failure(core::aboutFile(reasonOf(frames.error), input));
    auto file = animatedCursorOf(frames.value);
    if (!file.ok())
        return R::failure(core::aboutFile(file.error, input));
    return file;
}

} // namespace vrem::document
