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

#include "canvas/tool_controller.h"
#include "tools/shape_options_box.h"
#include "canvas/canvas_pointers.h"
#include "document/file_formats.h"
#include "core/app_paths.h"
#include "core/command_table.h"
#include "core/settings_keys.h"
#include "canvas/canvas_widget.h"
#include "mainwindow/colour_swatch.h"
#include "mainwindow/main_window.h"
#include "tools/brush_options.h"
#include "skin/skin.h"
#include "mainwindow/virtual_keys.h"
#include "ani/ani_builder_window.h"
#include "ani/ani_viewer_window.h"
#include "files/check_window.h"
#include "i18n/apply_language.h"
#include "files/file_association.h"
#include "help/about_window.h"
#include "help/help_window.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QCoreApplication>
#include <QPushButton>

namespace vrem::ui {

// Keeps one table from command names to actions and feeds it from keys and skin buttons. A key
// press reaches eventFilter, handleKey turns it into command names and runCommand looks each one
// up; a skin click joins the same path once core::elementCommand has picked a name. Choosing a
// tool passes through clearTool, which ends what the previous tool left behind, before the new
// tool is selected, marked and given its pointer. The animated cursor, check and about windows
// opened here are put into the current language and skin by dressWindow before they run.
void MainWindow::registerCommands()
{
    // Table entries that carry a tool share one handler. The optional is captured by value after
    // it was tested, so *tool is still valid when the command runs later.
    for (const core::Command& command : core::commandTable())
        if (const std::optional<core::Tool> tool = command.tool)
            setCommand(QString::fromLatin1(command.name), [this, tool] { selectTool(*tool); });
    setCommand(QStringLiteral("Exit"), [this] { exitEditor(); });
    setCommand(QStringLiteral("Undo"), [this] { undo(); });
    setCommand(QStringLiteral("Redo"), [this] { redo(); });
    setCommand(QStringLiteral("EditMenuOpening"), [this] { refreshEditMenu(); });
    registerEffectCommands();
    registerSelectionCommands();
    setCommand(QStringLiteral("Save"), [this] { m_save->save(); });
    setCommand(QStringLiteral("SaveAs"), [this] { m_save->saveAs(); });
    setCommand(QStringLiteral("ExportXcursor"), [this] { m_save->exportXcursor(); });
    setCommand(QStringLiteral("PutIcon"), [this] { m_putIcon->run(); });
    setCommand(QStringLiteral("CheckIcon"), [this] { openCheckWindow(); });
    setCommand(QStringLiteral("New"), [this] { newDocument(); });
    setCommand(QStringLiteral("Open"), [this] { m_open->open(); });
    setCommand(QStringLiteral("CreateAnimatedCursor"), [this] { openAniBuilder(); });
    setCommand(QStringLiteral("About"), [this] { showAbout(); });
    setCommand(QStringLiteral("Help"), [this] { showHelp(); });
    setCommand(QStringLiteral("Associate"), [this] { associateIcons(); });
    setCommand(QStringLiteral("ViewAnimatedCursor"), [this] { openAniViewer(); });
    setCommand(QStringLiteral("Extract"), [this] { m_open->extract(); });
    setCommand(QStringLiteral("Size"), [this] { changeIconSize(); });
    registerFamilyCommands();
    registerFrameCommands();
    // Mirrored strokes: a toggle each, remembered.
    struct Mirror {
        const char* name;
        // A pointer to member lets the one loop body below read and flip either flag of ToolState.
        bool core::ToolState::*on;
        const core::Setting& setting;
    };
    for (const Mirror& m : {Mirror{"MirrorLeftRight", &core::ToolState::mirrorLeftRight, core::setting::kMirrorLeftRight},
                            Mirror{"MirrorTopBottom", &core::ToolState::mirrorTopBottom, core::setting::kMirrorTopBottom}}) {
        // The menu item's object name follows from the command's: MirrorLeftRight gives
        // mnuMirrorLeftRight.
        const QString name = QLatin1String(m.name), item = QStringLiteral("mnu") + name;
        m_state.tools.*m.on = core::readSetting(*core::openSettings(), m.setting).toBool();
        if (QAction* menuItem = action(item))
            menuItem->setChecked(m_state.tools.*m.on);
        // The Mirror entries are gone once the loop ends, so nothing here may refer to them. The
        // member pointer is copied, and &m.setting is the address of the core::Setting that the
        // reference names, not of the Mirror; that setting has to live as long as the command
        // does.
        setCommand(name, [this, on = m.on, setting = &m.setting, item] {
            const bool now = !(m_state.tools.*on);
            m_state.tools.*on = now;
            if (QAction* menuItem = action(item))
                menuItem->setChecked(now);
            core::writeSetting(*core::openSettings(), *setting, now);
        });
    }
    // Commands of features still to come are added here, one line each, as they land.
}

void MainWindow::openAniBuilder()
{
    // A modal window on the stack: exec() returns when it is closed, and it is destroyed with this
    // scope.
    AniBuilderWindow window(*m_prompts, language, this);
    dressWindow(&window);
    window.exec();
}

void MainWindow::openAniViewer()
{
    AniViewerWindow window(*m_prompts, language, this);
    dressWindow(&window);
    window.exec();
}

// Checks the document's own file when it is still on disk, and otherwise asks for one. Cancelling
// the question opens nothing. Unlike the animated cursor windows above, this one is not modal, so
// it is made on the heap and deletes itself when closed.
void MainWindow::openCheckWindow()
{
    QString path = m_file.fileOnDisk();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        core::FileRequest request;
        request.title = language.caption(QStringLiteral("frmCheck"), QStringLiteral("frmCheck"),
                                         QStringLiteral("Check Icon"));
        request.filters = {language.filterName(QStringLiteral("Icons"), QStringLiteral("Icons")) +
                           QStringLiteral(" (") + document::openPatterns(document::OpenGroup::Family) +
                           QLatin1Char(')')};
        const auto answer = m_prompts->openFile(request);
        if (!answer)
            return;
        path = answer->path;
    }
    auto* window = new CheckWindow(*m_prompts, language, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    dressWindow(window);
    // WA_DeleteOnClose acts only when a window is closed. This one has not been shown yet, so it
    // is deleted by hand when the file cannot be checked.
    if (!window->checkFile(path)) {
        delete window;
        return;
    }
    window->show();
}

void MainWindow::viewAnimatedCursor(const QString& path)
{
    auto* window = new AniViewerWindow(*m_prompts, language, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    dressWindow(window);
    window->show();
    // The window is already on screen here, so on failure close() is enough: WA_DeleteOnClose then
    // frees it.
    if (!window->openFile(path))
        window->close();
}

void MainWindow::showAbout()
{
    AboutWindow about(this);
    const QPixmap logo(m_dataDir + QStringLiteral("/icons/vrem-64.png"));
    // QPixmap is null when the picture could not be loaded; the label then keeps what it had.
    if (!logo.isNull())
        about.logo->setPixmap(logo);
    dressWindow(&about);
    about.applyLanguage(language);
    about.exec();
}

void MainWindow::showHelp()
{
    // A missing help file does nothing; where the desktop has no program to open it, the
    // editor shows the page itself.
    const QString help = m_dataDir + QStringLiteral("/help/vrem.html");
    if (!QFileInfo::exists(help))
        return;
    const QUrl url = QUrl::fromLocalFile(help);
    // openUrl, when it is set, takes the place of the desktop's own opener. Whichever is used, a
    // result of false leads to the built-in help window.
    if (!(openUrl ? openUrl(url) : QDesktopServices::openUrl(url)))
        showHelpWindow(this, help);
}

void MainWindow::associateIcons()
{
    if (m_prompts->message(message(i18n::Message::AssociateQuestion), message(i18n::Message::AssociateTitle),
                           core::Buttons::YesNo, core::Icon::Question) == core::Answer::No)
        return;
    // A partly written association hurts nothing, but the user is told it did not take.
    if (const core::Error error = files::associateIconFiles(QCoreApplication::applicationFilePath()))
        m_prompts->message(core::errorMessage(error), QString(), core::Buttons::Ok, core::Icon::Warning);
}

// Translates a window and gives it the skin's look. The buttons and group boxes are collected at
// the moment of the call, at any depth, so the window must be fully built first; controls added
// afterwards stay without the skin.
void MainWindow::dressWindow(QWidget* window)
{
    translateWindow(window, language);
    m_widgets.skin->skinWindow(window);
    m_widgets.skin->skinControlAs(QStringLiteral("smallForm"), window);
    for (QPushButton* b : window->findChildren<QPushButton*>())
        m_widgets.skin->skinControlAs(QStringLiteral("Button"), b);
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        m_widgets.skin->skinControlAs(QStringLiteral("Frame"), g);
}

void MainWindow::setCommand(const QString& name, std::function<void()> action)
{
    m_commands.insert(name, std::move(action));
}

void MainWindow::runCommand(const QString& name)
{
    const auto it = m_commands.constFind(name);
    // Names without an entry are ignored, and so is an empty function, which would throw
    // std::bad_function_call if it were called.
    if (it != m_commands.constEnd() && *it)
        (*it)();
}

// Ends whatever the current tool has going and leaves no tool selected. The order matters: the
// transform is applied first, because cancel() further down drops the selection and any floating
// picture. Callers select their new tool only after this returns, since m_state.tools is emptied
// here.
void MainWindow::clearTool()
{
    // Another tool keeps what the transform shows.
    if (m_state.transform.active())
        applyTransform();
    m_state.tools.clear();
    m_widgets.brushOptions->hide();
    m_state.view.brushOutline.visible = false;
    m_widgets.selectionBlink->stop();
    m_canvasTools->cancel(); // selection hidden with no drag going on, a floating picture abandoned
    updateEditCommands();
    m_widgets.canvas->update();
    update();
}

// Places the marker around the button with this skin name. Without the tool box, the button or the
// marker it does nothing, so it may be called before the skin is in place.
void MainWindow::markTool(const QString& skinName)
{
    SkinElement* box = m_widgets.skin->elementOf(m_widgets.toolBox);
    SkinElement* button = box ? box->child(skinName) : nullptr;
    if (!button || !button->widget() || !m_widgets.toolMarkers[2])
        return;
    // Layout changes still waiting are carried out now; otherwise the geometry read below could be
    // the one from before the last resize.
    if (m_widgets.toolBox->layout())
        m_widgets.toolBox->layout()->activate();
    // The marker sits just around the tool's button, behind it.
    m_widgets.toolMarkers[2]->setGeometry(button->widget()->geometry().adjusted(-2, -2, 2, 2));
    // The name is kept on the marker itself, so that eventFilter can place it again after the tool
    // box is laid out anew.
    m_widgets.toolMarkers[2]->setProperty("tool", skinName);
    m_widgets.toolMarkers[2]->lower();
    m_widgets.toolMarkers[2]->show();
}

void MainWindow::setPointer(core::Pointer pointer)
{
    m_pointer = pointer;
    m_widgets.canvas->setCursor(canvasPointer(m_dataDir, pointer));
}

// Switches to any tool but the region tool, which has its own path in selectRegion. The spec
// decides the pointer and whether the brush width frame is shown, hidden or left as it is.
void MainWindow::selectTool(core::Tool tool)
{
    if (tool == core::Tool::Region) {
        selectRegion();
        return;
    }
    const core::ToolSpec& spec = core::toolSpec(tool);
    if (spec.brushWidthFrame != core::BrushWidthFrame::Unchanged)
        m_widgets.brushWidthFrame->setVisible(spec.brushWidthFrame == core::BrushWidthFrame::Shown);
    m_widgets.shapeOptions->showFor(tool);
    // The gradient fills the selection shown when it is chosen: that selection stays.
    std::optional<tools::RegionSelection> kept;
    if (tool == core::Tool::Gradient && m_state.selection.outlineVisible())
        kept = m_state.selection;
    clearTool();
    // clearTool has just hidden the selection through cancel(), so the copy taken before it is put
    // back.
    if (kept)
        m_state.selection = *kept;
    m_state.tools.select(tool);
    m_widgets.brushOptions->setVisible(tool == core::Tool::Pencil || tool == core::Tool::Eraser);
    m_widgets.transformBox->hide(); // it is the region tool's
    markTool(QString::fromLatin1(core::toolCommand(tool).name));
    setPointer(spec.pointer);
    // Keys typed next should reach the window as commands, not the control that had the focus.
    setFocus();
}

// The region tool's counterpart of selectTool. It shows the transform box and starts the blink
// timer, which clearTool stops again when another tool is chosen. The brush width frame is left as
// it was, and the brush options stay hidden by clearTool.
void MainWindow::selectRegion()
{
    clearTool(); // Cut, Copy and Delete go off with the selection
    m_widgets.shapeOptions->showFor(core::Tool::Region);
    m_widgets.transformBox->show();
    const core::ToolSpec& spec = core::toolSpec(core::Tool::Region);
    setPointer(spec.pointer);
    markTool(QString::fromLatin1(core::toolCommand(core::Tool::Region).name));
    m_state.tools.select(core::Tool::Region);
    m_widgets.selectionBlink->start();
    setFocus();
}

// One key can stand for several commands, which run in the order given. The result tells whether
// the key maps to a command at all, not whether that command had a handler, so a mapped key counts
// as used either way.
bool MainWindow::handleKey(int keyCode, int shift)
{
    const QStringList commands = core::handleKey(keyCode, shift);
    for (const QString& command : commands)
        runCommand(command);
    return !commands.isEmpty();
}

// The edit items share one object name and differ only in their "index" property. An item without
// that property reads as index 0.
QAction* MainWindow::editItem(int index) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == QLatin1String("MnuEditOpts") && a->property("index").toInt() == index)
            return a;
    return nullptr;
}

