#pragma once
// TextDialog, "Text Editing": the text tool's dialog. OK and Cancel only hide it, so the text, font
// and colour stay for the next use; closing it through the window frame discards it.

#include <QDialog>

#include "core/prompts.h"

class QLineEdit;
class QPushButton;

namespace vrem::ui {

class TextDialog : public QDialog {
    Q_OBJECT
public:
    TextDialog(core::Prompts& prompts, QWidget* parent = nullptr);

    // The press sets the text colour anew each time.
    void setTextColour(core::Colour colour);
    core::TextSettings settings() const;
    // Whether the last showing ended with the window frame's close button.
    bool closedByFrame() const { return m_closedByFrame; }

    void fontClicked();
    void okClicked();
    void cancelClicked();

    QLineEdit* textField = nullptr;
    QPushButton* fontButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    core::Prompts& m_prompts;
    QFont m_font;
    core::Colour m_colour = 0;
    core::Colour m_fontDialogColour = 0; // the font dialog remembers its own colour: black at first
    bool m_closedByFrame = false;
};

} // namespace vrem::ui
