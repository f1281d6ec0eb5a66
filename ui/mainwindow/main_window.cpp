#include "mainwindow/main_window.h"

#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include "canvas/tool_controller.h"
#include "core/settings_keys.h"
#include "core/app_paths.h"
#include "document/file_formats.h"
#include "canvas/canvas_widget.h"
#include "family/family_panel.h"
#include "files/check_window.h"
#include "tools/shape_options_box.h"
#include "ani/frame_strip.h"
#include "core/close_flow.h"
#include "mainwindow/colour_swatch.h"
#include "skin/data_image.h"
#include "core/command_line.h"
#include "core/file_name.h"
#include "core/paths.h"
#include "shell/qt_prompts.h"
#include "skin/skin.h"
#include "tools/brush_options.h"
#include "core/skin_definition.h"
#include "core/startup_checks.h"
#include "i18n/apply_language.h"
#include "i18n/system_dialogs_language.h"

namespace vrem::ui {

namespace {
const QString kTitleSuffix = QStringLiteral(" - Orv Vellumarine");
} // namespace

MainWindow::MainWindow(const MainWindowOptions& options, QWidget* parent)
    : QMainWindow(parent), m_dataDir(options.dataDir), m_prompts(options.prompts), m_args(options.args)
{
    // Initialize: window state normal, the palette laid out with the 16 standard colours.
    setWindowState(Qt::WindowNoState);
    setMouseTracking(true);
    m_widgets.skin = new Skin(this);
    if (!m_prompts) {
        m_ownsPrompts = true;
        m_ownPrompts = std::make_unique<QtPrompts>(this, m_widgets.skin, &language);
        m_prompts = m_ownPrompts.get();
    }
    m_save = std::make_unique<files::SaveCommands>(m_state.document, *m_prompts, language, *this);
    m_open = std::make_unique<files::OpenCommands>(m_state.document, *m_prompts, language, *this);
    m_putIcon = std::make_unique<files::PutIconCommand>(m_state.document, *m_prompts, language, *this);
    m_canvasTools = std::make_unique<ToolController>(*this);
    setAcceptDrops(true); // files dropped on the window or the canvas are opened
    m_widgets.selectionBlink = new QTimer(this);
    m_widgets.selectionBlink->setInterval(500);
    // The skin's look is set before the controls are made, so each is styled once as it first
    // shows rather than built plain and styled again, every one of them, afterwards.
    m_widgets.skin->load(m_dataDir + QStringLiteral("/vrem.skn"));
    m_widgets.skin->skinWindow(this);
    buildLayout();
    registerCommands();
    connectPalette();
    // Key preview: the window sees keys before its controls.
    qApp->installEventFilter(this);
    QSize size(1200, 820);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.94);
    resize(size);
}

MainWindow::~MainWindow() = default;

