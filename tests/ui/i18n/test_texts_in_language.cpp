// The texts the editor writes itself, beside the controls' captions, follow the chosen language
// and stay right after a switch: Check Icon's findings and counts, the family panel's words,
// the dialogs' titles and messages, the readouts and the menus' shortcuts.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "ani/frame_strip.h"
#include "family/family_panel.h"
#include "files/check_window.h"
#include "support/crafted_files.h"
#include "support/main_window_fixture.h"

// Failures show the words, not their code units.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace vrem;
using vrem::test::MainWindowFixture;

namespace {

// An icon of these images with their sides in its directory (iconOf leaves them 0, for 256).
crafted::Bytes iconOfSides(const std::vector<crafted::Bytes>& images, const std::vector<int>& sides)
{
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < images.size(); ++i)
        entries.push_back(i);
    crafted::Bytes file = crafted::iconOf(images, entries);
    for (std::size_t i = 0; i < sides.size(); ++i)
        file[6 + 16 * i] = file[6 + 16 * i + 1] = static_cast<std::uint8_t>(sides[i] & 0xFF);
    return file;
}

class TextsInLanguage : public MainWindowFixture {
protected:
    void pick(ui::MainWindow& f, const char* language)
    {
        const int index = f.widgets().languageList->findText(QString::fromUtf8(language));
        ASSERT_GE(index, 0) << language;
        f.widgets().languageList->setCurrentIndex(index);
        emit f.widgets().languageList->activated(index);
    }

    QString write(const QString& name, const crafted::Bytes& bytes)
    {
        const QString path = homeDir() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    ui::CheckWindow* check(ui::MainWindow& f, const QString& path)
    {
        prompts.fileAnswers = {core::FileAnswer{path, 0}};
        f.runCommand("CheckIcon");
        return f.findChild<ui::CheckWindow*>();
    }

    static QStringList rows(const ui::CheckWindow& window, int column)
    {
        QStringList texts;
        for (int i = 0; i < window.findingsList->topLevelItemCount(); ++i)
            texts << window.findingsList->topLevelItem(i)->text(column);
        return texts;
    }
};

} // namespace

// An application icon without its 256 and with its 16 stored as PNG: two warnings, one with a
// place. A switch while the window is open writes them again; counts take one or many words
// by each language's rule (French counts none as one).
TEST_F(TextsInLanguage, CheckIconsFindingsAndCountsFollowASwitchWhileOpen)
{
    ui::MainWindow& f = start();
    const QString twoWarnings =
        write("two.ico", iconOfSides({crafted::png(16), crafted::bitmap32(32), crafted::bitmap32(48)}, {16, 32, 48}));
    const QString oneWarning = write(
        "one.ico", iconOfSides({crafted::bitmap32(16), crafted::bitmap32(32), crafted::bitmap32(48)}, {16, 32, 48}));
    ui::CheckWindow* window = check(f, twoWarnings);
    ASSERT_TRUE(window);
    ASSERT_EQ(rows(*window, 0),
              QStringList({"a 16 x 16 image stored as PNG; older systems read PNG only at 256", "no 256 x 256 image"}));
    EXPECT_EQ(rows(*window, 1), QStringList({"entry 1", ""}));
    EXPECT_EQ(window->summary->text(), QString("two.ico: 0 errors, 2 warnings, 0 notes."));

    pick(f, "Deutsch");
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Symbol prüfen"));
    EXPECT_EQ(rows(*window, 0),
              QStringList({QString::fromUtf8("ein Bild von 16 × 16 als PNG gespeichert; ältere Systeme lesen PNG nur bei 256"),
                           QString::fromUtf8("kein Bild von 256 × 256")}));
    EXPECT_EQ(rows(*window, 1), QStringList({"Eintrag 1", ""}));
    EXPECT_EQ(window->summary->text(), QString("two.ico: 0 Fehler, 2 Warnungen, 0 Hinweise."));
    // The tooltip keeps the code and the English words.
    EXPECT_TRUE(window->findingsList->topLevelItem(1)->toolTip(0).contains("missing-size"));
    EXPECT_TRUE(window->findingsList->topLevelItem(1)->toolTip(0).contains("no 256 x 256 image"));
    ASSERT_TRUE(window->checkFile(oneWarning));
    EXPECT_EQ(window->summary->text(), QString("one.ico: 0 Fehler, 1 Warnung, 0 Hinweise."));

    pick(f, "Français");
    EXPECT_EQ(window->summary->text(), QString::fromUtf8("one.ico: 0 erreur, 1 avertissement, 0 remarque."));
    ASSERT_TRUE(window->checkFile(twoWarnings));
    EXPECT_EQ(window->summary->text(), QString::fromUtf8("two.ico: 0 erreur, 2 avertissements, 0 remarque."));
    EXPECT_EQ(rows(*window, 1), QStringList({QString::fromUtf8("entrée 1"), ""}));
    window->close();
}

