/*
 * Lets the user pick one of five square icon sizes or type a custom one. Clicking an option
 * switches the two text fields on or off, and OK turns the selection into m_chosen before
 * accepting. A custom entry goes through files::customSize first, and a refused one keeps the
 * dialog open with a warning, leaving m_chosen as it was.
 */
#include "files/frm_size.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/prompts.h"
#include "files/icon_size.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

namespace {
// Side lengths in the order of the first five radio buttons; index 5, Custom, has no entry. Keep
// this in step with the captions in the constructor.
constexpr int kSides[5] = {16, 24, 32, 48, 64};
}

FrmSize::FrmSize(core::Prompts& prompts, const i18n::LanguagePack* language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_prompts(prompts),
      m_language(language)
{
    setObjectName(QStringLiteral("frmSize"));
    setWindowTitle(QStringLiteral("Icon Size"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    const char* captions[6] = {"16 X 16", "24 X 24", "32 X 32", "48 X 48", "64 X 64", "Custom"};
    for (int i = 0; i < 6; ++i) {
        optSize[i] = new QRadioButton(QString::fromLatin1(captions[i]), Frame1);
        optSize[i]->setObjectName(QStringLiteral("optSize"));
        // All six buttons share one object name, so this property is what tells them apart.
        optSize[i]->setProperty("index", i);
        grid->addWidget(optSize[i], i, 0);
        connect(optSize[i], &QRadioButton::clicked, this, [this, i] { optSize_Click(i); });
    }
    // setChecked() does not emit clicked(), so optSize_Click does not run here; the loop below
    // disables the fields to match this 32 X 32 start.
    optSize[2]->setChecked(true);
    Label1 = new QLabel(QStringLiteral("Height"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Width"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    lblH = new QLineEdit(QStringLiteral("32"), Frame1);
    lblH->setObjectName(QStringLiteral("lblH"));
    lblW = new QLineEdit(QStringLiteral("32"), Frame1);
    lblW->setObjectName(QStringLiteral("lblW"));
    for (QLineEdit* e : {lblW, lblH}) {
        e->setEnabled(false);
        e->setMaximumWidth(60);
    }
    grid->addWidget(Label2, 6, 0);
    grid->addWidget(lblW, 6, 1);
    grid->addWidget(Label1, 7, 0);
    grid->addWidget(lblH, 7, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &FrmSize::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmSize::optSize_Click(int index)
{
    lblW->setEnabled(index == 5);
    lblH->setEnabled(index == 5);
}

void FrmSize::cmdOK_Click()
{
    // A checked standard option wins and the text fields are ignored: button 3 gives kSides[3], so
    // 48 by 48.
    for (int i = 0; i < 5; ++i) {
        if (optSize[i]->isChecked()) {
            m_chosen = QSize(kSides[i], kSides[i]);
            accept();
            return;
        }
    }
    // Reached only when none of the five standard options is checked. The result holds either a
    // QSize or the number of the message that explains the refusal; width goes in first.
    const auto size = files::customSize(lblW->text(), lblH->text());
    if (const int* message = std::get_if<int>(&size)) {
        // Without a language pack the warning still appears, but with an empty text.
        m_prompts.message(m_language ? m_language->message(*message) : QString(), QString(), core::Buttons::Ok,
                          core::Icon::Warning);
        return; // stay in the dialog
    }
    m_chosen = std::get<QSize>(size);
    accept();
}

} // namespace vrem::ui