bool MainWindow::startUp()
{
    m_state.document.saveDepth = 8;

    auto settings = core::openSettings();
    // Until the user picks one, the editor speaks the desktop's language when it has its file.
    languageName = settings->contains(QLatin1String(core::setting::kLanguage.key))
                       ? core::readSetting(*settings, core::setting::kLanguage).toString()
                       : i18n::LanguagePack::languageForLocales(m_dataDir, QLocale::system().uiLanguages());
    languageFile = i18n::LanguagePack::languageFile(m_dataDir, languageName);
    loadLanguage();
    applyLanguage();

    m_widgets.skin->skinControlAs(QStringLiteral("ToolBox"), m_widgets.toolBox);
    m_widgets.skin->skinControlAs(QStringLiteral("ToolBar"), m_widgets.toolBar);
    m_widgets.skin->skinControlAs(QStringLiteral("combo"), m_widgets.brushWidthList);
    m_widgets.skin->skinControlAs(QStringLiteral("Title"), m_widgets.titleLabel);
    m_widgets.skin->skinControlAs(QStringLiteral("Label"), m_widgets.transparentCaption);
    for (int i : {1, 2})
        m_widgets.skin->skinControlAs(QStringLiteral("Sel"), m_widgets.toolMarkers[i]);
    connect(m_widgets.skin, &Skin::elementClick, this, &MainWindow::skinElementClicked);
    connect(m_widgets.skin, &Skin::toolTipRequest, this, &MainWindow::skinToolTipRequested);

    // The command bar starts with nothing to cut, paste, undo or redo.
    for (const QString& name : core::disableableButtonNames())
        enableSkinButton(name, false);
    setUndoAvailable(false);
    setRedoAvailable(false);

    m_state.document.setSize(32, 32);
    m_state.document.image =
        core::Surface(m_state.document.imageWidth, m_state.document.imageHeight, m_state.document.transparentColour);
    showSizeReadout();
    m_state.document.brushWidth = 0;
    m_state.tools.brush.size = 1;
    m_widgets.brushWidthList->setCurrentIndex(0);
    m_widgets.shapeOptions->restore();
    m_state.document.transparentColour = core::kStartTransparent;

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        if (const core::Error error =
                core::checkScreen(screen->size().width(), screen->size().height(), screen->depth())) {
            emit startUpFailing();
            m_prompts->message(error.qtext(), core::startupErrorTitle(), core::Buttons::Ok, core::Icon::Critical);
            return false;
        }
    }
    m_widgets.transparentSwatch->setColour(m_state.document.transparentColour);
    m_state.document.image.setBackColor(m_state.document.transparentColour);
    m_state.view.background = m_state.document.transparentColour;
    addSnapshot();
    loadRecentFiles();

    // An icon or cursor given on the command line is read before the window first shows, so
    // its first paint shows the file rather than an empty "Untitled" that changes a moment
    // later. What may ask questions (pictures to import, animations for the viewer, programs to
    // extract from) waits for the window, as before.
    QList<QStringList> documents = m_args.isEmpty() ? QList<QStringList>{} : core::documentArguments(m_args);
    const bool readFirst = !documents.isEmpty() && readsBeforeShowing(documents.front());
    if (readFirst)
        openArguments(documents.takeFirst());

    show();
    if (!m_recentWhenShown.isEmpty())
        rememberRecentFile(std::exchange(m_recentWhenShown, QString()));
    restoreFamilyViews();
    if (readFirst) {
        // The family read before showing arrives now, as far as its views go: a family of
        // several shows its panel over the stored choice, as one opened later does.
        m_shownImageCount = 1;
        refreshFamilyViews();
    }
    emit mainWindowShown();
    repaintCanvas();

    openDocumentList(documents, !readFirst);

    selectPencil();
    m_state.document.modified = false;
    return true;
}

void MainWindow::applyLanguage()
{
    language.load(languageFile);
    setSystemDialogsLanguage(language.locale());
    translateWindow(this, language);
    // The readout's language text is empty: the editor writes the size into it.
    showSizeReadout();
    if (m_widgets.familyPanel)
        m_widgets.familyPanel->applyLanguage(language);
    if (m_widgets.frameStrip)
        m_widgets.frameStrip->applyLanguage(language);
    applyTransformLanguage();
    for (CheckWindow* check : findChildren<CheckWindow*>())
        check->applyLanguage();
    m_widgets.shapeOptions->applyLanguage(language);
    m_widgets.brushOptions->applyLanguage(language);
    if (m_widgets.previewsWindow)
        m_widgets.previewsWindow->setWindowTitle(
            language.caption(QStringLiteral("Family"), QStringLiteral("PreviewsTitle"), QStringLiteral("Previews")));
    // The language file's title texts are for an untitled document; an opened or saved one
    // keeps its name, so Save still writes to its file.
    if (!m_file.isUntitled())
        showDocumentName();
    loadRecentFiles();
}