QAction* MainWindow::menuItem(const core::Command& command) const
{
    if (!*command.menuItem)
        return nullptr;
    // A negative menuIndex means the object name alone decides; from 0 upwards the item's "index"
    // property must match too, which tells apart items sharing a name.
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == QLatin1String(command.menuItem) &&
            (command.menuIndex < 0 || a->property("index").toInt() == command.menuIndex))
            return a;
    return nullptr;
}

// Keeps the two faces of a command in step: its menu item, if it has one, and its tool bar button,
// found by the command's name.
void MainWindow::showCommandEnabled(const core::Command& command, bool enabled)
{
    if (QAction* item = menuItem(command))
        item->setEnabled(enabled);
    if (command.skinButton)
        enableSkinButton(QString::fromLatin1(command.name), enabled);
}

void MainWindow::skinElementClicked(SkinElement* element)
{
    // The held clipboard picture is dropped and the edit commands are brought up to date first,
    // because isDisabled() and commandState() are read right after and decide whether the click
    // runs anything.
    m_clipboardPicture.reset();
    updateEditCommands();
    if (auto command = core::elementCommand(element->name(), element->isDisabled(), commandState()))
        runCommand(*command);
}

void MainWindow::skinToolTipRequested(SkinElement* element)
{
    if (element && core::hasToolTip(element->name()))
        element->setToolTip(language.toolTipText(element->name()));
}

