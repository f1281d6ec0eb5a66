// vrem-cli convert: pictures into icons, cursors, bitmaps or PNG files; with "-o DIR/" each
// input becomes its own file in DIR, converted on every core.

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "document/convert_pictures.h"
#include "document/icns_file.h"
#include "output_file.h"

namespace vrem::cli {

using namespace document;

namespace {

// Turns a convert command line into settings and an output type, then runs either one conversion
// of all inputs into one file or one conversion per input into a folder. Control passes from
// argument parsing through the choice of output type to the check of the options against that
// type, and the first picture is converted after all of these have passed, so a usage error leaves
// no output behind. Both paths hand the same settings to convertFiles, pass its errors and notes
// to the shared reporter and write the bytes it returns. The settings are fixed before any batch
// job starts and are read-only from then on.
const QString kCommand = QStringLiteral("convert");

// Takes six hex digits with or without "#", spaces around them ignored, and gives an opaque
// colour: "#FF8000" becomes 0xFFFF8000. Short forms such as "F80" and colour names give nothing.
std::optional<QRgb> parseColour(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern has already limited the text to six hex digits, so toUInt cannot fail or
    // overflow here; the OR fills the alpha byte, which the digits leave at zero.
    return static_cast<QRgb>(match.captured(1).toUInt(nullptr, 16)) | 0xFF000000u;
}

// An empty string from writeOutputFile means success. A failure is reported here against the
// output path, so callers need to pass on the result and nothing more.
bool writeOutput(const QString& path, const Bytes& bytes)
{
    const QString error = writeOutputFile(path, bytes);
    if (!error.isEmpty()) {
        reporter().error(path, QStringLiteral("cannot write: ") + error);
        return false;
    }
    return true;
}

// Reads the options that shape the pictures; reports and gives nothing when one is wrong.
std::optional<ConvertSettings> readSettings(const ParsedArgs& parsed, OutputType type)
{
    // Order matters below: the type sets the default depth, --depth may replace it, and the
    // palette and dither check near the end relies on the final value.
    ConvertSettings s;
    s.type = type;
    const bool iconLike = type == OutputType::Icon || type == OutputType::Cursor;
    // X cursors keep their pictures as they are: 32 bits, no colour made transparent.
    const bool xcursorLike =
        type == OutputType::Xcursor || type == OutputType::AnimatedCursor || type == OutputType::Gif;
    // An Apple icon holds colours with alpha only, at several sizes as an icon does.
    const bool icns = type == OutputType::Icns;
    // The 24-bit default is left for bitmaps alone; the other types start at 32 bits.
    s.depth = iconLike || icns || xcursorLike || type == OutputType::Png ? 32 : 24;
    if (xcursorLike) {
        const QString what = type == OutputType::Xcursor ? QStringLiteral("X cursor")
                             : type == OutputType::Gif   ? QStringLiteral(".gif")
                                                         : QStringLiteral(".ani");
        // An animation becomes an .ani of one size with a hotspot, as a .cur would; X cursors
        // have hotspots too.
        const bool takesHotspot = type == OutputType::AnimatedCursor || type == OutputType::Xcursor;
        // Options that cannot apply are refused rather than ignored. The hotspot passes for .ani
        // and X cursors but not for .gif, and the first option in this list that was given is the
        // one named in the message.
        for (const QString& option : {QStringLiteral("depth"), QStringLiteral("transparent"), QStringLiteral("palette"),
                                     QStringLiteral("dither"), QStringLiteral("hotspot")})
            if (parsed.has(option) && !(takesHotspot && option == QLatin1String("hotspot"))) {
                reporter().usageError(kCommand, QStringLiteral("--%1 is not for %2 output").arg(option, what));
                return std::nullopt;
            }
        if (type == OutputType::Gif && parsed.has(QStringLiteral("size"))) {
            reporter().usageError(kCommand, QStringLiteral("--size is not for .gif output"));
            return std::nullopt;
        }
    }
    if (parsed.has(QStringLiteral("depth"))) {
        const QString text = parsed.last(QStringLiteral("depth"));
        const auto depth = parseInt(text, 1, 32);
        // X cursor, .ani and .gif outputs were turned away above if --depth was given, so the
        // final 24-bit case is reached by bitmaps only.
        const QList<int> allowed = iconLike ? QList<int>{1, 4, 8, 24, 32}
                                   : type == OutputType::Png ? QList<int>{24, 32}
                                   : icns                    ? QList<int>{32}
                                                             : QList<int>{24};
        // parseInt accepts 1 to 32, but the list decides: 16 parses and is still refused for an
        // icon, with 1, 4, 8, 24, 32 offered in the message.
        if (!depth || !allowed.contains(*depth)) {
            QStringList names;
            for (int d : allowed)
                names << QString::number(d);
            reporter().usageError(kCommand, QStringLiteral("bad depth \"%1\" for a .%2 file (use %3)")
                                                .arg(text, extensionOf(type), names.join(QStringLiteral(", "))));
            return std::nullopt;
        }
        s.depth = *depth;
    }
    for (const QString& text : parsed.values.value(QStringLiteral("size"))) {
        // The larger limit lets 512 and 1024 through for Apple icons; a number such as 700 then
        // parses too and is stopped by isIcnsSize.
        const auto size = parseSize(text, icns ? 1024 : 256);
        if (icns && (!size || !isIcnsSize(*size))) {
            reporter().usageError(kCommand, QStringLiteral("bad size \"%1\" for an Apple icon (use 16, 32, 48, 64, "
                                                           "128, 256, 512 or 1024)")
                                                .arg(text));
            return std::nullopt;
        }
        if (!size) {
            reporter().usageError(kCommand,
                                  QStringLiteral("bad size \"%1\" (use WxH or N, sides of 1 to 256 pixels)").arg(text));
            return std::nullopt;
        }
        // A size given twice is kept once, in the place where it first appeared, so "-s 32 -s 32"
        // counts as one size in the check after this loop.
        if (std::find(s.sizes.begin(), s.sizes.end(), *size) == s.sizes.end())
            s.sizes.push_back(*size);
    }
    // Reached with several sizes by bitmaps, PNG and .ani files; a .gif has already been refused
    // for having any --size at all.
    if (!iconLike && !icns && type != OutputType::Xcursor && s.sizes.size() > 1) {
        reporter().usageError(kCommand, QStringLiteral("a .%1 file holds one picture; give one --size")
                                            .arg(extensionOf(type)));
        return std::nullopt;
    }
    if (parsed.has(QStringLiteral("transparent"))) {
        const QString text = parsed.last(QStringLiteral("transparent"));
        s.transparent = parseColour(text);
        if (!s.transparent) {
            reporter().usageError(kCommand, QStringLiteral("bad colour \"%1\" (use RRGGBB in hex)").arg(text));
            return std::nullopt;
        }
    }
    if (parsed.has(QStringLiteral("hotspot"))) {
        const QString text = parsed.last(QStringLiteral("hotspot"));
        // The earlier loop refuses a hotspot for .gif; this test catches the remaining types
        // without one: icons, bitmaps, PNG and Apple icons.
        if (type != OutputType::Cursor && type != OutputType::AnimatedCursor && type != OutputType::Xcursor) {
            reporter().usageError(kCommand, QStringLiteral("--hotspot is for .cur, .ani and X cursor output only"));
            return std::nullopt;
        }
        s.hotspot = parsePoint(text);
        if (!s.hotspot) {
            reporter().usageError(kCommand, QStringLiteral("bad hotspot \"%1\" (use X,Y)").arg(text));
            return std::nullopt;
        }
    }
    if (parsed.has(QStringLiteral("fit"))) {
        const QString fit = parsed.last(QStringLiteral("fit")).toLower();
        if (fit != QLatin1String("fill") && fit != QLatin1String("ratio")) {
            reporter().usageError(kCommand, QStringLiteral("bad fit \"%1\" (use fill or ratio)").arg(fit));
            return std::nullopt;
        }
        s.fill = fit == QLatin1String("fill");
    }
    // Must come after --depth is read. Without that option an icon is at 32 bits, so asking for
    // --dither alone ends in the usage error below.
    const bool indexed = iconLike && (s.depth == 1 || s.depth == 4 || s.depth == 8);
    if (parsed.has(QStringLiteral("palette"))) {
        const QString palette = parsed.last(QStringLiteral("palette")).toLower();
        if (palette != QLatin1String("standard") && palette != QLatin1String("image")) {
            reporter().usageError(kCommand, QStringLiteral("bad palette \"%1\" (use standard or image)").arg(palette));
            return std::nullopt;
        }
        s.palette = palette == QLatin1String("image") ? formats::ColourReduction::Palette::Image
                                                      : formats::ColourReduction::Palette::Standard;
    }
    s.dither = parsed.has(QStringLiteral("dither"));
    s.sheet = parsed.has(QStringLiteral("sheet"));
    // The steps of a sheet keep the size and depth they come with, so options that would change
    // either are refused together with non-PNG types.
    if (s.sheet && (type != OutputType::Png || parsed.has(QStringLiteral("size")) || parsed.has(QStringLiteral("depth")))) {
        reporter().usageError(kCommand, QStringLiteral("--sheet is for .png output of an animation, without --size "
                                                       "or --depth"));
        return std::nullopt;
    }
    // The palette is tested for having been given, not for its value, so "--palette standard" on a
    // 32-bit icon is refused as well.
    if ((s.palette || s.dither) && !indexed) {
        reporter().usageError(kCommand, QStringLiteral("--palette and --dither are for icons and cursors of 1, 4 "
                                                       "or 8 bits (give --depth)"));
        return std::nullopt;
    }
    return s;
}

// All inputs go into a single output file. Errors are reported even when bytes came back, while
// notes wait for a result they can describe. Without bytes the && stops before writeOutput, so an
// existing file at that path is not touched by a failed conversion.
int convertOne(const QStringList& inputs, const QString& output, const ConvertSettings& settings)
{
    std::vector<core::Error> errors, notes;
    const auto bytes = convertFiles(inputs, settings, errors, &notes);
    reporter().errors(errors, output);
    if (bytes)
        reporter().notes(notes, output);
    return bytes && writeOutput(output, *bytes) ? kExitOk : kExitFailed;
}

// Works in two passes: output names are settled in input order on this thread, then the jobs run.
// That way the input which keeps a contested name is the earlier one on the command line, not the
// one that finishes first.
int convertBatch(const QStringList& inputs, const QString& folder, const ConvertSettings& settings, int threads)
{
    // mkpath also succeeds when the folder is already there, and creates missing parents.
    if (!QDir().mkpath(folder)) {
        reporter().error(folder, QStringLiteral("cannot create the folder"));
        return kExitFailed;
    }
    // Two inputs of the same name would write one output twice: the later ones are refused.
    QStringList outputs;
    QSet<QString> taken;
    for (const QString& input : inputs) {
        // X cursors are named without an extension, as in cursor themes.
        const QString extension = extensionOf(settings.type);
        // completeBaseName drops the last extension only: "arrow.big.png" becomes "arrow.big.ico"
        // in the folder.
        QString name = QDir(folder).filePath(QFileInfo(input).completeBaseName() +
                                             (extension.isEmpty() ? QString() : QLatin1Char('.') + extension));
        // An empty entry marks a refused input and keeps both lists aligned by index. With .ico
        // output, "a/x.png" gets "x.ico" and "b/x.bmp" gets the empty entry.
        outputs << (taken.contains(name) ? QString() : name);
        taken.insert(name);
    }
    // The batch has to be opened before the first job writes and closed after runBatch has
    // returned, since finishOutputBatch adds its own failures to the count.
    beginOutputBatch();
    // Jobs may run at the same time: each one reads the shared lists and settings, keeps its
    // errors and notes in locals, and reports through the reporter, which can be called from
    // several threads. Returning false counts this input as failed and lets the others go on.
    std::size_t failed = runBatch(inputs, threads, [&](std::size_t i) {
        const QString& input = inputs[static_cast<qsizetype>(i)];
        const QString& output = outputs[static_cast<qsizetype>(i)];
        if (output.isEmpty()) {
            reporter().error(input, QStringLiteral("skipped: an earlier input has the same name in %1").arg(folder));
            return false;
        }
        std::vector<core::Error> errors, notes;
        const auto bytes = convertFiles({input}, settings, errors, &notes);
        reporter().errors(errors, input);
        if (bytes)
            reporter().notes(notes, input);
        return bytes && writeOutput(output, *bytes);
    });
    // Added to the failed inputs, so trouble found at the end of the batch also turns the exit
    // code into kExitFailed.
    failed += finishOutputBatch();
    return failed == 0 ? kExitOk : kExitFailed;
}

} // namespace

// Checks run from the general to the particular: arguments, output kind, type, settings, number of
// jobs. The later ones need the earlier results, as readSettings cannot judge an option before the
// type is known.
int runConvert(const QStringList& args)
{
    const auto parsed = parseArgs(kCommand, args,
                                  {{QStringLiteral("output"), u'o'},
                                   {QStringLiteral("depth"), {}},
                                   {QStringLiteral("size"), u's'},
                                   {QStringLiteral("transparent"), {}},
                                   {QStringLiteral("hotspot"), {}},
                                   {QStringLiteral("fit"), {}},
                                   {QStringLiteral("palette"), {}},
                                   {QStringLiteral("dither"), {}, false},
                                   {QStringLiteral("sheet"), {}, false},
                                   {QStringLiteral("format"), u'f'},
                                   {QStringLiteral("jobs"), u'j'}});
    // parseArgs has already reported what was wrong, so no second message is printed.
    if (!parsed)
        return kExitUsage;
    // Handled before the check for inputs and -o, so that "convert --help" works on its own.
    if (parsed->help) {
        printText(helpText(kCommand));
        return kExitOk;
    }
    if (parsed->positional.isEmpty() || !parsed->has(QStringLiteral("output"))) {
        reporter().usageError(kCommand, QStringLiteral("give the input pictures and -o OUTPUT"));
        return kExitUsage;
    }
    const QString output = parsed->last(QStringLiteral("output"));
    const bool toStdout = isStandardStream(output);
    // A folder that does not exist yet needs the trailing slash. Without it "out" is taken as a
    // file name, and having no extension it stands for an X cursor.
    const bool batch = !toStdout && (output.endsWith(QLatin1Char('/')) || QFileInfo(output).isDir());
    if (toStdout && !parsed->has(QStringLiteral("format"))) {
        reporter().usageError(kCommand, QStringLiteral("-o - (standard output) needs --format to say the type"));
        return kExitUsage;
    }
    if (batch && refuseStandardStreams(kCommand, parsed->positional))
        return kExitUsage;

    // The text after the last dot, empty when there is none. The branches below replace it where
    // --format has the say: a folder falls back to "ico", while for a named file such as "a.png" a
    // differing --format "ico" is a usage error, apart from the two exceptions.
    QString extension = QFileInfo(output).suffix();
    if (batch || toStdout)
        extension =
            parsed->has(QStringLiteral("format")) ? parsed->last(QStringLiteral("format")) : QStringLiteral("ico");
    else if (parsed->has(QStringLiteral("format")) &&
             parsed->last(QStringLiteral("format")).compare(QLatin1String("xcursor"), Qt::CaseInsensitive) == 0)
        extension = parsed->last(QStringLiteral("format")); // an X cursor may have any name
    else if (parsed->has(QStringLiteral("format")) && parsed->positional == QStringList{QStringLiteral("-")})
        ; // as icotool and ImageMagick take it, it names standard input's type: its bytes say the same
    else if (parsed->has(QStringLiteral("format")) &&
             parsed->last(QStringLiteral("format")).compare(extension, Qt::CaseInsensitive) != 0) {
        reporter().usageError(kCommand, QStringLiteral("--format is for a folder output; %1 names its own type")
                                            .arg(output));
        return kExitUsage;
    }
    // Lets --format be written with a dot, so ".ico" and "ico" mean the same.
    const auto type = outputTypeOf(extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension);
    if (!type) {
        reporter().usageError(kCommand,
                              batch ? QStringLiteral("bad format \"%1\" (use %2)").arg(extension, outputTypeNames())
                                    : QStringLiteral("%1: the output is a %2 file by its extension, has no "
                                                     "extension (an X cursor), or is a folder ending in /")
                                          .arg(output, outputTypeNames()));
        return kExitUsage;
    }
    const auto settings = readSettings(*parsed, *type);
    if (!settings)
        return kExitUsage;
    // Stays 0 when --jobs is not given, which is distinct from any accepted value, as those start
    // at 1. A bad value is refused for a single output too, although only the batch uses the
    // number.
    int threads = 0;
    if (parsed->has(QStringLiteral("jobs"))) {
        const auto jobs = parseInt(parsed->last(QStringLiteral("jobs")), 1, 256);
        if (!jobs) {
            reporter().usageError(kCommand, QStringLiteral("bad --jobs \"%1\" (use 1 to 256)")
                                                .arg(parsed->last(QStringLiteral("jobs"))));
            return kExitUsage;
        }
        threads = *jobs;
    }
    return batch ? convertBatch(parsed->positional, output, *settings, threads)
                 : convertOne(parsed->positional, output, *settings);
}

} // namespace vrem::cli
