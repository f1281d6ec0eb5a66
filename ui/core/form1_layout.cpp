// The main window's controls, menus and layout.

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/canvas_widget.h"
#include "core/colour_swatch.h"
#include "core/form1.h"

namespace vrem::ui {

namespace {

// Creates the window's widgets and menus and wires them to Form1's handlers. buildLayout is the
// entry point: it sets up the tool bar, tool box and canvas, calls buildRightPanel and buildMenus,
// and makes the signal connections at the end. Object names are part of the contract, since
// lookups such as action() and editItem() find their targets by them. Menu items get no text here
// and know only a command name, which runCommand resolves when the item is triggered.
template <typename T>
T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Without focus, a click on a readout does not take the keyboard away from the widget that has it.
QLineEdit* readout(const QString& name, QWidget* parent)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// One row of the menu tables in buildMenus. The strings may be empty but not null, because
// addItems dereferences shortcut to test for an empty one.
struct MenuItem {
    // The object name, not a caption. It need not be unique: the array items of the Edit menu all
    // share MnuEditOpts and differ by index.
    const char* name;
    const char* shortcut; // empty: none
    const char* command;  // the command it runs; empty for separators
    int index = -1;       // control-array index, -1: not an array member
};

} // namespace

// Searches all descendants and returns the first match, or null if there is none. For the shared
// name MnuEditOpts that is not enough; editItem() compares the index as well.
QAction* Form1::action(const QString& name) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void Form1::buildMenus()
{
    auto addMenu = [this](QMenu* parentMenu, const char* name) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString()) : menuBar()->addMenu(QString());
        // The name goes on the menu's action rather than on the QMenu, because action() searches
        // QActions only.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto addItems = [this](QMenu* m, std::initializer_list<MenuItem> items) {
        for (const MenuItem& it : items) {
            QAction* a = m->addAction(QString());
            a->setObjectName(QString::fromLatin1(it.name));
            if (it.index >= 0)
                a->setProperty("index", it.index);
            if (*it.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
            // Copied into the lambda, since the item list is gone by the time the user clicks. The
            // name is looked up at each trigger, so a command may be registered after the menus
            // are built, and an unknown name does nothing.
            const QString command = QString::fromLatin1(it.command);
            if (!command.isEmpty())
                connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
        }
    };

    QMenu* file = addMenu(nullptr, "mnuFile");
    // The names mislead here: mnuSave runs SaveAs, and mnuNormalSave runs Save.
    addItems(file, {{"mnuNew", "Ctrl+N", "New"}, {"mnuOpen", "Ctrl+O", "Open"}, {"mnuExtract", "Ctrl+E", "Extract"},
                    {"mnuNormalSave", "Ctrl+S", "Save"}, {"mnuSave", "Ctrl+U", "SaveAs"}, {"mnuSize", "Ctrl+I", "Size"}});
    // Entries appear in the order they are added, so the items are split over two calls to place
    // this submenu between them.
    m_recentMenu = addMenu(file, "mnuRecentFiles");
    addItems(file, {{"mnuAssoc", "", "Associate"}, {"mnuExit", "Ctrl+Q", "Exit"}});

    QMenu* edit = addMenu(nullptr, "MnuEdit");
    // The index values are fixed: dispatchState() reads items 3, 4, 5 and 7 for Cut, Copy, Paste
    // and Delete. The separators at 2 and 6 keep their places in the numbering, so a new item must
    // not shift it.
    addItems(edit, {{"MnuEditOpts", "Ctrl+Z", "Undo", 0}, {"MnuEditOpts", "Ctrl+Y", "Redo", 1},
                    {"MnuEditOpts", "", "", 2}, {"MnuEditOpts", "Ctrl+X", "Cut", 3},
                    {"MnuEditOpts", "Ctrl+C", "Copy", 4}, {"MnuEditOpts", "Ctrl+V", "Paste", 5},
                    {"MnuEditOpts", "", "", 6}, {"MnuEditOpts", "Del", "Delete", 7},
                    {"MnuEditOpts", "Shift+Del", "ClearClipboard", 8}, {"MnuEditOpts", "Alt+Backspace", "CancelSelect", 9},
                    {"mnuSelectAll", "Ctrl+A", "SelectAll"}});
    // aboutToShow fires before the menu appears, so whatever the command changes in the items is
    // already visible when it opens.
    connect(edit, &QMenu::aboutToShow, this, [this] { runCommand(QStringLiteral("EditMenuOpening")); });

    QMenu* effects = addMenu(nullptr, "nmuEffects");
    // mnuRotateLeft runs RotatePlus90 and mnuRotateRight runs RotateMinus90; the sign belongs to
    // the command, the side to the item.
    addItems(effects, {{"mnuHorz", "F5", "FlipHorizontally"}, {"mnuVert", "F6", "FlipVertically"},
                       {"mnuRotateLeft", "F7", "RotatePlus90"}, {"mnuRotateRight", "F8", "RotateMinus90"}});

    QMenu* other = addMenu(nullptr, "mnuOther");
    addItems(other, {{"mnuAni", "Ctrl+R", "CreateAnimatedCursor"}, {"nmuAni", "Ctrl+W", "ViewAnimatedCursor"}});

