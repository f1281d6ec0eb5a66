// vrem-cli info and render: what an icon, cursor, animated cursor or X cursor holds, and one of its
// images as a PNG file.

#include <QFileInfo>

#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "document/file_contents.h"
#include "document/picture_input.h"
#include "output_file.h"

namespace vrem::cli {

using namespace document;

namespace {

// Reports its own failures and returns false for them, so the caller only keeps the result. Each
// line is printed as describeImages hands it over: lines given before an error stay on standard
// output, followed by the error report.
bool infoFile(const QString& path)
{
    const auto bytes = readInput(path);
    if (!bytes.ok()) {
        reporter().error(path, bytes.error);
        return false;
    }
    // Joined, not formatted: a "%1" in the file name is the name's own text.
    const core::Error error =
        describeImages(bytes.value, [&](const QString& line) { printLine(path + QStringLiteral(": ") + line); });
    if (error) {
        reporter().error(path, error);
        return false;
    }
    return true;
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
    // The guarded call stands left of &&, so it runs for each path even after an earlier one
    // failed. With three files of which the second cannot be read, ok goes true, false, false, yet
    // the third is still described and the exit code is kExitFailed.
    bool ok = true;
    for (const QString& path : parsed->positional)
        ok = runGuarded(path, [&] { return infoFile(path); }) && ok;
    // standard output is flushed and checked in main
    return ok ? kExitOk : kExitFailed;
}

// Faults in the command line give kExitUsage before the input is opened; faults in reading,
// rendering or writing give kExitFailed.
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
    // Only what follows the last dot counts, in either case: "a.PNG" passes, "a.png.bak" is
    // refused. Standard output has no suffix to look at and skips the test.
    if (!isStandardStream(output) && QFileInfo(output).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) {
        reporter().usageError(command, QStringLiteral("%1: the output is a .png file").arg(output));
        return kExitUsage;
    }
    // Stays empty without --index, which leaves the choice of image to renderImage. A given index
    // has to lie between 1 and 1048576 (1 << 20), so 0 is a usage error and not a request for the
    // first image.
    std::optional<int> index;
    if (parsed->has(QStringLiteral("index"))) {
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
    const auto png = renderImage(path, bytes.value, index);
    if (!png.ok()) {
        reporter().error(path, png.error);
        return kExitFailed;
    }
    // Reached only with a finished PNG, so a failed render leaves an existing output as it was. An
    // empty string means written.
    const QString error = writeOutputFile(output, png.value);
    if (!error.isEmpty()) {
        reporter().error(output, QStringLiteral("cannot write: ") + error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrem::cli