// Fills the list from the data folder and selects the entry equal to languageName. If no entry
// matches, the first one is selected while languageName keeps its value.
void MainWindow::loadLanguage()
{
    // Holds back the list's signals while it is emptied and refilled; they resume when the method
    // returns.
    QSignalBlocker block(m_widgets.languageList);
    m_widgets.languageList->clear();
    const QStringList names = i18n::LanguagePack::listLanguages(m_dataDir);
    int selected = -1;
    for (const QString& name : names) {
        QPixmap flag = QPixmap::fromImage(readDataImage(i18n::LanguagePack::flagFile(m_dataDir, name)));
        if (flag.isNull()) {
            // A language without its flag shows a neutral placeholder.
            flag = QPixmap(24, 16);
            flag.fill(QColor(200, 200, 200));
            QPainter p(&flag);
            p.setPen(QColor(110, 110, 110));
            // The outline reaches one pixel past the given width and height, so 23 by 15 frames
            // the whole 24 by 16 pixmap.
            p.drawRect(0, 0, 23, 15);
            p.drawText(flag.rect(), Qt::AlignCenter, QStringLiteral("?"));
        }
        // The aspect ratio is ignored to give each icon the same size: a 48 by 48 flag is squeezed
        // to 24 by 16.
        m_widgets.languageList->addItem(QIcon(flag.scaled(24, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                                        name);
        if (name == languageName)
            selected = m_widgets.languageList->count() - 1;
    }
    m_widgets.languageList->setCurrentIndex(selected >= 0 ? selected : 0);
    // activated reports the user's choice, not setCurrentIndex. UniqueConnection keeps a repeated
    // call from connecting twice, which would run languageChosen twice per choice.
    connect(m_widgets.languageList, &QComboBox::activated, this, &MainWindow::languageChosen, Qt::UniqueConnection);
}

void MainWindow::languageChosen()
{
    // An index of -1 means that no entry is selected, as in an empty list.
    if (m_widgets.languageList->currentIndex() < 0)
        return;
    languageName = m_widgets.languageList->currentText();
    languageFile = i18n::LanguagePack::languageFile(m_dataDir, languageName);
    applyLanguage();
    // startUp reads this setting back, so the next run begins in the chosen language.
    core::writeSetting(*core::openSettings(), core::setting::kLanguage, languageName);
    m_widgets.languageList->update();
    // The list is left by mouse or arrow keys only: letters typed next are tool keys.
    m_widgets.canvas->setFocus();
}

void MainWindow::repaintCanvas()
{
    if (m_state.document.resizePending)
        applyPendingSize();
    m_state.view.choosePaintColours();
    m_widgets.canvas->invalidate();
    m_widgets.preview->update();
    // Not while the window is still being built: the views come with the layout, the play timer
    // with the frame commands after it.
    if (m_widgets.body)
        refreshFamilyViews();
    if (m_widgets.body && m_playTimer)
        refreshFrameStrip();
}

// Call this after an edit, since it stores the document as it is now. Both flags are read again
// because a new step can affect redo as well as undo.
void MainWindow::addSnapshot()
{
    m_state.history.addSnapshot(m_state.document);
    setUndoAvailable(m_state.history.undoAvailable());
    setRedoAvailable(m_state.history.redoAvailable());
}

void MainWindow::undo()
{
    // A transform not yet applied is no step: undoing it puts the image back as it was.
    if (m_state.transform.active()) {
        cancelTransform();
        return;
    }
    if (const history::Snapshot* shown = m_state.history.undo()) {
        showSnapshot(*shown);
        setUndoAvailable(m_state.history.undoAvailable());
        setRedoAvailable(m_state.history.redoAvailable());
    }
}

void MainWindow::redo()
{
    if (const history::Snapshot* shown = m_state.history.redo()) {
        showSnapshot(*shown);
        setRedoAvailable(m_state.history.redoAvailable());
        setUndoAvailable(m_state.history.undoAvailable());
    }
}

// Puts a stored state back and redraws it. It records no snapshot, so moving through the history
// adds no steps to it.
void MainWindow::showSnapshot(const history::Snapshot& snapshot)
{
    if (history::restoreSnapshot(m_state.document, snapshot))
        showSizeReadout();
    m_widgets.preview->update();
    repaintCanvas();
    update();
}

// Keeps the flag and the command's menu item and button in step. The result of findCommand is
// dereferenced, so the command table must hold an entry named Undo.
void MainWindow::setUndoAvailable(bool available)
{
    m_undoAvailable = available;
    // Ctrl+Z acts only while Undo is available.
    showCommandEnabled(*core::findCommand(QStringLiteral("Undo")), available);
}

void MainWindow::setRedoAvailable(bool available)
{
    m_redoAvailable = available;
    showCommandEnabled(*core::findCommand(QStringLiteral("Redo")), available);
}


// Completes a resize that applyIconSize has only marked as pending; repaintCanvas calls it while
// that mark is set.
void MainWindow::applyPendingSize()
{
    showSizeReadout();
    m_state.document.applyPendingSize();
    m_widgets.preview->update();
}

void MainWindow::showSizeReadout()
{
    m_widgets.sizeReadout->setText(core::sizeLabelText(message(i18n::Message::Width), message(i18n::Message::Height),
                                                       m_state.document.imageWidth, m_state.document.imageHeight));
}

void MainWindow::showPosition(double x, double y)
{
    m_widgets.positionReadout->setText(core::positionReadoutText(message(i18n::Message::Position), x, y,
                                                                 m_state.document.zoomX, m_state.document.zoomY));
}

void MainWindow::showColour(core::Colour c, int alpha)
{
    m_widgets.colourReadout->setPlainText(core::colourReadoutText(message(i18n::Message::ColourLabel), c, alpha));
}


void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    pointerOverBackground();
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::showDocumentName()
{
    const QString untitled = message(i18n::Message::Untitled);
    m_widgets.pathLabel->setText(m_file.isUntitled() ? untitled : core::displayFileName(m_file.path()));
    setWindowTitle(core::displayFileName(m_file.windowTitle(untitled)));
    m_widgets.titleLabel->setText(core::displayFileName(m_file.shownName(untitled)));
}

QString MainWindow::documentPath() const
{
    return m_file.path();
}

void MainWindow::setDocumentPath(const QString& path)
{
    m_file.setSaved(path);
    showDocumentName();
}

void MainWindow::repaint()
{
    repaintCanvas();
    update();
}


void MainWindow::newDocument()
{
    if (importPending() || !askToSave())
        return;
    addSnapshot();
    setUndoAvailable(false);
    m_state.history.clearHistory();
    clearTool();
    // An empty document of the current size, a family of one; the canvas takes the transparent
    // colour too.
    m_state.document.clearAnimation();
    m_state.document.keepOnlyCurrent();
    m_state.document.currentImage() = core::FamilyImage{};
    m_state.document.fileKind = core::Document::FileKind::None;
    m_state.document.keptChunks = nullptr;
    m_state.document.image =
        core::Surface(m_state.document.imageWidth, m_state.document.imageHeight, m_state.document.transparentColour);
    m_state.view.background = m_state.document.transparentColour;
    repaintCanvas();
    m_file.setUntitled();
    showDocumentName();
    update();
    selectPencil();
    addSnapshot();
    m_state.document.modified = false;
}

// An empty answer from the size prompt changes nothing. Going from 32 by 32 to 48 by 48 marks the
// document modified; choosing 32 by 32 again still runs applyIconSize but leaves the mark as it
// was.
void MainWindow::changeIconSize()
{
    if (importPending())
        return;
    const auto size = m_prompts->iconSize();
    if (!size)
        return;
    // A new size is a change to keep or to be asked about before it is thrown away.
    if (*size != QSize(m_state.document.imageWidth, m_state.document.imageHeight))
        m_state.document.modified = true;
    m_state.document.imageWidth = size->width();
    m_state.document.imageHeight = size->height();
    applyIconSize();
}

// Expects the new size in imageWidth and imageHeight already. resizePending must be set before the
// repaint, which stretches the picture only when it sees the flag, and the snapshot comes last to
// record the stretched result.
void MainWindow::applyIconSize()
{
    m_state.document.resizePending = true;
    m_state.document.setSize(m_state.document.imageWidth, m_state.document.imageHeight);
    repaintCanvas(); // stretches the picture to the new size first
    addSnapshot();
}

bool MainWindow::openArguments(const QStringList& args)
{
    const auto request = core::parseArgumentText(core::argumentText(args));
    if (!request)
        return false;
    if (!request->exists) {
        // Nothing of the document changes for a file that is not there.
        m_prompts->message(i18n::filledIn(message(i18n::Message::ErrorAbout),
                                          i18n::filledIn(message(i18n::Message::FileMissingNamed), request->typed)),
                           QString(),
                           core::Buttons::Ok, core::Icon::Warning);
        return false;
    }
    if (QFileInfo(request->path).suffix().compare(QLatin1String("ani"), Qt::CaseInsensitive) == 0 ||
        files::isAnimatedXcursorFile(request->path)) {
        // An animated cursor (double-clicked in a file manager) plays in the viewer, beside
        // the document, which stays as it is.
        viewAnimatedCursor(request->path);
        return false;
    }
    if (importPending() || !askToSave())
        return false;
    // The document, its name and its title change only once the file has been read.
    return request->open || files::opensAsPicture(request->path) ? openFile(request->path)
                                                                  : extractFile(request->path);
}

void MainWindow::rememberRecentFile(const QString& path)
{
    // The settings are written to disk and forced there; a file read before the window first
    // shows waits for the window, which is not held up by that.
    if (!isVisible()) {
        m_recentWhenShown = path;
        return;
    }
    OpenHost::rememberRecentFile(path);
}

bool MainWindow::readsBeforeShowing(const QStringList& document) const
{
    const auto request = core::parseArgumentText(core::argumentText(document));
    if (!request || !request->exists || !request->open)
        return false;
    const document::FileFormat* format = document::formatOfPath(request->path);
    return format && (format->format == document::Format::Icon || format->format == document::Format::Cursor ||
                      format->format == document::Format::Icns);
}

void MainWindow::openDocuments(const QStringList& args)
{
    openDocumentList(core::documentArguments(args), isVisible());
}

void MainWindow::openDocumentList(const QList<QStringList>& documents, bool firstHere)
{
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (i == 0 && firstHere) {
            openArguments(documents[i]);
            continue;
        }
        auto* window = new MainWindow(MainWindowOptions{m_dataDir, m_ownsPrompts ? nullptr : m_prompts, documents[i]});
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!window->startUp()) {
            window->deleteLater();
            continue;
        }
        emit windowOpened(window);
    }
}

