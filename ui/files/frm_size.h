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

class FrmSize : public QDialog {
    Q_OBJECT
public:
    FrmSize(core::Prompts& prompts, const i18n::LanguagePack* language, QWidget* parent = nullptr);

    // The accepted size (valid after OK).
    QSize chosen() const { return m_chosen; }
    void cmdOK_Click();
    void optSize_Click(int index);

    QGroupBox* Frame1 = nullptr;
    QRadioButton* optSize[6] = {};
    QLineEdit* lblW = nullptr;
    QLineEdit* lblH = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    core::Prompts& m_prompts;
    const i18n::LanguagePack* m_language;
    QSize m_chosen;
};

} // namespace vrem::ui
