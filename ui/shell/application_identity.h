#pragma once
// How the desktop recognises the editor's windows: their icon and the desktop entry they belong
// to (X11 carries the icon as _NET_WM_ICON; Wayland and the portals use the desktop file name).

#include <QString>

namespace vrem::ui {

// The desktop file name. Call before the first window is made: Wayland reads it only then.
void setDesktopEntryName();

// The application's window icon from the PNG sizes in `dataDir`/icons ("vrem-16.png" …). Windows
// already open take it too, so the editor sets it once its main window is up: handing every size
// to each new window costs more than the rest of the window's creation.
void setApplicationIcon(const QString& dataDir);

// Both of the above.
void setApplicationIdentity(const QString& dataDir);

} // namespace vrem::ui
