// vrem-cli info and render: what an icon, cursor, animated cursor or X cursor holds, and one of its
// images as a PNG file.

#include <QFileInfo>

#include "core/image_choice.h"
#include "formats/ani_reader.h"
#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "formats/icon_bitmap.h"
#include "formats/icon_reader.h"
#include "formats/pe_icons.h"
#include "formats/png_image.h"
#include "formats/xcursor.h"
#include "output_file.h"
#include "document/picture_input.h"

namespace vrem::cli {

using namespace document;

namespace {

// "index=1 width=32 height=32 depth=8 format=bmp hotspot=3,4"; `number` counts from 1.
QString describe(const formats::IconDirectory& directory, std::size_t i, std::size_t number)
{
    // The position in the directory and the printed number are separate parameters because a
    // program's images are numbered through all its groups. The position must be below
    // entries.size().
    const formats::IconEntry& e = directory.entries[i];
    // Chained arg calls would replace a "%1" inside an earlier value, but numbers and the two
    // fixed words contain none.
    QString line = QStringLiteral("index=%1 width=%2 height=%3 depth=%4 format=%5")
                       .arg(number)
                       .arg(e.width)
                       .arg(e.height)
                       .arg(e.bitDepth)
                       .arg(e.png ? QStringLiteral("png") : QStringLiteral("bmp"));
    // Icons get no hotspot key at all, so its presence tells a cursor's line from an icon's.
    if (directory.kind == formats::IconKind::Cursor)
        line += QStringLiteral(" hotspot=%1,%2").arg(e.hotspotX).arg(e.hotspotY);
    // An image that cannot be decoded keeps its line, with the values from its directory entry, so
    // the numbering of the others does not shift.
    if (e.problem) {
        // A copy, since replace works in place. Double quotes in the reason turn into single ones,
        // so the value ends at the first double quote: bad "x" is printed as unreadable="bad 'x'".
        QString why = QString::fromStdString(e.problem.text);
        line += QStringLiteral(" unreadable=\"%1\"").arg(why.replace(QLatin1Char('"'), QLatin1Char('\'')));
    }
    return line;
}

// The bytes stay beside the directory because decoding an image needs both. runRender also wraps a
// plain icon or cursor file in one of these, with an empty name.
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
        // The bytes are moved out of the group only now, after the directory has been read from
        // them.
        out.push_back({QString::fromStdString(group.name), std::move(group.file), std::move(directory.value)});
    }
    return {std::move(out), {}};
}

// The duration of a frame: that of the first step showing it, else the header's rate.
std::uint32_t frameRate(const formats::AnimatedCursor& cursor, std::size_t frame)
{
    // Steps hold frame numbers from 0. With the sequence 0, 1, 0 and the rates 5, 10, 20, frame 0
    // gets 5 and frame 1 gets 10; the later 20 is seen only in the step lines of infoFile.
    for (std::size_t step = 0; step < cursor.sequence.size(); ++step)
        if (cursor.sequence[step] == static_cast<int>(frame) && step < cursor.rates.size())
            return cursor.rates[step];
    // Reached when no step shows the frame, or when the steps that do have no rate of their own.
    return cursor.header.displayRate;
}

