// vrem-cli appicon: every platform's icons of an application from one drawing or picture, in
// one folder: NAME.ico for Windows, NAME.icns for macOS, the hicolor theme's sizes for Linux
// desktops and the icons of a web page. Which sizes and how they are made is
// src/document/app_icon_set's; readying the folder is src/files/output_folder's.

#include <algorithm>
#include <map>
#include <set>

#include <QFileInfo>

#include "cli_common.h"
#include "commands.h"
#include "document/app_icon_set.h"
#include "document/icon_doctor.h"
#include "files/output_folder.h"
#include "files/picture_file.h"
#include "formats/png_image.h"
#include "output_file.h"
#include "theme/theme_folder.h"

namespace vrem::cli {

using namespace document;

namespace {

const QString kCommand = QStringLiteral("appicon");

using KindTest = bool (*)(std::span<const std::uint8_t>);

// The first four bytes hold a reserved zero and the type 1, both little-endian. A cursor file
// carries type 2 there and so does not count as an icon. The length is tested first, so an empty
// or very short file gives false instead of a read past its end.
bool isIco(std::span<const std::uint8_t> head)
{
    return head.size() >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0;
}

bool isPngFile(std::span<const std::uint8_t> head)
{
    return formats::isPng(head);
}

bool isSvg(std::span<const std::uint8_t> head)
{
    return files::isScalablePicture(head);
}

// An Apple icon file opens with these four letters. The length test has to stay in front, because
// std::equal would otherwise read four bytes from a shorter head.
bool isIcns(std::span<const std::uint8_t> head)
{
    return head.size() >= 4 && std::equal(head.begin(), head.begin() + 4, "icns");
}

// One file of the set, made in memory before anything is written.
struct Output {
    // Always the base folder, one "/" and the path inside the set; the write loop cuts the base
    // off again by length, so the three parts must keep this form.
    QString path;
    Bytes bytes;
    // Handed to makeRoomForFile together with `kind`, to tell a file of the same format from a
    // foreign one.
    KindTest isOwnKind;
    const char* kind; // "an icon", for the message about a file in the way
    QString sizes;    // "16, 32, 48" for a file of several sizes
    // Set for the .icns as well, with the App profile. PNG and SVG outputs leave it empty, and
    // --check passes over them.
    std::optional<Profile> check; // the doctor's profile for the .ico files
};

QString sizeList(const std::vector<int>& sizes)
{
    QStringList parts;
    for (const int side : sizes)
        parts << QString::number(side);
    return parts.join(QStringLiteral(", "));
}

// The result is always false, so a caller can report a failure and clear its own flag in one
// assignment, as in `usable = reportError(...)`. The error's own context names the culprit when it
// has one, otherwise `what` does.
bool reportError(const core::Error& error, const QString& what)
{
    reporter().error(error.context.isEmpty() ? what : error.context, error.qtext());
    return false;
}

// "N=FILE": the side and the file, or nothing.
std::optional<std::pair<int, QString>> parseSizeFile(const QString& text)
{
    // Only the first "=" separates, so a file name may contain more of them: "16=a=b.png" gives 16
    // and "a=b.png". The test below refuses a missing "=" (-1), one at the very start, and an
    // empty file name.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0 || eq + 1 >= text.size())
        return std::nullopt;
    // Checks the range only; whether the set really has an icon of this side is tested by
    // runAppicon.
    const auto side = parseInt(text.left(eq), 1, kMaxAppIconSide);
    if (!side)
        return std::nullopt;
    return std::pair{*side, text.mid(eq + 1)};
}

// How the sizes were made, a line for each way: "reduced from 1024 x 1024 to 16, 20, 24".
QStringList originLines(AppIconPictures& pictures, const std::set<int>& sizes)
{
    // `sizes` is an ordered set, so each list comes out ascending. A hand-made size gets its line
    // at once, since each has its own file to name; the other sizes are gathered by origin and
    // follow after, one line per group.
    const QSize source = pictures.sourceSize();
    const QString from = QStringLiteral("%1 x %2").arg(source.width()).arg(source.height());
    std::map<PictureOrigin, QStringList> byOrigin;
    QStringList lines;
    for (const int side : sizes) {
        const PictureOrigin origin = pictures.originOf(side);
        if (origin == PictureOrigin::HandTuned)
            lines << QStringLiteral("made by hand for %1: %2").arg(side).arg(pictures.handTunedPath(side));
        else
            byOrigin[origin] << QString::number(side);
    }
    for (const auto& [origin, sides] : byOrigin) {
        const QString list = sides.join(QStringLiteral(", "));
        switch (origin) {
        case PictureOrigin::Drawn: lines << QStringLiteral("drawn at ") + list; break;
        case PictureOrigin::Reduced: lines << QStringLiteral("reduced from %1 to %2").arg(from, list); break;
        case PictureOrigin::Same: lines << QStringLiteral("as it is at ") + list; break;
        case PictureOrigin::Enlarged: lines << QStringLiteral("enlarged from %1 to %2").arg(from, list); break;
        case PictureOrigin::HandTuned: break;
        }
    }
    return lines;
}

// The doctor's findings about one icon written (.ico or .icns), as check prints them; false when one is an error.
bool checkWritten(const Output& output)
{
    // Reads the file back from disk instead of judging output.bytes, so the findings are about
    // what was really stored. The caller must have made sure that output.check is set, as it is
    // dereferenced below.
    const auto bytes = readInput(output.path);
    if (!bytes.ok()) {
        reporter().error(output.path, bytes.error);
        return false;
    }
    bool sound = true;
    for (const Finding& f : checkIconFile(bytes.value, *output.check)) {
        // Once false it stays false. Milder findings are printed too but do not turn the result.
        sound = sound && f.severity != Finding::Severity::Error;
        const QString where = QString::fromStdString(f.where);
        printLine(output.path + QStringLiteral(": ") + QString::fromLatin1(severityName(f.severity)) +
                  QStringLiteral(": ") + QString::fromStdString(f.what) +
                  (where.isEmpty() ? QString() : QStringLiteral(", ") + where));
    }
    if (sound)
        printSummary(output.path + QStringLiteral(": checked, no error"));
    return sound;
}

} // namespace

// Works in stages whose order matters: arguments, reading the sources, choosing the main one,
// gathering hand-made pictures, making all files in memory, and only then folders and files on
// disk. Wrong arguments end in kExitUsage, pictures or files that fail in kExitFailed.
int runAppicon(const QStringList& args)
{
    // Declaring "output" also makes parseArgs accept --force. The false marks --check as a flag
    // without a value.
    const auto parsed = parseArgs(kCommand, args,
                                  {{QStringLiteral("output"), u'o'},
                                   {QStringLiteral("name"), u'n'},
                                   {QStringLiteral("size-file"), QChar()},
                                   {QStringLiteral("check"), QChar(), false}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(kCommand));
        return kExitOk;
    }
    const QStringList& sources = parsed->positional;
    if (sources.isEmpty()) {
        reporter().usageError(kCommand, QStringLiteral("give the drawing or picture of the icons"));
        return kExitUsage;
    }
    if (sources.contains(QStringLiteral("-"))) {
        reporter().usageError(kCommand, QStringLiteral("\"-\" (standard input) cannot be a source: the icons take "
                                                       "their name and hand-made sizes from the file's; a file "
                                                       "named - is ./-"));
        return kExitUsage;
    }
    if (!parsed->has(QStringLiteral("output"))) {
        reporter().usageError(kCommand, QStringLiteral("give the folder to write into with -o DIR"));
        return kExitUsage;
    }
    const QString folder = parsed->last(QStringLiteral("output"));
    // An empty folder must not get through: every path is built as base + "/" + file, so an empty
    // base would put the set into the root directory.
    if (folder.isEmpty() || isStandardStream(folder)) {
        reporter().usageError(kCommand, QStringLiteral("the set is many files: -o names a folder, not \"%1\"")
                                            .arg(folder));
        return kExitUsage;
    }
    const std::vector<int> allSizes = appIconSizes();
    // Side to file. These pictures outrank the other sources and the files found beside the main
    // source.
    std::map<int, QString> sizeFiles;
    for (const QString& text : parsed->values.value(QStringLiteral("size-file"))) {
        const auto given = parseSizeFile(text);
        if (!given) {
            reporter().usageError(kCommand, QStringLiteral("bad --size-file \"%1\" (use N=FILE, e.g. 16=icon-16.png)")
                                                .arg(text));
            return kExitUsage;
        }
        // A side outside the set ends the run here, because the user asked for it by number. A
        // further source or a file beside the main one with such a side only gets a note and is
        // left out.
        if (std::find(allSizes.begin(), allSizes.end(), given->first) == allSizes.end()) {
            reporter().usageError(kCommand, QStringLiteral("no icon of the set is %1 x %1 (the sizes: %2)")
                                                .arg(given->first)
                                                .arg(sizeList(allSizes)));
            return kExitUsage;
        }
        if (sizeFiles.contains(given->first)) {
            reporter().usageError(kCommand, QStringLiteral("--size-file gives two pictures for %1 x %1")
                                                .arg(given->first));
            return kExitUsage;
        }
        sizeFiles[given->first] = given->second;
    }

    // Every source read first: nothing is written when one cannot be used.
    std::vector<ReadPicture> read;
    bool readable = true;
    for (const QString& source : sources) {
        auto picture = readAppIconPicture(source);
        // The loop goes on after a failure, so all unreadable sources are reported in one run. The
        // value is pushed even then, which keeps read[i] and sources[i] about the same file.
        if (!picture.ok())
            readable = reportError(picture.error, source);
        read.push_back(std::move(picture.value));
    }
    if (!readable)
        return kExitFailed;
    const auto drawings = std::count_if(read.begin(), read.end(), [](const ReadPicture& r) { return r.scalable; });
    if (drawings > 1) {
        reporter().usageError(kCommand, QStringLiteral("give one drawing (SVG); the other sources are pictures made "
                                                       "by hand for their size"));
        return kExitUsage;
    }
    // The drawing, else the largest picture, makes every size; the others are made for their own.
    std::size_t main = 0;
    // For a 64 x 64 picture, a 512 x 512 picture and a drawing, in this order, `main` goes 0, 1,
    // 2. Once a drawing is chosen no picture can displace it, whatever its size. Of two pictures
    // with equal area the first stays, as the comparison is strict.
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Widened before multiplying: 50000 x 50000 is 2,500,000,000 pixels, more than a 32-bit
        // int holds.
        const auto area = [&](std::size_t k) {
            const QSize s = read[k].bitmap.image.size();
            return static_cast<qint64>(s.width()) * s.height();
        };
        if (read[i].scalable || (!read[main].scalable && area(i) > area(main)))
            main = i;
    }
    const QString mainPath = sources[static_cast<qsizetype>(main)];

