#include "core/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include "core/app_paths.h"
#include "core/canvas_widget.h"
#include "core/close_flow.h"
#include "core/colour_swatch.h"
#include "core/command_line.h"
#include "core/paths.h"
#include "core/qt_prompts.h"
#include "core/skin.h"
#include "core/startup_checks.h"
#include "i18n/apply_language.h"
#include "i18n/system_dialogs_language.h"

namespace vrem::ui {

namespace {
const QString kTitleSuffix = QStringLiteral(" - Orv Vellumarine");
} // namespace

Form1::Form1(const Form1Options& options, QWidget* parent)
    : QMainWindow(parent), m_dataDir(options.dataDir), m_prompts(options.prompts), m_args(options.args)
{
    // Initialize: window state normal, the palette laid out with the 16 standard colours.
    setWindowState(Qt::WindowNoState);
    setMouseTracking(true);
    Skin1 = new Skin(this);
    if (!m_prompts) {
        m_ownPrompts = std::make_unique<QtPrompts>(this, Skin1, &language);
        m_prompts = m_ownPrompts.get();
    }
    m_save = std::make_unique<files::SaveCommands>(doc, *m_prompts, language, *this);
    m_open = std::make_unique<files::OpenCommands>(doc, *m_prompts, language, *this);
    setAcceptDrops(true); // files dropped on the window or the canvas are opened
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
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

Form1::~Form1() = default;

bool Form1::Load()
{
    doc.SaveBitDepth = 8;

    auto settings = core::openSettings();
    LanguageName = settings->value(QStringLiteral("ComDiaSettings/Lang"), QStringLiteral("English")).toString();
    LanguageFile = i18n::LanguagePack::languageFile(m_dataDir, LanguageName);
    Load_Language();
    applyLanguage();

    Skin1->LoadSkinDefinition(m_dataDir + QStringLiteral("/vrem.skn"));
    Skin1->SkinWholeWindow(this);
    Skin1->SkinWindowAs(QStringLiteral("ToolBox"), picToolBox);
    Skin1->SkinWindowAs(QStringLiteral("ToolBar"), picToolBar);
    Skin1->SkinWindowAs(QStringLiteral("combo"), cmbBW);
    Skin1->SkinWindowAs(QStringLiteral("Title"), txtTitle);
    Skin1->SkinWindowAs(QStringLiteral("Label"), Label5);
    for (int i : {1, 2})
        Skin1->SkinWindowAs(QStringLiteral("Sel"), shSelx[i]);
    connect(Skin1, &Skin::elementClick, this, &Form1::Skin1_ElementClick);
    connect(Skin1, &Skin::toolTipRequest, this, &Form1::Skin1_ToolTipRequest);

    for (const char* name : {"Cut", "Copy", "Paste", "Delete"})
        EnableSkinButt(QString::fromLatin1(name), false);
    // Nothing to undo or redo before the first edit.
    setUndoAvailable(false);
    setRedoAvailable(false);

    doc.setSize(32, 32);
    doc.picReal = core::Surface(doc.ImageWidth, doc.ImageHeight, doc.TransparentColor);
    ShowSizeLabel();
    doc.BrushWidth = 0;
    cmbBW->setCurrentIndex(0);
    doc.TransparentColor = core::kStartTransparent;

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        if (auto error = core::checkScreen(screen->size().width(), screen->size().height(), screen->depth())) {
            m_prompts->message(error->text, error->title, core::Buttons::Ok, core::Icon::Critical);
            return false;
        }
    }
    show();
    emit mainWindowShown();

    picTransparent->setColour(doc.TransparentColor);
    doc.picReal.setBackColor(doc.TransparentColor);
    canvasView.BackColor = doc.TransparentColor;
    MyPaint();
    AddSnapshot();

    LoadRecnetFiles();
    if (!m_args.isEmpty())
        openArguments(m_args);

    cmdPencil_Click();
    doc.ImageChanged = false;
    return true;
}

void Form1::applyLanguage()
{
    language.load(LanguageFile);
    setSystemDialogsLanguage(language.locale());
    ApplyLanguage(this, language);
    // The language file's title texts are for an untitled document; an opened or saved one
    // keeps its name, so Save still writes to its file.
    if (!m_documentFile.isEmpty())
        showDocumentPath(m_documentFile, m_titleSuffix);
    LoadRecnetFiles();
}

void Form1::Load_Language()
{
    QSignalBlocker block(LstLang);
    LstLang->clear();
    const QStringList names = i18n::LanguagePack::listLanguages(m_dataDir);
    int selected = -1;
    for (const QString& name : names) {
        QPixmap flag(i18n::LanguagePack::flagFile(m_dataDir, name));
        if (flag.isNull()) {
            // A language without its flag shows a neutral placeholder.
            flag = QPixmap(24, 16);
            flag.fill(QColor(200, 200, 200));
            QPainter p(&flag);
            p.setPen(QColor(110, 110, 110));
            p.drawRect(0, 0, 23, 15);
            p.drawText(flag.rect(), Qt::AlignCenter, QStringLiteral("?"));
        }
        LstLang->addItem(QIcon(flag.scaled(24, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), name);
        if (name == LanguageName)
            selected = LstLang->count() - 1;
    }
    LstLang->setCurrentIndex(selected >= 0 ? selected : 0);
    connect(LstLang, &QComboBox::activated, this, &Form1::LstLang_Click, Qt::UniqueConnection);
}

void Form1::LstLang_Click()
{
    if (LstLang->currentIndex() < 0)
        return;
    LanguageName = LstLang->currentText();
    LanguageFile = i18n::LanguagePack::languageFile(m_dataDir, LanguageName);
    applyLanguage();
    core::openSettings()->setValue(QStringLiteral("ComDiaSettings/Lang"), LanguageName);
    LstLang->update();
    // The list is left by mouse or arrow keys only: letters typed next are tool keys.
    picContainer->setFocus();
}

void Form1::MyPaint()
{
    if (doc.Resize_it)
        RESIZE_PIX();
    canvasView.choosePaintColours();
    picContainer->invalidate();
    picRealView->update();
}

void Form1::AddSnapshot()
{
    history.AddSnapshot(doc);
    setUndoAvailable(history.undoAvailable());
    setRedoAvailable(history.redoAvailable());
}

void Form1::DoUndo()
{
    if (const history::Snapshot* shown = history.DoUndo()) {
        showSnapshot(*shown);
        setUndoAvailable(history.undoAvailable());
        setRedoAvailable(history.redoAvailable());
    }
}

void Form1::DoRedo()
{
    if (const history::Snapshot* shown = history.DoRedo()) {
        showSnapshot(*shown);
        setRedoAvailable(history.redoAvailable());
        setUndoAvailable(history.undoAvailable());
    }
}

void Form1::showSnapshot(const history::Snapshot& snapshot)
{
    if (history::RestoreSnapshot(doc, snapshot))
        ShowSizeLabel();
    picRealView->update();
    MyPaint();
    update();
}

void Form1::setUndoAvailable(bool available)
{
    undoAvailable = available;
    EnableSkinButt(QStringLiteral("Undo"), available);
    // Ctrl+Z acts only while Undo is available.
    editItem(0)->setEnabled(available);
}

void Form1::setRedoAvailable(bool available)
{
    redoAvailable = available;
    EnableSkinButt(QStringLiteral("Redo"), available);
    editItem(1)->setEnabled(available);
}


void Form1::RESIZE_PIX()
{
    ShowSizeLabel();
    doc.RESIZE_PIX();
    picRealView->update();
}

void Form1::ShowSizeLabel()
{
    lblD->setText(core::sizeLabelText(message(2), message(3), doc.ImageWidth, doc.ImageHeight));
}

void Form1::PositionReadout(double x, double y)
{
    lblMsePos->setText(core::positionReadoutText(message(28), x, y, doc.PixelSizeX, doc.PixelSizeY));
}

void Form1::ColourReadout(core::Colour c)
{
    lblRGB->setPlainText(core::colourReadoutText(message(38), c));
}


void Form1::mouseMoveEvent(QMouseEvent* event)
{
    pointerOverBackground();
    QMainWindow::mouseMoveEvent(event);
}

void Form1::showDocumentPath(const QString& path, const QString& titleSuffix)
{
    m_documentFile = path;
    m_titleSuffix = titleSuffix;
    lblPath->setText(path);
    setWindowTitle(core::N4P(path) + titleSuffix);
    txtTitle->setText(core::N4P(path));
}

QString Form1::documentPath() const
{
    return lblPath->text();
}

void Form1::setDocumentPath(const QString& path)
{
    showDocumentPath(path, QStringLiteral(" - Quillet"));
}

void Form1::repaint()
{
    MyPaint();
    update();
}


void Form1::mnuNew_Click()
{
    if (importPending() || !AskToSave())
        return;
    AddSnapshot();
    setUndoAvailable(false);
    ClearHistory();
    setSwitchesFalse();
    // An empty document of the current size; the canvas takes the transparent colour too.
    doc.picReal = core::Surface(doc.ImageWidth, doc.ImageHeight, doc.TransparentColor);
    canvasView.BackColor = doc.TransparentColor;
    MyPaint();
    // The unsaved name itself is the title here, not its file-name part.
    m_documentFile.clear();
    lblPath->setText(message(10));
    setWindowTitle(message(10) + QStringLiteral(" -  Quillet"));
    txtTitle->setText(message(10));
    update();
    cmdPencil_Click();
    AddSnapshot();
    doc.ImageChanged = false;
}

void Form1::mnuSize_Click()
{
    if (importPending())
        return;
    const auto size = m_prompts->iconSize();
    if (!size)
        return;
    // A new size is a change to keep or to be asked about before it is thrown away.
    if (*size != QSize(doc.ImageWidth, doc.ImageHeight))
        doc.ImageChanged = true;
    doc.ImageWidth = size->width();
    doc.ImageHeight = size->height();
    DoOK();
}

void Form1::DoOK()
{
    doc.Resize_it = true;
    doc.setSize(doc.ImageWidth, doc.ImageHeight);
    MyPaint(); // stretches the picture to the new size first
    AddSnapshot();
}

bool Form1::openArguments(const QStringList& args)
{
    const auto request = core::parseArgumentText(core::argumentText(args));
    if (!request)
        return false;
    if (!request->exists) {
        // Nothing of the document changes for a file that is not there.
        m_prompts->message(QStringLiteral("Error:The file does not exist: ") + request->typed, QString(),
                           core::Buttons::Ok, core::Icon::Warning);
        return false;
    }
    if (QFileInfo(request->path).suffix().compare(QLatin1String("ani"), Qt::CaseInsensitive) == 0) {
        // An animated cursor (double-clicked in a file manager) plays in the viewer, beside
        // the document, which stays as it is.
        viewAnimatedCursor(request->path);
        return false;
    }
    if (importPending() || !AskToSave())
        return false;
    // The document, its name and its title change only once the file has been read.
    return request->open ? OPEN_FILE(request->path) : EXTRACT_FILE(request->path);
}

void Form1::argumentsHandedOff(const QStringList& args)
{
    m_handOffs.append(args);
    if (m_handingOff)
        return; // a question about an earlier one is open; this one follows it
    m_handingOff = true;
    while (!m_handOffs.isEmpty()) {
        const QStringList next = m_handOffs.takeFirst();
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        openArguments(next);
    }
    m_handingOff = false;
}


bool Form1::importPending()
{
    return m_prompts->raisePendingImport();
}

void Form1::mnuExit_Click()
{
    close();
}

void Form1::closeEvent(QCloseEvent* event)
{
    const core::CloseDecision decision =
        core::queryUnload(doc.ImageChanged, *m_prompts, message(4), message(5),
                          saveAs ? saveAs : std::function<bool()>([this] { return m_save->SaveAs(); }));
    // The temporary icon goes whatever the answer.
    const QString temp = core::tempIconPath();
    if (QFile::exists(temp))
        QFile::remove(temp);
    if (decision == core::CloseDecision::Stay) {
        event->ignore();
        return;
    }
    event->accept();
    emit unloaded();
}

} // namespace vrem::ui
