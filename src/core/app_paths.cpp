#include "core/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vrem::core {

QString findDataDir(const QString& executableDir)
{
    const QString fromEnv = qEnvironmentVariable("VREM_DATA_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    const QDir exe(executableDir);
    const QString beside = exe.filePath(QStringLiteral("data"));
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside);
    return QDir::cleanPath(exe.filePath(QStringLiteral("../share/vrem")));
}

QString tempIconPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("temp.ico"));
}

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kAppName),
                                       QString::fromLatin1(kAppName));
}

} // namespace vrem::core
