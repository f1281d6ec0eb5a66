#pragma once
// The OK and Cancel buttons the editor's dialogs share. They carry their language keys
// ("cmdOK", "cmdCancel") as objectNames, so the language file captions them.

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace vrem::ui {

void makeOkCancelButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);

// The buttons in a row, pushed to the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

} // namespace vrem::ui
