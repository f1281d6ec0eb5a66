/*
 * Drives a whole main window as a user would, through skin buttons, keys, menu shortcuts, the
 * clipboard and the language list, and checks how its state, widgets and menus answer. A test
 * takes a window from start() and either looks at the state its commands leave or gives chosen
 * commands a recorder and compares the order in which they ran. The key tests also wait until the
 * window is active, since Qt gives focus and window shortcuts only to the active window. Two loops
 * walk the program's own tool and command tables, so a new entry there is tested without a change
 * here.
 */
#include <QAction>
#include <QPushButton>
#include <QMenuBar>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "canvas/canvas_widget.h"
#include "core/command_table.h"
#include "skin/skin.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

namespace {

// Finds the button by object name at any depth below the window. findChild() returns null for an
// unknown name and many callers use the result at once, so pass only commands that have a skin
// button.
QToolButton* skinButton(ui::MainWindow& f, const QString& name)
{
    return f.findChild<QToolButton*>("skin_" + name);
}

// Records the commands that are not built yet, so a test sees them run.
QStringList* recordCommands(ui::MainWindow& f, const QStringList& names)
{
    // Shared by the recorders and the test, so it must outlive the last click and the last
    // comparison. It is deleted with the window; do not read it after that.
    auto* ran = new QStringList;
    // The name is captured by value because the recorder runs long after this loop has ended. Each
    // run appends one entry, so the list shows order and repeats.
    for (const QString& n : names)
        f.setCommand(n, [ran, n] { ran->append(n); });
    QObject::connect(&f, &QObject::destroyed, [ran] { delete ran; });
    return ran;
}

} // namespace

using ToolSelection = MainWindowFixture;

// All tools are chosen in turn on one window, so each must also undo what the one before it left,
// such as the running blink after Region.
TEST_F(ToolSelection, EveryToolSetsFrameMarkerAndPointer)
{
    ui::MainWindow& f = start();
    EXPECT_EQ(f.state().tools.current(), core::Tool::Pencil); // chosen at start-up
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    for (const core::ToolSpec& spec : core::toolTable()) {
        const QString name = QString::fromLatin1(core::toolCommand(spec.tool).name);
        // Shown starts from a hidden frame, Hidden and Unchanged from a visible one, so neither
        // Shown nor Hidden can pass on the state it began with.
        f.widgets().brushWidthFrame->setVisible(spec.brushWidthFrame !=
                                                core::BrushWidthFrame::Shown); // the opposite of what must follow
        // Read before Paste, so for Unchanged the paste and the click together must leave the
        // frame as it was.
        const bool frameBefore = f.widgets().brushWidthFrame->isVisible();
        f.runCommand("Paste"); // a picture floats, movable until a tool is chosen
        ASSERT_TRUE(f.state().tools.pastedPictureMovable);
        skinButton(f, name)->click();
        EXPECT_EQ(f.state().tools.current(), spec.tool) << qPrintable(name);
        EXPECT_FALSE(f.state().tools.pastedPictureMovable);
        EXPECT_FALSE(f.state().floating.active()) << qPrintable(name);
        switch (spec.brushWidthFrame) {
        case core::BrushWidthFrame::Shown:
            EXPECT_TRUE(f.widgets().brushWidthFrame->isVisible()) << qPrintable(name);
            break;
        case core::BrushWidthFrame::Hidden:
            EXPECT_FALSE(f.widgets().brushWidthFrame->isVisible()) << qPrintable(name);
            break;
        case core::BrushWidthFrame::Unchanged:
            EXPECT_EQ(f.widgets().brushWidthFrame->isVisible(), frameBefore) << qPrintable(name);
            break;
        }
        EXPECT_EQ(f.canvasPointerKind(), spec.pointer) << qPrintable(name);
        // QCursor::pixmap() is null for the standard cursor shapes, so this asks for a cursor
        // drawn from a picture.
        EXPECT_FALSE(f.widgets().canvas->cursor().pixmap().isNull()) << qPrintable(name);
        // The marker frames the tool's own button.
        ASSERT_TRUE(f.widgets().toolMarkers[2]->isVisible());
        EXPECT_TRUE(f.widgets().toolMarkers[2]->geometry().contains(skinButton(f, name)->geometry()))
            << qPrintable(name);
        // Checked both ways: the timer runs for Region and is stopped for every other tool.
        EXPECT_EQ(f.widgets().selectionBlink->isActive(), spec.tool == core::Tool::Region);
    }
}

