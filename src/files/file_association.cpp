/*
 * Registers the program with the desktop as the default handler for the editor's file types.
 * associateIconFiles first looks for a system-wide desktop entry and writes one under the user's
 * data folder when there is none, then merges the program into the user's mimeapps.list. The entry
 * comes first, so the list is not pointed at an entry that failed to be written. The text is built
 * by helpers that touch no files, and both writes go through writeAtomically; the first error ends
 * the work.
 */
#include "files/file_association.h"

#include <span>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/file_formats.h"
#include "files/file_writer.h"

namespace vrem::files {

namespace {

// Section names are compared exactly, case included, both when lines are sorted in
// withIconDefaults and when insertIntoSection looks for a header.
const QString kDefaultSection = QStringLiteral("Default Applications");
const QString kAddedSection = QStringLiteral("Added Associations");
const QString kRemovedSection = QStringLiteral("Removed Associations");

// A relative value is treated as if the variable were unset: XDG_CONFIG_HOME=conf still gives
// .config under the home folder.
QString baseDirectory(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

// Characters that make the Exec rules demand a quoted argument.
bool needsQuoting(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument has to be written as "" or it would vanish from the command line.
    if (argument.isEmpty())
        return true;
    for (QChar c : argument)
        if (reserved.contains(c))
            return true;
    return false;
}

// One Exec argument as it stands in the file. Three layers, innermost first: the quoting of the
// Exec rules, the doubling of '%' (field codes), then the backslash escape of string values.
QString execArgument(const QString& argument)
{
    // The path /opt/a$b becomes "/opt/a\$b" with its quotes, and the last step makes that
    // "/opt/a\\$b". A backslash in the path itself ends up as four. Doubling backslashes must stay
    // last, since it also has to cover those added by the quoting.
    QString quoted;
    if (needsQuoting(argument)) {
        quoted += QLatin1Char('"');
        for (QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

// A path that a desktop file cannot carry unchanged: control characters (a line break would end
// the Exec line) or a file name whose bytes are not the UTF-8 the file is written in.
bool representable(const QString& path)
{
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return QFile::encodeName(path) == path.toUtf8();
}

// `execLine` goes in as it is, so it must already be escaped, as desktopExecLine does. The
// MimeType line uses the same list of types as withIconDefaults, which keeps the entry and
// mimeapps.list in agreement.
QString desktopEntryText(const QString& execLine)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.4\n");
    text += QStringLiteral("Name=vrem\n");
    text += QStringLiteral("GenericName=Icon Editor\n");
    text += QStringLiteral("Comment=Create and edit icons and cursors\n");
    text += QStringLiteral("Exec=") + execLine + QLatin1Char('\n');
    text += QStringLiteral("Icon=vrem\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("MimeType=") + document::associatedMimeTypes().join(QLatin1Char(';')) + QStringLiteral(";\n");
    text += QStringLiteral("Categories=Graphics;2DGraphics;RasterGraphics;\n");
    return text;
}

// Missing parent folders are made first, as a new user account may have none of them. An error
// that tests false means success and is passed on without a path.
core::Error writeAtomically(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return core::aboutFile({core::ErrorCode::Io, 0, "The folder cannot be made."}, path);
    const core::Error error = files::writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    return error ? core::aboutFile(error, path) : error;
}
// Gives an empty name both for a line that is no header and for "[]", so callers ask
// isSectionHeader first to tell the two apart.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2);
    return {};
}

bool isSectionHeader(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// The MIME type a "key=value" line sets when it is one of ours, else empty.
QString ourKey(const QString& line, const QStringList& types)
{
    // A line without '=' or with nothing before it sets no key. A match ignores case but returns
    // the spelling from `types`, which lets the caller find its index there and write the key in
    // that form.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0 || line.trimmed().startsWith(QLatin1Char('#')))
        return {};
    const QString key = line.left(eq).trimmed();
    for (const QString& type : types)
        if (key.compare(type, Qt::CaseInsensitive) == 0)
            return type;
    return {};
}

// Keeps the order of first appearance, which is the order of preference:
// "a.desktop;;b.desktop;a.desktop;" gives a.desktop, b.desktop. Expects a line that ourKey has
// accepted.
QStringList desktopIds(const QString& line)
{
    QStringList ids;
    const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
    for (const QString& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// Puts `entries` at the end of the first section called `name` (before the blank lines that
// separate it from the next one), or appends that section when the file has none.
void insertIntoSection(QStringList& lines, const QString& name, const QStringList& entries)
{
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (isSectionHeader(lines[i]) && sectionName(lines[i]) == name) {
            header = i;
            break;
        }
    if (header < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + name + QLatin1Char(']');
        lines << entries;
        return;
    }
    // With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, the loop
    // leaves insertAt at 2. A section without entries gets its first one right below the header.
    qsizetype insertAt = header + 1;
    for (qsizetype i = header + 1; i < lines.size() && !isSectionHeader(lines[i]); ++i)
        if (!lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    for (qsizetype k = 0; k < entries.size(); ++k)
        lines.insert(insertAt + k, entries[k]);
}

// mimeapps.list with our entry as the default and first added association for the editor's
// types, and no longer among the removed ones. Every other line stays as it was, in its place.
QString withIconDefaults(const QString& text, const QString& desktopId)
{
    const QStringList types = document::associatedMimeTypes();
    // Splitting "a\n" gives "a" and an empty string; dropping the latter keeps the file from
    // growing by a blank line on each run, as the return adds the final break again. An empty text
    // becomes an empty list.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break
    // Lines ending in CR LF lose the CR here, so headers and values compare cleanly and the result
    // uses LF throughout.
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

    QStringList kept;
    // Runs parallel to `types`: added[i] gathers the other programs' ids for types[i], from every
    // Added Associations line that names it, even when the section or the key occurs more than
    // once.
    QList<QStringList> added(types.size());
    QString section;
    for (const QString& line : std::as_const(lines)) {
        if (isSectionHeader(line)) {
            section = sectionName(line);
            kept << line;
            continue;
        }
        const QString type = ourKey(line, types);
        if (type.isEmpty()) {
            kept << line;
        } else if (section == kDefaultSection) {
            // replaced below
        } else if (section == kAddedSection) {
            // Our own id is left out because it is put in front later; it therefore appears once,
            // however often this runs.
            for (const QString& id : desktopIds(line))
                if (id != desktopId && !added[types.indexOf(type)].contains(id))
                    added[types.indexOf(type)] << id;
        } else if (section == kRemovedSection) {
            // Other programs stay removed for the type. A line that named only ours is dropped
            // whole instead of being kept with an empty value.
            QStringList ids = desktopIds(line);
            ids.removeAll(desktopId);
            if (!ids.isEmpty())
                kept << type + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
        } else {
            kept << line;
        }
    }

    QStringList defaults;
    QStringList associations;
    // If a.desktop and b.desktop were gathered for a type, its association line lists our id, then
    // a.desktop, then b.desktop. The earlier default for the type is replaced, not carried over
    // into this list.
    for (qsizetype i = 0; i < types.size(); ++i) {
        defaults << types[i] + QLatin1Char('=') + desktopId + QLatin1Char(';');
        associations << types[i] + QLatin1Char('=') + (QStringList{desktopId} + added[i]).join(QLatin1Char(';'))
                + QLatin1Char(';');
    }
    // Insertion waits until the loop has taken out the old lines for these types, so the new ones
    // don't stand beside them.
    insertIntoSection(kept, kDefaultSection, defaults);
    insertIntoSection(kept, kAddedSection, associations);
    return kept.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

QString xdgDataHome()
{
    return baseDirectory("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString xdgConfigHome()
{
    return baseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString desktopExecLine(const QString& executablePath)
{
    if (executablePath.isEmpty())
        return {};
    // A relative path is resolved against the current folder now, since the desktop will start the
    // program from elsewhere.
    const QString absolute = QFileInfo(executablePath).absoluteFilePath();
    if (!representable(absolute))
        return {};
    // The field code is appended after escaping; inside execArgument its '%' would be doubled and
    // the file names would not be passed.
    return execArgument(absolute) + QStringLiteral(" %F");
}

// Searches the system folders only, in their order of precedence, and gives the first entry found
// or an empty string. The user's own data folder is not looked at, so an entry written there
// earlier doesn't count as installed and associateIconFiles writes it afresh with the current
// path.
QString installedDesktopEntry()
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.trimmed().isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(dir))
            continue;
        const QString entry = QDir::cleanPath(dir) + QStringLiteral("/applications/") + QLatin1String(kDesktopId);
        if (QFileInfo(entry).isFile())
            return entry;
    }
    return {};
}

core::Error associateIconFiles(const QString& executablePath)
{
    // `executablePath` matters only in this branch; an installed entry already names its own
    // command.
    if (installedDesktopEntry().isEmpty()) {
        const QString exec = desktopExecLine(executablePath);
        if (exec.isEmpty())
            return core::aboutFile(
                {core::ErrorCode::BadArgument, 0, "A desktop entry cannot name this program's path."}, executablePath);
        const QString entryPath = xdgDataHome() + QStringLiteral("/applications/") + QLatin1String(kDesktopId);
        if (const core::Error error = writeAtomically(entryPath, desktopEntryText(exec).toUtf8()))
            return error;
    }

    const QString listPath = xdgConfigHome() + QStringLiteral("/mimeapps.list");
    QString existing;
    QFile list(listPath);
    // A missing list is no error: `existing` stays empty and the new file holds just our two
    // sections.
    if (list.exists()) {
        // An unreadable list is left alone rather than replaced by ours alone.
        if (!list.open(QIODevice::ReadOnly))
            return core::aboutFile({core::ErrorCode::Io, 0, list.errorString().toStdString() + "."}, listPath);
        existing = QString::fromUtf8(list.readAll());
        list.close();
    }
    return writeAtomically(listPath, withIconDefaults(existing, QLatin1String(kDesktopId)).toUtf8());
}

} // namespace vrem::files
