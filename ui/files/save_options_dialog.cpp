#include "files/save_options_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/dialog_buttons.h"

namespace vrem::ui {

SaveOptionsDialog::SaveOptionsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Save As"));
    depthFrame = new QGroupBox(QStringLiteral("Saving Options"), this);
    depthFrame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(depthFrame);
    auto option = [&](const char* name, const char* caption) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), depthFrame);
        b->setObjectName(QString::fromLatin1(name));
        options->addWidget(b);
        return b;
    };
    oneBit = option("opt1Bit", "1 Bit - B/W");
    fourBits = option("opt4Bit", "4 Bit - 16 Colors");
    eightBits = option("opt8Bit", "8 Bit - 256 Colors");
    twentyFourBits = option("opt24Bit", "24 Bit - True Color");
    eightBits->setChecked(true);

    makeOkCancelButtons(this, okButton, cancelButton);
    okButton->setDefault(true); // Enter is OK
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* v = new QVBoxLayout(this);
    v->addWidget(depthFrame);
    v->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int SaveOptionsDialog::depth() const
{
    if (oneBit->isChecked())
        return 1;
    if (fourBits->isChecked())
        return 4;
    if (twentyFourBits->isChecked())
        return 24;
    return 8;
}

} // namespace vrem::ui
