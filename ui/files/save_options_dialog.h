#pragma once
// SaveOptionsDialog, the save options: the bit depth of the icon. OK (or Enter) hides it and keeps the
// choice for the next Save As; Cancel discards it, so the next showing starts at 8 bits.

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vrem::ui {

class SaveOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveOptionsDialog(QWidget* parent = nullptr);
    int depth() const;

    QGroupBox* depthFrame = nullptr;
    QRadioButton* oneBit = nullptr;
    QRadioButton* fourBits = nullptr;
    QRadioButton* eightBits = nullptr;
    QRadioButton* twentyFourBits = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace vrem::ui
