// vrem-cli seticon: an icon put into a Windows program or library, in place of its main icon
// or of a group named, or as its first icon when it has none.

#include <sys/stat.h>

#include <QFileInfo>

#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "core/file_name.h"
#include "document/picture_input.h"
#include "formats/pe_icon_writer.h"
#include "output_file.h"

namespace vrem::cli {

namespace {

const QString kCommand = QStringLiteral("seticon");

// Reads and checks both inputs and builds the new program in memory before anything is written, so
// a failure up to that point leaves the target alone. Each failure is reported here, against the
// file at fault, and gives false.
bool setIcon(const QString& programPath, const QString& iconPath, const QString& outputPath,
             const formats::PutIconOptions& options)
{
    // A program is rewritten whole: a pipe or a device is no program to put an icon into.
    struct stat kind {};
    // False for standard input and for a path stat cannot look up; the latter is left to
    // readInput, which gives the reason. It also decides further down whether there are
    // permissions to copy.
    const bool found = !document::isStandardStream(programPath) &&
                       ::stat(core::encodeFileName(programPath).constData(), &kind) == 0;
    // A folder is let through as well, so that readInput answers for it.
    if (found && !S_ISREG(kind.st_mode) && !S_ISDIR(kind.st_mode)) {
        reporter().error(programPath, QStringLiteral("cannot read: not a regular file"));
        return false;
    }
    // Holds which state of the program was read, for the comparison when it is rewritten in place.
    files::FileIdentity read;
    const auto program = document::readInput(programPath, &read);
    if (!program.ok()) {
        reporter().error(programPath, program.error);
        return false;
    }
    const auto icon = document::readInput(iconPath);
    if (!icon.ok()) {
        reporter().error(iconPath, icon.error);
        return false;
    }
    // Checked apart from the program so that a bad icon is reported under its own path; errors
    // from putIconIntoProgram go under the program's.
    if (const core::Error bad = formats::checkIconForProgram(icon.value)) {
        reporter().error(iconPath, document::reasonOf(bad));
        return false;
    }
    const auto result = formats::putIconIntoProgram(program.value, icon.value, options);
    if (!result.ok()) {
        reporter().error(programPath, document::reasonOf(result.error));
        return false;
    }
    // runSetIcon has already refused an empty -o, so an empty path here means the option was not
    // given.
    const bool inPlace = outputPath.isEmpty();
    const QString target = inPlace ? programPath : outputPath;
    std::optional<files::FileIdentity> unchanged;
    if (inPlace)
        unchanged = read; // a program another one rewrote meanwhile is kept as it is now
    // A new copy is as executable as the program it came from.
    std::optional<unsigned> permissions;
    // The mask keeps the nine read, write and execute bits and drops the file type and the
    // set-user-ID bit: 0100755 and 0104755 both give 0755. A program from standard input has no
    // mode to copy, and the value stays empty.
    if (found)
        permissions = kind.st_mode & 0777;
    // This command opens no batch, so the write has succeeded or failed by the time the call
    // returns, and the summary below can be believed.
    const QString error = writeOutputFile(target, result.value.program, unchanged, permissions);
    if (!error.isEmpty()) {
        reporter().error(target, QStringLiteral("cannot write: ") + error);
        return false;
    }
    // What was done, as a summary line; not where the program itself goes out.
    if (verbosity() != Verbosity::Quiet && !document::isStandardStream(target))
        printLine(target + QStringLiteral(": ") +
                  (result.value.added ? QStringLiteral("added as icon group ")
                                      : QStringLiteral("replaced icon group ")) +
                  QString::fromStdString(result.value.group));
    // Unlike the summary line, the notes are handed to the reporter even when the program went to
    // standard output.
    if (result.value.signatureBroken)
        reporter().note(target, QStringLiteral("the program's signature no longer matches it (--strip-signature "
                                               "removes it)"));
    if (result.value.signatureRemoved)
        reporter().note(target, QStringLiteral("its signature was removed"));
    return true;
}

} // namespace

// Settles all questions about the command line before setIcon opens a file.
int runSetIcon(const QStringList& args)
{
    // Only output has a short letter. The false marks --strip-signature as taking no value; its
    // presence is all that is asked below.
    const auto parsed = parseArgs(kCommand, args,
                                  {{QStringLiteral("output"), u'o'},
                                   {QStringLiteral("group"), {}},
                                   {QStringLiteral("strip-signature"), {}, false}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(kCommand));
        return kExitOk;
    }
    if (parsed->positional.size() != 2) {
        reporter().usageError(kCommand, QStringLiteral("give the program and the icon"));
        return kExitUsage;
    }
    const QString& program = parsed->positional[0];
    const QString& icon = parsed->positional[1];
    // Empty both when -o is missing and when its value is empty, so has() is needed to tell a
    // rewrite in place from a mistake.
    const QString output = parsed->last(QStringLiteral("output"));
    if (parsed->has(QStringLiteral("output")) && output.isEmpty()) {
        reporter().usageError(kCommand, QStringLiteral("-o needs a file name"));
        return kExitUsage;
    }
    // Without -o the target would be the program's own path, and standard input has no file to
    // rewrite.
    if (document::isStandardStream(program) && output.isEmpty()) {
        reporter().usageError(kCommand, QStringLiteral("a program read from standard input needs -o OUT"));
        return kExitUsage;
    }
    // One stream cannot supply two files: the program, read first, would use it up.
    if (document::isStandardStream(program) && document::isStandardStream(icon)) {
        reporter().usageError(kCommand, QStringLiteral("the program and the icon cannot both be standard input"));
        return kExitUsage;
    }
    formats::PutIconOptions options;
    // As with -o, an empty value is refused only if the option was given; without --group the name
    // stays empty and putIconIntoProgram picks the group.
    options.group = parsed->last(QStringLiteral("group")).toStdString();
    if (parsed->has(QStringLiteral("group")) && options.group.empty()) {
        reporter().usageError(kCommand, QStringLiteral("--group needs a name or number"));
        return kExitUsage;
    }
    options.stripSignature = parsed->has(QStringLiteral("strip-signature"));
    // Set inside the guarded call, so it stays false if that call is cut short, as by running out
    // of memory, and the exit code is then kExitFailed.
    bool ok = false;
    runGuarded(program, [&] {
        ok = setIcon(program, icon, output, options);
        return ok;
    });
    return ok ? kExitOk : kExitFailed;
}

} // namespace vrem::cli