    const bool named = parsed->has(QStringLiteral("name"));
    // Only the last suffix is dropped, so "my.app.svg" names the icons "my.app".
    const QString name = named ? parsed->last(QStringLiteral("name")) : QFileInfo(mainPath).completeBaseName();
    // The name becomes part of the paths below, such as hicolor/.../apps/NAME.png, so it has to be
    // checked before the first path is built.
    if (!theme::isThemeName(name)) {
        reporter().usageError(kCommand, named ? QStringLiteral("bad name \"%1\" (no \"/\", no control characters or "
                                                               "line breaks)")
                                                    .arg(name)
                                              : QStringLiteral("the source's name \"%1\" cannot name the icons; give "
                                                               "one with --name")
                                                    .arg(name));
        return kExitUsage;
    }

    // read[main] is moved into the set and must not be used afterwards; the loop over the other
    // sources skips that index.
    AppIconPictures pictures;
    pictures.setSource(mainPath, std::move(read[main]));
    // Made by hand: --size-file first, then the other sources, then the files beside the source.
    bool usable = true;
    // As with the sources, a failure only clears `usable`, so the remaining pictures are still
    // tried and each unusable one is named before the run ends.
    for (const auto& [side, file] : sizeFiles)
        if (const core::Error error = pictures.addHandTuned(side, file))
            usable = reportError(error, file);
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (i == main)
            continue;
        const QString& path = sources[static_cast<qsizetype>(i)];
        const QSize size = read[i].bitmap.image.size();
        // The side alone decides which icon the picture serves, so width and height have to agree.
        if (size.width() != size.height()) {
            usable = reportError({core::ErrorCode::BadArgument, 0,
                                  QStringLiteral("is %1 x %2 pixels; a picture made by hand for one size must be "
                                                 "square")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .toStdString()},
                                 path);
            continue;
        }
        const int side = size.width();
        if (std::find(allSizes.begin(), allSizes.end(), side) == allSizes.end()) {
            reporter().note(path, QStringLiteral("no icon of the set is %1 x %1; not used").arg(side));
            continue;
        }
        // --size-file has already spoken for this side, so the source is passed over without a
        // message. It is not a conflict, just a lower rank.
        if (sizeFiles.contains(side))
            continue;
        // Sides from --size-file were skipped just above, so a picture found here came from an
        // earlier source. With a.png and b.png both 32 x 32, the second one stops the run instead
        // of quietly replacing the first.
        if (pictures.hasHandTuned(side)) {
            reporter().usageError(kCommand, QStringLiteral("two sources are %1 x %1: %2 and %3")
                                                .arg(side)
                                                .arg(pictures.handTunedPath(side), path));
            return kExitUsage;
        }
        pictures.addHandTuned(side, path, std::move(read[i].bitmap));
    }
    // Collects the files beside the source that handTunedBeside left out. They end as notes and do
    // not fail the run, unlike a file that was offered but that addHandTuned then refuses.
    std::vector<core::Error> skipped;
    for (const BesideFile& beside : handTunedBeside(mainPath, &skipped)) {
        // Lowest rank: a file found beside the source gives way silently to one the user named.
        // This also covers a file that was both named as a source and found here.
        if (pictures.hasHandTuned(beside.side))
            continue;
        if (std::find(allSizes.begin(), allSizes.end(), beside.side) == allSizes.end()) {
            reporter().note(beside.path, QStringLiteral("no icon of the set is %1 x %1; not used").arg(beside.side));
            continue;
        }
        if (const core::Error error = pictures.addHandTuned(beside.side, beside.path))
            usable = reportError(error, beside.path);
    }
    for (const core::Error& left : skipped)
        reporter().note(left.context, left.qtext() + QStringLiteral("; not used"));
    if (!usable)
        return kExitFailed;

    // Every file made in memory before the folder is touched.
    const QString base = folder.endsWith(QLatin1Char('/')) && folder.size() > 1 ? folder.chopped(1) : folder;
    std::vector<Output> outputs;
    // Every side that goes into some file. It feeds the note about enlarged sizes and the closing
    // lines on how the sizes were made, so code that adds an output must add its sides here too.
    std::set<int> usedSizes;
    {
        // Every size that is stored as PNG somewhere: the hicolor and web sizes, the .ico's 256
        // and the .icns sizes from 32 up (its 32 also as the @2x of 16).
        std::set<int> png(hicolorSizes().begin(), hicolorSizes().end());
        png.insert(webIconSizes().begin(), webIconSizes().end());
        png.insert(256);
        for (const int side : macIconSizes())
            if (side >= 32)
                png.insert(side);
        pictures.prepare(allSizes, {png.begin(), png.end()});
    }
    bool made = true;
    // `made` is only ever turned to false, so a later success cannot hide an earlier failure, and
    // the remaining files are still tried. The cast to void lets the early return agree with a
    // lambda that otherwise returns nothing.
    auto addIcon = [&](const QString& file, const std::vector<int>& sizes, Profile profile) {
        usedSizes.insert(sizes.begin(), sizes.end());
        auto bytes = iconFileOf(pictures, sizes);
        if (!bytes.ok())
            return void(made = reportError(bytes.error, mainPath));
        outputs.push_back({base + QLatin1Char('/') + file, std::move(bytes.value), isIco, "an icon", sizeList(sizes),
                           profile});
    };
    auto addPng = [&](const QString& file, int side) {
        usedSizes.insert(side);
        auto bytes = pngFileOf(pictures, side);
        if (!bytes.ok())
            return void(made = reportError(bytes.error, mainPath));
        outputs.push_back({base + QLatin1Char('/') + file, std::move(bytes.value), isPngFile, "a PNG picture",
                           QString::number(side), std::nullopt});
    };
    addIcon(name + QStringLiteral(".ico"), windowsIconSizes(), Profile::App);
    // Relative to the base folder and listed from the outside in: a side of 16 adds hicolor/16x16
    // and then hicolor/16x16/apps. The loop that makes the folders relies on this order to skip
    // what lies below a refused one.
    QStringList folders{QStringLiteral("hicolor")};
    for (const int side : hicolorSizes()) {
        const QString size = QStringLiteral("hicolor/%1x%1").arg(side);
        folders << size << size + QStringLiteral("/apps");
        addPng(size + QStringLiteral("/apps/") + name + QStringLiteral(".png"), side);
    }
    if (pictures.scalable()) {
        folders << QStringLiteral("hicolor/scalable") << QStringLiteral("hicolor/scalable/apps");
        // 0x1f 0x8b opens a gzip stream, the form a compressed SVG has. The size is tested first
        // so that the two bytes exist.
        if (pictures.drawing().size() >= 2 && pictures.drawing()[0] == 0x1f && pictures.drawing()[1] == 0x8b)
            reporter().note(mainPath, QStringLiteral("a compressed drawing is not copied to hicolor/scalable (icon "
                                                     "themes take plain SVG)"));
        else
            outputs.push_back({base + QStringLiteral("/hicolor/scalable/apps/") + name + QStringLiteral(".svg"),
                               pictures.drawing(), isSvg, "an SVG drawing", QStringLiteral("scalable"), std::nullopt});
    }
    addIcon(QStringLiteral("favicon.ico"), faviconSizes(), Profile::Favicon);
    // iOS looks for its home-screen icon under this name when a page names none.
    addPng(QStringLiteral("apple-touch-icon.png"), 180);
    addPng(QStringLiteral("favicon-192.png"), 192);
    addPng(QStringLiteral("favicon-512.png"), 512);
    {
        // Does not go through addIcon, which makes .ico files, so the sides are recorded by hand
        // here.
        usedSizes.insert(macIconSizes().begin(), macIconSizes().end());
        auto bytes = appleIconFileOf(pictures);
        if (!bytes.ok())
            made = reportError(bytes.error, mainPath);
        else
            outputs.push_back({base + QLatin1Char('/') + name + QStringLiteral(".icns"), std::move(bytes.value), isIcns,
                               "an Apple icon", sizeList(macIconSizes()), Profile::App});
    }
    if (!made)
        return kExitFailed;
    // One enlarged side is enough. A 256 x 256 picture sets it off through favicon-512.png, unless
    // a hand-made picture serves that side.
    if (std::any_of(usedSizes.begin(), usedSizes.end(),
                    [&](int side) { return pictures.originOf(side) == PictureOrigin::Enlarged; }))
        reporter().note(mainPath, QStringLiteral("is %1 x %2 pixels: the larger sizes are enlarged from it and look "
                                                 "soft; a drawing (SVG) or a larger picture gives them sharp")
                                      .arg(pictures.sourceSize().width())
                                      .arg(pictures.sourceSize().height()));

    // The comma operator reports first and then makes kExitFailed the returned value. This is the
    // first step that changes anything on disk.
    if (const core::Error error = files::makeFolderPath(base))
        return reportError(error, base), kExitFailed;
    // Parents come first; nothing is made below a folder that was refused (it may be a link).
    std::vector<QString> refused;
    // Refused folders are stored with a closing "/", so "hicolor/16x16/" covers
    // "hicolor/16x16/apps" and the files in it but not a sibling such as "hicolor/16x160".
    auto inRefused = [&](const QString& relative) {
        return std::any_of(refused.begin(), refused.end(), [&](const QString& f) { return relative.startsWith(f); });
    };
    for (const QString& sub : folders)
        if (inRefused(sub))
            continue;
        else if (const core::Error error = files::makeOwnFolder(base + QLatin1Char('/') + sub)) {
            reportError(error, sub);
            refused.push_back(sub + QLatin1Char('/'));
        }
    // Each refused folder counts as one failure. Files below it go into failedPaths without being
    // counted again.
    int failed = static_cast<int>(refused.size());
    QStringList failedPaths;
    // Opens a batch that finishOutputBatch closes after the loop. Failures inside the loop
    // therefore use `continue`; a return would leave the batch open.
    beginOutputBatch();
    for (const Output& output : outputs) {
        // The 1 is for the "/" after the base: with "out" as base, "out/favicon.ico" becomes
        // "favicon.ico". It holds for the root folder too, where the path is "//favicon.ico" and
        // two characters are cut.
        const QString relative = output.path.mid(base.size() + 1);
        if (inRefused(relative)) {
            failedPaths << output.path;
            continue;
        }
        // Has to come before the write. When it fails, the output is passed over and the others
        // are still written.
        if (const core::Error error = files::makeRoomForFile(output.path, output.isOwnKind, output.kind)) {
            reportError(error, output.path);
            failedPaths << output.path;
            ++failed;
            continue;
        }
        if (const QString error = writeOutputFile(output.path, output.bytes); !error.isEmpty()) {
            reporter().error(output.path, QStringLiteral("cannot write: ") + error);
            failedPaths << output.path;
            ++failed;
        }
    }
    // Closing the batch can fail for more files. Their paths are added to failedPaths, so the
    // summary and the checks must wait until after this call.
    failed += static_cast<int>(finishOutputBatch(&failedPaths));

    for (const Output& output : outputs)
        if (!failedPaths.contains(output.path))
            printSummary(output.path + QStringLiteral(": ") + output.sizes);
    for (const QString& line : originLines(pictures, usedSizes))
        printSummary(line);

    // The order of the conditions matters: checkWritten dereferences output.check and reads the
    // file, so both the profile and a successful write are tested before it.
    if (parsed->has(QStringLiteral("check")))
        for (const Output& output : outputs)
            if (output.check && !failedPaths.contains(output.path) && !checkWritten(output))
                ++failed;
    return failed ? kExitFailed : kExitOk;
}

} // namespace vrem::cli