    QMenu* help = addMenu(nullptr, "mnuHelp");
    addItems(help, {{"mnuHelpContent", "F1", "Help"}, {"mnuHelpAbout", "", "About"}});

    // The canvas's pop-up menu: never in the menu bar.
    mnuPopUp = new QMenu(this);
    // The menu is a child of the window, so action() finds this name although the menu bar does
    // not hold it.
    mnuPopUp->menuAction()->setObjectName(QStringLiteral("mnuPopUp"));
    addItems(mnuPopUp, {{"mnuPopCut", "", "PopCut"}, {"mnuPopCopy", "", "PopCopy"}, {"mnuPopPaste", "", "PopPaste"}});
    mnuPopUp->addSeparator(); // unnamed: no language text turns it into an item
    addItems(mnuPopUp, {{"mnuPopDelete", "", "PopDelete"}, {"mnuPopCancel", "", "PopCancelSelect"}});

    // Items start as the window layout has them: Undo and Redo disabled.
    for (QAction* a : edit->actions())
        if (a->objectName() == QLatin1String("MnuEditOpts") && a->property("index").toInt() <= 1)
            a->setEnabled(false);

}

// Returns the scroll area around the panel, not the panel itself; that is what buildLayout puts
// beside the canvas.
QWidget* Form1::buildRightPanel()
{
    auto* panel = named(new QWidget(this), QStringLiteral("picRightPanel"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(5);

    // The actual-size preview beside the transparent colour and its Change button.
    auto* top = new QHBoxLayout;
    // Given the same doc and canvasView as the canvas, so both show one image; code that changes
    // pixels asks this view to repaint as well.
    picRealView = new PreviewWidget(doc, canvasView, panel);
    top->addWidget(picRealView, 0, Qt::AlignTop);
    auto* transparent = new QVBoxLayout;
    Label5 = named(new QLabel(panel), QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    transparent->addWidget(Label5);
    auto* tRow = new QHBoxLayout;
    picTransparent = named(new ColourSwatch(doc.TransparentColor, panel), QStringLiteral("picTransparent"));
    picTransparent->setFixedSize(24, 22);
    cmdChangeTC = named(new QPushButton(panel), QStringLiteral("cmdChangeTC"));
    tRow->addWidget(picTransparent);
    tRow->addWidget(cmdChangeTC, 1);
    transparent->addLayout(tRow);
    top->addLayout(transparent, 1);
    v->addLayout(top);
    lblD = readout(QStringLiteral("lblD"), panel);
    v->addWidget(lblD);

    // The two current colours (the right one peeks out from behind the left one) and the palette.
    auto* colours = new QHBoxLayout;
    auto* pair = new QWidget(panel);
    // No layout here, because the two swatches are placed by hand so that they overlap. The height
    // of 96 equals that of the palette beside it, 4 * 24.
    pair->setFixedSize(44, 96);
    // Created before PicMseColor on purpose: later siblings are stacked on top. The two 26-pixel
    // squares share a 14 x 14 corner, which the left colour must cover.
    PicMseColorR = named(new ColourSwatch(core::RGB(255, 255, 0), pair), QStringLiteral("PicMseColorR"));
    PicMseColorR->setGeometry(14, 16, 26, 26);
    PicMseColor = named(new ColourSwatch(core::RGB(255, 0, 0), pair), QStringLiteral("PicMseColor"));
    PicMseColor->setGeometry(2, 4, 26, 26);
    colours->addWidget(pair);
    pic16Color = named(new QWidget(panel), QStringLiteral("pic16Color"));
    // Without this the widget would not paint the grey set in its palette below.
    pic16Color->setAutoFillBackground(true);
    QPalette pal = pic16Color->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pic16Color->setPalette(pal);
    pic16Color->setFixedSize(4 * 36, 4 * 24);
    for (int i = 0; i < 16; ++i) {
        // Four swatches a row, index 0 at the top left, each a quarter of the palette.
        picColor[i] = named(new ColourSwatch(core::QBColor(i), pic16Color), QStringLiteral("picColor"));
        // All sixteen swatches share one object name, so the index is what tells them apart.
        picColor[i]->setProperty("index", i);
        // Swatch 6 is in column 6 % 4 = 2 and row 6 / 4 = 1, so with cells of 36 x 24 it sits at
        // (72, 24).
        const int w = pic16Color->width() / 4, h = pic16Color->height() / 4;
        picColor[i]->setGeometry(w * (i % 4), h * (i / 4), w, h);
    }
    colours->addWidget(pic16Color);
    colours->addStretch(1);
    v->addLayout(colours);
    cmdMore = named(new QPushButton(panel), QStringLiteral("cmdMore"));
    v->addWidget(cmdMore);

    lblMsePos = readout(QStringLiteral("lblMsePos"), panel);
    v->addWidget(lblMsePos);
    lblRGB = named(new QPlainTextEdit(panel), QStringLiteral("lblRGB"));
    lblRGB->setReadOnly(true);
    lblRGB->setFocusPolicy(Qt::NoFocus);
    lblRGB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblRGB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for four lines of text plus a small margin. Both scroll bars are off, so further lines
    // would be out of sight.
    lblRGB->setFixedHeight(lblRGB->fontMetrics().lineSpacing() * 4 + 10);
    v->addWidget(lblRGB);

    // Hidden and shown as a whole, combo box included: selectTool does so for tools that ask for
    // it, and several filters and moves hide it.
    frameBW = named(new QGroupBox(panel), QStringLiteral("frameBW"));
    auto* bw = new QHBoxLayout(frameBW);
    bw->setContentsMargins(6, 2, 6, 4);
    cmbBW = named(new QComboBox(frameBW), QStringLiteral("cmbBW"));
    for (int i = 1; i <= 5; ++i)
        cmbBW->addItem(QString::number(i));
    bw->addWidget(cmbBW);
    v->addWidget(frameBW);

    // Takes up the spare height, which keeps the language list at the bottom of the panel.
    v->addStretch(1);
    LstLang = named(new QComboBox(panel), QStringLiteral("LstLang"));
    LstLang->setIconSize(QSize(24, 16));
    LstLang->setFocusPolicy(Qt::TabFocus); // a click on a flag leaves the keys with the canvas
    v->addWidget(LstLang);

    // On small screens the panel scrolls rather than squeezing its controls.
    auto* scroll = named(new QScrollArea(this), QStringLiteral("picRightScroll"));
    // The scroll area takes ownership of the panel and becomes its parent in place of the window.
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after all controls have been added, so anything new belongs above this line. With
    // no horizontal scroll bar, a panel wider than this would be cut off.
    scroll->setFixedWidth(panel->sizeHint().width() + 14);
    return scroll;
}

void Form1::buildLayout()
{
    setObjectName(QStringLiteral("Form1"));
    auto* central = named(new QWidget(this), QStringLiteral("picBackground"));
    // Without tracking, a widget gets mouse moves only while a button is held.
    central->setMouseTracking(true);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    picToolBar = named(new QWidget(central), QStringLiteral("picToolBar"));
    outer->addWidget(picToolBar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->setSpacing(8);
    outer->addLayout(body, 1);

    picToolBox = named(new QWidget(central), QStringLiteral("picToolBox"));
    picToolBox->setFixedWidth(92);
    // Lets eventFilter see the tool box being resized or laid out again, upon which it puts the
    // tool marker back around its button.
    picToolBox->installEventFilter(this);
    body->addWidget(picToolBox);
    // The selected-tool markers: 1 on the window (kept hidden), 2 around the button in the tool box.
    shSelx[1] = named(new QLabel(central), QStringLiteral("shSelx"));
    shSelx[1]->setProperty("index", 1);
    shSelx[1]->hide();
    // A child of the tool box but in none of its layouts: ShowCur places it by copying a tool
    // button's geometry, which is relative to the button's parent.
    shSelx[2] = named(new QLabel(picToolBox), QStringLiteral("shSelx"));
    shSelx[2]->setProperty("index", 2);
    shSelx[2]->hide();
    // Without a skin's style the marker is a plain frame in the highlight colour.
    shSelx[2]->setFrameStyle(QFrame::Box | QFrame::Plain);
    shSelx[2]->setLineWidth(2);
    QPalette marker = shSelx[2]->palette();
    // A plain frame is drawn in the WindowText colour, so the highlight colour is copied into that
    // role.
    marker.setColor(QPalette::WindowText, marker.color(QPalette::Highlight));
    shSelx[2]->setPalette(marker);

    auto* middle = new QVBoxLayout;
    txtTitle = named(new QLabel(central), QStringLiteral("txtTitle"));
    txtTitle->setAlignment(Qt::AlignCenter);
    middle->addWidget(txtTitle);
    picContainer = new CanvasWidget(doc, canvasView, central);
    // The stretch gives the canvas the height that the title above it leaves over.
    middle->addWidget(picContainer, 1);
    lblPath = named(new QLabel(central), QStringLiteral("lblPath"));
    lblPath->hide();
    body->addLayout(middle, 1);

    body->addWidget(buildRightPanel());
    buildMenus();

    connect(picContainer, &CanvasWidget::mouseDown, this, &Form1::picContainer_MouseDown);
    connect(picContainer, &CanvasWidget::mouseMove, this, &Form1::picContainer_MouseMove);
    connect(picContainer, &CanvasWidget::mouseUp, this, &Form1::picContainer_MouseUp);
    // eventFilter ignores Enter events of the canvas, so the canvas uses this signal to have the
    // readouts cleared.
    connect(picContainer, &CanvasWidget::pointerOffCanvas, this, &Form1::pointerOverBackground);
    auto hover = [this](core::Colour c) { ColourReadout(c); };
    // Has to come after buildRightPanel, which creates these swatches. They share the colour
    // readout that canvas moves also write to.
    for (ColourSwatch* s : picColor)
        connect(s, &ColourSwatch::hovered, this, hover);
    for (ColourSwatch* s : {picTransparent, PicMseColor, PicMseColorR})
        connect(s, &ColourSwatch::hovered, this, hover);
}

} // namespace vrem::ui
