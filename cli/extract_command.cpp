// vrem-cli extract: every icon and cursor group of Windows programs and libraries as an .ico or
// .cur file.

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "batch.h"
#include "cli_common.h"
#include "commands.h"
#include "document/file_contents.h"
#include "output_file.h"
#include "document/picture_input.h"

namespace vrem::cli {

using namespace document;

namespace {

const QString kCommand = QStringLiteral("extract");
constexpr qsizetype kMaxNameLength = 64;

// Group names come from the file being read: only letters, digits and a few harmless marks
// reach the file system, never a "/", a control character or a leading dot (so no "..").
QString safeName(const QString& text)
{
    QString out;
    for (QChar c : text.left(kMaxNameLength)) {
        const bool harmless = c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u'+';
        out += harmless && !c.isSurrogate() ? c : QChar(u'_');
    }
    for (qsizetype i = 0; i < out.size() && out[i] == u'.'; ++i)
        out[i] = u'_';
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// A name not yet in `taken`, by adding "-2", "-3"... to `name`.
QString uniqueName(const QString& name, QSet<QString>& taken)
{
    QString candidate = name;
    for (int n = 2; taken.contains(candidate.toLower()); ++n)
        candidate = name + QLatin1Char('-') + QString::number(n);
    taken.insert(candidate.toLower());
    return candidate;
}

bool extractFile(const QString& input, const QString& prefix, const QDir& folder)
{
    // Programs can be large; only their headers and resources are read.
    const auto file = mapInput(input);
    if (!file.ok()) {
        reporter().error(input, file.error);
        return false;
    }
    const auto groups = programIconFiles(file.value.bytes());
    if (!groups.ok()) {
        // Most programs and libraries hold no icon: that is worth a note, not a failure.
        if (groups.error.code == core::ErrorCode::NoImages) {
            reporter().note(input, groups.error.qtext());
            return true;
        }
        reporter().error(input, groups.error);
        return false;
    }
    // Icon group 1 and cursor group 1 differ by extension, so each kind has its own names.
    QSet<QString> takenIcons, takenCursors;
    bool ok = true;
    for (const ProgramIconFile& group : groups.value) {
        const bool cursor = group.format == Format::Cursor;
        const QString name = uniqueName(prefix + QLatin1Char('-') + safeName(group.name),
                                        cursor ? takenCursors : takenIcons);
        const QString path = folder.filePath(name + QLatin1Char('.') + fileFormat(group.format).extension());
        const QString error = writeOutputFile(path, group.bytes);
        if (!error.isEmpty()) {
            reporter().error(path, QStringLiteral("cannot write: ") + error);
            ok = false;
        }
    }
    return ok;
}

} // namespace

int runExtract(const QStringList& args)
{
    const auto parsed = parseArgs(kCommand, args, {{QStringLiteral("output"), u'o'}, {QStringLiteral("jobs"), u'j'}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(kCommand));
        return kExitOk;
    }
    if (parsed->positional.isEmpty() || !parsed->has(QStringLiteral("output"))) {
        reporter().usageError(kCommand, QStringLiteral("give the programs or libraries and -o FOLDER"));
        return kExitUsage;
    }
    if (refuseStandardStreams(kCommand, parsed->positional))
        return kExitUsage;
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
    const QString folderPath = parsed->last(QStringLiteral("output"));
    if (QFileInfo(folderPath).exists() && !QFileInfo(folderPath).isDir()) {
        reporter().usageError(kCommand, QStringLiteral("%1 is a file; -o names a folder").arg(folderPath));
        return kExitUsage;
    }
    if (!QDir().mkpath(folderPath)) {
        reporter().error(folderPath, QStringLiteral("cannot create the folder"));
        return kExitFailed;
    }
    // Every input's names start with its own prefix, settled before any thread starts, so the
    // names never depend on which file finished first.
    const QStringList& inputs = parsed->positional;
    QStringList prefixes;
    QSet<QString> taken;
    for (const QString& input : inputs)
        prefixes << uniqueName(safeName(QFileInfo(input).completeBaseName()), taken);
    const QDir folder(folderPath);
    beginOutputBatch();
    std::size_t failed = runBatch(inputs, threads, [&](std::size_t i) {
        return extractFile(inputs[static_cast<qsizetype>(i)], prefixes[static_cast<qsizetype>(i)], folder);
    });
    failed += finishOutputBatch();
    return failed == 0 ? kExitOk : kExitFailed;
}

} // namespace vrem::cli