void MainWindow::enableSkinButton(const QString& buttonSkinName, bool enabledState)
{
    SkinElement* bar = m_widgets.skin->elementOf(m_widgets.toolBar);
    SkinElement* button = bar ? bar->child(buttonSkinName) : nullptr;
    // The skin may have no tool bar or no button of this name; there is then nothing to show.
    if (!button)
        return;
    button->setDisabled(!enabledState);
    button->redraw();
}

void MainWindow::pointerOverBackground()
{
    m_widgets.positionReadout->clear();
    m_widgets.colourReadout->clear();
    // This runs each time the pointer enters a background widget, so the canvas is repainted only
    // if an outline really was showing.
    if (m_state.view.brushOutline.visible) {
        m_state.view.brushOutline.visible = false;
        m_widgets.canvas->update();
    }
    updateEditCommands(); // what the clipboard holds may have changed meanwhile
}

namespace {
// Controls in which the user types text: keys there are words, not tool keys.
bool takesText(const QWidget* w)
{
    // A read-only field takes no typing, so tool keys keep working while it has the focus.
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
    // Enter, Escape and the like may carry text too, but only control characters, so isPrint()
    // lets them through to the control. Space is printable and is let through by name.
    return !text.isEmpty() && text.at(0).isPrint() && key.key() != Qt::Key_Space;
}
} // namespace

