/*
 * Prepares a theme's folder on disk and clears the names the theme needs in it. prepareThemeFolder
 * comes first, as the other calls work inside the folders it makes. makeRoom, linkAlias and
 * removeOldCursors share one helper, clear, which looks at what holds a name without following
 * links, and removes it, lets it stay or reports an error. A core::Error that tests true means
 * failure; an empty one means success.
 */
#include "theme/theme_folder.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "theme/cursor_roles.h"

namespace vrem::theme {

namespace {

// System calls take bytes in the file system's encoding. The callers use constData() of this
// temporary within the same expression, while it still lives.
QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// For refusals decided here rather than by the system, hence the error number 0.
core::Error failure(const QString& path, std::string text)
{
    return core::aboutFile({core::ErrorCode::Io, 0, std::move(text)}, path);
}

// The errno value comes in as an argument, since calls made on the way may overwrite errno itself.
core::Error systemFailure(const QString& path, const std::string& doing, int number)
{
    core::Error error = core::systemFailure(number);
    error.text = doing + ": " + error.text;
    return core::aboutFile(std::move(error), path);
}

// A folder of the theme at `path`, made if missing; never a link to one elsewhere.
core::Error ownFolder(const QString& path)
{
    // Making the folder first and looking afterwards leaves no gap in which it could appear
    // between a check and the mkdir. A link at the path, even a dangling one, also gives EEXIST
    // and is sorted out below.
    if (::mkdir(encoded(path).constData(), 0777) == 0)
        return {};
    if (errno != EEXIST)
        return systemFailure(path, "cannot make the folder", errno);
    struct stat info {};
    // lstat describes the link itself; stat would report the folder behind it and let the link
    // pass.
    if (::lstat(encoded(path).constData(), &info) != 0)
        return systemFailure(path, "cannot make the folder", errno);
    if (S_ISLNK(info.st_mode))
        return failure(path, "is a link (to " + QFileInfo(path).symLinkTarget().toStdString() +
                                 "); no theme is written through a link: remove it, or choose another --name or "
                                 "folder");
    if (!S_ISDIR(info.st_mode))
        return failure(path, "is in the way of the theme's folder and not a folder; left as it is");
    return {};
}

// Whether the regular file at `path` is one the theme writes itself: its first bytes say so.
// Opened without following a link or waiting on a pipe swapped in since it was looked at.
bool isThemesOwn(const QString& path, ThemeFile kind)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened, for lack of permission for instance, counts as not the theme's
    // and so is not replaced.
    if (fd < 0)
        return false;
    struct stat info {};
    char head[64] = {};
    ssize_t got = 0;
    // fstat asks about the open descriptor, so the type checked belongs to the very file that is
    // read, whatever the path names by now.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = ::read(fd, head, sizeof head);
    ::close(fd);
    // An empty file has no telling bytes, so it is not taken for the theme's.
    if (got <= 0)
        return false;
    const QByteArray bytes(head, static_cast<qsizetype>(got));
    if (kind == ThemeFile::Cursor)
        return bytes.startsWith("Xcur");
    // A byte order mark and blank lines before the header are accepted, as long as the header
    // still ends within the 64 bytes read.
    return QByteArray(bytes).replace("\xEF\xBB\xBF", "").trimmed().startsWith("[Icon Theme]");
}

// What is at `path`: nothing, a link (removed), or a file the theme replaces; else an error.
core::Error clear(const QString& path, ThemeFile kind, bool removeFile)
{
    struct stat info {};
    if (::lstat(encoded(path).constData(), &info) != 0)
        return errno == ENOENT ? core::Error{} : systemFailure(path, "cannot look at it", errno);
    // A link goes whatever `removeFile` says. The file's content is looked at last, so only a
    // regular file is opened.
    if (S_ISLNK(info.st_mode) || (removeFile && S_ISREG(info.st_mode) && isThemesOwn(path, kind))) {
        // ENOENT means that something else removed it in the meantime, which is the wanted state.
        if (::unlink(encoded(path).constData()) != 0 && errno != ENOENT)
            return systemFailure(path, "cannot remove it", errno);
        return {};
    }
    if (S_ISDIR(info.st_mode))
        return failure(path, "is a folder, in the way of the theme's file; left as it is");
    if (!S_ISREG(info.st_mode))
        return failure(path, "is not a regular file (a pipe, a device or a socket), in the way of the theme's file; "
                             "left as it is");
    // Reached by a file that was not removed. With `removeFile` false, the theme's own file passes
    // this test and stays.
    if (!isThemesOwn(path, kind))
        return failure(path, kind == ThemeFile::Cursor
                                 ? "is not an X cursor, so not the theme's: left as it is (move it away and run "
                                   "again to put the theme's file there)"
                                 : "is not an icon theme's index, so not the theme's: left as it is (move it away "
                                   "and run again)");
    return {};
}

} // namespace

bool isThemeName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')))
        return false;
    for (const QChar c : name) {
        // Line feed and carriage return are Other_Control; U+2028 and U+2029 are the two
        // separators. A line break would split the Name= line in two.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

core::Result<ThemeFolder> prepareThemeFolder(const QString& base, const QString& name)
{
    using R = core::Result<ThemeFolder>;
    // The base is the user's choice (-o, or the data folder): a link there is followed.
    if (!QDir().mkpath(base))
        return R::failure(failure(base, "cannot make the folder"));
    // `name` is joined as it is, so it should be one that isThemeName accepts: ".." would lead out
    // of `base`.
    ThemeFolder folder{QDir(base).filePath(name), {}};
    folder.cursors = QDir(folder.path).filePath(QStringLiteral("cursors"));
    // The theme's folder comes before the one inside it, because mkdir makes a single level and
    // the outer one must be known to be no link.
    for (const QString& path : {folder.path, folder.cursors})
        if (core::Error error = ownFolder(path))
            return R::failure(std::move(error));
    return {std::move(folder), {}};
}

core::Error makeRoom(const QString& path, ThemeFile kind)
{
    return clear(path, kind, false);
}

core::Error linkAlias(const QString& cursors, const QString& alias, const QString& target)
{
    const QString path = QDir(cursors).filePath(alias);
    // symlink does not replace anything, so the name has to be free first, of an X cursor file
    // too.
    if (core::Error error = clear(path, ThemeFile::Cursor, true))
        return error;
    // The target is stored as text and resolved from the link's own folder, so "wait" can point to
    // plain "watch". It need not exist yet.
    if (::symlink(encoded(target).constData(), encoded(path).constData()) != 0)
        return systemFailure(path, "cannot make the link", errno);
    return {};
}

Cleanup removeOldCursors(const QString& cursors, const QStringList& keep)
{
    Cleanup cleanup;
    for (const CursorRoleNames& role : cursorRoles())
        for (const QString& name : QStringList{role.xName} + role.aliases) {
            if (keep.contains(name))
                continue;
            const QString path = QDir(cursors).filePath(name);
            struct stat info {};
            // clear also succeeds when nothing is there, so without this test absent names would
            // be listed as removed.
            if (::lstat(encoded(path).constData(), &info) != 0)
                continue;
            if (clear(path, ThemeFile::Cursor, true))
                cleanup.leftAlone.push_back(failure(path, "has a name of the theme but is no X cursor or link, so "
                                                          "not the theme's: left as it is"));
            else
                cleanup.removed << name;
        }
    return cleanup;
}

} // namespace vrem::theme
