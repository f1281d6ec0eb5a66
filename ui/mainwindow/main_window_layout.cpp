// The main window's controls, menus and layout.

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "family/background_previews.h"
#include "canvas/canvas_widget.h"
#include "family/family_panel.h"
#include "tools/shape_options_box.h"
#include "ani/frame_strip.h"
#include "mainwindow/colour_swatch.h"
#include "core/command_table.h"
#include "mainwindow/main_window.h"
#include "tools/brush_options.h"

namespace vrem::ui {

namespace {

// Returns the widget with its own type, so that it can be created, named and stored in one
// expression.
template <typename T>
T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Without focus the field never takes the keyboard from the canvas, though its text still changes
// from code.
QLineEdit* readout(const QString& name, QWidget* parent)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// Searches every action below the window, at any depth, and returns null if no name matches. Items
// that share a name, such as MnuEditOpts, cannot be told apart here: the first one found is
// returned, so those need their index property as well.
QAction* MainWindow::action(const QString& name) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void MainWindow::buildMenus()
{
    auto addMenu = [this](QMenu* parentMenu, const char* name) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString()) : menuBar()->addMenu(QString());
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Each item's language key, index and shortcut come from the command it runs.
    auto addItems = [this](QMenu* m, std::initializer_list<const char*> commands) {
        for (const char* name : commands) {
            const core::Command& command = *core::findCommand(QString::fromLatin1(name));
            QAction* a = m->addAction(QString());
            a->setObjectName(QString::fromLatin1(command.menuItem));
            if (command.menuIndex >= 0)
                a->setProperty("index", command.menuIndex);
            if (*command.shortcut)
                // Read as written in the table, whatever language the key names are shown in.
                a->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut), QKeySequence::PortableText));
            const QString commandName = QString::fromLatin1(command.name);
            connect(a, &QAction::triggered, this, [this, commandName] { runCommand(commandName); });
        }
    };
    // An Edit item without a command: the language file makes it a separator line.
    auto addEditSeparator = [](QMenu* m, int index) {
        QAction* a = m->addAction(QString());
        a->setObjectName(QStringLiteral("MnuEditOpts"));
        a->setProperty("index", index);
    };

    QMenu* file = addMenu(nullptr, "mnuFile");
    addItems(file, {"New", "Open", "Extract", "Save", "SaveAs", "ExportXcursor", "PutIcon", "CheckIcon", "Size"});
    m_recentMenu = addMenu(file, "mnuRecentFiles");
    addItems(file, {"Associate", "Exit"});

    QMenu* edit = addMenu(nullptr, "MnuEdit");
    addItems(edit, {"Undo", "Redo"});
    addEditSeparator(edit, 2);
    addItems(edit, {"Cut", "Copy", "Paste"});
    addEditSeparator(edit, 6);
    addItems(edit, {"Delete", "ClearClipboard", "CancelSelect", "SelectAll"});
    connect(edit, &QMenu::aboutToShow, this, [this] { runCommand(QStringLiteral("EditMenuOpening")); });

    QMenu* effects = addMenu(nullptr, "nmuEffects");
    addItems(effects, {"FlipHorizontally", "FlipVertically", "RotatePlus90", "RotateMinus90"});
    effects->addSeparator(); // unnamed: no language text turns it into an item
    addItems(effects, {"DropShadow", "OutlineGlow"});

    QMenu* view = addMenu(nullptr, "mnuView");
    addItems(view, {"ZoomIn", "ZoomOut", "ZoomFit", "Checkerboard", "FamilyPanel", "BackgroundPreviews",
                    "PreviousImage", "NextImage", "PreviousFrame", "NextFrame", "PlayAnimation", "OnionSkin",
                    "MirrorLeftRight", "MirrorTopBottom"});
    if (QAction* zoomIn = action(QStringLiteral("mnuZoomIn")))
        zoomIn->setShortcuts({QKeySequence(QStringLiteral("Ctrl++"), QKeySequence::PortableText),
                              QKeySequence(QStringLiteral("Ctrl+="), QKeySequence::PortableText)});
    for (const char* toggle :
         {"mnuCheckerboard", "mnuFamilyPanel", "mnuBackgroundPreviews", "mnuPlayAnimation", "mnuOnionSkin",
          "mnuMirrorLeftRight", "mnuMirrorTopBottom"})
        action(QString::fromLatin1(toggle))->setCheckable(true);

    QMenu* other = addMenu(nullptr, "mnuOther");
    addItems(other, {"CreateAnimatedCursor", "ViewAnimatedCursor"});

    QMenu* help = addMenu(nullptr, "mnuHelp");
    addItems(help, {"Help", "About"});

    // The canvas's pop-up menu: never in the menu bar.
    m_widgets.canvasMenu = new QMenu(this);
    m_widgets.canvasMenu->menuAction()->setObjectName(QStringLiteral("mnuPopUp"));
    addItems(m_widgets.canvasMenu, {"PopCut", "PopCopy", "PopPaste"});
    m_widgets.canvasMenu->addSeparator(); // unnamed: no language text turns it into an item
    addItems(m_widgets.canvasMenu, {"PopDelete", "PopCancelSelect"});

    // Items start as the window layout has them: Undo and Redo disabled.
    for (QAction* a : edit->actions())
        if (a->objectName() == QLatin1String("MnuEditOpts") && a->property("index").toInt() <= 1)
            a->setEnabled(false);

}