void MainWindow::argumentsHandedOff(const QStringList& args)
{
    m_handOffs.append(args);
    if (m_handingOff)
        return; // a question about an earlier one is open; this one follows it
    m_handingOff = true;
    while (!m_handOffs.isEmpty()) {
        const QStringList next = m_handOffs.takeFirst();
        if (isVisible()) {
            if (isMinimized())
                showNormal();
            raise();
            activateWindow();
        }
        openDocuments(next);
    }
    m_handingOff = false;
}


bool MainWindow::importPending()
{
    return m_prompts->raisePendingImport();
}

void MainWindow::exitEditor()
{
    // Goes through closeEvent, so the Exit command asks the same save question as the window's
    // close button.
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A saveAs function set from outside replaces the window's own Save As. Either one returns
    // whether the document was saved, which queryUnload needs for its decision.
    const core::CloseDecision decision =
        core::queryUnload(m_state.document.modified, *m_prompts, message(i18n::Message::CloseSaveQuestion),
                          message(i18n::Message::CloseSaveTitle),
                          saveAs ? saveAs : std::function<bool()>([this] { return m_save->saveAs(); }));
    if (decision == core::CloseDecision::Stay) {
        // An ignored close event keeps the window open, and unloaded is not sent.
        event->ignore();
        return;
    }
    event->accept();
    emit unloaded();
}

} // namespace vrem::ui
