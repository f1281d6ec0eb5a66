// vrem-cli theme: an X cursor theme from a folder of Windows cursors. Each file's part comes
// from the pack's install.inf, else from its name, else from --map; each part becomes the
// theme's file of its X name, and the other names programs ask for link to it. Reading the
// pack and readying the theme's folder are src/theme's.

#include <chrono>
#include <map>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "cli_common.h"
#include "commands.h"
#include "document/file_formats.h"
#include "document/xcursor_convert.h"
#include "output_file.h"
#include "theme/cursor_pack.h"
#include "theme/cursor_roles.h"
#include "theme/theme_folder.h"

namespace vrem::cli {

using namespace document;

namespace {

const QString kCommand = QStringLiteral("theme");

QString sourceText(theme::RoleSource s)
{
    switch (s) {
    case theme::RoleSource::InstallInf: return QStringLiteral("from install.inf");
    case theme::RoleSource::Guessed: return QStringLiteral("guessed from its name");
    case theme::RoleSource::Given: return QStringLiteral("given with --map");
    }
    return {};
}

// Filter handed to readCursorPack. A format passes when it can carry a hotspot and lists at least
// one file extension; a name of no known format gives null and is turned down.
bool isCursorFile(const QString& name)
{
    const document::FileFormat* format = document::formatOfPath(name);
    return format && format->can(document::Hotspot) && !format->extensions.isEmpty();
}

// A name as it can be shown on one line.
QString shown(QString name)
{
    // A refused theme name is quoted back in an error, where a line break would split the message:
    // "a", newline, "b" is shown as "a?b".
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char('?');
    return name;
}

void reportError(const core::Error& error)
{
    reporter().error(error.context, error.qtext());
}

// libXcursor, which X programs load cursors with, looks in ~/.icons (older versions only
// there): the theme is linked from there. Something else of that name there is said, since X
// programs would go on loading it; false then.
bool linkFromIcons(const QString& name, const QString& themePath)
{
    // Returns false when something else holds the name, which the caller counts as a failure.
    // themePath must be absolute, since a relative link would be resolved from .icons and not from
    // the current folder.
    const QDir icons(QDir::home().filePath(QStringLiteral(".icons")));
    const QString link = icons.filePath(name);
    const QFileInfo info(link);
    const QString theme = QFileInfo(themePath).canonicalFilePath();
    // Both sides are resolved, so this also holds when .icons is itself a link to the folder
    // installed into. exists() follows links: a dangling one stops here, before its empty
    // canonical path is compared.
    if (info.exists() && info.canonicalFilePath() == theme)
        return true;
    // isSymLink() looks at the link itself, so a link whose target is gone is caught here too,
    // though exists() is false for it.
    if (info.isSymLink()) {
        reporter().error(link, QStringLiteral("links to %1, not to this theme, and X programs may load that one: "
                                              "remove the link and install again, or choose another --name")
                                   .arg(info.symLinkTarget()));
        return false;
    }
    if (info.exists()) {
        reporter().error(link, QStringLiteral("%1 of that name is there (an older theme?), and X programs may load "
                                              "it instead of this one: move it away and install again, or choose "
                                              "another --name")
                                   .arg(info.isDir() ? QStringLiteral("a folder") : QStringLiteral("a file")));
        return false;
    }
    // Not being able to link is a note and still returns true: the theme is installed, so the exit
    // code stays as it was.
    if (!(QDir().mkpath(icons.path()) && QFile::link(themePath, link)))
        reporter().note(link, QStringLiteral("cannot link the theme there; X programs may not find it"));
    return true;
}

} // namespace

// Bad arguments end with kExitUsage before the pack is read or the theme's folder is prepared.
// Once the conversion loop starts, nothing returns early: each failure is reported and counted,
// the other parts go on, and the count decides the exit code at the end.
int runTheme(const QStringList& args)
{
    const auto parsed = parseArgs(kCommand, args,
                                  {{QStringLiteral("output"), u'o'},
                                   {QStringLiteral("name"), u'n'},
                                   {QStringLiteral("map"), QChar()},
                                   {QStringLiteral("sizes"), QChar()},
                                   {QStringLiteral("install"), QChar(), false}});
    if (!parsed)
        return kExitUsage;
    if (parsed->help) {
        printText(helpText(kCommand));
        return kExitOk;
    }
    if (parsed->positional.size() != 1) {
        reporter().usageError(kCommand, QStringLiteral("give one folder of Windows cursors"));
        return kExitUsage;
    }
    const QDir source(parsed->positional.front());
    if (!source.exists()) {
        reporter().usageError(kCommand, QStringLiteral("no folder \"%1\"").arg(parsed->positional.front()));
        return kExitUsage;
    }
    const bool install = parsed->has(QStringLiteral("install"));
    // Equal means both were given or neither was, so one comparison refuses both mistakes.
    if (install == parsed->has(QStringLiteral("output"))) {
        reporter().usageError(kCommand, QStringLiteral("give -o OUTDIR or --install (one of them)"));
        return kExitUsage;
    }
    // The name is the theme folder's and a line of index.theme.
    const bool named = parsed->has(QStringLiteral("name"));
    // The path is made absolute first, so that "." run inside a folder Neon names the theme Neon
    // and not ".".
    const QString name = named ? parsed->last(QStringLiteral("name")) : QFileInfo(source.absolutePath()).fileName();
    if (!theme::isThemeName(name)) {
        reporter().usageError(kCommand, named ? QStringLiteral("bad theme name \"%1\" (no \"/\", no control "
                                                               "characters or line breaks)")
                                                    .arg(shown(name))
                                              : QStringLiteral("the folder's name \"%1\" cannot name a theme; give "
                                                               "one with --name")
                                                    .arg(shown(name)));
        return kExitUsage;
    }
    ConvertSettings settings;
    settings.type = OutputType::Xcursor;
    // Sizes from repeated options add up in the order given and empty pieces are skipped: --sizes
    // 32,,48 --sizes 64 gives 32, 48 and 64. Without the option the list stays empty.
    for (const QString& text : parsed->values.value(QStringLiteral("sizes")))
        for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto side = parseInt(part.trimmed(), 1, 256);
            if (!side) {
                reporter().usageError(kCommand, QStringLiteral("bad size \"%1\" (use 1 to 256)").arg(part));
                return kExitUsage;
            }
            settings.sizes.push_back(QSize(*side, *side));
        }
    std::vector<std::pair<theme::CursorRole, QString>> maps;
    for (const QString& map : parsed->values.value(QStringLiteral("map"))) {
        // The first "=" splits, so the file's name may hold more of them: arrow=a=b.cur maps
        // a=b.cur. No "=" gives -1 and a leading one gives 0, and both are refused for want of a
        // role.
        const qsizetype eq = map.indexOf(QLatin1Char('='));
        const auto role = eq > 0 ? theme::roleByName(map.left(eq)) : std::nullopt;
        if (!role) {
            reporter().usageError(kCommand, QStringLiteral("bad --map \"%1\" (use ROLE=FILE, e.g. arrow=a.cur)").arg(map));
            return kExitUsage;
        }
        const QString file = map.mid(eq + 1);
        // A relative file is looked for in the pack's folder, not in the current one.
        maps.emplace_back(*role, QFileInfo(file).isAbsolute() ? file : source.filePath(file));
    }