QWidget* MainWindow::buildRightPanel()
{
    // On small screens the panel scrolls rather than squeezing its controls. Both are made where
    // they stay: a control moved to another parent is styled again, with everything inside it.
    auto* scroll = named(new QScrollArea(centralWidget()), QStringLiteral("picRightScroll"));
    auto* panel = named(new QWidget(scroll->viewport()), QStringLiteral("picRightPanel"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(5);

    // The actual-size preview beside the transparent colour and its Change button.
    auto* top = new QHBoxLayout;
    m_widgets.preview = new PreviewWidget(m_state.document, m_state.view, panel);
    top->addWidget(m_widgets.preview, 0, Qt::AlignTop);
    auto* transparent = new QVBoxLayout;
    m_widgets.transparentCaption = named(new QLabel(panel), QStringLiteral("Label5"));
    m_widgets.transparentCaption->setWordWrap(true);
    transparent->addWidget(m_widgets.transparentCaption);
    auto* tRow = new QHBoxLayout;
    m_widgets.transparentSwatch =
        named(new ColourSwatch(m_state.document.transparentColour, panel), QStringLiteral("picTransparent"));
    m_widgets.transparentSwatch->setFixedSize(24, 22);
    m_widgets.changeTransparentButton = named(new QPushButton(panel), QStringLiteral("cmdChangeTC"));
    tRow->addWidget(m_widgets.transparentSwatch);
    tRow->addWidget(m_widgets.changeTransparentButton, 1);
    transparent->addLayout(tRow);
    top->addLayout(transparent, 1);
    v->addLayout(top);
    m_widgets.sizeReadout = readout(QStringLiteral("lblD"), panel);
    v->addWidget(m_widgets.sizeReadout);

    // The two current colours (the right one peeks out from behind the left one) and the palette.
    auto* colours = new QHBoxLayout;
    auto* pair = new QWidget(panel);
    pair->setFixedSize(44, 96);
    m_widgets.rightSwatch = named(new ColourSwatch(core::RGB(255, 255, 0), pair), QStringLiteral("PicMseColorR"));
    m_widgets.rightSwatch->setGeometry(14, 16, 26, 26);
    m_widgets.leftSwatch = named(new ColourSwatch(core::RGB(255, 0, 0), pair), QStringLiteral("PicMseColor"));
    m_widgets.leftSwatch->setGeometry(2, 4, 26, 26);
    colours->addWidget(pair);
    m_widgets.palette = named(new QWidget(panel), QStringLiteral("pic16Color"));
    m_widgets.palette->setAutoFillBackground(true);
    QPalette pal = m_widgets.palette->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    m_widgets.palette->setPalette(pal);
    m_widgets.palette->setFixedSize(4 * 36, 4 * 24);
    for (int i = 0; i < 16; ++i) {
        // Four swatches a row, index 0 at the top left, each a quarter of the palette.
        m_widgets.paletteSwatches[i] =
            named(new ColourSwatch(core::QBColor(i), m_widgets.palette), QStringLiteral("picColor"));
        m_widgets.paletteSwatches[i]->setProperty("index", i);
        const int w = m_widgets.palette->width() / 4, h = m_widgets.palette->height() / 4;
        m_widgets.paletteSwatches[i]->setGeometry(w * (i % 4), h * (i / 4), w, h);
    }
    colours->addWidget(m_widgets.palette);
    colours->addStretch(1);
    v->addLayout(colours);
    // The two colours' opacity: 255 paints opaque pixels, less paints see-through ones.
    auto* opacity = new QHBoxLayout;
    opacity->addWidget(named(new QLabel(panel), QStringLiteral("lblOpacity")));
    for (QSpinBox** spin : {&m_widgets.leftOpacity, &m_widgets.rightOpacity}) {
        *spin = new QSpinBox(panel);
        (*spin)->setRange(0, 255);
        (*spin)->setValue(255);
        (*spin)->setAccelerated(true);
        opacity->addWidget(*spin);
    }
    m_widgets.leftOpacity->setObjectName(QStringLiteral("txtOpacityLeft"));
    m_widgets.rightOpacity->setObjectName(QStringLiteral("txtOpacityRight"));
    v->addLayout(opacity);
    m_widgets.moreColoursButton = named(new QPushButton(panel), QStringLiteral("cmdMore"));
    v->addWidget(m_widgets.moreColoursButton);

    m_widgets.positionReadout = readout(QStringLiteral("lblMsePos"), panel);
    v->addWidget(m_widgets.positionReadout);
    m_widgets.colourReadout = named(new QPlainTextEdit(panel), QStringLiteral("lblRGB"));
    m_widgets.colourReadout->setReadOnly(true);
    m_widgets.colourReadout->setFocusPolicy(Qt::NoFocus);
    m_widgets.colourReadout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_widgets.colourReadout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_widgets.colourReadout->setFixedHeight(m_widgets.colourReadout->fontMetrics().lineSpacing() * 4 + 10);
    v->addWidget(m_widgets.colourReadout);

    m_widgets.brushWidthFrame = named(new QGroupBox(panel), QStringLiteral("frameBW"));
    auto* bw = new QHBoxLayout(m_widgets.brushWidthFrame);
    bw->setContentsMargins(6, 2, 6, 4);
    m_widgets.brushWidthList = named(new QComboBox(m_widgets.brushWidthFrame), QStringLiteral("cmbBW"));
    // The historical entries 1 to 5 stand for squares of 1 to 9 pixels; the larger brushes are
    // named by their size.
    for (int i = 0; i < static_cast<int>(std::size(core::kBrushSizes)); ++i) {
        const int size = core::kBrushSizes[i];
        m_widgets.brushWidthList->addItem(i < core::kHistoricalBrushSizes ? QString::number(i + 1)
                                                                           : QStringLiteral("%1 px").arg(size),
                                          size);
    }
    bw->addWidget(m_widgets.brushWidthList);
    v->addWidget(m_widgets.brushWidthFrame);
    m_widgets.shapeOptions = new ShapeOptionsBox(m_state.tools.shapeOptions, panel);
    m_widgets.shapeOptions->hide();
    v->addWidget(m_widgets.shapeOptions);
    m_widgets.brushOptions = new BrushOptions(panel);
    v->addWidget(m_widgets.brushOptions);
    buildTransformBox(panel);
    v->addWidget(m_widgets.transformBox);

    v->addStretch(1);
    m_widgets.languageList = named(new QComboBox(panel), QStringLiteral("LstLang"));
    m_widgets.languageList->setIconSize(QSize(24, 16));
    m_widgets.languageList->setFocusPolicy(Qt::TabFocus); // a click on a flag leaves the keys with the canvas
    v->addWidget(m_widgets.languageList);

    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(panel->sizeHint().width() + 14);
    return scroll;
}

void MainWindow::buildLayout()
{
    setObjectName(QStringLiteral("Form1"));
    auto* central = named(new QWidget(this), QStringLiteral("picBackground"));
    central->setMouseTracking(true);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_widgets.toolBar = named(new QWidget(central), QStringLiteral("picToolBar"));
    outer->addWidget(m_widgets.toolBar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->setSpacing(8);
    outer->addLayout(body, 1);

    m_widgets.toolBox = named(new QWidget(central), QStringLiteral("picToolBox"));
    m_widgets.toolBox->setFixedWidth(92);
    m_widgets.toolBox->installEventFilter(this);
    body->addWidget(m_widgets.toolBox);
    // The selected-tool markers: 1 on the window (kept hidden), 2 around the button in the tool box.
    m_widgets.toolMarkers[1] = named(new QLabel(central), QStringLiteral("shSelx"));
    m_widgets.toolMarkers[1]->setProperty("index", 1);
    m_widgets.toolMarkers[1]->hide();
    m_widgets.toolMarkers[2] = named(new QLabel(m_widgets.toolBox), QStringLiteral("shSelx"));
    m_widgets.toolMarkers[2]->setProperty("index", 2);
    m_widgets.toolMarkers[2]->hide();
    // Without a skin's style the marker is a plain frame in the highlight colour.
    m_widgets.toolMarkers[2]->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_widgets.toolMarkers[2]->setLineWidth(2);
    QPalette marker = m_widgets.toolMarkers[2]->palette();
    marker.setColor(QPalette::WindowText, marker.color(QPalette::Highlight));
    m_widgets.toolMarkers[2]->setPalette(marker);

    auto* middle = new QVBoxLayout;
    m_widgets.titleLabel = named(new QLabel(central), QStringLiteral("txtTitle"));
    m_widgets.titleLabel->setAlignment(Qt::AlignCenter);
    middle->addWidget(m_widgets.titleLabel);
    m_widgets.canvas = new CanvasWidget(m_state.document, m_state.view, central);
    // The canvas fills its area; zoomed past it, the area scrolls.
    m_widgets.canvasScroll = named(new QScrollArea(central), QStringLiteral("picCanvasScroll"));
    m_widgets.canvasScroll->setFrameShape(QFrame::NoFrame);
    m_widgets.canvasScroll->setWidgetResizable(true);
    m_widgets.canvasScroll->setMinimumSize(m_widgets.canvas->minimumSizeHint());
    m_widgets.canvasScroll->viewport()->setAutoFillBackground(false);
    m_widgets.canvasScroll->setWidget(m_widgets.canvas);
    middle->addWidget(m_widgets.canvasScroll, 1);
    m_widgets.pathLabel = named(new QLabel(central), QStringLiteral("lblPath"));
    m_widgets.pathLabel->hide();
    body->addLayout(middle, 1);
    m_widgets.body = body;

    m_widgets.rightPanel = buildRightPanel();
    body->addWidget(m_widgets.rightPanel);
    buildMenus();

    connect(m_widgets.canvas, &CanvasWidget::mouseDown, this, &MainWindow::canvasPressed);
    connect(m_widgets.canvas, &CanvasWidget::mouseMove, this, &MainWindow::canvasMoved);
    connect(m_widgets.canvas, &CanvasWidget::mouseUp, this, &MainWindow::canvasReleased);
    connect(m_widgets.canvas, &CanvasWidget::pointerOffCanvas, this, &MainWindow::pointerOverBackground);
    auto hover = [this](core::Colour c) { showColour(c); };
    for (ColourSwatch* s : m_widgets.paletteSwatches)
        connect(s, &ColourSwatch::hovered, this, hover);
    for (ColourSwatch* s : {m_widgets.transparentSwatch, m_widgets.leftSwatch, m_widgets.rightSwatch})
        connect(s, &ColourSwatch::hovered, this, hover);
}

bool MainWindow::familyPanelShown() const
{
    return m_widgets.familyPanel && !m_widgets.familyPanel->isHidden();
}

void MainWindow::buildFamilyPanel()
{
    if (m_widgets.familyPanel)
        return;
    // The family's images beside the canvas, before the animation's steps; shown for a family
    // of several, or on request, so a single image keeps the whole canvas area.
    auto* panel = new FamilyPanel(centralWidget());
    panel->hide();
    m_widgets.body->insertWidget(
        m_widgets.body->indexOf(m_widgets.frameStrip ? static_cast<QWidget*>(m_widgets.frameStrip) : m_widgets.rightPanel),
        panel);
    m_widgets.familyPanel = panel;
    panel->applyLanguage(language);
    connectFamilyPanel();
}

void MainWindow::buildFrameStrip()
{
    if (m_widgets.frameStrip)
        return;
    // An animated cursor's steps, before the colours; made when the first animation is shown.
    auto* strip = new FrameStrip(centralWidget());
    strip->hide();
    m_widgets.body->insertWidget(m_widgets.body->indexOf(m_widgets.rightPanel), strip);
    m_widgets.frameStrip = strip;
    strip->applyLanguage(language);
    connectFrameStrip();
}

bool MainWindow::previewsShown() const
{
    return m_widgets.previewsWindow && !m_widgets.previewsWindow->isHidden();
}

void MainWindow::buildPreviewsWindow()
{
    if (m_widgets.previewsWindow)
        return;
    // Every image on light, grey and dark backgrounds at 100 %: a tool window of its own, as
    // large images need the room.
    m_widgets.previewsWindow = named(new QDockWidget(this), QStringLiteral("dockPreviews"));
    m_widgets.previewsWindow->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                          QDockWidget::DockWidgetFloatable);
    m_widgets.backgroundPreviews = new BackgroundPreviews(m_widgets.previewsWindow);
    m_widgets.previewsWindow->setWidget(m_widgets.backgroundPreviews);
    addDockWidget(Qt::RightDockWidgetArea, m_widgets.previewsWindow);
    m_widgets.previewsWindow->setFloating(true);
    // It appears beside the editor without taking the keys from it.
    m_widgets.previewsWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    m_widgets.previewsWindow->setFocusPolicy(Qt::NoFocus);
    m_widgets.previewsWindow->hide();
    m_widgets.previewsWindow->setWindowTitle(
        language.caption(QStringLiteral("Family"), QStringLiteral("PreviewsTitle"), QStringLiteral("Previews")));
    connect(m_widgets.previewsWindow, &QDockWidget::visibilityChanged, this, [this](bool) {
        if (QAction* item = action(QStringLiteral("mnuBackgroundPreviews")))
            item->setChecked(previewsShown());
    });
}

} // namespace vrem::ui
