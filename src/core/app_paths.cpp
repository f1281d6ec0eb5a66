/*
 * Locates the data folder from the environment or the executable's place, and opens the per-user
 * INI settings.
 */
#include "core/app_paths.h"

#include <QDir>
#include <QFileInfo>

namespace vrem::core {

QString findDataDir(const QString& executableDir)
{
    const QString fromEnv = qEnvironmentVariable("VREM_DATA_DIR");
    // A set variable wins without a check that the folder exists; an empty one counts as unset.
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    const QDir exe(executableDir);
    const QString beside = exe.filePath(QStringLiteral("data"));
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside);
    // The fallback is returned even when no such folder exists.
    return QDir::cleanPath(exe.filePath(QStringLiteral("../share/vrem")));
}

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kAppName),
                                       QString::fromLatin1(kAppName));
}

} // namespace vrem::core
