/*
 * Asks for the bit depth of a saved icon and for the way its colours are reduced. The depth starts
 * at 8 bits and is read back through depth(), while the palette and dither choices are loaded from
 * files::rememberedColourReduction during construction. storeColourChoices writes them back to the
 * same place from whatever the controls show when it is called.
 */
#include "files/save_options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/dialog_buttons.h"
#include "files/save_commands.h"

namespace vrem::ui {

SaveOptionsDialog::SaveOptionsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Save As"));
    depthFrame = new QGroupBox(QStringLiteral("Saving Options"), this);
    depthFrame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(depthFrame);
    // Buttons made here share depthFrame as parent, which makes them exclusive among themselves
    // and independent of the palette buttons in the other frame.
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
    thirtyTwoBits = option("opt32Bit", "32 Bit - True Color with Alpha");
    eightBits->setChecked(true);

    // The fixed palettes keep Windows' own colours; one made for the image keeps the picture.
    paletteFrame = new QGroupBox(QStringLiteral("Colours at 4 and 8 bits"), this);
    paletteFrame->setObjectName(QStringLiteral("FramePalette"));
    auto* palette = new QVBoxLayout(paletteFrame);
    standardPalette = new QRadioButton(QStringLiteral("Standard palette"), paletteFrame);
    standardPalette->setObjectName(QStringLiteral("optPaletteStandard"));
    imagePalette = new QRadioButton(QStringLiteral("Palette made for the image"), paletteFrame);
    imagePalette->setObjectName(QStringLiteral("optPaletteImage"));
    dither = new QCheckBox(QStringLiteral("Dither"), paletteFrame);
    dither->setObjectName(QStringLiteral("chkDither"));
    // The list type is spelled out because the pointers have different classes, from which no
    // common element type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{standardPalette, imagePalette, dither})
        palette->addWidget(w);
    // Must come after the two palette buttons and the check box exist, since it sets their state.
    loadColourChoices();

    makeOkCancelButtons(this, okButton, cancelButton);
    okButton->setDefault(true); // Enter is OK
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* v = new QVBoxLayout(this);
    v->addWidget(depthFrame);
    v->addWidget(paletteFrame);
    v->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void SaveOptionsDialog::loadColourChoices()
{
    // Any remembered palette other than Image selects the standard button, so one of the two is
    // checked from the start.
    const formats::ColourReduction chosen = files::rememberedColourReduction();
    (chosen.palette == formats::ColourReduction::Palette::Image ? imagePalette : standardPalette)->setChecked(true);
    dither->setChecked(chosen.dither);
}

void SaveOptionsDialog::storeColourChoices() const
{
    formats::ColourReduction chosen;
    // The mirror of loadColourChoices: Image if its button is checked, otherwise Standard. A new
    // choice has to be added to both methods to survive from one dialog to the next.
    chosen.palette =
        imagePalette->isChecked() ? formats::ColourReduction::Palette::Image : formats::ColourReduction::Palette::Standard;
    chosen.dither = dither->isChecked();
    files::rememberColourReduction(chosen);
}

// The four explicit tests leave 8 as the remaining case, which stands for eightBits. Another depth
// would need a test of its own, or it would come back as 8.
int SaveOptionsDialog::depth() const
{
    if (oneBit->isChecked())
        return 1;
    if (fourBits->isChecked())
        return 4;
    if (twentyFourBits->isChecked())
        return 24;
    if (thirtyTwoBits->isChecked())
        return 32;
    return 8;
}

} // namespace vrem::ui
