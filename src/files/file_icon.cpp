#include "files/file_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include "document/file_formats.h"
#include "files/file_bytes.h"
#include "formats/pe_icons.h"

namespace vrem::files {

namespace {

core::Surface fromImage(const QImage& image, core::Colour transparent)
{
    core::Surface s(32, 32, transparent);
    s.drawSurface(core::Surface::fromImageKeyed(image, transparent), 0, 0);
    return s;
}

// A plain page with a folded corner, for files of no known type.
QImage genericPage()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QPolygon page({QPoint(6, 2), QPoint(20, 2), QPoint(26, 8), QPoint(26, 29), QPoint(6, 29)});
    p.setPen(QColor(80, 80, 80));
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(page);
    p.setBrush(QColor(210, 210, 210));
    p.drawPolygon(QPolygon({QPoint(20, 2), QPoint(20, 8), QPoint(26, 8)}));
    p.setPen(QColor(150, 150, 150));
    for (int y = 13; y <= 25; y += 4)
        p.drawLine(10, y, 22, y);
    return img;
}

// Without a desktop's platform theme (offscreen, minimal, a bare X session) Qt looks for icon
// themes in its own resources only; the desktop's icon folders are added once.
void addDesktopIconFolders()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    QStringList paths = QIcon::themeSearchPaths();
    QStringList desktop = {QDir::homePath() + QStringLiteral("/.icons")};
    desktop += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                         QStandardPaths::LocateDirectory);
    const qsizetype before = paths.size();
    for (const QString& folder : desktop)
        if (!paths.contains(folder) && QFileInfo(folder).isDir())
            paths << folder;
    if (paths.size() != before)
        QIcon::setThemeSearchPaths(paths);
}

// Puts the icon theme back as it was when the lookup tried others.
class ThemeKeeper {
public:
    ThemeKeeper() : m_name(QIcon::themeName()) {}
    ~ThemeKeeper()
    {
        if (QIcon::themeName() != m_name)
            QIcon::setThemeName(m_name);
    }
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// The icon of the file's type: the desktop's theme first, then Adwaita and hicolor, which a
// theme may not inherit (hicolor holds few file-type icons). In each, the type's own icon,
// then its generic one ("text-x-generic" for text/plain).
QImage themeIcon(const QString& path)
{
    addDesktopIconFolders();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const ThemeKeeper keeper;
    QStringList themes = {keeper.name(), QStringLiteral("Adwaita"), QStringLiteral("hicolor")};
    themes.removeAll(QString());
    themes.removeDuplicates();
    for (const QString& theme : themes) {
        // Qt offers no lookup in a named theme, so the theme is switched for the lookup.
        QIcon::setThemeName(theme);
        for (const QString& name : {type.iconName(), type.genericIconName()}) {
            const QIcon icon = QIcon::fromTheme(name);
            if (icon.isNull())
                continue;
            const QPixmap pm = icon.pixmap(QSize(32, 32));
            if (!pm.isNull())
                return pm.toImage().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    return {};
}

} // namespace

core::Surface fileIcon(const QString& path, core::Colour transparent, bool* found)
{
    if (found)
        *found = true;
    if (document::isWindowsProgram(path)) {
        const auto bytes = readFileBytes(path);
        if (bytes.ok()) {
            auto icon = formats::extractProgramIcon(bytes.value, transparent);
            if (icon.ok())
                return icon.value;
        }
    }
    const QImage theme = themeIcon(path);
    if (!theme.isNull())
        return fromImage(theme, transparent);
    if (found)
        *found = false;
    return plainPageIcon(transparent);
}

core::Surface plainPageIcon(core::Colour transparent)
{
    return fromImage(genericPage(), transparent);
}

} // namespace vrem::files
