#pragma once
// frmCheck, "Check Icon": what other programs trip over in an icon, cursor or animated cursor
// file (errors, warnings, notes), and a mended copy of it saved beside it. A tool window: the
// editor stays usable while it is open.

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "document/icon_doctor.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vrem::core {
class Prompts;
}
namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class CheckWindow : public QDialog {
    Q_OBJECT
public:
    CheckWindow(core::Prompts& prompts, const i18n::LanguagePack& language, QWidget* parent = nullptr);

    // Lists the file's findings; false (reported) when it cannot be read.
    bool checkFile(const QString& path);
    // Asks where to save the mended copy and writes it; the list then shows the copy's
    // findings. Returns the copy's path, empty when nothing was written.
    QString mendClicked();

    QString file() const { return m_path; }

    // Writes the window's texts and the findings again in the language now in force.
    void applyLanguage();
    // A finding in the language in force: its phrase's wording with the finding's numbers and
    // names, or the English text where the language lacks it.
    static QString findingText(const document::Finding& finding, const i18n::LanguagePack& language);
    static QString whereText(const QString& where, const i18n::LanguagePack& language);
    // Every key the window reads from [frmCheck], and from [CheckFindings] besides the
    // findings' phrases (document::findingPhrases) and their optional ".one" forms.
    static QStringList languageKeys();
    static QStringList placeKeys();

    QTreeWidget* findingsList = nullptr;
    QLabel* summary = nullptr;
    QPushButton* mendButton = nullptr;
    QPushButton* closeButton = nullptr;

private:
    QString text(const char* key, const char* english) const;
    void showFindings();

    core::Prompts& m_prompts;
    const i18n::LanguagePack& m_language;
    QString m_path;
    std::vector<std::uint8_t> m_bytes;
    std::vector<document::Finding> m_findings;
};

} // namespace vrem::ui
