// Opening files: the Open and Extract commands, dropped files, recent files and the command
// line, all through the open commands of src/files.

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>

#include "core/settings_keys.h"
#include "core/app_paths.h"
#include "files/file_uri.h"
#include "canvas/canvas_widget.h"
#include "mainwindow/main_window.h"

namespace vrem::ui {

void MainWindow::showOpenedPath(const QString& path)
{
    m_file.setOpened(path);
    showDocumentName();
}

void MainWindow::documentReplaced()
{
    showSizeReadout();
    m_widgets.preview->update();
    repaintCanvas();
    update();
}

void MainWindow::clearHistory()
{
    m_state.history.clearHistory();
    setUndoAvailable(false);
    setRedoAvailable(false);
}

void MainWindow::showStatus(const QString& text)
{
    statusBar()->showMessage(text, 15000);
}

QString MainWindow::transparentLabel() const
{
    return m_widgets.transparentCaption->text();
}

bool MainWindow::openFile(const QString& path)
{
    return m_open->openFile(path);
}

bool MainWindow::extractFile(const QString& path)
{
    return m_open->extractFile(path);
}

void MainWindow::loadRecentFiles()
{
    QMenu* menu = m_recentMenu;
    if (!menu)
        return;
    menu->clear();
    auto settings = core::openSettings();
    for (int i = 0; i < core::setting::kRecentFiles; ++i) {
        const QString path =
            settings->value(QLatin1String(core::setting::kRecentFilesGroup) + QLatin1Char('/') + QString::number(i))
                .toString();
        if (path.isEmpty())
            continue;
        // No language key: the item's caption is its path, whatever the language.
        QAction* item = menu->addAction(path);
        connect(item, &QAction::triggered, this, [this, path] { m_open->loadByExtension(path, true); });
    }
    // An empty list leaves the "Recent Files" item disabled.
    menu->menuAction()->setEnabled(!menu->isEmpty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
        event->mimeData()->urls().front().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (filesDropped(event->mimeData()->urls()))
        event->acceptProposedAction();
}

bool MainWindow::filesDropped(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return false;
    // A file of another host is not on this machine.
    const auto path = files::localPathOfFileUri(QString::fromLatin1(urls.front().toEncoded()));
    if (!path)
        return false;
    // A drop asks about unsaved work and starts a new history, as Open does; failures pass quietly.
    m_open->loadByExtension(*path, true);
    return true;
}

} // namespace vrem::ui
