#include "help/help_window.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vrem::ui {

HelpWindow::HelpWindow(const QString& helpFile, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A window of its own, with the desktop's usual buttons, not a dialog glued to the editor.
    setWindowFlags(Qt::Window);

    browser = new QTextBrowser(this);
    // Web links go to the desktop; links inside the page move within it.
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);

    const QString title = browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(helpFile).fileName() : title);
    resize(820, 640);
}

HelpWindow* showHelpWindow(QWidget* owner, const QString& helpFile)
{
    auto* window = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new HelpWindow(helpFile, owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace vrem::ui
