#pragma once
// frmAbout: the product's name, version and purpose, then the language file's own texts.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    // Activate: the language file's [frmAbout] texts replace the caption and the labels.
    void applyLanguage(const i18n::LanguagePack& language);

    QLabel* logo = nullptr;
    QLabel* versionLabel = nullptr; // version
    QLabel* productLabel = nullptr; // product name
    QLabel* commentsLabel = nullptr; // comments
    QLabel* descriptionLabel = nullptr;
    QPushButton* okButton = nullptr;
};

} // namespace vrem::ui
