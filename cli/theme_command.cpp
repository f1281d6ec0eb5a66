// vrem-cli theme: an X cursor theme from a folder of Windows cursors. Each file's part comes
// from the pack's install.inf, else from its name, else from --map; each part becomes the
// theme's file of its X name, and the other names programs ask for link to it.

#include <chrono>
#include <map>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "cli_common.h"
#include "commands.h"
#include "document/file_formats.h"
#include "theme/cursor_roles.h"
#include "files/file_bytes.h"
#include "output_file.h"
#include "document/xcursor_convert.h"

namespace vrem::cli {

using namespace document;

namespace {

const QString kCommand = QStringLiteral("theme");

// How a part got its file, kept for the line printed per cursor. Precedence does not come from
// these values but from the order in which runTheme fills its map.
enum class Source { InstallInf, Guessed, Given };

struct RoleFile {
    QString path;
    Source source;
};

QString sourceText(Source s)
{
    switch (s) {
    case Source::InstallInf: return QStringLiteral("from install.inf");
    case Source::Guessed: return QStringLiteral("guessed from its name");
    case Source::Given: return QStringLiteral("given with --map");
    }
    return {};
}

// The folder's file of that name, found without regard to case (packs are made on Windows).
QString findFile(const QDir& dir, const QString& name)
{
    // Where names differ only in case, the first one listed wins. The path returned has the
    // spelling found on disk, which runTheme relies on when it compares paths.
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// Goes by the name alone, without opening the file: its format must be able to hold a hotspot and
// have an extension of its own.
bool isCursorFile(const QString& name)
{
    const document::FileFormat* format = document::formatOfPath(name);
    return format && format->can(document::Hotspot) && !format->extensions.isEmpty();
}

// A relative link `alias` -> `target` in `dir`, replacing what was there.
bool linkAlias(const QDir& dir, const QString& alias, const QString& target)
{
    const QString path = dir.filePath(alias);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too;
    // otherwise the old link would stay and link() would fail on the taken name.
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path))
        QFile::remove(path);
    // The target is stored as given, here a bare file name, so the link still resolves after the
    // theme folder is moved or copied.
    return QFile::link(target, path);
}

} // namespace

