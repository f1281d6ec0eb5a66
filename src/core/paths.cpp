#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

#include "core/file_name.h"

#include <sys/stat.h>

namespace vrem::core {

QString fileNamePart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return path.mid(slash + 1);
}

namespace {

// The entry of folder `dir` named `name`: the name itself when it is there, else the name on
// disk that matches it without regard to case, else an empty string.
QString listingName(const QString& dir, const QString& name)
{
    if (name.isEmpty())
        return {};
    if (pathExists(dir + (dir.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

} // namespace

bool pathExists(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(encodeFileName(path).constData(), &info) == 0;
}

QString longFileName(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString result;
    QString onDisk = QStringLiteral("/"); // the real folder reached so far, empty once lost
    for (const QString& part : parts) {
        const QString name = onDisk.isEmpty() ? QString() : listingName(onDisk, part);
        result += QLatin1Char('/') + name;
        // Once a part is missing, the later ones add only their slash: "/home/x/y" without x gives
        // "/home//".
        if (name.isEmpty())
            onDisk.clear();
        else
            onDisk = (onDisk == QLatin1String("/") ? QString() : onDisk) + QLatin1Char('/') + name;
    }
    return result.isEmpty() ? QStringLiteral("/") : result;
}

} // namespace vrem::core