// A wording fills its places with the finding's numbers and names, picks the form for one, and
// leaves the English text where the language lacks the phrase or asks for more than it holds.
TEST_F(TextsInLanguage, AFindingsWordingTakesItsValuesOrFallsBackToEnglish)
{
    QFile source(dataDir() + "/Languages/Deutsch.ini");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll();
    ASSERT_TRUE(text.contains("\nmissing-size="));
    QFile test(dataDir() + "/Languages/Test.ini");
    ASSERT_TRUE(test.open(QIODevice::WriteOnly));
    test.write(QByteArray(text).replace("\nmissing-size=", "\nmissing-size=fehlt: %1 x %3\nold="));
    test.close();
    i18n::LanguagePack deutsch, broken;
    deutsch.load(dataDir() + "/Languages/Deutsch.ini");
    broken.load(dataDir() + "/Languages/Test.ini");
    const auto finding = [](const char* what, const char* code, const char* phrase = "") {
        return document::Finding{document::Finding::Severity::Warning, what, "", code, phrase};
    };
    const std::tuple<document::Finding, const i18n::LanguagePack*, const char*> cases[] = {
        {finding("3 pixels invert the screen; X cursors, PNG and GIF show them black with a white outline",
                 "inverting-pixels", "inverting-pixels"),
         &deutsch, "3 Pixel invertieren den Bildschirm; X-Cursor, PNG und GIF zeigen sie schwarz mit weißem Rand"},
        {finding("1 pixel inverts the screen; X cursors, PNG and GIF show them black with a white outline",
                 "inverting-pixels", "inverting-pixels"),
         &deutsch, "1 Pixel invertiert den Bildschirm; X-Cursor, PNG und GIF zeigen es schwarz mit weißem Rand"},
        {finding("the \"RIFF\" size ends inside its \"%2 x\" chunk", "riff-size", "list-size"), &deutsch,
         "die Größe von „RIFF“ endet mitten in seinem Block „%2 x“"},
        {finding("step 1 lasts 0 jiffies", "zero-rate"), &deutsch, "Schritt 1 dauert 0 Jiffies"}, // the code alone
        {finding("something new", "a-new-finding", "a-new-finding"), &deutsch, "something new"},
        {finding("no 48 x 48 image", "missing-size", "missing-size"), &broken, "no 48 x 48 image"},
    };
    for (const auto& [f, pack, expected] : cases)
        EXPECT_EQ(ui::CheckWindow::findingText(f, *pack), QString::fromUtf8(expected)) << f.what;
    EXPECT_EQ(ui::CheckWindow::whereText("frame 3, entry 1", deutsch), QString("Einzelbild 3, Eintrag 1"));
    EXPECT_EQ(ui::CheckWindow::whereText("chunk \"seq \"", deutsch), QString::fromUtf8("Block „seq “"));
}

