#pragma once
// frmAbout: the product's name, version and purpose, then the language file's own texts.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* parent = nullptr);
    // Activate: the language file's [frmAbout] texts replace the caption and the labels.
    void applyLanguage(const i18n::LanguagePack& language);

    QLabel* picLogo = nullptr;
    QLabel* Label1 = nullptr; // version
    QLabel* Label2 = nullptr; // product name
    QLabel* Label3 = nullptr; // comments
    QLabel* Label4 = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace vrem::ui
