#pragma once
// Form2, the save options: the bit depth of the icon. OK (or Enter) hides it and keeps the
// choice for the next Save As; Cancel discards it, so the next showing starts at 8 bits.

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vrem::ui {

class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    int depth() const;

    QGroupBox* Frame1 = nullptr;
    QRadioButton* opt1Bit = nullptr;
    QRadioButton* opt4Bit = nullptr;
    QRadioButton* opt8Bit = nullptr;
    QRadioButton* opt24Bit = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace vrem::ui
