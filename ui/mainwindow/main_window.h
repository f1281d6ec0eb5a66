#pragma once
// MainWindow: the main window and the wiring board. It owns the document for the whole run and
// calls into the display-free subsystems for everything that is not layout or dispatch.

#include <functional>
#include <map>
#include <optional>

#include <QRect>
#include <memory>

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include "core/editor_state.h"
#include "core/command_table.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "core/tool_state.h"
#include "document/document_file.h"
#include "files/open_commands.h"
#include "files/put_icon_command.h"
#include "files/save_commands.h"
#include "history/history.h"
#include "tools/floating_picture.h"
#include "tools/region_selection.h"
#include "i18n/language_pack.h"

class QComboBox;
class QDockWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QDoubleSpinBox;
class QCheckBox;
class QAction;
class QBoxLayout;
class QMenu;
class QTimer;

namespace vrem::ui {

class BackgroundPreviews;
class BrushOptions;
class CanvasWidget;
class ColourSwatch;
class FamilyPanel;
class FrameStrip;
class ShapeOptionsBox;
class PreviewWidget;
class Skin;
class SkinElement;
class ToolController;

struct MainWindowOptions {
    QString dataDir;                 // languages, skin, splash, help
    core::Prompts* prompts = nullptr; // not owned; nullptr: the real dialogs
    QStringList args;                // command-line arguments
};

// The main window's controls. Each carries its language key as its objectName (e.g. the
// canvas is "picContainer"), so texts and the skin find them by that key.
struct MainWindowWidgets {
    Skin* skin = nullptr; // the look, and the buttons of the two bars
    QWidget* toolBar = nullptr;
    QWidget* toolBox = nullptr;
    CanvasWidget* canvas = nullptr;
    QScrollArea* canvasScroll = nullptr; // scrolls the canvas when it is zoomed past its area
    PreviewWidget* preview = nullptr;
    FamilyPanel* familyPanel = nullptr;               // the family's images; made when first shown
    QBoxLayout* body = nullptr;                       // tool box, canvas, family panel, frames, colours
    FrameStrip* frameStrip = nullptr;                 // an animated cursor's steps; made when first shown
    QWidget* rightPanel = nullptr;                    // the colours and the tools' options
    BackgroundPreviews* backgroundPreviews = nullptr; // each image at 100 % on light, grey and dark
    QDockWidget* previewsWindow = nullptr;            // holds backgroundPreviews; made when first shown
    QSpinBox* leftOpacity = nullptr;                  // the two current colours' opacity, 0 to 255
    QSpinBox* rightOpacity = nullptr;
    QLineEdit* sizeReadout = nullptr;
    QLineEdit* positionReadout = nullptr;
    QPlainTextEdit* colourReadout = nullptr;
    QLabel* pathLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* transparentCaption = nullptr;
    ColourSwatch* transparentSwatch = nullptr;
    QPushButton* changeTransparentButton = nullptr;
    ColourSwatch* leftSwatch = nullptr;
    ColourSwatch* rightSwatch = nullptr;
    QWidget* palette = nullptr;
    ColourSwatch* paletteSwatches[16] = {};
    QPushButton* moreColoursButton = nullptr;
    QGroupBox* brushWidthFrame = nullptr;
    QComboBox* brushWidthList = nullptr;
    ShapeOptionsBox* shapeOptions = nullptr; // smooth edges, corners, the fill's tolerance, the gradient
    BrushOptions* brushOptions = nullptr; // the brush's form, hardness and Replace
    QComboBox* languageList = nullptr;
    QLabel* toolMarkers[3] = {}; // markers 1 (main window) and 2 (tool box) of the selected tool
    QMenu* canvasMenu = nullptr; // the canvas's pop-up menu
    QTimer* selectionBlink = nullptr; // blinks the selection outline while the region tool is chosen
    // The transform of a selection: its size in percent, its turn, its flips and resampling.
    QGroupBox* transformBox = nullptr;
    QSpinBox* transformWidth = nullptr;
    QSpinBox* transformHeight = nullptr;
    QDoubleSpinBox* transformAngle = nullptr;
    QPushButton* transformFlipX = nullptr;
    QPushButton* transformFlipY = nullptr;
    QCheckBox* transformSmooth = nullptr;
    QPushButton* transformApply = nullptr;
    QPushButton* transformCancel = nullptr;
};

class MainWindow : public QMainWindow, public files::SaveHost, public files::OpenHost {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowOptions& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up up to the shown window. False: a start-up check failed and the editor ends.
    bool startUp();