// Prints the lines of one file and returns false after reporting why it could not be read. A
// single unreadable image in an icon or cursor is part of the listing and does not make the file
// fail.
bool infoFile(const QString& path)
{
    const auto bytes = readInput(path);
    if (!bytes.ok()) {
        reporter().error(path, bytes.error);
        return false;
    }
    // The kind comes from the content, not from the file's name, so a renamed cursor is still
    // described as one.
    switch (formats::sniffFileKind(bytes.value)) {
    case formats::FileKind::AnimatedCursor: {
        const auto cursor = formats::readAnimatedCursor(bytes.value, formats::kMaxIconSide);
        if (!cursor.ok()) {
            // chopped(1) leaves off the last character of the reader's message, and so needs a
            // text that is not empty.
            reporter().error(path, QString::fromStdString(cursor.error.text).chopped(1));
            return false;
        }
        // The image index starts again at 1 in every frame, since a frame is an icon or cursor
        // file of its own.
        for (std::size_t f = 0; f < cursor.value.frames.size(); ++f) {
            const auto directory = formats::readIconDirectory(cursor.value.frames[f].file);
            if (!directory.ok())
                continue; // the reader decoded every frame, so this does not happen
            // One rate serves all images of the frame, as they are sizes of the same picture in
            // time.
            const std::uint32_t rate = frameRate(cursor.value, f);
            for (std::size_t i = 0; i < directory.value.entries.size(); ++i)
                // Joined, not formatted: a "%1" in the file name is the name's own text.
                printLine(path + QStringLiteral(": frame=") + QString::number(f + 1) + QLatin1Char(' ') +
                          describe(directory.value, i, i + 1) + QStringLiteral(" rate=") + QString::number(rate));
        }
        // A file that replays frames lists its steps too: which frame each shows, how long.
        const auto& sequence = cursor.value.sequence;
        // The sizes are compared first because the loop alone would accept a file that leaves out
        // its last frames: steps 0, 1 with three frames are in order as far as they go.
        bool inOrder = sequence.size() == cursor.value.frames.size();
        for (std::size_t s = 0; inOrder && s < sequence.size(); ++s)
            inOrder = sequence[s] == static_cast<int>(s);
        // Steps 0, 1, 2 of three frames print nothing more, while 0, 1, 0, 2 print four lines, the
        // third of them "step=3 frame=1". The frame number matches the frame= of the lines above.
        if (!inOrder)
            for (std::size_t s = 0; s < sequence.size(); ++s)
                printLine(path + QStringLiteral(": step=") + QString::number(s + 1) + QStringLiteral(" frame=") +
                          QString::number(sequence[s] + 1) + QStringLiteral(" rate=") +
                          QString::number(cursor.value.rates[s]));
        return true;
    }
    case formats::FileKind::Icon:
    case formats::FileKind::Cursor: {
        const auto directory = formats::readIconDirectory(bytes.value);
        if (!directory.ok()) {
            reporter().error(path, QString::fromStdString(directory.error.text).chopped(1));
            return false;
        }
        // The printed index is the position plus one, the same number that runRender takes for
        // this file.
        for (std::size_t i = 0; i < directory.value.entries.size(); ++i)
            printLine(path + QStringLiteral(": ") + describe(directory.value, i, i + 1));
        return true;
    }
    case formats::FileKind::Program: {
        const auto groups = readProgramGroups(bytes.value);
        if (!groups.ok()) {
            reporter().error(path, groups.error);
            return false;
        }
        // Images are numbered through the whole file, as render --index takes them.
        std::size_t number = 0;
        // The counter is not reset between groups: after a group of three images the next group
        // starts at index=4. The four texts go into one arg call, which fills all places at once,
        // so a "%2" in a path or group name stays as it is.
        for (const ProgramGroup& group : groups.value)
            for (std::size_t i = 0; i < group.directory.entries.size(); ++i)
                printLine(QStringLiteral("%1: %2=%3 %4")
                              .arg(path, group.directory.kind == formats::IconKind::Cursor ? QStringLiteral("cursor")
                                                                                         : QStringLiteral("icon"),
                                   group.name, describe(group.directory, i, ++number)));
        return true;
    }
    case formats::FileKind::Xcursor: {
        const auto frames = formats::readXcursor(bytes.value);
        if (!frames.ok()) {
            reporter().error(path, reasonOf(frames.error));
            return false;
        }
        for (std::size_t i = 0; i < frames.value.size(); ++i) {
            const formats::XcursorFrame& f = frames.value[i];
            // The arg calls apply to the literal alone and the path is joined in front of the
            // result, so percent signs in a file name are not taken for places to fill.
            printLine(path + QStringLiteral(": index=%1 size=%2 width=%3 height=%4 hotspot=%5,%6 delay=%7")
                                 .arg(i + 1)
                                 .arg(f.nominalSize)
                                 .arg(f.image.width())
                                 .arg(f.image.height())
                                 .arg(f.hotspot.x())
                                 .arg(f.hotspot.y())
                                 .arg(f.delayMs));
        }
        return true;
    }
    case formats::FileKind::Picture:
        break;
    }
    // Only an ordinary picture gets here, as the other cases return from their own blocks.
    reporter().error(path, QStringLiteral("not an icon, cursor, animated cursor or X cursor"));
    return false;
}

} // namespace

