/*
 * Builds a dialog with four bit depths as radio buttons and reports the selected one through
 * depth(). OK and Cancel only end the dialog as accepted or rejected; the choice lives in the
 * buttons themselves, so the caller reads depth() afterwards.
 */
#include "files/form2.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vrem::ui {

Form2::Form2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Save As"));
    Frame1 = new QGroupBox(QStringLiteral("Saving Options"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(Frame1);
    // The common parent Frame1 is what makes the buttons exclusive: Qt unchecks the others among
    // siblings when one is checked.
    auto option = [&](const char* name, const char* caption) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), Frame1);
        b->setObjectName(QString::fromLatin1(name));
        options->addWidget(b);
        return b;
    };
    opt1Bit = option("opt1Bit", "1 Bit - B/W");
    opt4Bit = option("opt4Bit", "4 Bit - 16 Colors");
    opt8Bit = option("opt8Bit", "8 Bit - 256 Colors");
    opt24Bit = option("opt24Bit", "24 Bit - True Color");
    opt8Bit->setChecked(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true); // Enter is OK
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Tests the three other depths and falls through to 8, which covers opt8Bit. A new option needs
// its own test here, or it would be reported as 8.
int Form2::depth() const
{
    if (opt1Bit->isChecked())
        return 1;
    if (opt4Bit->isChecked())
        return 4;
    if (opt24Bit->isChecked())
        return 24;
    return 8;
}

} // namespace vrem::ui
