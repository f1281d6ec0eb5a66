/*
 * Drives the main window through its language list and checks what the chosen ini file changes:
 * captions, messages, readouts, Qt's own dialogs and the stored setting. Where the window depends
 * on a language file or setting, the test writes it before start(). Questions and file dialogs are
 * answered from the queues in prompts, which must be filled before the command that asks; what was
 * asked is read back from the same object. A caption missing from the ini file shows empty and a
 * missing message reads Defalut, so a gap can be told from a leftover of the previous language.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/app_paths.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

namespace {
// Replaces the file's whole content; f closes it on return. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
} // namespace

using Languages = MainWindowFixture;

TEST_F(Languages, MissingKeyLeavesAnEmptyCaption)
{
    QFile ini(dataDir() + "/Languages/English.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Only the mnuNew line goes and the rest of the real file stays, so mnuOpen below shows that a
    // gap does not spread to another caption.
    QByteArray text = ini.readAll().replace("mnuNew=&New\n", "");
    ini.close();
    writeText(dataDir() + "/Languages/English.ini", text);
    ui::MainWindow& f = start();
    EXPECT_EQ(f.action("mnuNew")->text(), QString());
    EXPECT_EQ(f.action("mnuOpen")->text(), QString("&Open"));
}

TEST_F(Languages, SwitchingReplacesEveryTextAndIsRemembered)
{
    // mnuOpen is left out, so its caption becomes empty after the switch. Count=2 gives message
    // places 0 to 2, of which only 2 has a text: Width reads Breite, and Height falls back to
    // Defalut.
    writeText(dataDir() + "/Languages/Test.ini",
              "[Form1]\nForm1=Testfenster\nmnuNew=&Neu\nlblD=size here\nlblMsePos=pos\nlblRGB=rgb\ntxtTitle=T\n"
              "lblPath=P\ncmdMore=Mehr\nMnuEditOpts_2=-\nMnuEditOpts_6=nicht\n"
              "[MSGX]\nCount=2\n2=Breite\n[ToolTips]\nPencil=Stift\n");
    ui::MainWindow& f = start();
    ASSERT_GE(f.widgets().languageList->findText("Test"), 0);
    EXPECT_TRUE(f.action("MnuEditOpts_6") == nullptr); // array members are found by name + index property

    f.widgets().languageList->setCurrentIndex(f.widgets().languageList->findText("Test"));
    f.languageChosen();
    EXPECT_EQ(f.languageName, QString("Test"));
    EXPECT_EQ(f.windowTitle(), QString("Testfenster"));
    EXPECT_EQ(f.action("mnuNew")->text(), QString("&Neu"));
    EXPECT_EQ(f.action("mnuOpen")->text(), QString());
    EXPECT_EQ(f.widgets().moreColoursButton->text(), QString("Mehr"));
    // Hidden and written-by-the-editor controls take the file's texts too, until next written;
    // the size readout is written again at once, in the new language's words.
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Breite =32 ; Defalut = 32"));
    EXPECT_EQ(f.widgets().positionReadout->text(), QString("pos"));
    EXPECT_EQ(f.widgets().colourReadout->toPlainText(), QString("rgb"));
    EXPECT_EQ(f.widgets().pathLabel->text(), QString("P"));
    EXPECT_EQ(f.language.messages().size(), 3);
    EXPECT_EQ(f.message(i18n::Message::Width), QString("Breite"));
    EXPECT_EQ(f.message(i18n::Message::Height), QString("Defalut"));
    EXPECT_EQ(f.language.toolTipText("Pencil"), QString("Stift"));

    int separators = 0;
    // The array's items share one object name and differ in their index property. Item 2 has "-"
    // in the file and must be a separator; counting also shows that it exists exactly once, as a
    // loop that found nothing would leave 0.
    for (QAction* a : f.findChildren<QAction*>()) {
        if (a->objectName() != "MnuEditOpts")
            continue;
        if (a->property("index").toInt() == 2)
            separators += a->isSeparator();
        else if (a->property("index").toInt() == 6)
            EXPECT_FALSE(a->isSeparator()); // no "-": the separator loses its line
    }
    EXPECT_EQ(separators, 1);

    EXPECT_EQ(core::openSettings()->value("ComDiaSettings/Lang").toString(), QString("Test"));
    // A second start after the reset shows that the language comes back from the settings and not
    // from the old window; f is not used from here on.
    form.reset();
    ui::MainWindow& again = start();
    EXPECT_EQ(again.widgets().languageList->currentText(), QString("Test"));
    EXPECT_EQ(again.windowTitle(), QString("Testfenster"));
}

TEST_F(Languages, StoredNameWithoutFileSelectsTheFirstEntryButStaysInForce)
{
    // Stored before start(), which reads it. There is no Klingon.ini, so the list falls to entry 0
    // while the name stays: the title shows the form's own name, captions are empty and both words
    // of the size readout read Defalut.
    writeSetting("ComDiaSettings/Lang", "Klingon");
    ui::MainWindow& f = start();
    EXPECT_EQ(f.widgets().languageList->currentIndex(), 0);
    EXPECT_EQ(f.languageName, QString("Klingon"));
    EXPECT_EQ(f.windowTitle(), QString("Form1"));
    EXPECT_EQ(f.action("mnuNew")->text(), QString());
    EXPECT_EQ(f.message(i18n::Message::CloseSaveQuestion), QString("Defalut"));
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Defalut =32 ; Defalut = 32"));
}

TEST_F(Languages, LanguageWithoutFlagGetsAPlaceholder)
{
    // Aaa sorts to the front of the list. It comes without a flag picture, yet its icon must not
    // be null; the selection stays English, so the first entry is not chosen just by its place.
    writeText(dataDir() + "/Languages/Aaa.ini", "[Form1]\n");
    ui::MainWindow& f = start();
    ASSERT_EQ(f.widgets().languageList->itemText(0), QString("Aaa"));
    EXPECT_FALSE(f.widgets().languageList->itemIcon(0).isNull());
    EXPECT_EQ(f.widgets().languageList->currentText(), QString("English"));
}

#include "help/about_window.h"

TEST_F(Languages, AboutTakesTheLanguagesTextsOrNone)
{
    ui::MainWindow& f = start();
    {
        ui::AboutWindow about;
        EXPECT_EQ(about.productLabel->text(), QString("Quillet"));
        EXPECT_EQ(about.versionLabel->text(), QString("Version 1.8"));
        about.applyLanguage(f.language);
        EXPECT_EQ(about.windowTitle(), QString("About"));
        EXPECT_EQ(about.versionLabel->text(), QString("Version 1.8"));
        EXPECT_EQ(about.productLabel->text(), QString("Quillet"));
    }
    writeText(dataDir() + "/Languages/Bare.ini", "[Form1]\n");
    i18n::LanguagePack bare;
    bare.load(dataDir() + "/Languages/Bare.ini");
    // A new window starts with Version 1.8, so the empty label shows that applyLanguage clears a
    // text the pack lacks. The title falls back to the name frmAbout instead of going empty.
    ui::AboutWindow about;
    about.applyLanguage(bare);
    EXPECT_EQ(about.windowTitle(), QString("frmAbout"));
    EXPECT_TRUE(about.versionLabel->text().isEmpty());
    EXPECT_TRUE(about.commentsLabel->text().isEmpty());
}

TEST_F(Languages, AssociationNoChangesNothing)
{
    ui::MainWindow& f = start();
    // Sends the desktop file to the test's home instead of the user's real data folder, so it must
    // be set before the command runs.
    qputenv("XDG_DATA_HOME", (homeDir() + "/data").toUtf8());
    prompts.answers = {core::Answer::No, core::Answer::Yes};
    f.runCommand("Associate");
    EXPECT_FALSE(QFile::exists(homeDir() + "/data/applications/org.vellumarine.vrem.desktop"));
    f.runCommand("Associate");
    EXPECT_TRUE(QFile::exists(homeDir() + "/data/applications/org.vellumarine.vrem.desktop"));
    EXPECT_EQ(prompts.asked.at(0).text, f.message(i18n::Message::AssociateQuestion));
    EXPECT_EQ(prompts.asked.at(0).title, f.message(i18n::Message::AssociateTitle));
    qunsetenv("XDG_DATA_HOME");
}

// An association that cannot be written says so, naming the file, instead of passing quietly.
TEST_F(Languages, AssociationThatFailsIsReported)
{
    ui::MainWindow& f = start();
    const QString blocked = homeDir() + "/not-a-folder";
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A plain file stands where the data folder should be, so no folder can be made below it and
    // the write fails. Yes answers the question and Ok the error message, which makes two entries
    // in asked.
    qputenv("XDG_DATA_HOME", blocked.toUtf8());
    prompts.answers = {core::Answer::Yes, core::Answer::Ok};
    f.runCommand("Associate");
    qunsetenv("XDG_DATA_HOME");
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(prompts.asked[1].text.startsWith("Error # ")) << prompts.asked[1].text.toStdString();
    EXPECT_TRUE(prompts.asked[1].text.contains(blocked + "/applications/org.vellumarine.vrem.desktop: "))
        << prompts.asked[1].text.toStdString();
}

#include <QMenu>
#include <QTest>

#include "canvas/canvas_widget.h"

namespace {
// Moves the real pointer over the canvas cell (column, row) with the left button up.
void hoverCell(ui::MainWindow& f, int column, int row)
{
    const QRect r = f.widgets().canvas->canvasRect();
    // Aims at the middle of the cell, multiplying before dividing to keep the fraction: with a
    // canvas 320 wide and 32 columns, column 3 gives 320 * 7 / 64 = 35, the centre of 30 to 39.
    const QPoint at(r.left() + r.width() * (2 * column + 1) / (2 * f.state().document.imageWidth),
                    r.top() + r.height() * (2 * row + 1) / (2 * f.state().document.imageHeight));
    QTest::mouseMove(f.widgets().canvas, at);
}

// Picks a language in the list as a click on its entry does.
void pickLanguage(ui::MainWindow& f, int index)
{
    f.widgets().languageList->setCurrentIndex(index);
    // setCurrentIndex changes the entry without sending activated, the signal Qt keeps for a
    // user's choice, so it is sent by hand.
    emit f.widgets().languageList->activated(index);
}
} // namespace

TEST_F(Languages, SwitchingWithFilledReadoutsKeepsTheEditorAndTheDrawing)
{
    ui::MainWindow& f = start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.canvasPressed(1, 0, 15, 15);
    f.canvasReleased(1, 0, 15, 15);
    const core::Surface drawing = f.state().document.image;
    for (int i = 0; i < f.widgets().languageList->count(); ++i) {
        // The column alternates between 3 and 4, so the pointer really moves on each pass and
        // fills the readouts again after the previous switch.
        hoverCell(f, 3 + i % 2, 4);
        ASSERT_FALSE(f.widgets().colourReadout->toPlainText().isEmpty()) << i;
        ASSERT_FALSE(f.widgets().positionReadout->text().isEmpty()) << i;
        QTest::qWait(20); // the readouts are painted, as on screen
        pickLanguage(f, i);
        EXPECT_EQ(f.languageName, f.widgets().languageList->itemText(i));
    }
    EXPECT_EQ(f.state().document.image, drawing);
    EXPECT_TRUE(f.state().document.modified);
}

TEST_F(Languages, TypedLettersAfterAPickAreToolKeysNotLanguages)
{
    ui::MainWindow& f = start();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const int deutsch = f.widgets().languageList->findText("Deutsch");
    ASSERT_GE(deutsch, 0);
    // Português must be in the list, or the P key below would have no entry to jump to and prove
    // nothing.
    ASSERT_GE(f.widgets().languageList->findText("Português"), 0);
    // A click on the list does not take the keys; a pick hands them back to the canvas.
    QTest::mouseClick(f.widgets().languageList, Qt::LeftButton);
    f.widgets().languageList->hidePopup();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    pickLanguage(f, deutsch);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_NE(QApplication::focusWidget(), f.widgets().languageList);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
    EXPECT_EQ(f.state().tools.current(), core::Tool::Flood);
    // Even with the list focused on purpose (Tab), letters choose tools and never a language.
    const std::pair<Qt::Key, core::Tool> keys[] = {
        {Qt::Key_P, core::Tool::Pencil}, {Qt::Key_E, core::Tool::Eraser}, {Qt::Key_F, core::Tool::Flood}};
    // Each letter also begins a language name, such as Português, English and Français, which a
    // plain combo box would jump to. The focus is set anew on each pass, because handling a key
    // may move it away.
    for (auto [key, tool] : keys) {
        f.widgets().languageList->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), f.widgets().languageList);
        QTest::keyClick(f.widgets().languageList, key);
        EXPECT_EQ(f.languageName, QString("Deutsch"));
        EXPECT_EQ(f.state().tools.current(), tool);
    }
    f.widgets().languageList->setFocus(Qt::TabFocusReason);
    // Arrow keys are a deliberate choice.
    QTest::keyClick(f.widgets().languageList, Qt::Key_Down);
    EXPECT_EQ(f.widgets().languageList->currentIndex(), deutsch + 1);
    EXPECT_EQ(f.languageName, f.widgets().languageList->itemText(deutsch + 1));
}

TEST_F(Languages, SwitchingKeepsTheOpenDocumentsNameAndTheRecentFiles)
{
    ui::MainWindow& f = start();
    const QString path = homeDir() + "/smile.bmp";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));
    // Opening a bitmap gives the document the name it will be saved under, smile.ico, while the
    // recent list keeps the real path, smile.bmp.
    ASSERT_TRUE(f.openFile(path));
    const QString title = f.windowTitle();
    EXPECT_EQ(title, QString("smile.ico - Orv Vellumarine"));
    pickLanguage(f, f.widgets().languageList->findText("Deutsch"));
    EXPECT_EQ(f.windowTitle(), title);
    EXPECT_EQ(f.widgets().titleLabel->text(), QString("smile.ico"));
    EXPECT_EQ(f.documentPath(), homeDir() + "/smile.ico");
    // The recent files keep their paths as captions.
    QMenu* recent = f.action("mnuRecentFiles")->menu();
    ASSERT_FALSE(recent->actions().isEmpty());
    EXPECT_EQ(recent->actions().front()->text(), path);
    // Save writes to the opened file's name without asking for one.
    prompts.depthAnswers = {8};
    f.runCommand("Save");
    EXPECT_TRUE(prompts.fileRequests.empty());
    EXPECT_TRUE(QFile::exists(homeDir() + "/smile.ico"));

    // An untitled document shows the new language's name for it.
    f.state().document.modified = false;
    // modified is cleared first so that New has no unsaved work to ask about.
    f.runCommand("New");
    pickLanguage(f, f.widgets().languageList->findText("English"));
    EXPECT_EQ(f.widgets().titleLabel->text(), QString("Untitled"));
    pickLanguage(f, f.widgets().languageList->findText("Deutsch"));
    EXPECT_EQ(f.documentPath(), QString()); // untitled in any language
    EXPECT_EQ(f.widgets().titleLabel->text(), QString("Unbenannt"));
}

TEST_F(Languages, SeparatorsShowNoCaption)
{
    ui::MainWindow& f = start();
    for (int index : {2, 6}) {
        EXPECT_TRUE(f.editItem(index)->isSeparator()) << index;
        EXPECT_TRUE(f.editItem(index)->text().isEmpty()) << index;
    }
    // The pop-up menu: Cut, Copy, Paste | Delete, Cancel Select.
    QStringList shape;
    for (QAction* a : f.widgets().canvasMenu->actions())
        shape << (a->isSeparator() ? QString("|") : a->objectName());
    EXPECT_EQ(shape, QStringList({"mnuPopCut", "mnuPopCopy", "mnuPopPaste", "|", "mnuPopDelete", "mnuPopCancel"}));
    pickLanguage(f, f.widgets().languageList->findText("Français"));
    // Position 3 is the separator in the order checked above; the switch must neither turn it into
    // an ordinary item nor give item 6 a caption.
    EXPECT_TRUE(f.widgets().canvasMenu->actions().at(3)->isSeparator());
    EXPECT_TRUE(f.editItem(6)->text().isEmpty());
}

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>

TEST_F(Languages, TheSystemsDialogsAndFileTypesSpeakTheChosenLanguage)
{
    ui::MainWindow& f = start();
    // Returns the file types offered by Open. The nullopt cancels the dialog, so nothing is
    // opened, and assigning the queue leaves exactly one answer for each call.
    auto openDialogFilters = [&] {
        prompts.fileAnswers = {std::nullopt};
        f.runCommand("Open");
        return prompts.fileRequests.back().filters;
    };
    auto acceptText = [] {
        // Built anew on each call, so its button takes the translation in force at that moment.
        // With the native dialog off, Qt builds it from widgets and the button box can be found.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->text();
    };
    const QString englishOpen = acceptText();
    EXPECT_TRUE(openDialogFilters().front().startsWith("All pictures (*.ico *.cur"));

    const std::pair<const char*, const char*> cases[] = {
        {"Deutsch", "Alle Bilder (*.ico *.cur"}, {"Français", "Toutes les images (*.ico *.cur"},
        {"Español", "Todas las imágenes (*.ico *.cur"}, {"Português", "Todas as imagens (*.ico *.cur"}};
    for (auto [name, allPictures] : cases) {
        pickLanguage(f, f.widgets().languageList->findText(QString::fromUtf8(name)));
        EXPECT_TRUE(openDialogFilters().front().startsWith(QString::fromUtf8(allPictures))) << name;
        EXPECT_NE(acceptText(), englishOpen) << name;
        // translate() gives back the source text when it finds no translation, so a different text
        // shows that one for Qt's own words is installed.
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("&Yes")) << name;
    }
    // Save As's file types too, and back to English at run time.
    pickLanguage(f, f.widgets().languageList->findText("Deutsch"));
    prompts.fileAnswers = {std::nullopt};
    f.runCommand("SaveAs");
    EXPECT_EQ(prompts.fileRequests.back().filters,
              QStringList({"Symbole (*.ico)", "Bitmaps (*.bmp)", "Cursor (*.cur)", "Apple-Symbole (*.icns)"}));
    pickLanguage(f, f.widgets().languageList->findText("English"));
    EXPECT_EQ(acceptText(), englishOpen);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("&Yes"));
    EXPECT_EQ(openDialogFilters().back(), QString("All Files (*)"));
}