// Sees the events of the watched objects before they do. A shortcut check refreshes the edit
// commands, a key press may run commands, entering a background widget clears the readouts, and a
// new tool box layout moves the marker. Only a used-up key returns true and stops there; every
// other event goes on to QMainWindow and then to its object.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // A shortcut of a disabled item is swallowed: the items follow the live rules first.
        const QWidget* w = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        // Limited to the focus widget, or to any widget of this window when nothing has the focus,
        // so the refresh is not repeated for each parent the event passes through.
        if (w && w->window() == this && (w == QApplication::focusWidget() || !QApplication::focusWidget()))
            updateEditCommands();
    } else if (event->type() == QEvent::KeyPress) {
        // The window sees every key first: once, at the widget the key is delivered to.
        QWidget* target = QApplication::focusWidget();
        // With no focus, or the focus in another window, the target becomes this window. A key
        // pressed in a dialog's field then fails the test below, because the watched field is not
        // the target, and it is left to the dialog.
        if (!target || target->window() != this)
            target = this;
        if (watched == target && target->window() == this && !takesText(target)) {
            // The tests below stop at the first one that holds: transformKey has first call on the
            // key, then the command table, and typing on the language list is swallowed only if
            // neither wanted it.
            const auto* key = static_cast<QKeyEvent*>(event);
            // A key that was a command is used up; and the language list is chosen by mouse or
            // by arrow keys, never by typing (P would switch to Português).
            if (transformKey(virtualKeyCode(*key), keyShiftState(*key), target) ||
                handleKey(virtualKeyCode(*key), keyShiftState(*key)) ||
                (target == m_widgets.languageList && typesText(*key)))
                return true;
        }
    } else if (event->type() == QEvent::Enter && watched->isWidgetType() && watched != m_widgets.canvas &&
               !qobject_cast<ColourSwatch*>(watched) && static_cast<QWidget*>(watched)->window() == this) {
        // Off the canvas and the colour swatches the pointer is over the window's background.
        pointerOverBackground();
    } else if (watched == m_widgets.toolBox &&
               (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // The filter runs before the tool box has handled the event, so its buttons still have
        // their old places. A delay of 0 puts the marking off until control is back in the event
        // loop.
        if (m_widgets.toolMarkers[2] && m_widgets.toolMarkers[2]->isVisible())
            QTimer::singleShot(0, this, [this] { markTool(m_widgets.toolMarkers[2]->property("tool").toString()); });
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vrem::ui
