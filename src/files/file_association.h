#pragma once
// Makes the editor the user's application for icons, cursors and animated cursors, the
// freedesktop way: a desktop entry in $XDG_DATA_HOME/applications and the MIME defaults in
// $XDG_CONFIG_HOME/mimeapps.list.
// Per user only; nothing here needs root or shows anything.

#include <QString>
#include <QStringList>

#include "core/error.h"

namespace vrem::files {

// The editor's id on the desktop: the name of its desktop entry (without ".desktop"), of its
// AppStream metainfo, and the application's desktop file name.
inline constexpr const char* kApplicationId = "org.vellumarine.vrem";
// The desktop entry's file name, which is also its id in mimeapps.list.
inline constexpr const char* kDesktopId = "org.vellumarine.vrem.desktop";


// $XDG_DATA_HOME and $XDG_CONFIG_HOME with the defaults ~/.local/share and ~/.config; a value
// that is not an absolute path is ignored, as the base-directory rules ask.
QString xdgDataHome();
QString xdgConfigHome();

// The Exec value that starts `executablePath` on files: the path and %F (each file an argument
// of its own, opened as named). The path is quoted and escaped so that no character of it can change the
// command; empty when the path cannot be written safely (control characters, or a name that is
// not valid UTF-8 on disk).
QString desktopExecLine(const QString& executablePath);

// The desktop entry installed with the editor: the first applications/org.vellumarine.vrem.desktop
// in $XDG_DATA_DIRS (default /usr/local/share:/usr/share); empty when there is none.
QString installedDesktopEntry();

// Makes the editor the default (and an added association) for its MIME types, keeping every
// other line of mimeapps.list. An installed editor's own entry is named there as it is; else a
// desktop entry for `executablePath` is written in $XDG_DATA_HOME/applications first (a copy
// there would hide the installed one, and outlive its upgrades). Each file is replaced atomically.
// Gives the first failure, about the file it concerns, leaving mimeapps.list untouched when the
// desktop entry could not be written (a default naming a missing entry would only hide the
// user's previous choice).
core::Error associateIconFiles(const QString& executablePath);

} // namespace vrem::files
