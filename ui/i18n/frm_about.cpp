/*
 * Puts together a small about dialog: the logo at the left, four wrapping labels beside it and an
 * OK button below that accepts. The constructor leaves it usable with English texts, though Label4
 * gets none here. applyLanguage is a second step, which hands the dialog to ApplyLanguage and then
 * adds the version number to whatever text Label1 holds.
 */
#include "i18n/frm_about.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/apply_language.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    picLogo = new QLabel(this);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    Label2 = label("Label2");
    Label1 = label("Label1");
    Label3 = label("Label3");
    Label4 = label("Label4");
    QFont big = Label2->font();
    // The product name is scaled from the label's own font, so a 10 point font gives 16 points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    Label2->setFont(big);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Load: what the build says about itself.
    Label2->setText(QStringLiteral("Quillet"));
    Label1->setText(QStringLiteral("Version ") + QStringLiteral(VREM_VERSION));
    Label3->setText(QStringLiteral("Program to create and edit icons and cursors"));

    auto* text = new QVBoxLayout;
    for (QLabel* l : {Label2, Label1, Label3, Label4})
        text->addWidget(l);
    // The stretch takes the spare height, which keeps the labels together at the top beside the
    // logo.
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picLogo, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(buttons);
    setMinimumWidth(380);
}

void FrmAbout::applyLanguage(const i18n::LanguagePack& language)
{
    ApplyLanguage(this, language);
    // The version number is the build's own; the language gives only the word before it.
    if (!Label1->text().isEmpty())
        Label1->setText(Label1->text() + QLatin1Char(' ') + QStringLiteral(VREM_VERSION));
}

} // namespace vrem::ui
