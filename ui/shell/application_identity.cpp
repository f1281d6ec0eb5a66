/*
 * Sets the application-wide desktop file name and builds a single window icon out of the separate
 * PNG sizes in the data folder.
 */
#include "shell/application_identity.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include "skin/data_image.h"
#include "files/file_association.h"

namespace vrem::ui {

void setDesktopEntryName()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(files::kApplicationId));
}

void setApplicationIcon(const QString& dataDir)
{
    QIcon icon;
    const QDir icons(QDir(dataDir).filePath(QStringLiteral("icons")));
    for (const QString& png : icons.entryList({QStringLiteral("vrem-*.png")}, QDir::Files)) {
        const QImage image = readDataImage(icons.filePath(png));
        // An unreadable picture is skipped, so the icon keeps the sizes that did load.
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    QApplication::setWindowIcon(icon);
}

void setApplicationIdentity(const QString& dataDir)
{
    setDesktopEntryName();
    setApplicationIcon(dataDir);
}

} // namespace vrem::ui