    // What the edits act on, and the controls that show it.
    core::EditorState& state() { return m_state; }
    const core::EditorState& state() const { return m_state; }
    const MainWindowWidgets& widgets() const { return m_widgets; }

    i18n::LanguagePack language;
    QString languageName;
    QString languageFile;

    QString message(i18n::Message m) const { return language.message(m); }

    void repaintCanvas();
    void applyPendingSize();
    void showPosition(double x, double y);

    // Canvas events in canvas units (button 1 left, 2 right, 4 middle).
    void canvasPressed(int button, int shift, double x, double y);
    void canvasMoved(int button, int shift, double x, double y);
    void canvasReleased(int button, int shift, double x, double y);
    // The main window's background: empties both readouts.
    void pointerOverBackground();

    // A second start handed its command line over: the window comes to the front and opens it
    // as the command line does. Hand-offs arriving while one is asked about wait their turn.
    void argumentsHandedOff(const QStringList& args);
    // The documents a command line names: the first in this window, each other one in a further
    // main window of its own (a closed window leaves them all to further windows).
    void openDocuments(const QStringList& args);
    // The same of documents already told apart; the first in this window when `firstHere`.
    void openDocumentList(const QList<QStringList>& documents, bool firstHere);
    // Whether a document of the command line is read before the window first shows: an icon, a
    // cursor or an Apple icon, which asks nothing.
    bool readsBeforeShowing(const QStringList& document) const;
    bool openFile(const QString& path);
    bool extractFile(const QString& path);

    // Commands by name: menus, keys and skin buttons all run them through this one table.
    void runCommand(const QString& name);
    void setCommand(const QString& name, std::function<void()> action);
    bool hasCommand(const QString& name) const { return m_commands.contains(name); }

    void selectPencil() override { selectTool(core::Tool::Pencil); }
    void selectEraser() { selectTool(core::Tool::Eraser); }
    void selectLine() { selectTool(core::Tool::Line); }
    void selectFlood() { selectTool(core::Tool::Flood); }
    void selectRectangle() { selectTool(core::Tool::Rect); }
    void selectFilledRectangle() { selectTool(core::Tool::FilledRect); }
    void selectEllipse() { selectTool(core::Tool::Ellipse); }
    void selectFilledEllipse() { selectTool(core::Tool::FilledEllipse); }
    void selectText() { selectTool(core::Tool::Text); }
    void selectPicker() { selectTool(core::Tool::Picker); }
    void selectChanger() { selectTool(core::Tool::Changer); }
    void selectRegion();
    // The pointer shown over the canvas now.
    core::Pointer canvasPointerKind() const { return m_pointer; }

    // Makes image `index` of the family current (the family panel, Ctrl+PageUp/PageDown).
    void showImage(int index);

    // Keys: every key reaches this before the focused control. True when the key ran a command.
    bool handleKey(int keyCode, int shift);

    // The history's availability flags (the hidden cmdUndo/cmdRedo buttons' visibility).
    bool undoAvailable() const { return m_undoAvailable; }
    bool redoAvailable() const { return m_redoAvailable; }

    // History.
    void addSnapshot() override;
    void undo();
    void redo();
    // Opening the Edit menu refreshes its items.
    void refreshEditMenu();

    // Colours: the two current colours live in their swatches.
    core::Colour leftColour() const;
    core::Colour rightColour() const;
    void paletteColourPressed(int index, int button);
    void moreColoursPressed(int button);
    void moreColoursClicked();
    void changeTransparentColour();
    void brushWidthChosen();
    // The brush group's form, hardness or Replace changed: the strokes take it and it is remembered.
    void brushOptionsChosen();

    void selectAll();
    void floatingPicturePressed(int button, QPoint globalPos);

    // Transforms of a selection. The outlined selection or the floating picture is lifted into
    // the transform; the canvas shows the result until it is applied (one history step) or
    // cancelled (the image as it was).
    bool beginTransform();
    void applyTransform();
    void cancelTransform();
    // The transform's geometry changed: the canvas and the group box show it.
    void transformChanged();
    // Moves the selection, the floating picture or the transform by whole pixels; false when
    // there is none.
    bool nudgeSelection(int dx, int dy);
    // The keys a selection takes before the commands: arrows, Enter and Esc. True when used.
    bool transformKey(int keyCode, int shift, const QWidget* target);
    // The corners the canvas draws handles on (image pixels), while there is something to transform.
    std::optional<tools::Corners> handleCorners() const;
    // A press the canvas gave to the handles (canvas units).
    void handlePressed(int handle, int button, int shift, double x, double y);
    tools::Resampling resampling() const;
    // The [TransformOptions] keys the group box reads.
    static QStringList transformLanguageKeys();
    // The Edit menu item MnuEditOpts(index).
    QAction* editItem(int index) const;
    // The command's menu item, if it has one.
    QAction* menuItem(const core::Command& command) const;

