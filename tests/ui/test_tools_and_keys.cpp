/*
 * These tests follow a command from the place where the user gives it (a skin button, a letter
 * key, a menu shortcut or a menu item) to the tool or handler it must reach. Where only the
 * routing matters, recordCommands puts in handlers that note their name, and the test compares the
 * list in order. The rest checks what follows a command or a switch of language: frame, marker,
 * pointer, blink timer, enabled buttons and captions. Keyboard tests need an active window, which
 * the Keys fixture provides.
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

#include "core/canvas_widget.h"
#include "core/skin.h"
#include "support/form_fixture.h"

using namespace vrem;
using vrem::test::FormFixture;

namespace {

// Finds the button by its object name. An unknown name gives a null pointer, which the callers use
// without a check, so the names must match the skin exactly.
QToolButton* skinButton(ui::Form1& f, const QString& name)
{
    return f.findChild<QToolButton*>("skin_" + name);
}

// Records the commands that are not built yet, so a test sees them run.
QStringList* recordCommands(ui::Form1& f, const QStringList& names)
{
    // The list lives on the heap because the handlers keep its address for as long as the form
    // exists. It is deleted when the form is destroyed, so a test must not read it after that.
    auto* ran = new QStringList;
    for (const QString& n : names)
        f.setCommand(n, [ran, n] { ran->append(n); });
    QObject::connect(&f, &QObject::destroyed, [ran] { delete ran; });
    return ran;
}

} // namespace

using ToolSelection = FormFixture;

TEST_F(ToolSelection, EveryToolSetsFrameMarkerAndPointer)
{
    ui::Form1& f = start();
    EXPECT_EQ(f.tools.current(), core::Tool::Pencil); // chosen at start-up
    for (const core::ToolSpec& spec : core::toolTable()) {
        f.frameBW->setVisible(spec.frameBW != core::FrameBW::Shown); // the opposite of what must follow
        // Kept for tools that leave the frame alone: for them the state before the click is the
        // expected one.
        const bool frameBefore = f.frameBW->isVisible();
        // Set beforehand so that the check below shows the click clearing it.
        f.tools.okToMove = true;
        skinButton(f, spec.skinName)->click();
        EXPECT_EQ(f.tools.current(), spec.tool) << spec.command;
        EXPECT_FALSE(f.tools.okToMove);
        switch (spec.frameBW) {
        case core::FrameBW::Shown: EXPECT_TRUE(f.frameBW->isVisible()) << spec.command; break;
        case core::FrameBW::Hidden: EXPECT_FALSE(f.frameBW->isVisible()) << spec.command; break;
        case core::FrameBW::Unchanged: EXPECT_EQ(f.frameBW->isVisible(), frameBefore) << spec.command; break;
        }
        EXPECT_EQ(f.canvasPointerKind(), spec.pointer) << spec.command;
        EXPECT_FALSE(f.picContainer->cursor().pixmap().isNull()) << spec.command;
        // The marker frames the tool's own button.
        ASSERT_TRUE(f.shSelx[2]->isVisible());
        EXPECT_TRUE(f.shSelx[2]->geometry().contains(skinButton(f, spec.skinName)->geometry())) << spec.command;
        // The timer blinks the selection outline, so leaving Region for another tool must stop it,
        // wherever Region stands in the table.
        EXPECT_EQ(f.Timer1->isActive(), spec.tool == core::Tool::Region);
    }
}

TEST_F(ToolSelection, RegionDisablesCutCopyDeleteAndStartsTheBlink)
{
    ui::Form1& f = start();
    // The buttons are switched on first, otherwise finding them off would prove nothing.
    for (const char* name : {"Cut", "Copy", "Delete"})
        f.EnableSkinButt(name, true);
    f.cmdRegion_Click();
    for (const char* name : {"Cut", "Copy", "Delete"})
        EXPECT_FALSE(skinButton(f, name)->isEnabled()) << name;
    EXPECT_TRUE(f.tools.selRegion);
    EXPECT_EQ(f.Timer1->interval(), 500);
    EXPECT_TRUE(f.Timer1->isActive());
    f.cmdPencil_Click();
    EXPECT_FALSE(f.Timer1->isActive());
}

TEST_F(ToolSelection, ShapeToolsSetShapeKindAndFill)
{
    ui::Form1& f = start();
    f.cmdFillCircleDraw_Click();
    EXPECT_EQ(f.tools.shape1Kind, core::ShapeKind::Oval);
    EXPECT_EQ(f.tools.fillStyle, core::FillStyle::Solid);
    // The second tool has to replace both the kind and the fill left by the first: a solid oval
    // becomes a transparent rectangle.
    f.cmdRect_Click();
    EXPECT_EQ(f.tools.shape1Kind, core::ShapeKind::Rectangle);
    EXPECT_EQ(f.tools.shape1Fill, core::FillStyle::Transparent);
}

// Key presses sent by QTest pass through the normal focus and shortcut handling, so the window has
// to be active before the first one.
class Keys : public FormFixture {
protected:
    ui::Form1& startActive()
    {
        ui::Form1& f = start();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
};

TEST_F(Keys, LettersSelectToolsThroughTheFocusedControl)
{
    ui::Form1& f = startActive();
    f.LstLang->setFocus(); // the window previews keys before its controls
    // A combo box would normally use the letter to search its entries. The language staying on
    // English shows that the form took the key first.
    QTest::keyClick(f.LstLang, Qt::Key_R);
    EXPECT_EQ(f.tools.current(), core::Tool::Rect);
    EXPECT_EQ(f.LstLang->currentText(), QString("English"));
    QTest::keyClick(&f, Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(f.tools.current(), core::Tool::Picker);
    QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier); // Ctrl + letter does nothing
    EXPECT_EQ(f.tools.current(), core::Tool::Picker);
    // Keys are matched by Windows key codes, some of which equal lower-case letters: F3 is 114,
    // the code of r, and keypad 9 is 105, the code of i. The top-row 9 has a different code and
    // matches no tool.
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(f.tools.current(), core::Tool::Rect);
    QTest::keyClick(&f, Qt::Key_9, Qt::KeypadModifier);
    EXPECT_EQ(f.tools.current(), core::Tool::Region);
    QTest::keyClick(&f, Qt::Key_9); // the top-row 9 is not a letter
    EXPECT_EQ(f.tools.current(), core::Tool::Region);
}

TEST_F(Keys, EffectsEscapeAndMoves)
{
    ui::Form1& f = startActive();
    QStringList* ran = recordCommands(f, {"Inverse", "Blur", "CancelSelect", "MoveR", "MoveU", "Text",
                                          "FlipHorizontally"});
    // S and F4 both lead to Inverse, as 115 is the key code of F4 and also the letter s. Keypad 2
    // is 98, the letter b, and gives Blur.
    QTest::keyClick(&f, Qt::Key_S);
    QTest::keyClick(&f, Qt::Key_F4);
    QTest::keyClick(&f, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(&f, Qt::Key_Escape, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier); // nothing
    QTest::keyClick(&f, Qt::Key_Up, Qt::ControlModifier);
    // F5 is Flip Horizontally's menu shortcut: the menu takes it, it never acts as the letter T.
    QTest::keyClick(&f, Qt::Key_F5);
    // Order and length both count: the missing second MoveR shows that Ctrl+Shift+Right did
    // nothing, while Escape works even with modifiers held.
    EXPECT_EQ(*ran, QStringList({"Inverse", "Inverse", "Blur", "CancelSelect", "MoveR", "MoveU", "FlipHorizontally"}));
    EXPECT_EQ(f.tools.current(), core::Tool::Pencil); // effects leave the tool alone
}

TEST_F(Keys, MenuShortcutsRunTheirCommands)
{
    ui::Form1& f = startActive();
    // Undo is only recorded here, so the stroke drawn below stays in the history.
    QStringList* ran = recordCommands(f, {"New", "SaveAs", "Undo", "Help", "CreateAnimatedCursor", "Size"});
    f.picContainer_MouseDown(1, 0, 15, 15); // a stroke: Ctrl+Z has something to undo
    f.picContainer_MouseUp(1, 0, 15, 15);
    QTest::keyClick(&f, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_F1);
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(*ran, QStringList({"New", "SaveAs", "Undo", "Help", "CreateAnimatedCursor", "Size"}));
    EXPECT_EQ(f.tools.current(), core::Tool::Pencil); // F1 is not the letter P here
}

using Dispatch = FormFixture;

TEST_F(Dispatch, SkinButtonsRunTheirCommandsOnlyWhenAllowed)
{
    ui::Form1& f = start();
    QStringList* ran = recordCommands(f, {"Cut", "Copy", "Paste", "Delete", "Undo", "Redo", "Help", "New", "Open",
                                          "Save", "Gray", "MoveL"});
    auto clickElement = [&](const QString& name) {
        // Sends the skin's own signal instead of clicking the button. A disabled button ignores
        // click(), but this signal gets through, so the command's own check is what is tested.
        emit f.Skin1->elementClick(f.Skin1->SkinnedWindowObject(skinButton(f, name)));
    };
    // Without a selection Cut and Copy do nothing, whatever their buttons looked like.
    f.EnableSkinButt("Cut", true);
    clickElement("Cut");
    skinButton(f, "Copy")->click();
    EXPECT_TRUE(ran->isEmpty());
    // The refused command also corrects the button that was switched on by hand.
    EXPECT_FALSE(skinButton(f, "Cut")->isEnabled());

    // A fresh selection enables them, even though the Edit menu last opened without one.
    f.MnuEdit_Click();
    f.mnuSelectAll_Click();
    skinButton(f, "Cut")->click();
    skinButton(f, "Copy")->click();
    EXPECT_EQ(*ran, QStringList({"Cut", "Copy"}));

    // Undo and Redo follow the history, not their own enabled look.
    f.EnableSkinButt("Undo", true);
    skinButton(f, "Undo")->click();
    // Pencil is chosen so that the press and release draw a stroke. The Undo click before it came
    // with nothing to undo, which is why the record holds Undo only once.
    f.cmdPencil_Click();
    f.picContainer_MouseDown(1, 0, 15, 15);
    f.picContainer_MouseUp(1, 0, 15, 15);
    skinButton(f, "Undo")->click();
    for (const char* name : {"Help", "New", "Open", "Save", "Gray", "MoveL"})
        skinButton(f, name)->click();
    EXPECT_EQ(*ran, QStringList({"Cut", "Copy", "Undo", "Help", "New", "Open", "Save", "Gray", "MoveL"}));
}

TEST_F(Dispatch, PasteFollowsTheClipboardWhenTheMouseCrossesTheWindow)
{
    ui::Form1& f = start();
    // The pixels are left unset, because only the presence of an image matters. The button catches
    // up when the pointer next crosses the window background.
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    f.pointerOverBackground();
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
    QApplication::clipboard()->clear();
    f.pointerOverBackground();
    EXPECT_FALSE(skinButton(f, "Paste")->isEnabled());
}

TEST_F(Dispatch, EveryMenuItemHasItsCaptionAndShortcut)
{
    ui::Form1& f = start();
    // The names do not follow the captions closely: mnuNormalSave is Ctrl+S, while mnuSave is
    // Ctrl+U, the shortcut that runs SaveAs.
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
    // The position in this array is the item's index in the Edit menu, with separators at 2 and 6.
    // The last two entries are second shortcuts for commands that are already listed, so they need
    // items of their own.
    const char* editShortcuts[] = {"Ctrl+Z", "Ctrl+Y", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "", "Del", "Shift+Del",
                                   "Alt+Backspace"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(f.editItem(i)->shortcut(), QKeySequence(editShortcuts[i])) << i;
        EXPECT_EQ(f.editItem(i)->isSeparator(), i == 2 || i == 6) << i;
        // Nothing to undo, nothing selected, an empty clipboard: only the separators are on.
        EXPECT_EQ(f.editItem(i)->isEnabled(), i == 2 || i == 6) << i;
    }
    EXPECT_FALSE(f.mnuPopUp->isVisible());
    // The popup menu is opened separately, so it must not appear as an entry in the menu bar.
    EXPECT_FALSE(f.menuBar()->actions().contains(f.mnuPopUp->menuAction()));
}

TEST_F(Dispatch, SwitchingToGermanRecaptionsWindowAndMenus)
{
    ui::Form1& f = start();
    f.LstLang->setCurrentIndex(f.LstLang->findText("Deutsch"));
    f.LstLang_Click();
    EXPECT_EQ(f.action("mnuFile")->text(), QString("&Datei"));
    EXPECT_TRUE(f.windowTitle().endsWith(" - Orv Vellumarine"));
    // For these texts it is enough that the English wording is gone, so the translation can be
    // reworded without touching the test.
    EXPECT_NE(f.cmdMore->text(), QString("More Colors"));
    EXPECT_NE(f.language.ToolTipText("Pencil"), QString("Pencil (P)"));
    for (const QString& language : {"Français", "Español", "Português"}) {
        f.LstLang->setCurrentIndex(f.LstLang->findText(language));
        // findText gives -1 for a missing language and the list then has no selection, so this
        // stops the test before the handler runs without an entry.
        ASSERT_GE(f.LstLang->currentIndex(), 0) << language.toStdString();
        f.LstLang_Click();
        EXPECT_EQ(f.language.Messages().size(), 39);
        // With no file open, the path label shows message 10. Matching it after each switch proves
        // that the label was rewritten in the new language.
        EXPECT_EQ(f.message(10), f.lblPath->text());
        EXPECT_FALSE(f.LstLang->itemIcon(f.LstLang->currentIndex()).isNull());
    }
}
