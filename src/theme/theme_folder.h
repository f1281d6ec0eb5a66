#pragma once
// The folder a cursor theme is written into, which may hold an older theme, a theme unpacked
// from an archive or the user's own files. Nothing is written through a link: the theme's
// folder and its cursors folder must be real folders, and a link at one of the theme's names
// is replaced by the theme's own file or link. Only the theme's own files are replaced or
// removed: X cursor files and links under the theme's names, its index.theme; anything else
// is left as it is and said.

#include <vector>

#include <QString>
#include <QStringList>

#include "core/error.h"

namespace vrem::theme {

// A name that can be a theme folder's and the Name= line of its index.theme: not empty, not
// "." or "..", no "/", no control characters or line breaks.
bool isThemeName(const QString& name);

struct ThemeFolder {
    QString path;    // base/name
    QString cursors; // base/name/cursors
};

// base/name and its cursors folder, made where missing (base too). A link or a file at either
// is refused, left as it is.
core::Result<ThemeFolder> prepareThemeFolder(const QString& base, const QString& name);

enum class ThemeFile { Cursor, Index };

// Readies `path` for a file of the theme that writeFileAtomically then writes: a link there is
// removed (so that the write does not follow it), a file of the same kind (an X cursor, an icon
// theme's index) stays to be replaced. Anything else is not the theme's: an error, left alone.
core::Error makeRoom(const QString& path, ThemeFile kind);

// A relative link `alias` -> `target` in `cursors`, in place of a link or an X cursor there.
core::Error linkAlias(const QString& cursors, const QString& alias, const QString& target);

struct Cleanup {
    QStringList removed;             // names removed from the cursors folder
    std::vector<core::Error> leftAlone; // files under the theme's names that are not the theme's
};

// Removes from `cursors` what an earlier run left under the names of roles (their X names and
// aliases) that are not in `keep`: links and X cursor files only.
Cleanup removeOldCursors(const QString& cursors, const QStringList& keep);

} // namespace vrem::theme