// Works in stages: check the arguments, give each part a file, convert and write, then link for X
// programs. Usage errors return before anything is written; once writing starts, a failure is
// counted and the other cursors still go ahead.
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
    // Asked before the folder is checked, so that help works without one.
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
    // Equal means both or neither was given, and both cases are refused.
    if (install == parsed->has(QStringLiteral("output"))) {
        reporter().usageError(kCommand, QStringLiteral("give -o OUTDIR or --install (one of them)"));
        return kExitUsage;
    }
    // Going through the absolute path gives a usable name even for "."; packs/Neon becomes Neon.
    // The root folder has no name and is refused below.
    const QString name = parsed->has(QStringLiteral("name")) ? parsed->last(QStringLiteral("name"))
                                                               : QFileInfo(source.absolutePath()).fileName();
    // The name becomes one folder under the base; a slash or ".." would put the theme somewhere
    // else.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String("..")) {
        reporter().usageError(kCommand, QStringLiteral("bad theme name \"%1\"").arg(name));
        return kExitUsage;
    }
    ConvertSettings settings;
    settings.type = OutputType::Xcursor;
    // Repeated options and comma lists add up: --sizes 24,32 --sizes 48 gives three square sizes.
    // Without the option the list stays empty.
    for (const QString& text : parsed->values.value(QStringLiteral("sizes")))
        for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto side = parseInt(part.trimmed(), 1, 256);
            if (!side) {
                reporter().usageError(kCommand, QStringLiteral("bad size \"%1\" (use 1 to 256)").arg(part));
                return kExitUsage;
            }
            settings.sizes.push_back(QSize(*side, *side));
        }

    // Which file plays which part: install.inf first, then names, then what the user says.
    std::map<theme::CursorRole, RoleFile> roles;
    QStringList infs = source.entryList({QStringLiteral("*.inf"), QStringLiteral("*.INF")}, QDir::Files);
    // Sorted so that the outcome does not hang on listing order: when two files name the same
    // part, the earlier one keeps it.
    infs.sort(Qt::CaseInsensitive);
    for (const QString& inf : infs) {
        const auto bytes = files::readFileBytes(source.filePath(inf));
        // An unreadable file is passed over, as the cursors' names can still settle the parts.
        if (!bytes.ok())
            continue;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.value.data()),
                                               static_cast<qsizetype>(bytes.value.size()));
        // A part whose named file is not in the folder is left open, so a guess or --map can still
        // fill it.
        for (const auto& [role, file] : theme::rolesFromInstallInf(text))
            if (const QString path = findFile(source, file); !path.isEmpty())
                roles.try_emplace(role, RoleFile{path, Source::InstallInf});
    }
    QStringList unused;
    for (const QString& entry : source.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString path = source.filePath(entry);
        // A file install.inf already placed is kept out of the guessing, so its name cannot claim
        // a second part. The paths compare equal because both are built from source and the name
        // on disk.
        const bool used = std::any_of(roles.begin(), roles.end(), [&](const auto& r) { return r.second.path == path; });
        if (isCursorFile(entry) && !used)
            unused << entry;
    }
    // try_emplace leaves a part alone if install.inf filled it, so a guess only closes gaps.
    for (const auto& [role, file] : theme::rolesFromFileNames(unused))
        roles.try_emplace(role, RoleFile{source.filePath(file), Source::Guessed});
    for (const QString& map : parsed->values.value(QStringLiteral("map"))) {
        // Split at the first '=', so the file name may hold more of them: arrow=a=b.cur means
        // a=b.cur. Testing for above 0 refuses both a missing '=' (-1) and an empty role (0).
        const qsizetype eq = map.indexOf(QLatin1Char('='));
        const auto role = eq > 0 ? theme::roleByName(map.left(eq)) : std::nullopt;
        if (!role) {
            reporter().usageError(kCommand, QStringLiteral("bad --map \"%1\" (use ROLE=FILE, e.g. arrow=a.cur)").arg(map));
            return kExitUsage;
        }
        const QString file = map.mid(eq + 1);
        // A relative file is looked for in the cursor folder, not in the working directory.
        const QString path = QFileInfo(file).isAbsolute() ? file : source.filePath(file);
        // Plain assignment, unlike try_emplace above: --map overrides both other sources, and the
        // last one for a role wins.
        roles[*role] = RoleFile{path, Source::Given};
    }
    if (roles.empty()) {
        reporter().error(source.path(), QStringLiteral("no cursor file found for any part of a theme"));
        return kExitFailed;
    }

    QString base = install ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QStringLiteral("/icons")
                           : parsed->last(QStringLiteral("output"));
    // Shares its name with the theme namespace; theme:: further down still means the namespace,
    // since lookup before :: ignores variables.
    const QDir theme(QDir(base).filePath(name));
    // mkpath makes the missing parents as well and succeeds if the folder is already there, so a
    // theme can be written again in place.
    if (!QDir().mkpath(theme.filePath(QStringLiteral("cursors")))) {
        reporter().error(theme.path(), QStringLiteral("cannot make the folder"));
        return kExitFailed;
    }
    const QDir cursors(theme.filePath(QStringLiteral("cursors")));

    const auto started = std::chrono::steady_clock::now();
    int failed = 0, written = 0;
    // From here to finishOutputBatch there must be no early return, or the batch would be left
    // unfinished; the loop uses continue instead.
    beginOutputBatch();
    for (const auto& [role, file] : roles) {
        const theme::CursorRoleNames& names = theme::roleNames(role);
        std::vector<core::Error> errors;
        const auto bytes = xcursorOf({file.path}, settings, errors);
        // Reported before the result is tested, so errors are shown even when a cursor came out.
        reporter().errors(errors, file.path);
        if (!bytes) {
            ++failed;
            continue;
        }
        const QString error = writeOutputFile(cursors.filePath(names.xName), *bytes);
        if (!error.isEmpty()) {
            reporter().error(cursors.filePath(names.xName), QStringLiteral("cannot write: ") + error);
            ++failed;
            continue;
        }
        ++written;
        // The links can be made while the cursor still waits in the batch, as a symlink does not
        // need its target to exist.
        for (const QString& alias : names.aliases)
            if (!linkAlias(cursors, alias, names.xName)) {
                reporter().error(cursors.filePath(alias), QStringLiteral("cannot make the link"));
                ++failed;
            }
        printLine(QStringLiteral("%1: %2 (%3) -> cursors/%4")
                      .arg(names.name, QFileInfo(file.path).fileName(), sourceText(file.source), names.xName));
    }
    // A single arg() call fills both %1 marks, so Neon appears in the Name and the Comment line.
    const QByteArray index = QStringLiteral("[Icon Theme]\nName=%1\nComment=%1 cursors, made by vrem-cli from "
                                            "Windows cursors\n")
                                 .arg(name)
                                 .toUtf8();
    const QString indexError =
        writeOutputFile(theme.filePath(QStringLiteral("index.theme")),
                        std::span(reinterpret_cast<const std::uint8_t*>(index.constData()), index.size()));
    if (!indexError.isEmpty()) {
        reporter().error(theme.filePath(QStringLiteral("index.theme")), QStringLiteral("cannot write: ") + indexError);
        ++failed;
    }
    // Must follow the last write, index.theme included; files that fail only now still count
    // towards the exit code.
    failed += static_cast<int>(finishOutputBatch());
    QStringList missing;
    // Lists parts that were given no file. One whose conversion failed is not named here, as it
    // was reported above, and missing parts do not make the run fail.
    for (const theme::CursorRoleNames& r : theme::cursorRoles())
        if (!roles.contains(r.role))
            missing << r.name;
    if (!missing.isEmpty())
        printLine(QStringLiteral("missing: ") + missing.join(QStringLiteral(", ")));
    if (install) {
        // libXcursor, which X programs load cursors with, looks in ~/.icons rather than in the
        // data folder: the theme is linked there too, unless something of that name is there.
        const QDir icons(QDir::home().filePath(QStringLiteral(".icons")));
        const QString link = icons.filePath(name);
        // A link to another place is mentioned and kept; a link to this theme, or a real folder of
        // that name, passes silently. Only a free name gets a new link, and failing at that is
        // just a note that leaves the exit code alone.
        if (QFileInfo(link).isSymLink() && QFileInfo(link).symLinkTarget() != theme.absolutePath())
            printLine(QStringLiteral("note: %1 links elsewhere; left as it is").arg(link));
        else if (!QFileInfo::exists(link) && !QFileInfo(link).isSymLink() &&
                 !(QDir().mkpath(icons.path()) && QFile::link(theme.absolutePath(), link)))
            reporter().note(link, QStringLiteral("cannot link the theme there; X programs may not find it"));
    }
    // Taken after the batch has finished, so the time includes forcing the files to disk.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    printLine(QStringLiteral("%1 cursors written to %2 in %3 ms").arg(written).arg(theme.path()).arg(ms));
    return failed ? kExitFailed : kExitOk;
}

} // namespace vrem::cli
