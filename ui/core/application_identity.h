#pragma once
// How the desktop recognises the editor's windows: their icon and the desktop entry they belong
// to (X11 carries the icon as _NET_WM_ICON; Wayland and the portals use the desktop file name).

#include <QString>

namespace vrem::ui {

// Sets the application's window icon from the PNG sizes in `dataDir`/icons ("vrem-16.png" …)
// and its desktop file name. Call once, before the first window is shown.
void setApplicationIdentity(const QString& dataDir);

} // namespace vrem::ui