    void enableSkinButton(const QString& buttonSkinName, bool enabledState);
    void languageChosen();
    void exitEditor();
    // Hands the help page to the desktop; false when nothing could open it. Empty: the
    // desktop's own opener (tests put theirs here).
    std::function<bool(const QUrl&)> openUrl;

    // Save As as the close question runs it; true when the document was saved.
    std::function<bool()> saveAs;

    bool askToSave() override { return m_save->askToSave(); }
    void newDocument();
    void changeIconSize();
    // The size the document now has is applied: stretched, repainted, one history step.
    void applyIconSize();

    // What the save commands see of the window.
    QString documentPath() const override;
    void setDocumentPath(const QString& path) override;
    void repaint() override;
    void recentFilesChanged() override { loadRecentFiles(); }
    void rememberRecentFile(const QString& path) override;
    void showStatus(const QString& text) override;

    // What the open commands see of the window.
    files::OpenCommands& openCommands() { return *m_open; }
    void showOpenedPath(const QString& path) override;
    void documentReplaced() override;
    void clearHistory() override;
    void clearTool() override;
    QString transparentLabel() const override;
    void playAnimation(const QString& path) override { viewAnimatedCursor(path); }
    void fileOpened(const QString& path) override { m_file.setFileOnDisk(path); }
    // Files dropped on the window or the canvas: the first one is loaded.
    bool filesDropped(const QList<QUrl>& urls);

    core::Prompts& prompts() { return *m_prompts; }
    const QString& dataDir() const { return m_dataDir; }

    QAction* action(const QString& name) const;

signals:
    // The close went ahead (after the question); tests and the app listen.
    void unloaded();
    // A further main window was opened for a document of the command line; it closes itself.
    void windowOpened(MainWindow* window);
    // The window appeared during start-up (the splash goes then, before any file is opened).
    void mainWindowShown();
    // Start-up is about to end with a message instead of the window.
    void startUpFailing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The tools reach the window through the controller.
    friend class ToolController;

    void showSizeReadout();
    void showColour(core::Colour c, int alpha = 255);
    // The opacity of the pixel the canvas shows at canvas units (x, y); 255 off the cells.
    int canvasAlphaAt(double x, double y) const;
    // The colour the canvas shows at canvas units (x, y).
    core::Colour canvasColourAt(double x, double y) const { return m_state.view.colourAt(m_state.document, x, y); }
    // The command-line step: opens (or extracts the icon of) the file the arguments name, after
    // the save question; a missing file is reported. True when the document was replaced.
    bool openArguments(const QStringList& args);
    // Tool selection.
    void markTool(const QString& skinName);
    void selectTool(core::Tool tool);
    void setUndoAvailable(bool available);
    void setRedoAvailable(bool available);
    // The Edit items and the command bar's buttons follow each command's live rule: Cut, Copy
    // and Delete while a selection is shown, Paste and Clear Clipboard while the clipboard holds
    // a picture, Undo and Redo while the history has a step.
    void updateEditCommands();
    // An import window still waits for the user: it comes to the front and the caller, which
    // would replace its target, does nothing.
    bool importPending();
    void paletteBackgroundPressed(int button, core::Colour shown);
    void transparentSwatchPressed(int button);
    // Colour filters and geometric commands.
    void runInverse();
    void runGray();
    void runSharpen();
    void runBlur();
    // The dialog's values, remembered for the next time, then the effect as one undo step.
    void runDropShadow();
    void runOutlineGlow();
    // The area the filters work on: the shown selection, or the whole image.
    std::optional<QRect> filterArea() const;
    // Region selection and the clipboard.
    // The Paste command: the clipboard's picture floats at the top left, ready to be dragged.
    void pastePicture();
    // The selected pixels as the clipboard takes them.
    core::Surface selectedPixels() const;
    // What the commands' enable rules look at now.
    core::CommandState commandState() const;
    bool clipboardPictureShown() const;
    // The command's menu item and skin button follow its rule.
    void showCommandEnabled(const core::Command& command, bool enabled);
    void loadLanguage();
    // Animated cursors: the builder and the viewer.
    void openAniBuilder();
    void openAniViewer();
    // The viewer, not modal, playing the animated cursor `path` (from the command line).
    void viewAnimatedCursor(const QString& path);
    // Check Icon: the file last opened or saved, else one chosen.
    void openCheckWindow();
    void showAbout();
    void showHelp();
    void associateIcons();
    // Language and skin for one of the editor's windows.
    void dressWindow(QWidget* window);
    // Files: Save, Save As, the save question, New and Icon Size.
    files::SaveCommands& saveCommands() { return *m_save; }
    void loadRecentFiles();

