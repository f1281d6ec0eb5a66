/*
 * Builds the about box in code and later lays the language's texts over it. The constructor gives
 * the controls the object names under which translateWindow looks up captions, and fills in
 * English texts that stand until applyLanguage is called. applyLanguage lets the language
 * overwrite them, then adds the build's version number again.
 */
#include "help/about_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/apply_language.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // The logo gets no object name, so translateWindow passes over it.
    logo = new QLabel(this);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    // These names are lookup keys in the language file, so changing one would cut the label off
    // from its caption.
    productLabel = label("Label2");
    versionLabel = label("Label1");
    commentsLabel = label("Label3");
    descriptionLabel = label("Label4");
    QFont big = productLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    productLabel->setFont(big);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Load: what the build says about itself.
    productLabel->setText(QStringLiteral("Quillet"));
    versionLabel->setText(QStringLiteral("Version ") + QStringLiteral(VREM_VERSION));
    commentsLabel->setText(QStringLiteral("Program to create and edit icons and cursors"));

    auto* text = new QVBoxLayout;
    for (QLabel* l : {productLabel, versionLabel, commentsLabel, descriptionLabel})
        text->addWidget(l);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(buttons);
    setMinimumWidth(380);
}

// Can be called again for another language: translateWindow replaces the whole version text first,
// so numbers do not pile up.
void AboutWindow::applyLanguage(const i18n::LanguagePack& language)
{
    translateWindow(this, language);
    // The version number is the build's own; the language gives only the word before it.
    if (!versionLabel->text().isEmpty())
        versionLabel->setText(versionLabel->text() + QLatin1Char(' ') + QStringLiteral(VREM_VERSION));
}

} // namespace vrem::ui