TEST_F(ToolSelection, RegionDisablesCutCopyDeleteAndStartsTheBlink)
{
    ui::MainWindow& f = start();
    // Switched on by hand first, so that the checks below see selectRegion() turn them off and not
    // merely a state they started in.
    for (const char* name : {"Cut", "Copy", "Delete"})
        f.enableSkinButton(name, true);
    f.selectRegion();
    for (const char* name : {"Cut", "Copy", "Delete"})
        EXPECT_FALSE(skinButton(f, name)->isEnabled()) << name;
    EXPECT_EQ(f.state().tools.current(), core::Tool::Region);
    EXPECT_EQ(f.widgets().selectionBlink->interval(), 500);
    EXPECT_TRUE(f.widgets().selectionBlink->isActive());
    f.selectPencil();
    EXPECT_FALSE(f.widgets().selectionBlink->isActive());
}

TEST_F(ToolSelection, ShapeToolsSetShapeKindAndFill)
{
    ui::MainWindow& f = start();
    f.selectFilledEllipse();
    EXPECT_EQ(f.state().tools.shape1Kind, core::ShapeKind::Oval);
    EXPECT_EQ(f.state().tools.fillStyle, core::FillStyle::Solid);
    // Chosen on the same window, so the rectangle has to replace the Oval that the ellipse left in
    // shape1Kind.
    f.selectRectangle();
    EXPECT_EQ(f.state().tools.shape1Kind, core::ShapeKind::Rectangle);
    EXPECT_EQ(f.state().tools.shape1Fill, core::FillStyle::Transparent);
}

