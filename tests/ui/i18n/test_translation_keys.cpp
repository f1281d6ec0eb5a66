// Every window's texts come from English.ini by control name: a control renamed in the code, or
// a key left behind in the file, would silently lose a translation.

#include <map>
#include <set>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "ani/ani_builder_window.h"
#include "ani/ani_viewer_window.h"
#include "ani/frame_strip.h"
#include "document/icns_doctor.h"
#include "document/icon_doctor.h"
#include "effects/effect_dialogs.h"
#include "family/family_panel.h"
#include "files/check_window.h"
#include "files/hotspot_dialog.h"
#include "files/icon_size_dialog.h"
#include "formats/icon_writer.h"
#include "files/save_options_dialog.h"
#include "help/about_window.h"
#include "i18n/apply_language.h"
#include "formats/ini_file.h"
#include "import/import_model.h"
#include "import/import_window.h"
#include "support/main_window_fixture.h"
#include "tools/brush_options.h"
#include "tools/text_dialog.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

namespace {

// Section (the window's key) to the keys of its translatable controls, as the language is
// applied: the control's objectName, plus "_index" for members of a control array.
using KeysBySection = std::map<QString, std::set<QString>>;

void collect(QWidget* window, KeysBySection& keys)
{
    auto& section = keys[window->objectName().toLower()];
    for (QObject* child : window->findChildren<QObject*>())
        if (ui::isTranslatedControl(child))
            section.insert((child->objectName() + ui::indexSuffix(child)).toLower());
}

// Controls whose text the window writes itself: the tool markers, the frame previews and the
// import window's hints built from messages.
const std::map<QString, std::set<QString>> kWrittenByTheWindow = {
    {"form1", {"shselx_1", "shselx_2"}}, {"frmani", {"picprev"}}, {"viewani", {"picpreview"}},
    {"frmselect", {"label1", "label2"}}};

// Keys a window reads itself for what is no control: the builder's column headings, the font
// dialog opened from the text dialog.
const std::map<QString, std::set<QString>> kReadByTheWindow = {{"frmani", {"colframe", "colduration"}},
                                                               {"form4", {"fonttitle", "cmdfontcolour"}},
                                                               {"iconeffects", {"shadowtitle", "glowtitle"}}};

bool readByTheWindow(const QString& section, const QString& key)
{
    const auto it = kReadByTheWindow.find(section);
    return it != kReadByTheWindow.end() && it->second.count(key);
}

bool writtenByTheWindow(const QString& section, const QString& control)
{
    const auto it = kWrittenByTheWindow.find(section);
    return it != kWrittenByTheWindow.end() && it->second.count(control);
}

} // namespace

using TranslationKeys = MainWindowFixture;

TEST_F(TranslationKeys, EveryControlHasItsEnglishTextAndEveryEnglishTextItsControl)
{
    ui::MainWindow& f = start();
    KeysBySection keys;
    collect(&f, keys);

    const auto icon = formats::encodeIcon(f.state().document.image, f.state().document.transparentColour, 8);
    ASSERT_TRUE(icon.ok());
    ui::SaveOptionsDialog saveOptions;
    ui::HotspotDialog hotspot(icon.value, prompts, &f.language);
    ui::IconSizeDialog iconSize(prompts, &f.language);
    ui::TextDialog text(prompts);
    ui::AniBuilderWindow builder(prompts, f.language);
    ui::AniViewerWindow viewer(prompts, f.language);
    ui::AboutWindow about;
    ui::DropShadowDialog shadow(prompts, {});
    ui::GlowDialog glow(prompts, {});
    import::ImportModel model(QImage(100, 80, QImage::Format_RGB32), QSize(32, 32), 0);
    ui::ImportWindow importWindow(model, prompts, &f.language, QString());
    for (QWidget* w : std::initializer_list<QWidget*>{&saveOptions, &hotspot, &iconSize, &text, &builder, &viewer,
                                                      &about, &shadow, &glow, importWindow.scrollPanel, importWindow.choicePanel})
        collect(w, keys);

    const formats::IniFile english = formats::IniFile::load(dataDir() + "/Languages/English.ini");
    for (const auto& [section, controls] : keys) {
        SCOPED_TRACE(section.toStdString());
        ASSERT_FALSE(english.keys(section).isEmpty());
        for (const QString& control : controls)
            EXPECT_TRUE(english.contains(section, control) || writtenByTheWindow(section, control))
                << "no English text for " << control.toStdString();
        for (const QString& key : english.keys(section)) {
            const QString k = key.toLower();
            // The window's own key is its title.
            EXPECT_TRUE(k == section || controls.count(k) || readByTheWindow(section, k))
                << "no control for " << key.toStdString();
        }
    }
}

