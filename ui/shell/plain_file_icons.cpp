/*
 * Answers the folder views' questions about icons and type names from the application style's
 * standard icons and QFileInfo alone.
 */
#include "shell/plain_file_icons.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

namespace vrem::ui {

QIcon PlainFileIcons::icon(IconType type) const
{
    switch (type) {
    case Folder:
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    case Drive:
        return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    case Computer:
        return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    default:
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }
}

// The root is tested first because it is a directory too, and would otherwise get the folder icon.
QIcon PlainFileIcons::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString PlainFileIcons::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    // "photo.png" gives "PNG File" and "README" gives "File"; of "a.tar.gz" only the last suffix
    // counts, giving "GZ File".
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
}

QAbstractFileIconProvider* plainFileIcons()
{
    static PlainFileIcons icons;
    return &icons;
}

} // namespace vrem::ui
