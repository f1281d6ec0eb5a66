/*
 * Lets the user enter a line of text and pick its font and colour, then returns the three as one
 * core::TextSettings. The text lives in the edit box itself, while font and colour are held in
 * members that setTextColour() and the font dialog update. OK and Cancel end the dialog without
 * resetting those values. A flag, cleared on show and set on close, records whether a close event
 * has arrived since the last showing began.
 */
#include "tools/form4.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vrem::ui {

Form4::Form4(core::Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_prompts(prompts)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Text Editing"));
    Text1 = new QLineEdit(QStringLiteral("Text"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    cmdFont = new QPushButton(QStringLiteral("Font..."), this);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default, so Enter in the box would also click one of them
    // besides running cmdOK_Click().
    for (QPushButton* b : {cmdFont, cmdOK, cmdCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Text1, 0, 0, 1, 2);
    grid->addWidget(cmdFont, 0, 2);
    grid->addWidget(cmdOK, 1, 0);
    grid->addWidget(cmdCancel, 1, 1);
    // Comes after the grid is filled, because the size hint is computed from it; a hint of 280 x
    // 100 gives 300 x 100.
    setFixedSize(sizeHint().expandedTo(QSize(300, 90)));

    m_font = Text1->font();
    connect(cmdFont, &QPushButton::clicked, this, &Form4::cmdFont_Click);
    connect(cmdOK, &QPushButton::clicked, this, &Form4::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Form4::cmdCancel_Click);
    connect(Text1, &QLineEdit::returnPressed, this, &Form4::cmdOK_Click); // Enter is OK
}

void Form4::setTextColour(core::Colour colour)
{
    m_colour = colour;
    // Skinning sets a style sheet on the whole dialog, which drops a palette set on the box by
    // hand; a colour in the box's own style sheet outlasts that.
    Text1->setStyleSheet(QStringLiteral("QLineEdit { color: %1; }").arg(QColor::fromRgb(core::toQRgb(colour)).name()));
}

core::TextSettings Form4::settings() const
{
    return {Text1->text(), m_font, m_colour};
}

void Form4::cmdFont_Click()
{
    const auto choice = m_prompts.chooseFont(m_font, m_fontDialogColour);
    if (!choice)
        return;
    m_font = choice->font;
    Text1->setFont(m_font);
    // The dialog's colour wins over the press colour, even when left untouched.
    m_fontDialogColour = choice->colour;
    // If the font dialog remembers blue and the press set red, accepting it untouched turns the
    // text blue.
    setTextColour(choice->colour);
}

void Form4::cmdOK_Click()
{
    accept();
}

void Form4::cmdCancel_Click()
{
    reject();
}

void Form4::showEvent(QShowEvent* event)
{
    m_closedByFrame = false;
    QDialog::showEvent(event);
}

void Form4::closeEvent(QCloseEvent* event)
{
    // Set before the base call, which rejects a visible dialog, so slots run by that rejection
    // already see the flag.
    m_closedByFrame = true;
    QDialog::closeEvent(event);
}

} // namespace vrem::ui
