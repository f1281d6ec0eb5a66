#pragma once
// frmSize, "Icon Size": the standard sizes and a custom one. OK and Cancel hide it, so the
// choice and the custom texts stay for the next showing.

#include <QDialog>
#include <QSize>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vrem::core {
class Prompts;
}
namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class IconSizeDialog : public QDialog {
    Q_OBJECT
public:
    IconSizeDialog(core::Prompts& prompts, const i18n::LanguagePack* language, QWidget* parent = nullptr);

    // The accepted size (valid after OK).
    QSize chosen() const { return m_chosen; }
    void okClicked();
    void sizeOptionClicked(int index);

    QGroupBox* sizeFrame = nullptr;
    QRadioButton* sizeOptions[6] = {};
    QLineEdit* widthField = nullptr;
    QLineEdit* heightField = nullptr;
    QLabel* heightLabel = nullptr;
    QLabel* widthLabel = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    core::Prompts& m_prompts;
    const i18n::LanguagePack* m_language;
    QSize m_chosen;
};

} // namespace vrem::ui
