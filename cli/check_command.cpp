// vrem-cli check: what is wrong with icons, cursors and animated cursors that other programs
// trip over, one line per finding, and a mended copy with --fix.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "document/icon_doctor.h"
#include "output_file.h"
#include "document/picture_input.h"

namespace vrem::cli {

using namespace document;

namespace {

// With fix set, exactly one target must be given, inPlace or output. runCheck refuses other
// combinations, and checkFile relies on that when it picks where to write.
struct Options {
    document::Profile profile = document::Profile::Auto;
    bool json = false;
    bool fix = false;
    bool inPlace = false;
    QString output;
};

// Names must match exactly, in lower case. Auto has no name here: it is what applies when
// --profile is left out.
std::optional<document::Profile> parseProfile(const QString& text)
{
    if (text == QLatin1String("app"))
        return document::Profile::App;
    if (text == QLatin1String("favicon"))
        return document::Profile::Favicon;
    if (text == QLatin1String("cursor"))
        return document::Profile::Cursor;
    return std::nullopt;
}

// Checks one file, prints or gathers its findings and, with --fix, writes the mended copy.
// False when the file has errors (without --fix) or could not be read, mended or written.
bool checkFile(const QString& path, const Options& options, QJsonArray& json)
{
    files::FileIdentity read;
    const auto bytes = readInput(path, &read);
    if (!bytes.ok()) {
        reporter().error(path, bytes.error);
        return false;
    }
    const auto findings = document::checkIconFile(bytes.value, options.profile);
    bool errors = false;
    for (const document::Finding& f : findings) {
        errors = errors || f.severity == document::Finding::Severity::Error;
        const QString what = QString::fromStdString(f.what), where = QString::fromStdString(f.where);
        const QString severity = QString::fromLatin1(document::severityName(f.severity));
        if (options.json) {
            json.append(QJsonObject{{QStringLiteral("file"), path},
                                    {QStringLiteral("severity"), severity},
                                    {QStringLiteral("code"), QString::fromStdString(f.code)},
                                    {QStringLiteral("what"), what},
                                    {QStringLiteral("where"), where}});
        } else {
            // Joined, not formatted: a "%1" in the file name is the name's own text.
            printLine(path + QStringLiteral(": ") + severity + QStringLiteral(": ") + what +
                      (where.isEmpty() ? QString() : QStringLiteral(", ") + where));
        }
    }
    if (!options.fix)
        return !errors;

    const auto mended = document::fixIconFile(bytes.value, options.profile);
    if (!mended.ok()) {
        reporter().error(path, QStringLiteral("cannot be mended: ") + reasonOf(mended.error).qtext());
        return false;
    }
    if (options.inPlace && mended.value == bytes.value)
        return true; // nothing to mend: the file is left as it is
    const QString target = options.inPlace ? path : options.output;
    // In place, a file another program rewrote meanwhile is kept: what was read may be torn, and
    // its mended copy would replace both versions.
    const QString error =
        writeOutputFile(target, mended.value, options.inPlace ? std::optional(read) : std::nullopt);
    if (!error.isEmpty()) {
        reporter().error(target, QStringLiteral("cannot write: ") + error);
        return false;
    }
    return true;
}

} // namespace

int runCheck(const QStringList& args)
{
    const QString command = QStringLiteral("check");
    const auto parsed = parseArgs(command, args,
                                  {{QStringLiteral("profile"), {}},
                                   {QStringLiteral("json"), {}, false},
                                   {QStringLiteral("fix"), {}, false},
                                   {QStringLiteral("in-place"), {}, false},
                                   {QStringLiteral("output"), u'o'}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(command));
        return kExitOk;
    }
    Options options;
    options.json = parsed->has(QStringLiteral("json"));
    options.fix = parsed->has(QStringLiteral("fix"));
    options.inPlace = parsed->has(QStringLiteral("in-place"));
    options.output = parsed->last(QStringLiteral("output"));
    if (parsed->has(QStringLiteral("profile"))) {
        const auto profile = parseProfile(parsed->last(QStringLiteral("profile")));
        if (!profile) {
            reporter().usageError(command, QStringLiteral("unknown profile \"%1\" (app, favicon or cursor)")
                                               .arg(parsed->last(QStringLiteral("profile"))));
            return kExitUsage;
        }
        options.profile = *profile;
    }
    if (parsed->positional.isEmpty()) {
        reporter().usageError(command, QStringLiteral("give the files to check"));
        return kExitUsage;
    }
    const bool toOutput = parsed->has(QStringLiteral("output"));
    if ((toOutput || options.inPlace) && !options.fix) {
        reporter().usageError(command, QStringLiteral("-o and --in-place go with --fix"));
        return kExitUsage;
    }
    if (toOutput && options.inPlace) {
        reporter().usageError(command, QStringLiteral("-o and --in-place do not go together"));
        return kExitUsage;
    }
    if (options.fix && !toOutput && !options.inPlace) {
        reporter().usageError(command, QStringLiteral("--fix needs either -o OUT or --in-place"));
        return kExitUsage;
    }
    if (toOutput && parsed->positional.size() != 1) {
        reporter().usageError(command, QStringLiteral("--fix -o takes one file; --in-place mends many"));
        return kExitUsage;
    }

    bool ok = true;
    QJsonArray json;
    for (const QString& path : parsed->positional)
        ok = runGuarded(path, [&] { return checkFile(path, options, json); }) && ok;
    if (options.json)
        printText(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented)).trimmed());
    // standard output is flushed and checked in main
    return ok ? kExitOk : kExitFailed;
}

} // namespace vrem::cli
