/*
 * Collects the text, font and colour for a piece of text and keeps them between showings. A caller
 * sets the colour with setTextColour(), shows the dialog, then reads settings() and
 * closedByFrame(). The font dialog has its own remembered colour, separate from the text colour
 * until a choice is accepted, which sets both.
 */
#include "tools/text_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "shell/dialog_buttons.h"

namespace vrem::ui {

TextDialog::TextDialog(core::Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_prompts(prompts)
{
    // The object names differ from the member names, so style sheet selectors and findChild() must
    // use these strings.
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Text Editing"));
    textField = new QLineEdit(QStringLiteral("Text"), this);
    textField->setObjectName(QStringLiteral("Text1"));
    fontButton = new QPushButton(QStringLiteral("Font..."), this);
    fontButton->setObjectName(QStringLiteral("cmdFont"));
    // Must run before the loop and the grid: both pointers start null and the loop dereferences
    // them.
    makeOkCancelButtons(this, okButton, cancelButton);
    for (QPushButton* b : {fontButton, okButton, cancelButton})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(textField, 0, 0, 1, 2);
    grid->addWidget(fontButton, 0, 2);
    grid->addWidget(okButton, 1, 0);
    grid->addWidget(cancelButton, 1, 1);
    setFixedSize(sizeHint().expandedTo(QSize(300, 90)));

    // Gives settings() and the first font dialog a starting font before the user has chosen one.
    m_font = textField->font();
    connect(fontButton, &QPushButton::clicked, this, &TextDialog::fontClicked);
    connect(okButton, &QPushButton::clicked, this, &TextDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &TextDialog::cancelClicked);
    connect(textField, &QLineEdit::returnPressed, this, &TextDialog::okClicked); // Enter is OK
}

// Leaves m_fontDialogColour alone, so a red press still opens a fresh font dialog at black.
void TextDialog::setTextColour(core::Colour colour)
{
    m_colour = colour;
    // Skinning sets a style sheet on the whole dialog, which drops a palette set on the box by
    // hand; a colour in the box's own style sheet outlasts that.
    textField->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; }").arg(QColor::fromRgb(core::toQRgb(colour)).name()));
}

core::TextSettings TextDialog::settings() const
{
    // The text is read live, so edits count even after Cancel, which rolls nothing back.
    return {textField->text(), m_font, m_colour};
}

void TextDialog::fontClicked()
{
    const auto choice = m_prompts.chooseFont(m_font, m_fontDialogColour);
    // Without a choice the font and both colours stay as they were.
    if (!choice)
        return;
    m_font = choice->font;
    textField->setFont(m_font);
    // The dialog's colour wins over the press colour, even when left untouched.
    m_fontDialogColour = choice->colour;
    setTextColour(choice->colour);
}

void TextDialog::okClicked()
{
    accept();
}

void TextDialog::cancelClicked()
{
    reject();
}

void TextDialog::showEvent(QShowEvent* event)
{
    // Cleared at the start of a showing, so closedByFrame() has to be read before the dialog is
    // shown again.
    m_closedByFrame = false;
    QDialog::showEvent(event);
}

void TextDialog::closeEvent(QCloseEvent* event)
{
    m_closedByFrame = true;
    QDialog::closeEvent(event);
}

} // namespace vrem::ui