class Keys : public MainWindowFixture {
protected:
    ui::MainWindow& startActive()
    {
        ui::MainWindow& f = start();
        f.activateWindow();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
};

TEST_F(Keys, LettersSelectToolsThroughTheFocusedControl)
{
    ui::MainWindow& f = startActive();
    f.widgets().languageList->setFocus(); // the window previews keys before its controls
    QTest::keyClick(f.widgets().languageList, Qt::Key_R);
    EXPECT_EQ(f.state().tools.current(), core::Tool::Rect);
    // A combo box jumps to entries by typed letters, so the list must be seen to keep its language
    // while the window takes the key.
    EXPECT_EQ(f.widgets().languageList->currentText(), QString("English"));
    QTest::keyClick(&f, Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(f.state().tools.current(), core::Tool::Picker);
    QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier); // Ctrl + letter does nothing
    EXPECT_EQ(f.state().tools.current(), core::Tool::Picker);
    // F3 chooses the same tool as R: 0x72 is the Windows virtual-key code of F3 and also the
    // character code of a small r. Likewise keypad 9 is 0x69, a small i.
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(f.state().tools.current(), core::Tool::Rect);
    QTest::keyClick(&f, Qt::Key_9, Qt::KeypadModifier);
    EXPECT_EQ(f.state().tools.current(), core::Tool::Region);
    QTest::keyClick(&f, Qt::Key_9); // the top-row 9 is not a letter
    EXPECT_EQ(f.state().tools.current(), core::Tool::Region);
}

TEST_F(Keys, EffectsEscapeAndMoves)
{
    ui::MainWindow& f = startActive();
    // "Text" is recorded although it must not run: if F5 acted as a letter, the extra name would
    // break the comparison at the end.
    QStringList* ran = recordCommands(f, {"Inverse", "Blur", "CancelSelect", "MoveR", "MoveU", "Text",
                                          "FlipHorizontally"});
    QTest::keyClick(&f, Qt::Key_S);
    // F4 counts as S, so Inverse is expected twice in a row. Keypad 2 gives Blur in the same way.
    QTest::keyClick(&f, Qt::Key_F4);
    QTest::keyClick(&f, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(&f, Qt::Key_Escape, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier); // nothing
    QTest::keyClick(&f, Qt::Key_Up, Qt::ControlModifier);
    // F5 is Flip Horizontally's menu shortcut: the menu takes it, it never acts as the letter T.
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(*ran, QStringList({"Inverse", "Inverse", "Blur", "CancelSelect", "MoveR", "MoveU", "FlipHorizontally"}));
    EXPECT_EQ(f.state().tools.current(), core::Tool::Pencil); // effects leave the tool alone
}

TEST_F(Keys, MenuShortcutsRunTheirCommands)
{
    ui::MainWindow& f = startActive();
    QStringList* ran = recordCommands(f, {"New", "SaveAs", "Undo", "Help", "CreateAnimatedCursor", "Size"});
    f.canvasPressed(1, 0, 15, 15); // a stroke: Ctrl+Z has something to undo
    f.canvasReleased(1, 0, 15, 15);
    QTest::keyClick(&f, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_F1);
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(*ran, QStringList({"New", "SaveAs", "Undo", "Help", "CreateAnimatedCursor", "Size"}));
    EXPECT_EQ(f.state().tools.current(), core::Tool::Pencil); // F1 is not the letter P here
}

using Dispatch = MainWindowFixture;

TEST_F(Dispatch, SkinButtonsRunTheirCommandsOnlyWhenAllowed)
{
    ui::MainWindow& f = start();
    QStringList* ran = recordCommands(f, {"Cut", "Copy", "Paste", "Delete", "Undo", "Redo", "Help", "New", "Open",
                                          "Save", "Gray", "MoveL"});
    // Emits the skin's signal directly. click() does nothing on a disabled button, while this
    // reaches the window whatever the button's state, so the command's own condition is what gets
    // tested.
    auto clickElement = [&](const QString& name) {
        emit f.widgets().skin->elementClick(f.widgets().skin->elementOf(skinButton(f, name)));
    };
    // Without a selection Cut and Copy do nothing, whatever their buttons looked like.
    f.enableSkinButton("Cut", true);
    clickElement("Cut");
    skinButton(f, "Copy")->click();
    EXPECT_TRUE(ran->isEmpty());
    // The refused click also corrects the button that was enabled by hand.
    EXPECT_FALSE(skinButton(f, "Cut")->isEnabled());

    // A fresh selection enables them, even though the Edit menu last opened without one.
    f.refreshEditMenu();
    f.selectAll();
    skinButton(f, "Cut")->click();
    skinButton(f, "Copy")->click();
    EXPECT_EQ(*ran, QStringList({"Cut", "Copy"}));

    // Undo and Redo follow the history, not their own enabled look.
    f.enableSkinButton("Undo", true);
    // The history is still empty, so this click must add nothing; the final list holds "Undo" once
    // for two clicks.
    skinButton(f, "Undo")->click();
    f.selectPencil();
    f.canvasPressed(1, 0, 15, 15);
    f.canvasReleased(1, 0, 15, 15);
    // click() works only on an enabled button, so the stroke must have left Undo enabled as well
    // as allowed.
    skinButton(f, "Undo")->click();
    for (const char* name : {"Help", "New", "Open", "Save", "Gray", "MoveL"})
        skinButton(f, name)->click();
    EXPECT_EQ(*ran, QStringList({"Cut", "Copy", "Undo", "Help", "New", "Open", "Save", "Gray", "MoveL"}));
}

TEST_F(Dispatch, PasteFollowsTheClipboardWhenTheMouseCrossesTheWindow)
{
    ui::MainWindow& f = start();
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    f.pointerOverBackground();
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
    QApplication::clipboard()->clear();
    // Clearing the clipboard is not enough for this test: the button is checked after the pointer
    // has crossed the window again.
    f.pointerOverBackground();
    EXPECT_FALSE(skinButton(f, "Paste")->isEnabled());
}

TEST_F(Dispatch, EveryMenuItemHasItsCaptionAndShortcut)
{
    ui::MainWindow& f = start();
    const std::pair<const char*, const char*> items[] = {
        {"mnuNew", "Ctrl+N"},   {"mnuOpen", "Ctrl+O"},        {"mnuExtract", "Ctrl+E"},    {"mnuNormalSave", "Ctrl+S"},
        {"mnuSave", "Ctrl+U"},  {"mnuSize", "Ctrl+I"},        {"mnuExit", "Ctrl+Q"},       {"mnuSelectAll", "Ctrl+A"},
        {"mnuHorz", "F5"},      {"mnuVert", "F6"},            {"mnuRotateLeft", "F7"},     {"mnuRotateRight", "F8"},
        {"mnuAni", "Ctrl+R"},   {"nmuAni", "Ctrl+W"},         {"mnuHelpContent", "F1"},    {"mnuAssoc", ""},
        {"mnuHelpAbout", ""},   {"mnuPopCancel", ""}};
    for (auto [name, shortcut] : items) {
        QAction* a = f.action(name);
        ASSERT_TRUE(a) << name;
        EXPECT_FALSE(a->text().isEmpty()) << name;
        EXPECT_EQ(a->shortcut(), QKeySequence(shortcut)) << name;
    }
    // Index for index the ten entries of editItem(). The empty strings at 2 and 6 are the
    // separators, which have no shortcut.
    const char* editShortcuts[] = {"Ctrl+Z", "Ctrl+Y", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "", "Del", "Shift+Del",
                                   "Alt+Backspace"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(f.editItem(i)->shortcut(), QKeySequence(editShortcuts[i])) << i;
        EXPECT_EQ(f.editItem(i)->isSeparator(), i == 2 || i == 6) << i;
        // Nothing to undo, nothing selected, an empty clipboard: only the separators are on.
        EXPECT_EQ(f.editItem(i)->isEnabled(), i == 2 || i == 6) << i;
    }
    EXPECT_FALSE(f.widgets().canvasMenu->isVisible());
    // The canvas menu is a pop-up of its own, so it must be neither open at the start nor listed
    // in the menu bar.
    EXPECT_FALSE(f.menuBar()->actions().contains(f.widgets().canvasMenu->menuAction()));
}

TEST_F(Dispatch, SwitchingToGermanRecaptionsWindowAndMenus)
{
    ui::MainWindow& f = start();
    f.widgets().languageList->setCurrentIndex(f.widgets().languageList->findText("Deutsch"));
    // Setting the index from code does not emit QComboBox::activated, so the test calls the
    // handler itself.
    f.languageChosen();
    EXPECT_EQ(f.action("mnuFile")->text(), QString("&Datei"));
    EXPECT_TRUE(f.windowTitle().endsWith(" - Orv Vellumarine"));
    EXPECT_NE(f.widgets().moreColoursButton->text(), QString("More Colors"));
    EXPECT_NE(f.language.toolTipText("Pencil"), QString("Pencil (P)"));
    for (const QString& language : {"Français", "Español", "Português"}) {
        f.widgets().languageList->setCurrentIndex(f.widgets().languageList->findText(language));
        // findText() gives -1 for a language that is not in the list, and setCurrentIndex(-1) then
        // leaves nothing selected; the test stops here instead of checking an empty choice.
        ASSERT_GE(f.widgets().languageList->currentIndex(), 0) << language.toStdString();
        f.languageChosen();
        // Every language must supply the same number of messages, so a translation with one
        // missing fails here.
        EXPECT_EQ(f.language.messages().size(), 44);
        EXPECT_EQ(f.message(i18n::Message::Untitled), f.widgets().pathLabel->text());
        EXPECT_FALSE(f.widgets().languageList->itemIcon(f.widgets().languageList->currentIndex()).isNull());
    }
}

TEST_F(Dispatch, EveryCommandHasAnActionAndItsMenuItemItsShortcut)
{
    ui::MainWindow& f = start();
    for (const core::Command& c : core::commandTable()) {
        EXPECT_TRUE(f.hasCommand(c.name)) << c.name;
        // An empty string, not a null pointer, marks a command without a menu item; the pointer is
        // read unchecked.
        if (!*c.menuItem)
            continue;
        QAction* item = f.menuItem(c);
        ASSERT_TRUE(item) << c.name;
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.name;
        if (c.skinButton)
            EXPECT_TRUE(skinButton(f, c.name)) << c.name;
    }
}
