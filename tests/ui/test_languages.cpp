/*
 * These tests check how the main form and the about dialog take their texts from language files,
 * and what is left when a key, a message or the whole file is absent. Packs are ini files in the
 * fixture's data folder, and a test that wants the form to see a changed pack or setting writes it
 * before start(). The choice made in one form travels through the stored settings to the next one.
 * The last test uses the same form and its messages to cover the file association command.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/app_paths.h"
#include "support/form_fixture.h"

using namespace vrem;
using vrem::test::FormFixture;

namespace {
// Replaces the whole file, and the QFile closes when the helper returns, so a form started next
// reads the complete text. A failed ASSERT leaves only this helper and the calling test runs on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
} // namespace

using Languages = FormFixture;

TEST_F(Languages, MissingKeyLeavesAnEmptyCaption)
{
    QFile ini(dataDir() + "/Languages/English.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Cuts the whole line with its line break, so the key is absent rather than present with no
    // value.
    QByteArray text = ini.readAll().replace("mnuNew=&New\n", "");
    ini.close();
    writeText(dataDir() + "/Languages/English.ini", text);
    ui::Form1& f = start();
    EXPECT_EQ(f.action("mnuNew")->text(), QString());
    EXPECT_EQ(f.action("mnuOpen")->text(), QString("&Open"));
}

TEST_F(Languages, SwitchingReplacesEveryTextAndIsRemembered)
{
    // The pack is sparse on purpose: mnuOpen is left out to show that an old caption does not
    // survive the switch, and Count=2 comes with a text for message 2 only.
    writeText(dataDir() + "/Languages/Test.ini",
              "[Form1]\nForm1=Testfenster\nmnuNew=&Neu\nlblD=size here\nlblMsePos=pos\nlblRGB=rgb\ntxtTitle=T\n"
              "lblPath=P\ncmdMore=Mehr\nMnuEditOpts_2=-\nMnuEditOpts_6=nicht\n"
              "[MSGX]\nCount=2\n2=Breite\n[ToolTips]\nPencil=Stift\n");
    ui::Form1& f = start();
    ASSERT_GE(f.LstLang->findText("Test"), 0);
    EXPECT_TRUE(f.action("MnuEditOpts_6") == nullptr); // array members are found by name + index property

    // The entry is selected first because the handler gets no argument and has to take the
    // language from the list.
    f.LstLang->setCurrentIndex(f.LstLang->findText("Test"));
    f.LstLang_Click();
    EXPECT_EQ(f.LanguageName, QString("Test"));
    EXPECT_EQ(f.windowTitle(), QString("Testfenster"));
    EXPECT_EQ(f.action("mnuNew")->text(), QString("&Neu"));
    EXPECT_EQ(f.action("mnuOpen")->text(), QString());
    EXPECT_EQ(f.cmdMore->text(), QString("Mehr"));
    // Hidden and written-by-the-editor controls take the file's texts too, until next written.
    EXPECT_EQ(f.lblD->text(), QString("size here"));
    EXPECT_EQ(f.lblMsePos->text(), QString("pos"));
    EXPECT_EQ(f.lblRGB->toPlainText(), QString("rgb"));
    EXPECT_EQ(f.lblPath->text(), QString("P"));
    // Count=2 gives three slots, 0 to 2. Index 3 lies outside them and yields the fallback text
    // instead of failing.
    EXPECT_EQ(f.language.Messages().size(), 3);
    EXPECT_EQ(f.message(2), QString("Breite"));
    EXPECT_EQ(f.message(3), QString("Defalut"));
    EXPECT_EQ(f.language.ToolTipText("Pencil"), QString("Stift"));

    int separators = 0;
    for (QAction* a : f.findChildren<QAction*>()) {
        if (a->objectName() != "MnuEditOpts")
            continue;
        // The edit items share one object name and differ only in their index property. The bool
        // is added as 0 or 1, so a total of 1 also proves that item 2 was found.
        if (a->property("index").toInt() == 2)
            separators += a->isSeparator();
        else if (a->property("index").toInt() == 6)
            EXPECT_FALSE(a->isSeparator()); // no "-": the separator loses its line
    }
    EXPECT_EQ(separators, 1);

    EXPECT_EQ(core::openSettings()->value("ComDiaSettings/Lang").toString(), QString("Test"));
    // The first form must be gone before the second starts, so that only the settings can carry
    // the language over. The reference f is dead from here on.
    form.reset();
    ui::Form1& again = start();
    EXPECT_EQ(again.LstLang->currentText(), QString("Test"));
    EXPECT_EQ(again.windowTitle(), QString("Testfenster"));
}

TEST_F(Languages, StoredNameWithoutFileSelectsTheFirstEntryButStaysInForce)
{
    writeSetting("ComDiaSettings/Lang", "Klingon");
    ui::Form1& f = start();
    EXPECT_EQ(f.LstLang->currentIndex(), 0);
    // The list has to show some entry, but the stored name is kept and no texts are loaded for it.
    // Captions are then empty, and the size label, which is built from two messages, shows the
    // fallback word twice.
    EXPECT_EQ(f.LanguageName, QString("Klingon"));
    EXPECT_EQ(f.windowTitle(), QString("Form1"));
    EXPECT_EQ(f.action("mnuNew")->text(), QString());
    EXPECT_EQ(f.message(4), QString("Defalut"));
    EXPECT_EQ(f.lblD->text(), QString(" Defalut =32 ; Defalut = 32"));
}

TEST_F(Languages, LanguageWithoutFlagGetsAPlaceholder)
{
    // The name sorts ahead of the other packs, so the new entry lands at index 0 while the
    // selection stays on English.
    writeText(dataDir() + "/Languages/Aaa.ini", "[Form1]\n");
    ui::Form1& f = start();
    ASSERT_EQ(f.LstLang->itemText(0), QString("Aaa"));
    EXPECT_FALSE(f.LstLang->itemIcon(0).isNull());
    EXPECT_EQ(f.LstLang->currentText(), QString("English"));
}

#include "i18n/frm_about.h"

TEST_F(Languages, AboutTakesTheLanguagesTextsOrNone)
{
    ui::Form1& f = start();
    {
        ui::FrmAbout about;
        EXPECT_EQ(about.Label2->text(), QString("Quillet"));
        EXPECT_EQ(about.Label1->text(), QString("Version 1.8"));
        about.applyLanguage(f.language);
        EXPECT_EQ(about.windowTitle(), QString("About"));
        EXPECT_EQ(about.Label1->text(), QString("Version 1.8"));
        EXPECT_EQ(about.Label2->text(), QString("Quillet"));
    }
    // This pack is loaded directly, without the form. With no texts for the dialog, the title
    // falls back to the dialog's name, while the labels lose the texts they were built with.
    writeText(dataDir() + "/Languages/Bare.ini", "[Form1]\n");
    i18n::LanguagePack bare;
    bare.load(dataDir() + "/Languages/Bare.ini");
    ui::FrmAbout about;
    about.applyLanguage(bare);
    EXPECT_EQ(about.windowTitle(), QString("frmAbout"));
    EXPECT_TRUE(about.Label1->text().isEmpty());
    EXPECT_TRUE(about.Label3->text().isEmpty());
}

TEST_F(Languages, AssociationNoChangesNothing)
{
    ui::Form1& f = start();
    // The variable holds for the whole process, so it is removed at the end. While set, it sends
    // the desktop entry into the test's home folder instead of the user's own.
    qputenv("XDG_DATA_HOME", (homeDir() + "/data").toUtf8());
    // Answers are used up in order: the first run gets No and must write nothing, the second gets
    // Yes.
    prompts.answers = {core::Answer::No, core::Answer::Yes};
    f.runCommand("Associate");
    EXPECT_FALSE(QFile::exists(homeDir() + "/data/applications/vrem.desktop"));
    f.runCommand("Associate");
    EXPECT_TRUE(QFile::exists(homeDir() + "/data/applications/vrem.desktop"));
    EXPECT_EQ(prompts.asked.at(0).text, f.message(6));
    EXPECT_EQ(prompts.asked.at(0).title, f.message(7));
    qunsetenv("XDG_DATA_HOME");
}
