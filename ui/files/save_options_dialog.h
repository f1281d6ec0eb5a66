#pragma once
// SaveOptionsDialog, the save options: the bit depth of the icon, and how 4 and 8 bits choose
// their colours. OK (or Enter) hides it and keeps the choice for the next Save As; Cancel
// discards the depth, so the next showing starts at 8 bits. The palette and dither choices are
// remembered in the settings (files/save_commands.h reads them).

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vrem::ui {

class SaveOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveOptionsDialog(QWidget* parent = nullptr);
    int depth() const;
    // The palette and dither choices as the settings keep them, shown from and written to them.
    void loadColourChoices();
    void storeColourChoices() const;

    QGroupBox* depthFrame = nullptr;
    QRadioButton* oneBit = nullptr;
    QRadioButton* fourBits = nullptr;
    QRadioButton* eightBits = nullptr;
    QRadioButton* twentyFourBits = nullptr;
    QRadioButton* thirtyTwoBits = nullptr; // soft edges kept
    QGroupBox* paletteFrame = nullptr;
    QRadioButton* standardPalette = nullptr;
    QRadioButton* imagePalette = nullptr;
    QCheckBox* dither = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace vrem::ui