namespace {
// The sections of a language file as written, in order.
QStringList sectionsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList sections;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.trimmed().startsWith('['))
            sections << QString::fromUtf8(line.trimmed().mid(1).chopped(1));
    return sections;
}
} // namespace

// The windows that read their own sections, and the messages, have their keys in English.
TEST_F(TranslationKeys, EveryTextTheWindowsReadThemselvesHasItsEnglishText)
{
    const formats::IniFile english = formats::IniFile::load(dataDir() + "/Languages/English.ini");
    std::map<QString, QStringList> asked = {
        {"FamilyPanel", ui::FamilyPanel::languageKeys()},
        {"FrameStrip", ui::FrameStrip::languageKeys()},
        {"frmCheck", ui::CheckWindow::languageKeys()},
        {"CheckFindings", ui::CheckWindow::placeKeys()},
        {"Language", {"Locale", "Singular"}},
        {"Form4", {"FontTitle", "cmdFontColour"}},
        {"IconEffects", {"ShadowTitle", "GlowTitle"}},
        {"Form1", {"mnuOpen", "mnuExtract", "mnuSave", "mnuExportXcursor", "mnuPutIcon"}}, // dialog titles
        {"PutIcon", {"Programs", "Replace", "Signed", "Done", "Add", "Added"}},
    };
    for (const std::string& phrase : document::findingPhrases())
        asked["CheckFindings"] << QString::fromStdString(phrase);
    for (const std::string& phrase : document::icnsFindingPhrases())
        asked["AppleIcons"] << QString::fromStdString(phrase);
    asked["AppleIcons"] << "Filter" << "Unreadable";
    for (const auto& [section, keys] : asked)
        for (const QString& key : keys)
            EXPECT_FALSE(english.value(section, key).trimmed().isEmpty())
                << section.toStdString() << " " << key.toStdString();
    // Every named message is in the catalogue.
    const int count = english.value("MSGX", "Count").toInt();
    EXPECT_GE(count, static_cast<int>(i18n::Message::SelectFileToAdd));
    for (int i : {39, 40, 41, 42, 43})
        EXPECT_FALSE(english.value("MSGX", QString::number(i)).isEmpty()) << i;
}

// Each language has every key English has, and no section English lacks: a text left out falls
// back to English (or to nothing) without a word.
TEST_F(TranslationKeys, EveryLanguageHasEveryEnglishKey)
{
    const QString folder = dataDir() + "/Languages/";
    const QStringList englishSections = sectionsOf(folder + "English.ini");
    const formats::IniFile english = formats::IniFile::load(folder + "English.ini");
    ASSERT_TRUE(englishSections.contains("CheckFindings"));
    const QStringList languages = QDir(folder).entryList({"*.ini"}, QDir::Files);
    ASSERT_EQ(languages.size(), 5);
    for (const QString& file : languages) {
        SCOPED_TRACE(file.toStdString());
        const formats::IniFile language = formats::IniFile::load(folder + file);
        QStringList sections = sectionsOf(folder + file), expected = englishSections;
        sections.sort();
        expected.sort();
        EXPECT_EQ(sections, expected);
        for (const QString& section : englishSections) {
            for (const QString& key : english.keys(section))
                EXPECT_TRUE(language.contains(section, key)) << section.toStdString() << " " << key.toStdString();
            for (const QString& key : language.keys(section))
                EXPECT_TRUE(english.contains(section, key)) << section.toStdString() << " " << key.toStdString();
        }
        // A wording asks only for the places its English has.
        for (const QString& key : english.keys("CheckFindings")) {
            static const QRegularExpression place("%(\\d)");
            int englishMost = 0, most = 0;
            for (auto it = place.globalMatch(english.value("CheckFindings", key)); it.hasNext();)
                englishMost = std::max(englishMost, it.next().captured(1).toInt());
            for (auto it = place.globalMatch(language.value("CheckFindings", key)); it.hasNext();)
                most = std::max(most, it.next().captured(1).toInt());
            EXPECT_LE(most, englishMost) << key.toStdString();
        }
    }
}

TEST_F(TranslationKeys, EveryLanguageHasEveryTextOfTheBrushGroupAndNoOther)
{
    std::set<QString> wanted;
    for (const auto& [key, english] : ui::BrushOptions::englishTexts())
        wanted.insert(key.toLower());
    for (const char* name : {"English", "Deutsch", "Français", "Español", "Português"}) {
        SCOPED_TRACE(name);
        const formats::IniFile file =
            formats::IniFile::load(dataDir() + "/Languages/" + QString::fromUtf8(name) + ".ini");
        std::set<QString> present;
        for (const QString& key : file.keys(ui::BrushOptions::kSection)) {
            present.insert(key.toLower());
            EXPECT_FALSE(file.value(ui::BrushOptions::kSection, key).trimmed().isEmpty()) << key.toStdString();
        }
        EXPECT_EQ(present, wanted);
    }
}
