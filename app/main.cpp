// vrem: the icon and cursor editor.

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QSplashScreen>

#include "core/app_paths.h"
#include "shell/application_identity.h"
#include "skin/data_image.h"
#include "mainwindow/main_window.h"
#include "shell/single_instance.h"

int main(int argc, char* argv[])
{
    // Past a file-size limit a write then fails with "File too large" and the save reports it,
    // instead of the editor being killed with the document unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vrem"));
    QApplication::setOrganizationName(QString::fromLatin1(vrem::core::kAppName));
    QApplication::setApplicationVersion(QStringLiteral(VREM_VERSION));

    const QStringList args = app.arguments().mid(1);

    // A second start hands its command line to the running editor and ends unseen.
    vrem::ui::SingleInstance instance(vrem::ui::SingleInstance::defaultKey());
    if (instance.handOff(args))
        return 0;
    instance.listen();

    const QString dataDir = vrem::core::findDataDir(QApplication::applicationDirPath());
    vrem::ui::setDesktopEntryName();

    // The splash shows while start-up runs and closes with the main window's arrival.
    QSplashScreen splash(
        QPixmap::fromImage(vrem::ui::readDataImage(QDir(dataDir).filePath(QStringLiteral("editor.spl")))));
    if (!splash.pixmap().isNull()) {
        splash.show();
        app.processEvents();
    }

    vrem::ui::MainWindow form(vrem::ui::MainWindowOptions{dataDir, nullptr, args});
    QObject::connect(&form, &vrem::ui::MainWindow::mainWindowShown, &splash, [&splash, &form] { splash.finish(&form); });
    // The icon comes once the window is on screen (the splash's finish waits for that); the
    // windows open then take it at once.
    const auto setIcon = [&dataDir] { vrem::ui::setApplicationIcon(dataDir); };
    QObject::connect(&form, &vrem::ui::MainWindow::mainWindowShown, &form, setIcon);
    QObject::connect(&form, &vrem::ui::MainWindow::startUpFailing, &form, setIcon);
    QObject::connect(&instance, &vrem::ui::SingleInstance::argumentsReceived, &form,
                     &vrem::ui::MainWindow::argumentsHandedOff);
    if (!form.startUp())
        return 1;
    return app.exec();
}
