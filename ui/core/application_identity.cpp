/*
 * Gives the application its desktop file name and one window icon gathered from several PNG files.
 */
#include "core/application_identity.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include "files/file_association.h"

namespace vrem::ui {

void setApplicationIdentity(const QString& dataDir)
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(files::kApplicationId));
    QIcon icon;
    const QDir icons(QDir(dataDir).filePath(QStringLiteral("icons")));
    // With no matching file the loop adds nothing and the icon stays null.
    for (const QString& png : icons.entryList({QStringLiteral("vrem-*.png")}, QDir::Files))
        icon.addFile(icons.filePath(png));
    QApplication::setWindowIcon(icon);
}

} // namespace vrem::ui
