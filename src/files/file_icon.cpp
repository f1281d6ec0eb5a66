#include "files/file_icon.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

#include "files/file_bytes.h"
#include "files/pe_icons.h"

namespace vrem::files {

namespace {

core::Surface fromImage(const QImage& image, core::Colour transparent)
{
    core::Surface s(32, 32, transparent);
    s.PaintPicture(core::Surface::fromImageKeyed(image, transparent), 0, 0);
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

QImage themeIcon(const QString& path)
{
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull()) {
            const QPixmap pm = icon.pixmap(QSize(32, 32));
            if (!pm.isNull())
                return pm.toImage().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    return {};
}

} // namespace

bool isWindowsProgram(const QString& path)
{
    static const QStringList programs = {QStringLiteral("exe"), QStringLiteral("dll"), QStringLiteral("ocx"),
                                         QStringLiteral("cpl"), QStringLiteral("scr"), QStringLiteral("icl"),
                                         QStringLiteral("mui")};
    return programs.contains(QFileInfo(path).suffix().toLower());
}

core::Surface fileIcon(const QString& path, core::Colour transparent, bool* found)
{
    if (found)
        *found = true;
    if (isWindowsProgram(path)) {
        const auto bytes = readFileBytes(path);
        if (bytes.ok()) {
            auto icon = extractProgramIcon(bytes.value, transparent);
            if (icon.ok())
                return icon.value;
        }
    }
    const QImage theme = themeIcon(path);
    if (!theme.isNull())
        return fromImage(theme, transparent);
    if (found)
        *found = false;
    return fromImage(genericPage(), transparent);
}

} // namespace vrem::files