    // Which file plays which part: install.inf first, then names, then what the user says.
    theme::CursorPack pack = theme::readCursorPack(source.path(), isCursorFile);
    // Files the pack reader skipped are notes and do not count as failures.
    for (const core::Error& skipped : pack.skipped)
        reporter().note(skipped.context, skipped.qtext());
    auto& roles = pack.roles;
    // Assigning replaces what install.inf or a name had chosen, and of two --map for one role the
    // later wins. This has to come before the check for no roles, so that --map alone can make a
    // theme.
    for (const auto& [role, path] : maps)
        roles[role] = theme::PackFile{path, theme::RoleSource::Given};
    if (roles.empty()) {
        reporter().error(source.path(), QStringLiteral("no cursor file found for any part of a theme"));
        return kExitFailed;
    }

    // With XDG_DATA_HOME unset this is ~/.local/share/icons.
    const QString base = install ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                       QStringLiteral("/icons")
                                 : parsed->last(QStringLiteral("output"));
    const auto folder = theme::prepareThemeFolder(base, name);
    if (!folder.ok()) {
        reportError(folder.error);
        return kExitFailed;
    }
    const QDir themeDir(folder.value.path);
    const QDir cursors(folder.value.cursors);

    // The time reported covers converting, writing, cleaning up and linking, not reading the pack.
    const auto started = std::chrono::steady_clock::now();
    int failed = 0, written = 0;
    QStringList keep;
    // Paired with finishOutputBatch after the index is written. The loop below leaves a failed
    // part with continue, since a return would skip that call.
    beginOutputBatch();
    for (const auto& [role, file] : roles) {
        const theme::CursorRoleNames& names = theme::roleNames(role);
        // Names are noted before the file is checked, so a part that fails this time is still on
        // the list of names the cleanup is told to keep.
        keep << names.xName << names.aliases;
        // A --map path comes straight from the user and has not been through isCursorFile, so the
        // file is checked here before it is converted.
        if (const core::Error error = theme::checkRegularFile(file.path)) {
            reporter().error(file.path, error.qtext());
            ++failed;
            continue;
        }
        std::vector<core::Error> errors, notes;
        const auto bytes = xcursorOf({file.path}, settings, errors, &notes);
        reporter().errors(errors, file.path);
        reporter().notes(notes, file.path);
        if (!bytes) {
            ++failed;
            continue;
        }
        const QString target = cursors.filePath(names.xName);
        // Has to come before the write, as for index.theme below; when room cannot be made,
        // nothing is written for this part and its aliases are not linked.
        if (const core::Error error = theme::makeRoom(target, theme::ThemeFile::Cursor)) {
            reportError(error);
            ++failed;
            continue;
        }
        const QString error = writeOutputFile(target, *bytes);
        if (!error.isEmpty()) {
            reporter().error(target, QStringLiteral("cannot write: ") + error);
            ++failed;
            continue;
        }
        ++written;
        // Aliases are linked once the file they name is written. A link that fails leaves the
        // cursor counted: one part with one bad alias adds 1 to written and 1 to failed, and the
        // run ends with kExitFailed.
        for (const QString& alias : names.aliases)
            if (const core::Error linkError = theme::linkAlias(cursors.path(), alias, names.xName)) {
                reportError(linkError);
                ++failed;
            }
        // One arg() call with all four texts fills them in a single pass, so a file name that
        // contains "%3" is printed as it is.
        printSummary(QStringLiteral("%1: %2 (%3) -> cursors/%4")
                      .arg(names.name, QFileInfo(file.path).fileName(), sourceText(file.source), names.xName));
    }
    // arg() fills both places of %1. The name passed isThemeName earlier, which matters here
    // because a line break in it would add a line of its own to the file.
    const QByteArray index = QStringLiteral("[Icon Theme]\nName=%1\nComment=%1 cursors, made by vrem-cli from "
                                            "Windows cursors\n")
                                 .arg(name)
                                 .toUtf8();
    const QString indexPath = themeDir.filePath(QStringLiteral("index.theme"));
    if (const core::Error error = theme::makeRoom(indexPath, theme::ThemeFile::Index)) {
        reportError(error);
        ++failed;
    } else if (const QString writeError = writeOutputFile(
                   indexPath, std::span(reinterpret_cast<const std::uint8_t*>(index.constData()), index.size()));
               !writeError.isEmpty()) {
        reporter().error(indexPath, QStringLiteral("cannot write: ") + writeError);
        ++failed;
    }
    // Closes the batch before old cursors are removed. The number it returns is added to the
    // failures, so trouble that shows up only here still changes the exit code.
    failed += static_cast<int>(finishOutputBatch());
    // A theme made again from another pack keeps none of the earlier pack's parts.
    const theme::Cleanup cleanup = theme::removeOldCursors(cursors.path(), keep);
    if (!cleanup.removed.isEmpty())
        printSummary(QStringLiteral("removed from an earlier run: ") + cleanup.removed.join(QStringLiteral(", ")));
    for (const core::Error& left : cleanup.leftAlone)
        reporter().note(left.context, left.qtext());
    // Lists roles the pack had no file for. A role whose file failed is in the map and was
    // reported above, so it is not named here, and a missing role does not change the exit code.
    QStringList missing;
    for (const theme::CursorRoleNames& r : theme::cursorRoles())
        if (!roles.contains(r.role))
            missing << r.name;
    if (!missing.isEmpty())
        printSummary(QStringLiteral("missing: ") + missing.join(QStringLiteral(", ")));
    // Done only for --install, after the theme's files are written.
    if (install && !linkFromIcons(name, themeDir.absolutePath()))
        ++failed;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    printSummary(QStringLiteral("%1 cursors written to %2 in %3 ms").arg(written).arg(themeDir.path()).arg(ms));
    return failed ? kExitFailed : kExitOk;
}

} // namespace vrem::cli
