// vrem: the icon and cursor editor.

#include <csignal>
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QSplashScreen>

#include "core/app_paths.h"
#include "core/command_line.h"
#include "core/file_name.h"
#include "core/paths.h"
#include "shell/application_identity.h"
#include "shell/deferred_icons_style.h"
#include "shell/first_exposure.h"
#include "skin/data_image.h"
#include "mainwindow/main_window.h"
#include "shell/single_instance.h"
#include "shell/start_up_reader.h"

namespace {

// The arguments as the file system spells them: a name that is not UTF-8 keeps its bytes.
QStringList argumentsOf(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << vrem::core::decodeFileName(QByteArray(argv[i]));
    return args;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help and version need no display and reach no running editor.
    switch (vrem::core::infoOption(argumentsOf(argc, argv))) {
    case vrem::core::InfoOption::Help:
        std::fputs(vrem::core::usageText().toUtf8().constData(), stdout);
        return 0;
    case vrem::core::InfoOption::Version:
        std::fputs("vrem " VREM_VERSION "\n", stdout);
        return 0;
    case vrem::core::InfoOption::None:
        break;
    }
    // Past a file-size limit a write then fails with "File too large" and the save reports it,
    // instead of the editor being killed with the document unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // The splash and the font configuration are read on the second core while QApplication
    // connects to the display.
    vrem::ui::StartUpReader early;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vrem"));
    QApplication::setOrganizationName(QString::fromLatin1(vrem::core::kAppName));
    QApplication::setApplicationVersion(QStringLiteral(VREM_VERSION));
    vrem::ui::DeferredIconsStyle::install();

    // Read after QApplication took its own options (-platform and the like) out of argv.
    const QStringList args = argumentsOf(argc, argv);

    // A second start hands its command line to the running editor and ends unseen.
    vrem::ui::SingleInstance instance(vrem::ui::SingleInstance::defaultKey());
    if (instance.handOff(args))
        return 0;
    instance.listen();

    const QString dataDir = vrem::core::findDataDir(QApplication::applicationDirPath());
    vrem::ui::setDesktopEntryName();

    // The splash shows while start-up runs and closes with the main window's arrival. Showing
    // it waits until it is on screen and drawn; no further pass of the event loop is needed.
    QSplashScreen splash(QPixmap::fromImage(early.splash(dataDir)));
    if (!splash.pixmap().isNull())
        splash.show();

    early.waitForFonts();

    vrem::ui::MainWindow form(vrem::ui::MainWindowOptions{dataDir, nullptr, args});
    // Once the main window is on screen and drawn the splash closes and the icon comes (the
    // windows open then take it at once). QSplashScreen::finish would wait for the window in a
    // loop of its own, sleeping between looks, and hold up the rest of start-up.
    const auto setIcon = [&dataDir] { vrem::ui::setApplicationIcon(dataDir); };
    QObject::connect(&form, &vrem::ui::MainWindow::mainWindowShown, &form, [&form, &splash, setIcon] {
        vrem::ui::whenFirstExposed(&form, [&splash, setIcon] {
            splash.close();
            setIcon();
        });
    });
    QObject::connect(&form, &vrem::ui::MainWindow::startUpFailing, &form, setIcon);
    QObject::connect(&instance, &vrem::ui::SingleInstance::argumentsReceived, &form,
                     &vrem::ui::MainWindow::argumentsHandedOff);
    if (!form.startUp())
        return 1;
    return app.exec();
}
