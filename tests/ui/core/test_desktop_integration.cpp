/*
 * Checks the help command and the icon and desktop entry name of the application. The help tests
 * replace the window's openUrl hook, which records the requested address and returns whether the
 * desktop took it; a false return is what brings up the editor's own help window. The last test
 * needs no main window: it sets the identity from the data folder and reads it back from Qt's
 * global state.
 */
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTextBrowser>
#include <QUrl>

#include "shell/application_identity.h"
#include "help/help_window.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

using Help = MainWindowFixture;

TEST_F(Help, TheDesktopsViewerFirstTheEditorsOwnWindowWhenThereIsNone)
{
    ui::MainWindow& f = start();
    QList<QUrl> asked;
    bool desktopCanOpen = true;
    // Both locals are captured by reference, so flipping desktopCanOpen later changes the answer
    // without replacing the hook.
    f.openUrl = [&](const QUrl& url) {
        asked << url;
        return desktopCanOpen;
    };
    const QUrl page = QUrl::fromLocalFile(dataDir() + "/help/vrem.html");

    f.action("mnuHelpContent")->trigger();
    EXPECT_EQ(asked, QList<QUrl>{page});
    EXPECT_EQ(f.findChild<ui::HelpWindow*>(), nullptr) << "the desktop showed it";

    // No browser and no xdg-open: the page opens in a window of the editor, which stays usable.
    desktopCanOpen = false;
    f.action("mnuHelpContent")->trigger();
    auto* help = f.findChild<ui::HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(help->windowTitle(), QString("vrem Help"));
    EXPECT_TRUE(help->browser->toPlainText().contains("Icon and cursor editor, version 1.8"));

    // Asking again brings the same window forward.
    f.action("mnuHelpContent")->trigger();
    EXPECT_EQ(f.findChildren<ui::HelpWindow*>().size(), 1);
    // One request for each of the three triggers: the desktop is asked again even while the help
    // window is already open.
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(Help, AMissingHelpFileDoesNothing)
{
    ASSERT_TRUE(QFile::remove(dataDir() + "/help/vrem.html"));
    ui::MainWindow& f = start();
    int asked = 0;
    // This hook refuses, so a request for the missing page would show up in the count.
    f.openUrl = [&](const QUrl&) {
        ++asked;
        return false;
    };
    f.action("mnuHelpContent")->trigger();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f.findChild<ui::HelpWindow*>(), nullptr);
    EXPECT_TRUE(prompts.asked.empty());
}

// The icon comes from the data folder in every size it has, and the windows name their entry.
TEST(ApplicationIdentity, IconSizesAndDesktopFileName)
{
    ui::setApplicationIdentity(QStringLiteral(VREM_DATA_DIR));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString("org.vellumarine.vrem"));
    QList<int> sides;
    for (const QSize& size : QApplication::windowIcon().availableSizes())
        sides << size.width();
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (QList<int>{16, 32, 48, 64, 128, 256}));
}