    void buildLayout();
    void buildMenus();
    QWidget* buildRightPanel();
    // The previews' tool window, made the first time it is shown.
    void buildPreviewsWindow();
    bool previewsShown() const;
    // The family panel beside the canvas, made the first time it is shown.
    void buildFamilyPanel();
    void connectFamilyPanel();
    bool familyPanelShown() const;
    void applyLanguage();
    void registerCommands();
    void registerEffectCommands();
    void registerSelectionCommands();
    void buildTransformBox(QWidget* panel);
    void applyTransformLanguage();
    // Lifts the outlined selection into a floating picture where it lay.
    bool liftSelection();
    void registerFamilyCommands();
    void registerFrameCommands();
    void buildFrameStrip();
    void connectFrameStrip();
    // An animated cursor's steps: show one (its frame becomes current), play them in the
    // preview, the onion skin, and the strip as the document is now.
    void showStep(int step);
    void showPlayingStep();
    void playAnimation(bool play);
    void setOnionSkin(bool on);
    void refreshFrameStrip();
    void setCheckerboard(bool on);
    // The family panel and the previews window: shown as the user last chose, and always when
    // a family of several images arrives.
    void showFamilyViews(bool panel, bool previews);
    // The views as the user left them, once the window is on the screen.
    void restoreFamilyViews();
    // Runs an edit of the family; when it changed something, it is shown and recorded.
    void editFamily(const std::function<bool()>& edit);
    // The family panel and the background previews show the family as it is now.
    void refreshFamilyViews();
    void refreshCurrentThumbnail();
    // The current image was drawn on: its thumbnail and previews follow shortly.
    void currentImageDrawn();
    // The opacity the tools paint with for a press of `button` (1 left: the left colour's).
    int opacityByButton(int button) const;
    void copySelection();
    void cutSelection(bool toClipboard);
    void runFilter(bool hidesBrushWidth, const std::function<void(const std::optional<QRect>&)>& pass);
    void runTransform(bool hidesBrushWidth, const std::function<void()>& transform);
    void rotate(bool plus);
    void connectPalette();
    void moreColors(bool leftColour);
    void showSnapshot(const history::Snapshot& snapshot);
    void setPointer(core::Pointer pointer);
    void skinElementClicked(SkinElement* element);
    void skinToolTipRequested(SkinElement* element);
    // The document's name in the window title and above the canvas.
    void showDocumentName();

    core::EditorState m_state;
    bool m_undoAvailable = false;
    bool m_redoAvailable = false;
    QString m_recentWhenShown; // a file opened before the window showed, stored once it has
    mutable std::optional<bool> m_clipboardPicture; // whether the clipboard held a picture when last asked
    MainWindowWidgets m_widgets;
    QString m_dataDir;
    std::unique_ptr<core::Prompts> m_ownPrompts;
    std::unique_ptr<files::SaveCommands> m_save;
    std::unique_ptr<files::OpenCommands> m_open;
    std::unique_ptr<files::PutIconCommand> m_putIcon;
    std::unique_ptr<ToolController> m_canvasTools; // the tool objects, which the canvas's events go to
    QMenu* m_recentMenu = nullptr;
    core::Prompts* m_prompts = nullptr;
    QStringList m_args;
    bool m_ownsPrompts = false; // further windows then make their own dialogs too
    QHash<QString, std::function<void()>> m_commands;
    QTimer* m_familyRefresh = nullptr;
    QTimer* m_playTimer = nullptr;
    int m_playStep = 0;     // the step the preview shows while playing
    int m_currentStep = 0;  // the step whose frame is being edited
    bool m_onionSkin = false;
    int m_shownImageCount = 1; // the family's size when the views were last refreshed
    // The pictures of the family's other images as the views last showed them, by their pixels.
    std::map<const core::Surface*, std::pair<std::shared_ptr<const core::Surface>, QImage>> m_familyPictures;
    core::Colour m_familyPicturesTransparent = -1;
    core::Pointer m_pointer = core::Pointer::Draw;
    const QEvent* m_lastKey = nullptr; // a key seen once per press, not once per parent
    quint64 m_lastKeyTime = 0;
    document::DocumentFile m_file;
    QList<QStringList> m_handOffs; // command lines handed over, oldest first
    bool m_handingOff = false;
};

} // namespace vrem::ui
