#pragma once
// Form1: the main window and the wiring board. It owns the document for the whole run and
// calls into the display-free subsystems for everything that is not layout or dispatch.

#include <functional>
#include <optional>

#include <QRect>
#include <memory>

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include "core/canvas_view.h"
#include "core/document.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "core/tool_state.h"
#include "files/open_commands.h"
#include "files/save_commands.h"
#include "history/mod_collections.h"
#include "tools/floating_picture.h"
#include "tools/region_selection.h"
#include "i18n/language_pack.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QAction;
class QMenu;
class QTimer;

namespace vrem::ui {

class CanvasWidget;
class ColourSwatch;
class PreviewWidget;
class Skin;
class SkinElement;

struct Form1Options {
    QString dataDir;                 // languages, skin, splash, help
    core::Prompts* prompts = nullptr; // not owned; nullptr: the real dialogs
    QStringList args;                // command-line arguments
};

class Form1 : public QMainWindow, public files::SaveHost, public files::OpenHost {
    Q_OBJECT
public:
    explicit Form1(const Form1Options& options, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up up to the shown window. False: a start-up check failed and the editor ends.
    bool Load();

    // Document and its view.
    core::Document doc;
    core::CanvasView canvasView;
    i18n::LanguagePack language;
    QString LanguageName;
    QString LanguageFile;

    QString message(int index) const { return language.message(index); }

    void MyPaint();
    void RESIZE_PIX();
    void ShowSizeLabel();
    void PositionReadout(double x, double y);
    void ColourReadout(core::Colour c);
    // The colour the canvas shows at canvas units (x, y).
    core::Colour canvasColourAt(double x, double y) const { return canvasView.colourAt(doc, x, y); }

    // Canvas events in canvas units (button 1 left, 2 right, 4 middle).
    void picContainer_MouseDown(int button, int shift, double x, double y);
    void picContainer_MouseMove(int button, int shift, double x, double y);
    void picContainer_MouseUp(int button, int shift, double x, double y);
    // The main window's background: empties both readouts.
    void pointerOverBackground();

    // The command-line step: opens (or extracts the icon of) the file the arguments name, after
    // the save question; a missing file is reported. True when the document was replaced.
    bool openArguments(const QStringList& args);
    // A second start handed its command line over: the window comes to the front and opens it
    // as the command line does. Hand-offs arriving while one is asked about wait their turn.
    void argumentsHandedOff(const QStringList& args);
    bool OPEN_FILE(const QString& path);
    bool EXTRACT_FILE(const QString& path);

    // Commands by name: menus, keys and skin buttons all run them through this one table.
    void runCommand(const QString& name);
    void setCommand(const QString& name, std::function<void()> action);
    bool hasCommand(const QString& name) const { return m_commands.contains(name); }

    // Tool selection.
    core::ToolState tools;
    void ShowCur(const QString& skinName);
    void selectTool(core::Tool tool);
    void cmdPencil_Click() { selectTool(core::Tool::Pencil); }
    void cmdErase_Click() { selectTool(core::Tool::Eraser); }
    void cmdLine_Click() { selectTool(core::Tool::Line); }
    void cmdFlood_Click() { selectTool(core::Tool::Flood); }
    void cmdRect_Click() { selectTool(core::Tool::Rect); }
    void cmdFillBox_Click() { selectTool(core::Tool::FilledRect); }
    void cmdCircleDraw_Click() { selectTool(core::Tool::Ellipse); }
    void cmdFillCircleDraw_Click() { selectTool(core::Tool::FilledEllipse); }
    void cmdText_Click() { selectTool(core::Tool::Text); }
    void cmdPicker_Click() { selectTool(core::Tool::Picker); }
    void cmdChanger_Click() { selectTool(core::Tool::Changer); }
    void cmdRegion_Click();
    // The pointer shown over the canvas now.
    core::Pointer canvasPointerKind() const { return m_pointer; }

    // Keys: every key reaches this before the focused control. True when the key ran a command.
    bool HotKeys(int keyCode, int shift);

    // The history's availability flags (the hidden cmdUndo/cmdRedo buttons' visibility).
    bool undoAvailable = false;
    bool redoAvailable = false;

    // History.
    history::ModCollections history;
    void AddSnapshot();
    void ClearHistory() { history.ClearHistory(); }
    void DoUndo();
    void DoRedo();
    void setUndoAvailable(bool available);
    void setRedoAvailable(bool available);
    // Opening the Edit menu refreshes its items.
    void MnuEdit_Click();
    // The Edit items and the command bar's buttons follow each command's live rule: Cut, Copy
    // and Delete while a selection is shown, Paste and Clear Clipboard while the clipboard holds
    // a picture, Undo and Redo while the history has a step.
    void updateEditCommands();
    // An import window still waits for the user: it comes to the front and the caller, which
    // would replace its target, does nothing.
    bool importPending();

    // Colours: the two current colours live in their swatches.
    core::Colour leftColour() const;
    core::Colour rightColour() const;
    void picColor_MouseDown(int index, int button);
    void pic16Color_MouseDown(int button, core::Colour shown);
    void picTransparent_MouseDown(int button);
    void cmdMore_MouseDown(int button);
    void cmdMore_Click();
    void cmdChangeTC_Click();
    void cmbBW_Click();

    // Colour filters and geometric commands.
    void cmdInverse_Click();
    void cmdGray_Click();
    void cmdSharp_Click();
    void cmdBlur_Click();
    // The area the filters work on: the shown selection, or the whole image.
    std::optional<QRect> filterArea() const;

    // Region selection and the clipboard.
    tools::RegionSelection selection;
    tools::FloatingPicture floating;
    // The Paste command: the clipboard's picture floats at the top left, ready to be dragged.
    void PastePicture();
    void mnuSelectAll_Click();
    void picMove_MouseDown(int button, QPoint globalPos);
    // The selected pixels as the clipboard takes them.
    QImage selectedPixels() const;
    // What a skin-button click may do now: the Edit menu items' states and the history flags.
    core::DispatchState dispatchState() const;
    // The Edit menu item MnuEditOpts(index).
    QAction* editItem(int index) const;

    void EnableSkinButt(const QString& buttonSkinName, bool enabledState);
    void Load_Language();
    void LstLang_Click();
    void mnuExit_Click();
    // Animated cursors: the builder and the viewer.
    void mnuAni_Click();
    void nmuAni_Click();
    // The viewer, not modal, playing the animated cursor `path` (from the command line).
    void viewAnimatedCursor(const QString& path);
    void mnuHelpAbout_Click();
    void mnuHelpContent_Click();
    // Hands the help page to the desktop; false when nothing could open it. Empty: the
    // desktop's own opener (tests put theirs here).
    std::function<bool(const QUrl&)> openUrl;
    void mnuAssoc_Click();
    // Language and skin for one of the editor's windows.
    void dressWindow(QWidget* window);

    // Save As as the close question runs it; true when the document was saved.
    std::function<bool()> saveAs;

    // Files: Save, Save As, the save question, New and Icon Size.
    files::SaveCommands& saveCommands() { return *m_save; }
    bool AskToSave() { return m_save->AskToSave(); }
    void mnuNew_Click();
    void mnuSize_Click();
    // The size the document now has is applied: stretched, repainted, one history step.
    void DoOK();
    void LoadRecnetFiles();

    // What the save commands see of the window.
    QString documentPath() const override;
    void setDocumentPath(const QString& path) override;
    void repaint() override;
    void recentFilesChanged() override { LoadRecnetFiles(); }

    // What the open commands see of the window.
    files::OpenCommands& openCommands() { return *m_open; }
    void showOpenedPath(const QString& path) override;
    void documentReplaced() override;
    void selectPencil() override { cmdPencil_Click(); }
    void addSnapshot() override { AddSnapshot(); }
    void clearHistory() override;
    void setSwitchesFalse() override;
    bool askToSave() override { return AskToSave(); }
    QString transparentLabel() const override;
    // Files dropped on the window or the canvas: the first one is loaded.
    bool filesDropped(const QList<QUrl>& urls);

    core::Prompts& prompts() { return *m_prompts; }
    const QString& dataDir() const { return m_dataDir; }
    Skin* Skin1 = nullptr;

    // Controls, by their names.
    QWidget* picToolBar = nullptr;
    QWidget* picToolBox = nullptr;
    CanvasWidget* picContainer = nullptr;
    PreviewWidget* picRealView = nullptr;
    QLineEdit* lblD = nullptr;
    QLineEdit* lblMsePos = nullptr;
    QPlainTextEdit* lblRGB = nullptr;
    QLabel* lblPath = nullptr;
    QLabel* txtTitle = nullptr;
    QLabel* Label5 = nullptr;
    ColourSwatch* picTransparent = nullptr;
    QPushButton* cmdChangeTC = nullptr;
    ColourSwatch* PicMseColor = nullptr;
    ColourSwatch* PicMseColorR = nullptr;
    QWidget* pic16Color = nullptr;
    ColourSwatch* picColor[16] = {};
    QPushButton* cmdMore = nullptr;
    QGroupBox* frameBW = nullptr;
    QComboBox* cmbBW = nullptr;
    QComboBox* LstLang = nullptr;
    QLabel* shSelx[3] = {}; // markers 1 (main window) and 2 (tool box) of the selected tool
    QMenu* mnuPopUp = nullptr; // the canvas's pop-up menu
    QTimer* Timer1 = nullptr; // blinks the selection outline while the region tool is chosen

    QAction* action(const QString& name) const;

signals:
    // The close went ahead (after the question); tests and the app listen.
    void unloaded();
    // The window appeared during start-up (the splash goes then, before any file is opened).
    void mainWindowShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildLayout();
    void buildMenus();
    QWidget* buildRightPanel();
    void applyLanguage();
    void registerCommands();
    void registerEffectCommands();
    void registerSelectionCommands();
    void selectionPress(double x, double y);
    void selectionMove(double x, double y);
    void selectionRelease();
    void copySelection();
    void cutSelection(bool toClipboard);
    void runFilter(bool hidesBrushWidth, const std::function<void(const std::optional<QRect>&)>& pass);
    void runTransform(bool hidesBrushWidth, const std::function<void()>& transform);
    void rotate(bool plus);
    void connectPalette();
    void moreColors(bool leftColour);
    void stampStroke(double x, double y);
    void pressText(int button, double x, double y);
    void previewShape(int buttons, double x, double y);
    void releaseLine(int button, double x, double y);
    void releaseRectangle(int button, double x, double y);
    void releaseEllipse(int button);
    void showSnapshot(const history::Snapshot& snapshot);
    void setPointer(core::Pointer pointer);
    void Skin1_ElementClick(SkinElement* element);
    void Skin1_ToolTipRequest(SkinElement* element);
    void showDocumentPath(const QString& path, const QString& titleSuffix);

    QString m_dataDir;
    std::unique_ptr<core::Prompts> m_ownPrompts;
    std::unique_ptr<files::SaveCommands> m_save;
    std::unique_ptr<files::OpenCommands> m_open;
    QMenu* m_recentMenu = nullptr;
    core::Prompts* m_prompts = nullptr;
    QStringList m_args;
    QHash<QString, std::function<void()>> m_commands;
    core::Colour m_strokeColor = 0;
    double m_startX = 0; // canvas position of the press that armed a shape
    double m_startY = 0;
    core::Pointer m_pointer = core::Pointer::Draw;
    const QEvent* m_lastKey = nullptr; // a key seen once per press, not once per parent
    quint64 m_lastKeyTime = 0;
    QString m_documentFile; // the document's file; empty while untitled
    QString m_titleSuffix;
    QList<QStringList> m_handOffs; // command lines handed over, oldest first
    bool m_handingOff = false;
};

} // namespace vrem::ui