// In German: the dialogs' titles and messages, the size readout after the switch, the family
// panel's and the strip's words, and the View menu's shortcuts beside their items.
TEST_F(TextsInLanguage, TheEditorsOwnTextsAreGermanAfterASwitch)
{
    ui::MainWindow& f = start();
    ASSERT_TRUE(f.widgets().sizeReadout->text().contains("32"));
    pick(f, "Deutsch");
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString::fromUtf8(" Breite =32 ; Höhe = 32"));

    prompts.fileAnswers = {std::nullopt, std::nullopt, core::FileAnswer{homeDir() + "/gone.exe", 0}};
    f.runCommand("Open");
    f.runCommand("SaveAs");
    f.runCommand("Extract");
    ASSERT_EQ(prompts.fileRequests.size(), 3u);
    EXPECT_EQ(prompts.fileRequests[0].title, QString::fromUtf8("Öffnen"));
    EXPECT_EQ(prompts.fileRequests[1].title, QString("Speichern unter"));
    EXPECT_EQ(prompts.fileRequests[2].title, QString("Symbol aus einer Datei extrahieren"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QString("Fehler: Die Datei existiert nicht."));

    // The panel, made when first asked for, speaks the language chosen before.
    f.runCommand("FamilyPanel");
    ASSERT_TRUE(f.widgets().familyPanel);
    ui::FamilyPanel& panel = *f.widgets().familyPanel;
    EXPECT_EQ(panel.entryText({QImage(), 48, 48, 32, true}), QString::fromUtf8("48 × 48, 32 Bit, PNG"));
    auto* depth = panel.findChild<QComboBox*>("cboImageDepth");
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->itemText(0), QString("1 Bit"));
    ui::FrameStrip strip;
    strip.applyLanguage(f.language);
    strip.setSteps({{QImage(), QImage()}, {0, 1}, {100, 50}}, 0);
    EXPECT_EQ(strip.stepText(1), QString("2: Einzelbild 2, 50 ms"));
    // So does the window's own strip, made when the first animation opens.
    EXPECT_FALSE(f.widgets().frameStrip);
    prompts.fileAnswers = {core::FileAnswer{
        write("zwei.ani", crafted::aniOf({crafted::iconOf({crafted::png(16, 0)}, {0}),
                                          crafted::iconOf({crafted::png(16, 1)}, {0})})),
        0}};
    f.runCommand("Open");
    ASSERT_TRUE(f.state().document.isAnimation());
    ASSERT_TRUE(f.widgets().frameStrip);
    EXPECT_TRUE(f.widgets().frameStrip->isVisible());
    EXPECT_EQ(f.widgets().frameStrip->stepText(1), QString("2: Einzelbild 2, 167 ms"));
    EXPECT_EQ(f.action("mnuPrevFrame")->text(), QString("Vorheriges &Einzelbild"));
    EXPECT_EQ(f.action("mnuPrevImage")->text(), QString("&Vorheriges Bild"));

    // The shortcuts stay on the items, shown with the language's key names.
    const std::pair<const char*, const char*> shortcuts[] = {
        {"mnuZoomIn", "Ctrl++"}, {"mnuPrevImage", "Ctrl+PgUp"}, {"mnuNextFrame", "Alt+PgDown"},
        {"mnuOnionSkin", "Ctrl+Shift+O"}};
    for (auto [item, keys] : shortcuts) {
        EXPECT_EQ(f.action(item)->shortcut(), QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText))
            << item;
        EXPECT_FALSE(f.action(item)->shortcut().toString(QKeySequence::NativeText).isEmpty()) << item;
    }
    EXPECT_EQ(f.action("mnuPrevImage")->shortcut().toString(QKeySequence::NativeText), QString("Strg+Bild aufwärts"));
}

// A longer word than English on the Add button, which opens its menu at once, keeps clear of
// the menu's arrow drawn inside it.
TEST_F(TextsInLanguage, TheAddButtonIsWideEnoughForItsWordAndArrow)
{
    ui::MainWindow& f = start();
    pick(f, "Deutsch");
    ui::FamilyPanel panel;
    panel.applyLanguage(f.language);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* add = panel.findChild<QToolButton*>("cmdAddImage");
    ASSERT_TRUE(add);
    ASSERT_EQ(add->text(), QString::fromUtf8("Hinzufügen"));
    const int arrow = add->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, add);
    EXPECT_GE(add->width(), add->fontMetrics().horizontalAdvance(add->text()) + arrow);
}
