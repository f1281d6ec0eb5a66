#include <QFile>
#include <QIcon>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "files/file_icon.h"

using vrem::core::RGB;
using vrem::core::Surface;

TEST(FileIcon, FilesOfAnyTypeShowTheirTypesIconFromTheInstalledThemes)
{
    if (QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons/Adwaita"),
                                  QStandardPaths::LocateDirectory)
            .isEmpty())
        GTEST_SKIP() << "the Adwaita icon theme is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A text file (text/plain has only a generic icon in Adwaita) and bytes of no known type
    // with no extension (application/octet-stream, likewise).
    const std::pair<const char*, QByteArray> files[] = {
        {"notes.txt", "hello\n"},
        {"blob", QByteArray("\x00\x9f\xfe\x01\x7f\x80\x00\xff", 8)},
    };
    constexpr auto kClear = RGB(197, 197, 197);
    const Surface page = vrem::files::plainPageIcon(kClear);
    // No desktop theme (offscreen), and the bare one an X session without a desktop names.
    for (const QString& desktopTheme : {QString(), QStringLiteral("hicolor")}) {
        QIcon::setThemeName(desktopTheme);
        std::vector<Surface> icons;
        for (const auto& [name, bytes] : files) {
            SCOPED_TRACE(name + (" under \"" + desktopTheme.toStdString() + '"'));
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            bool found = false;
            icons.push_back(vrem::files::fileIcon(file.fileName(), kClear, &found));
            EXPECT_TRUE(found);
            EXPECT_EQ(icons.back().width(), 32);
            EXPECT_NE(icons.back(), page);
        }
        EXPECT_NE(icons[0], icons[1]);
        EXPECT_EQ(QIcon::themeName(), desktopTheme); // the lookup leaves the theme as it was
    }
    QIcon::setThemeName(QString());
}
