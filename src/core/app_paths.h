#pragma once
// Where the editor finds its data folder and keeps its per-user files.

#include <memory>

#include <QSettings>
#include <QString>

namespace vrem::core {

// The data folder (languages, skin, splash, help): $VREM_DATA_DIR when set, else "data"
// beside the executable (build tree), else "../share/vrem" from it (installed).
QString findDataDir(const QString& executableDir);

// The per-user settings store: $XDG_CONFIG_HOME/Vellumarine/Vellumarine.ini.
std::unique_ptr<QSettings> openSettings();

inline constexpr const char* kAppName = "Vellumarine";

} // namespace vrem::core
