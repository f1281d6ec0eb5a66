/*
 * Lists the images a file holds as lines of text, unpacks a program's icon and cursor groups into
 * files, and renders one image as a PNG. Both the listing and the rendering branch on the kind
 * found in the file's bytes, then use the reader for that kind. They have to number images alike,
 * because a number read from the listing is what a caller passes to the renderer; for programs
 * both go through readProgramGroups, which fixes the order of the groups.
 */
#include "document/file_contents.h"

#include "core/image_choice.h"
#include "document/icns_file.h"
#include "formats/ani_reader.h"
#include "formats/file_kind.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_reader.h"
#include "formats/pe_icons.h"
#include "formats/png_image.h"
#include "formats/xcursor.h"

namespace vrem::document {

namespace {

// "index=1 width=32 height=32 depth=8 format=bmp hotspot=3,4"; `number` counts from 1.
QString describe(const formats::IconDirectory& directory, std::size_t i, std::size_t number)
{
    // `i` picks the entry and `number` is only printed. They part ways in a program, where `i`
    // restarts with each group and `number` runs on.
    const formats::IconEntry& e = directory.entries[i];
    QString line = QStringLiteral("index=%1 width=%2 height=%3 depth=%4 format=%5")
                       .arg(number)
                       .arg(e.width)
                       .arg(e.height)
                       .arg(e.bitDepth)
                       .arg(e.png ? QStringLiteral("png") : QStringLiteral("bmp"));
    if (directory.kind == formats::IconKind::Cursor)
        line += QStringLiteral(" hotspot=%1,%2").arg(e.hotspotX).arg(e.hotspotY);
    if (e.problem) {
        QString why = QString::fromStdString(e.problem.text);
        // Double quotes inside the reason become single ones, so the quoted value ends where a
        // parser expects: bad "x" is written as unreadable="bad 'x'".
        line += QStringLiteral(" unreadable=\"%1\"").arg(why.replace(QLatin1Char('"'), QLatin1Char('\'')));
    }
    return line;
}

// One group of a program with its parsed directory. The two stay together because decoding an
// image needs both the file's bytes and the entry that describes it.
struct ProgramGroup {
    QString name;
    Bytes file; // the group as an .ico or .cur file
    formats::IconDirectory directory;
};

// The icon groups, then the cursor groups, of a program or library, each read as its file.
core::Result<std::vector<ProgramGroup>> readProgramGroups(std::span<const std::uint8_t> bytes)
{
    using R = core::Result<std::vector<ProgramGroup>>;
    auto groups = formats::readProgramIconGroups(bytes);
    if (!groups.ok())
        return R::failure(reasonOf(groups.error));
    std::vector<ProgramGroup> out;
    for (formats::IconGroup& group : groups.value) {
        auto directory = formats::readIconDirectory(group.file);
        if (!directory.ok())
            continue; // only groups of readable images are rebuilt, so this does not happen
        // The directory was read from group.file above, so the bytes may be moved out only now.
        out.push_back({QString::fromStdString(group.name), std::move(group.file), std::move(directory.value)});
    }
    return {std::move(out), {}};
}

// The duration of each frame: that of the first step showing it, else the header's rate.
std::vector<std::uint32_t> frameRates(const formats::AnimatedCursor& cursor)
{
    // Every frame starts with the header's rate, which stays for a frame that no step shows.
    std::vector<std::uint32_t> rates(cursor.frames.size(), cursor.header.displayRate);
    std::vector<bool> seen(cursor.frames.size(), false);
    // The first step to show a frame wins. With the sequence 0, 1, 0 and the rates 6, 10, 20,
    // frame 0 gets 6 and frame 1 gets 10; the third step changes nothing. The loop ends with the
    // shorter of the two lists.
    for (std::size_t step = 0; step < cursor.sequence.size() && step < cursor.rates.size(); ++step) {
        const auto frame = static_cast<std::size_t>(cursor.sequence[step]);
        // A negative step number turns into a huge value in the cast above, so this one comparison
        // rejects it along with numbers past the last frame.
        if (frame < rates.size() && !seen[frame]) {
            seen[frame] = true;
            rates[frame] = cursor.rates[step];
        }
    }
    return rates;
}

} // namespace

core::Error describeImages(std::span<const std::uint8_t> file, const std::function<void(const QString&)>& lines)
{
    // Each case reads the whole structure before its first line goes out, so a reader's failure
    // returns with nothing listed.
    switch (formats::sniffFileKind(file)) {
    case formats::FileKind::AnimatedCursor: {
        const auto cursor = formats::readAnimatedCursor(file, formats::kMaxReadableSide);
        if (!cursor.ok())
            return reasonOf(cursor.error);
        const std::vector<std::uint32_t> rates = frameRates(cursor.value);
        for (std::size_t f = 0; f < cursor.value.frames.size(); ++f) {
            const auto directory = formats::readIconDirectory(cursor.value.frames[f].file);
            if (!directory.ok())
                continue; // the reader decoded every frame, so this does not happen
            const std::uint32_t rate = rates[f];
            // A frame is an icon file of its own and may hold several images. Their index starts
            // at 1 again in each frame, and all of them repeat the frame's rate.
            for (std::size_t i = 0; i < directory.value.entries.size(); ++i)
                lines(QStringLiteral("frame=") + QString::number(f + 1) + QLatin1Char(' ') +
                             describe(directory.value, i, i + 1) + QStringLiteral(" rate=") + QString::number(rate));
        }
        // A file that replays frames lists its steps too: which frame each shows, how long.
        const auto& sequence = cursor.value.sequence;
        // In order means that step s shows frame s and no step is left over. For two frames, 0, 1
        // prints no steps; 0, 1, 0 fails on the count and 1, 0 on the comparison, so both are
        // listed.
        bool inOrder = sequence.size() == cursor.value.frames.size();
        for (std::size_t s = 0; inOrder && s < sequence.size(); ++s)
            inOrder = sequence[s] == static_cast<int>(s);
        if (!inOrder)
            for (std::size_t s = 0; s < sequence.size(); ++s)
                lines(QStringLiteral("step=") + QString::number(s + 1) + QStringLiteral(" frame=") +
                             QString::number(sequence[s] + 1) + QStringLiteral(" rate=") +
                             QString::number(cursor.value.rates[s]));
        return {};
    }
    case formats::FileKind::Icon:
    case formats::FileKind::Cursor: {
        const auto directory = formats::readIconDirectory(file);
        if (!directory.ok())
            return reasonOf(directory.error);
        for (std::size_t i = 0; i < directory.value.entries.size(); ++i)
            lines(describe(directory.value, i, i + 1));
        return {};
    }
    case formats::FileKind::Program: {
        const auto groups = readProgramGroups(file);
        if (!groups.ok())
            return groups.error;
        // Images are numbered through the whole file, as render --index takes them.
        std::size_t number = 0;
        // The number is raised across groups: after a first group of 3 images, the second group's
        // first image is index=4 although its `i` is 0. renderImage walks the groups in the same
        // nesting, and the two loops must stay alike.
        for (const ProgramGroup& group : groups.value)
            for (std::size_t i = 0; i < group.directory.entries.size(); ++i)
                lines((group.directory.kind == formats::IconKind::Cursor ? QStringLiteral("cursor=")
                                                                           : QStringLiteral("icon=")) +
                             group.name + QLatin1Char(' ') + describe(group.directory, i, ++number));
        return {};
    }
    case formats::FileKind::Xcursor: {
        const auto frames = formats::readXcursor(file);
        if (!frames.ok())
            return reasonOf(frames.error);
        for (std::size_t i = 0; i < frames.value.size(); ++i) {
            const formats::XcursorFrame& f = frames.value[i];
            lines(QStringLiteral("index=%1 size=%2 width=%3 height=%4 hotspot=%5,%6 delay=%7")
                         .arg(i + 1)
                         .arg(f.nominalSize)
                         .arg(f.image.width())
                         .arg(f.image.height())
                         .arg(f.hotspot.x())
                         .arg(f.hotspot.y())
                         .arg(f.delayMs));
        }
        return {};
    }
    case formats::FileKind::Icns:
        return describeIcnsImages(file, lines);
    case formats::FileKind::Picture:
        // Ordinary pictures are not listed; they leave the switch for the error below.
        break;
    }
    return {core::ErrorCode::NotAnIcon, 0, "not an icon, cursor, animated cursor, Apple icon or X cursor"};
}

// Hands out the groups' files as the reader rebuilt them, without parsing their directories, since
// the caller gets only kind, name and bytes.
core::Result<std::vector<ProgramIconFile>> programIconFiles(std::span<const std::uint8_t> program)
{
    using R = core::Result<std::vector<ProgramIconFile>>;
    auto groups = formats::readProgramIconGroups(program);
    if (!groups.ok())
        return R::failure(reasonOf(groups.error));
    std::vector<ProgramIconFile> files;
    for (formats::IconGroup& group : groups.value)
        files.push_back({group.kind == formats::IconKind::Cursor ? Format::Cursor : Format::Icon,
                         QString::fromStdString(group.name), std::move(group.file)});
    return {std::move(files), {}};
}

// Each branch fills `images` and settles `index` as a position in it, and the common end checks
// the range and encodes. `path` matters only for pictures, which are loaded by name; the other
// kinds are read from `file`.
core::Result<Bytes> renderImage(const QString& path, std::span<const std::uint8_t> file, std::optional<int> index)
{
    using R = core::Result<Bytes>;
    const auto fail = [](const QString& text) { return R::failure(core::ErrorCode::BadArgument, text.toStdString()); };
    // An animated cursor's index counts frames; an icon's, its images.
    std::vector<SourceImage> images;
    // The word for the range error at the end, changed to "frame" for animated cursors so that the
    // message names what the index counted.
    QString what = QStringLiteral("image");
    const formats::FileKind kind = formats::sniffFileKind(file);
    if (kind == formats::FileKind::AnimatedCursor) {
        const auto cursor = formats::readAnimatedCursor(file, formats::kMaxReadableSide);
        if (!cursor.ok())
            return R::failure(reasonOf(cursor.error));
        for (const formats::AniFrame& frame : cursor.value.frames)
            images.push_back({frame.picture.image.convertToFormat(QImage::Format_ARGB32), 32, frame.picture.hotspot,
                              {}, {}, {}, frame.picture.inverting});
        what = QStringLiteral("frame");
        if (!index)
            index = 1;
    } else if (kind == formats::FileKind::Xcursor) {
        // Every image of an X cursor, numbered as info lists them.
        const auto frames = formats::readXcursor(file);
        if (!frames.ok())
            return R::failure(reasonOf(frames.error));
        for (const formats::XcursorFrame& frame : frames.value)
            images.push_back({frame.image, 32, frame.hotspot});
        if (!index)
            index = 1;
    } else if (kind == formats::FileKind::Icns) {
        // The index goes in as given, even when absent, because icnsImage makes the choice. It
        // returns a single image, hence the reset to 1 below.
        auto one = icnsImage(file, index);
        if (!one.ok())
            return R::failure(one.error);
        images = {std::move(one.value)};
        index = 1;
    } else if (kind == formats::FileKind::Picture) {
        auto loaded = loadPictures(path);
        if (!loaded.ok())
            return R::failure(loaded.error);
        images = std::move(loaded.value);
        if (!index)
            index = 1;
    } else {
        // An icon or cursor is one group; a program's groups are numbered through, as info does.
        std::vector<ProgramGroup> groups;
        if (kind == formats::FileKind::Program) {
            auto read = readProgramGroups(file);
            if (!read.ok())
                return R::failure(read.error);
            groups = std::move(read.value);
        } else {
            auto directory = formats::readIconDirectory(file);
            if (!directory.ok())
                return R::failure(reasonOf(directory.error));
            // A lone icon or cursor becomes one nameless group, so the numbering and choice below
            // serve it and programs alike. The bytes are copied because the group owns its file
            // while `file` is only a view.
            groups.push_back({QString(), Bytes(file.begin(), file.end()), std::move(directory.value)});
        }
        // Ties a number in the whole file to a group and a place within it. It points into
        // `groups`, which must not grow or be moved from while `entries` is in use.
        struct Numbered {
            const ProgramGroup* group;
            std::size_t i;
            const formats::IconEntry& entry() const { return group->directory.entries[i]; }
        };
        std::vector<Numbered> entries;
        for (const ProgramGroup& group : groups)
            for (std::size_t i = 0; i < group.directory.entries.size(); ++i)
                entries.push_back({&group, i});
        if (!index) {
            // The largest readable image, the deepest among equals.
            std::vector<core::ImageCandidate> candidates;
            // Candidates are added in the order of `entries`, unreadable ones too, flagged as
            // such. Leaving any out would shift the position that comes back.
            for (const Numbered& n : entries)
                candidates.push_back({n.entry().width, n.entry().height, n.entry().bitDepth, !n.entry().problem});
            // The position counts from 0 and the index from 1: position 3 becomes image 4. A
            // negative answer means that nothing can be read, and `index` stays empty.
            if (const int largest = core::largestImageOf(candidates); largest >= 0)
                index = largest + 1;
            // With no readable image to choose, the first image's own problem is given as the
            // reason.
            if (!index)
                return R::failure(reasonOf(entries.front().entry().problem));
        }
        // Checked here against all the entries, since the check at the end sees only the one
        // decoded image.
        if (static_cast<std::size_t>(*index) > entries.size())
            return fail(QStringLiteral("has no image %1; it holds %2").arg(*index).arg(entries.size()));
        const Numbered& chosen = entries[static_cast<std::size_t>(*index - 1)];
        // Only the chosen image is decoded, so broken neighbours do no harm. An index given by the
        // caller may still point at an unreadable image, and the failure then names its number.
        auto one = formats::decodeIconImage(chosen.group->file, chosen.group->directory.entries[chosen.i]);
        if (!one.ok())
            return fail(QStringLiteral("image %1: %2").arg(*index).arg(reasonOf(one.error).qtext()));
        images = {std::move(one.value)};
        // The index counted entries until now, while `images` holds one. Left at 4, it would fail
        // the range check below with a picture already decoded.
        index = 1;
    }
    // Catches an index past the end for the kinds that loaded all their images: frame 9 of an
    // animated cursor with 8 frames ends here.
    if (static_cast<std::size_t>(*index) > images.size())
        return fail(QStringLiteral("has no %1 %2; it holds %3").arg(what).arg(*index).arg(images.size()));
    Bytes png = formats::pngFileOf(images[static_cast<std::size_t>(*index - 1)]);
    // The encoder reports failure by an empty result, which must not go out as a finished file.
    if (png.empty())
        return R::failure(core::ErrorCode::TooLarge, "there is not enough memory to encode the PNG image");
    return {std::move(png), {}};
}

} // namespace vrem::document
