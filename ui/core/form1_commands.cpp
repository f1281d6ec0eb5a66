// The main window's command table and what feeds it: tool selection, keys, skin buttons.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>

#include "core/canvas_pointers.h"
#include "core/canvas_widget.h"
#include "core/colour_swatch.h"
#include "core/form1.h"
#include "core/skin.h"
#include "core/virtual_keys.h"
#include "ani/frm_ani.h"
#include "ani/view_ani.h"
#include "i18n/apply_language.h"
#include "files/file_association.h"
#include "i18n/frm_about.h"
#include "i18n/help_window.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QCoreApplication>
#include <QPushButton>

namespace vrem::ui {

void Form1::registerCommands()
{
    for (const core::ToolSpec& spec : core::toolTable()) {
        const core::Tool tool = spec.tool;
        setCommand(QString::fromLatin1(spec.skinName),
                   tool == core::Tool::Region ? std::function<void()>([this] { cmdRegion_Click(); })
                                              : std::function<void()>([this, tool] { selectTool(tool); }));
    }
    setCommand(QStringLiteral("Exit"), [this] { mnuExit_Click(); });
    setCommand(QStringLiteral("Undo"), [this] { DoUndo(); });
    setCommand(QStringLiteral("Redo"), [this] { DoRedo(); });
    setCommand(QStringLiteral("EditMenuOpening"), [this] { MnuEdit_Click(); });
    registerEffectCommands();
    registerSelectionCommands();
    setCommand(QStringLiteral("Save"), [this] { m_save->Save(); });
    setCommand(QStringLiteral("SaveAs"), [this] { m_save->SaveAs(); });
    setCommand(QStringLiteral("New"), [this] { mnuNew_Click(); });
    setCommand(QStringLiteral("Open"), [this] { m_open->Open(); });
    setCommand(QStringLiteral("CreateAnimatedCursor"), [this] { mnuAni_Click(); });
    setCommand(QStringLiteral("About"), [this] { mnuHelpAbout_Click(); });
    setCommand(QStringLiteral("Help"), [this] { mnuHelpContent_Click(); });
    setCommand(QStringLiteral("Associate"), [this] { mnuAssoc_Click(); });
    setCommand(QStringLiteral("ViewAnimatedCursor"), [this] { nmuAni_Click(); });
    setCommand(QStringLiteral("Extract"), [this] { m_open->Extract(); });
    setCommand(QStringLiteral("Size"), [this] { mnuSize_Click(); });
    // Commands of features still to come are added here, one line each, as they land.
}

void Form1::mnuAni_Click()
{
    FrmAni window(*m_prompts, language, this);
    dressWindow(&window);
    window.exec();
}

void Form1::nmuAni_Click()
{
    ViewAni window(*m_prompts, language, this);
    dressWindow(&window);
    window.exec();
}

void Form1::viewAnimatedCursor(const QString& path)
{
    auto* window = new ViewAni(*m_prompts, language, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    dressWindow(window);
    window->show();
    if (!window->openFile(path))
        window->close();
}

void Form1::mnuHelpAbout_Click()
{
    FrmAbout about(this);
    const QPixmap logo(m_dataDir + QStringLiteral("/icons/vrem-64.png"));
    if (!logo.isNull())
        about.picLogo->setPixmap(logo);
    dressWindow(&about);
    about.applyLanguage(language);
    about.exec();
}

void Form1::mnuHelpContent_Click()
{
    // A missing help file does nothing; where the desktop has no program to open it, the
    // editor shows the page itself.
    const QString help = m_dataDir + QStringLiteral("/help/vrem.html");
    if (!QFileInfo::exists(help))
        return;
    const QUrl url = QUrl::fromLocalFile(help);
    if (!(openUrl ? openUrl(url) : QDesktopServices::openUrl(url)))
        showHelpWindow(this, help);
}

void Form1::mnuAssoc_Click()
{
    if (m_prompts->message(message(6), message(7), core::Buttons::YesNo, core::Icon::Question) == core::Answer::No)
        return;
    // Failures are skipped silently, as a partly written association hurts nothing.
    files::associateIconFiles(QCoreApplication::applicationFilePath());
}

void Form1::dressWindow(QWidget* window)
{
    ApplyLanguage(window, language);
    Skin1->SkinWholeWindow(window);
    Skin1->SkinWindowAs(QStringLiteral("smallForm"), window);
    for (QPushButton* b : window->findChildren<QPushButton*>())
        Skin1->SkinWindowAs(QStringLiteral("Button"), b);
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        Skin1->SkinWindowAs(QStringLiteral("Frame"), g);
}

void Form1::setCommand(const QString& name, std::function<void()> action)
{
    m_commands.insert(name, std::move(action));
}

void Form1::runCommand(const QString& name)
{
    const auto it = m_commands.constFind(name);
    if (it != m_commands.constEnd() && *it)
        (*it)();
}

void Form1::setSwitchesFalse()
{
    tools.setSwitchesFalse();
    Timer1->stop();
    selection.reset(); // outline and overlay hidden, no drag going on
    floating.clear();  // a picture still floating is abandoned
    updateEditCommands();
    picContainer->update();
    update();
}

void Form1::ShowCur(const QString& skinName)
{
    SkinElement* box = Skin1->SkinnedWindowObject(picToolBox);
    SkinElement* button = box ? box->ChildElement(skinName) : nullptr;
    if (!button || !button->widget() || !shSelx[2])
        return;
    if (picToolBox->layout())
        picToolBox->layout()->activate();
    // The marker sits just around the tool's button, behind it.
    shSelx[2]->setGeometry(button->widget()->geometry().adjusted(-2, -2, 2, 2));
    shSelx[2]->setProperty("tool", skinName);
    shSelx[2]->lower();
    shSelx[2]->show();
}

void Form1::setPointer(core::Pointer pointer)
{
    m_pointer = pointer;
    picContainer->setCursor(canvasPointer(m_dataDir, pointer));
}

void Form1::selectTool(core::Tool tool)
{
    if (tool == core::Tool::Region) {
        cmdRegion_Click();
        return;
    }
    const core::ToolSpec& spec = core::toolSpec(tool);
    if (spec.frameBW != core::FrameBW::Unchanged)
        frameBW->setVisible(spec.frameBW == core::FrameBW::Shown);
    setSwitchesFalse();
    tools.select(tool);
    ShowCur(QString::fromLatin1(spec.skinName));
    setPointer(spec.pointer);
    setFocus();
}

void Form1::cmdRegion_Click()
{
    setSwitchesFalse(); // Cut, Copy and Delete go off with the selection
    const core::ToolSpec& spec = core::toolSpec(core::Tool::Region);
    setPointer(spec.pointer);
    ShowCur(QString::fromLatin1(spec.skinName));
    tools.select(core::Tool::Region);
    Timer1->start();
    setFocus();
}

bool Form1::HotKeys(int keyCode, int shift)
{
    const QStringList commands = core::HotKeys(keyCode, shift);
    for (const QString& command : commands)
        runCommand(command);
    return !commands.isEmpty();
}

QAction* Form1::editItem(int index) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == QLatin1String("MnuEditOpts") && a->property("index").toInt() == index)
            return a;
    return nullptr;
}