int runInfo(const QStringList& args)
{
    const QString command = QStringLiteral("info");
    const auto parsed = parseArgs(command, args, {});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(command));
        return kExitOk;
    }
    if (parsed->positional.isEmpty()) {
        reporter().usageError(command, QStringLiteral("give the files to describe"));
        return kExitUsage;
    }
    bool ok = true;
    // The call stands to the left of &&, so later files are still described after one has failed;
    // the other order would skip them.
    for (const QString& path : parsed->positional)
        ok = runGuarded(path, [&] { return infoFile(path); }) && ok;
    // Pushes the listed lines out of the buffer before the exit code is returned.
    std::fflush(stdout);
    return ok ? kExitOk : kExitFailed;
}

// Every kind of file is reduced to a list of images and an index from 1, and one common ending
// encodes and writes the choice. Each branch must leave the index set, because the ending
// dereferences it without a test.
int runRender(const QStringList& args)
{
    const QString command = QStringLiteral("render");
    const auto parsed = parseArgs(command, args, {{QStringLiteral("output"), u'o'}, {QStringLiteral("index"), u'i'}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(command));
        return kExitOk;
    }
    if (parsed->positional.size() != 1 || !parsed->has(QStringLiteral("output"))) {
        reporter().usageError(command, QStringLiteral("give one FILE and -o OUT.png"));
        return kExitUsage;
    }
    const QString path = parsed->positional.front(), output = parsed->last(QStringLiteral("output"));
    // Checked by name, in any case, before the input is read, because the bytes written are PNG
    // whatever the output is called.
    if (QFileInfo(output).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) {
        reporter().usageError(command, QStringLiteral("%1: the output is a .png file").arg(output));
        return kExitUsage;
    }
    // Empty means that no --index was given; each kind of file then fills in its own default.
    std::optional<int> index;
    if (parsed->has(QStringLiteral("index"))) {
        // The upper bound, 1048576, only limits the number. Whether such an image exists is
        // checked once the file has been read.
        index = parseInt(parsed->last(QStringLiteral("index")), 1, 1 << 20);
        if (!index) {
            reporter().usageError(command, QStringLiteral("bad index \"%1\" (images count from 1)")
                                               .arg(parsed->last(QStringLiteral("index"))));
            return kExitUsage;
        }
    }

    const auto bytes = readInput(path);
    if (!bytes.ok()) {
        reporter().error(path, bytes.error);
        return kExitFailed;
    }
    // An animated cursor's index counts frames; an icon's, its images.
    std::vector<SourceImage> images;
    // The word for the error message below, which then reads "has no frame 9; it holds 4" for an
    // animated cursor.
    QString what = QStringLiteral("image");
    if (formats::sniffFileKind(bytes.value) == formats::FileKind::AnimatedCursor) {
        const auto cursor = formats::readAnimatedCursor(bytes.value, formats::kMaxIconSide);
        if (!cursor.ok()) {
            reporter().error(path, QString::fromStdString(cursor.error.text).chopped(1));
            return kExitFailed;
        }
        // Each stored frame adds one image, whatever the playing order. They are brought to ARGB32
        // to agree with the depth of 32 recorded beside them.
        for (const formats::AniFrame& frame : cursor.value.frames)
            images.push_back({frame.picture.image.convertToFormat(QImage::Format_ARGB32), 32, frame.picture.hotspot});
        what = QStringLiteral("frame");
        if (!index)
            index = 1;
    } else if (formats::sniffFileKind(bytes.value) == formats::FileKind::Xcursor) {
        // Every image of an X cursor, numbered as info lists them.
        const auto frames = formats::readXcursor(bytes.value);
        if (!frames.ok()) {
            reporter().error(path, reasonOf(frames.error));
            return kExitFailed;
        }
        for (const formats::XcursorFrame& frame : frames.value)
            images.push_back({frame.image, 32, frame.hotspot});
        if (!index)
            index = 1;
    } else if (formats::sniffFileKind(bytes.value) == formats::FileKind::Picture) {
        // Loads from the path again; the bytes read above served only to tell the kind of file.
        auto loaded = loadPictures(path);
        if (!loaded.ok()) {
            reporter().error(path, loaded.error);
            return kExitFailed;
        }
        images = std::move(loaded.value);
        if (!index)
            index = 1;
    } else {
        // An icon or cursor is one group; a program's groups are numbered through, as info does.
        std::vector<ProgramGroup> groups;
        if (formats::sniffFileKind(bytes.value) == formats::FileKind::Program) {
            auto read = readProgramGroups(bytes.value);
            if (!read.ok()) {
                reporter().error(path, read.error);
                return kExitFailed;
            }
            groups = std::move(read.value);
        } else {
            auto directory = formats::readIconDirectory(bytes.value);
            if (!directory.ok()) {
                reporter().error(path, QString::fromStdString(directory.error.text).chopped(1));
                return kExitFailed;
            }
            // The bytes are copied, as the result they belong to is const. The name stays empty
            // because only the listing of info uses it.
            groups.push_back({QString(), bytes.value, std::move(directory.value)});
        }
        // Holds a pointer into groups, so that vector must not grow or be replaced once the
        // entries are collected.
        struct Numbered {
            const ProgramGroup* group;
            std::size_t i;
            const formats::IconEntry& entry() const { return group->directory.entries[i]; }
        };
        std::vector<Numbered> entries;
        // Goes through the groups in the order of info's listing, so position n here is index n +
        // 1 there.
        for (const ProgramGroup& group : groups)
            for (std::size_t i = 0; i < group.directory.entries.size(); ++i)
                entries.push_back({&group, i});
        if (!index) {
            // The largest readable image, the deepest among equals.
            std::vector<core::ImageCandidate> candidates;
            // The candidates keep the order of the entries, which lets the position found among
            // them serve as an image number. The last field marks the image as readable.
            for (const Numbered& n : entries)
                candidates.push_back({n.entry().width, n.entry().height, n.entry().bitDepth, !n.entry().problem});
            // The result counts from 0 and is negative when nothing fits; 0 becomes index 1, and a
            // negative one leaves the index empty.
            if (const int largest = core::largestImageOf(candidates); largest >= 0)
                index = largest + 1;
            if (!index) {
                reporter().error(path, QString::fromStdString(entries.front().entry().problem.text).chopped(1));
                return kExitFailed;
            }
        }
        // Reports the number of images in the whole file, across all groups of a program.
        if (static_cast<std::size_t>(*index) > entries.size()) {
            reporter().error(path, QStringLiteral("has no image %1; it holds %2").arg(*index).arg(entries.size()));
            return kExitFailed;
        }
        const Numbered& chosen = entries[static_cast<std::size_t>(*index - 1)];
        // Only the chosen image is decoded, against the bytes of its own group, so a damaged
        // neighbour does not matter.
        auto one = formats::decodeIconImage(chosen.group->file, chosen.group->directory.entries[chosen.i]);
        if (!one.ok()) {
            // The reason is filled in last, so percent signs in it are not replaced.
            reporter().error(path, QStringLiteral("image %1: %2").arg(*index).arg(reasonOf(one.error).qtext()));
            return kExitFailed;
        }
        images = {std::move(one.value)};
        // The list now holds just the chosen image, so the index is set to match. This must come
        // after the message above, which needs the user's number.
        index = 1;
    }
    // Catches a number past the end for frames, X cursors and pictures, and also the default 1
    // when the list is empty.
    if (static_cast<std::size_t>(*index) > images.size()) {
        reporter().error(path, QStringLiteral("has no %1 %2; it holds %3").arg(what).arg(*index).arg(images.size()));
        return kExitFailed;
    }
    const Bytes png = formats::pngFileOf(images[static_cast<std::size_t>(*index - 1)]);
    // An empty result is how the encoder tells of failure; stopping here keeps an empty file from
    // being written.
    if (png.empty()) {
        reporter().error(path, QStringLiteral("there is not enough memory to encode the PNG image"));
        return kExitFailed;
    }
    // An empty string means success. Errors from here on name the output, while the ones before
    // name the input.
    const QString error = writeOutputFile(output, png);
    if (!error.isEmpty()) {
        reporter().error(output, QStringLiteral("cannot write: ") + error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrem::cli
