/*
 * Creates the shared dialog buttons and lays buttons out in a row; connecting them is left to the
 * caller.
 */
#include "shell/dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vrem::ui {

void makeOkCancelButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QStringLiteral("cmdOK"));
    cancel = new QPushButton(QStringLiteral("Cancel"), parent);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    // Made without a parent: the caller has to add it to a layout or widget, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace vrem::ui
