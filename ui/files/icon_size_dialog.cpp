/*
 * Offers five square icon sizes and a custom width and height, and hands the accepted one out
 * through chosen(). sizeOptionClicked keeps the text fields usable only for Custom, while
 * okClicked reads the radio buttons and fields when the user confirms. m_chosen changes only just
 * before accept(), so a refused entry or Cancel leaves the last accepted size in place.
 */
#include "files/icon_size_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/dialog_buttons.h"
#include "core/prompts.h"
#include "files/icon_size.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

namespace {
// Entry i belongs to sizeOptions[i], so the order must match the captions in the constructor;
// Custom, at index 5, lies past the end.
constexpr int kSides[5] = {16, 24, 32, 48, 64};
}

IconSizeDialog::IconSizeDialog(core::Prompts& prompts, const i18n::LanguagePack* language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_prompts(prompts),
      m_language(language)
{
    setObjectName(QStringLiteral("frmSize"));
    setWindowTitle(QStringLiteral("Icon Size"));
    sizeFrame = new QGroupBox(this);
    sizeFrame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(sizeFrame);
    const char* captions[6] = {"16 X 16", "24 X 24", "32 X 32", "48 X 48", "64 X 64", "Custom"};
    for (int i = 0; i < 6; ++i) {
        sizeOptions[i] = new QRadioButton(QString::fromLatin1(captions[i]), sizeFrame);
        sizeOptions[i]->setObjectName(QStringLiteral("optSize"));
        sizeOptions[i]->setProperty("index", i);
        grid->addWidget(sizeOptions[i], i, 0);
        connect(sizeOptions[i], &QRadioButton::clicked, this, [this, i] { sizeOptionClicked(i); });
    }
    // Selects 32 X 32, in line with the "32" in both fields. No clicked() signal follows from
    // setting it in code, so the fields are disabled explicitly further down.
    sizeOptions[2]->setChecked(true);
    heightLabel = new QLabel(QStringLiteral("Height"), sizeFrame);
    // The object names differ from the member names: the height label is "Label1" and the width
    // label "Label2". Lookups by object name must use these strings.
    heightLabel->setObjectName(QStringLiteral("Label1"));
    widthLabel = new QLabel(QStringLiteral("Width"), sizeFrame);
    widthLabel->setObjectName(QStringLiteral("Label2"));
    heightField = new QLineEdit(QStringLiteral("32"), sizeFrame);
    heightField->setObjectName(QStringLiteral("lblH"));
    widthField = new QLineEdit(QStringLiteral("32"), sizeFrame);
    widthField->setObjectName(QStringLiteral("lblW"));
    for (QLineEdit* e : {widthField, heightField}) {
        e->setEnabled(false);
        e->setMaximumWidth(60);
    }
    grid->addWidget(widthLabel, 6, 0);
    grid->addWidget(widthField, 6, 1);
    grid->addWidget(heightLabel, 7, 0);
    grid->addWidget(heightField, 7, 1);

    makeOkCancelButtons(this, okButton, cancelButton);
    // The default button answers Enter, also while the cursor is in one of the text fields.
    okButton->setDefault(true);
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* v = new QVBoxLayout(this);
    v->addWidget(sizeFrame);
    v->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &IconSizeDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void IconSizeDialog::sizeOptionClicked(int index)
{
    widthField->setEnabled(index == 5);
    heightField->setEnabled(index == 5);
}

void IconSizeDialog::okClicked()
{
    // Stops before index 5 because Custom has no fixed side; with button 1 checked the result is
    // 24 by 24.
    for (int i = 0; i < 5; ++i) {
        if (sizeOptions[i]->isChecked()) {
            m_chosen = QSize(kSides[i], kSides[i]);
            accept();
            return;
        }
    }
    // Only Custom gets this far. The returned variant carries a QSize on success or an
    // i18n::Message that says why the texts were refused.
    const auto size = files::customSize(widthField->text(), heightField->text());
    if (const i18n::Message* message = std::get_if<i18n::Message>(&size)) {
        // A null language pack is allowed and leaves the warning without text.
        m_prompts.message(m_language ? m_language->message(*message) : QString(), QString(), core::Buttons::Ok,
                          core::Icon::Warning);
        return; // stay in the dialog
    }
    m_chosen = std::get<QSize>(size);
    accept();
}

} // namespace vrem::ui