core::DispatchState Form1::dispatchState() const
{
    core::DispatchState s;
    s.cutEnabled = editItem(3)->isEnabled();
    s.copyEnabled = editItem(4)->isEnabled();
    s.pasteEnabled = editItem(5)->isEnabled();
    s.deleteEnabled = editItem(7)->isEnabled();
    s.undoAvailable = undoAvailable;
    s.redoAvailable = redoAvailable;
    return s;
}

void Form1::Skin1_ElementClick(SkinElement* element)
{
    updateEditCommands();
    if (auto command = core::elementCommand(element->ElementName(), element->ElementDisabled(), dispatchState()))
        runCommand(*command);
}

void Form1::Skin1_ToolTipRequest(SkinElement* element)
{
    if (element && core::hasToolTip(element->ElementName()))
        element->setElementToolTip(language.ToolTipText(element->ElementName()));
}

void Form1::EnableSkinButt(const QString& buttonSkinName, bool enabledState)
{
    SkinElement* bar = Skin1->SkinnedWindowObject(picToolBar);
    SkinElement* button = bar ? bar->ChildElement(buttonSkinName) : nullptr;
    if (!button)
        return;
    button->setElementDisabled(!enabledState);
    button->ElementRedraw();
}

void Form1::pointerOverBackground()
{
    lblMsePos->clear();
    lblRGB->clear();
    updateEditCommands(); // what the clipboard holds may have changed meanwhile
}

namespace {
// Controls in which the user types text: keys there are words, not tool keys.
bool takesText(const QWidget* w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(w))
        return !box->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

// A key that types a character (a combo box would jump to the entry starting with it).
bool typesText(const QKeyEvent& key)
{
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() && key.key() != Qt::Key_Space;
}
} // namespace

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // A shortcut of a disabled item is swallowed: the items follow the live rules first.
        const QWidget* w = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (w && w->window() == this && (w == QApplication::focusWidget() || !QApplication::focusWidget()))
            updateEditCommands();
    } else if (event->type() == QEvent::KeyPress) {
        // The window sees every key first: once, at the widget the key is delivered to.
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != this)
            target = this;
        if (watched == target && target->window() == this && !takesText(target)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A key that was a command is used up; and the language list is chosen by mouse or
            // by arrow keys, never by typing (P would switch to Português).
            if (HotKeys(virtualKeyCode(*key), keyShiftState(*key)) || (target == LstLang && typesText(*key)))
                return true;
        }
    } else if (event->type() == QEvent::Enter && watched->isWidgetType() && watched != picContainer &&
               !qobject_cast<ColourSwatch*>(watched) && static_cast<QWidget*>(watched)->window() == this) {
        // Off the canvas and the colour swatches the pointer is over the window's background.
        pointerOverBackground();
    } else if (watched == picToolBox && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        if (shSelx[2] && shSelx[2]->isVisible())
            QTimer::singleShot(0, this, [this] { ShowCur(shSelx[2]->property("tool").toString()); });
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vrem::ui
