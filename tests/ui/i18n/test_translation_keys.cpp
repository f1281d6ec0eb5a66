// Every window's texts come from English.ini by control name: a control renamed in the code, or
// a key left behind in the file, would silently lose a translation.

#include <map>
#include <set>

#include "ani/ani_builder_window.h"
#include "ani/ani_viewer_window.h"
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

// Keys a window reads itself for what is no control: the builder's column headings.
const std::map<QString, std::set<QString>> kReadByTheWindow = {{"frmani", {"colframe", "colduration"}}};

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
    import::ImportModel model(QImage(100, 80, QImage::Format_RGB32), QSize(32, 32), 0);
    ui::ImportWindow importWindow(model, prompts, &f.language, QString());
    for (QWidget* w : std::initializer_list<QWidget*>{&saveOptions, &hotspot, &iconSize, &text, &builder, &viewer,
                                                      &about, importWindow.scrollPanel, importWindow.choicePanel})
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
