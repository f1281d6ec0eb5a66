/*
 * Two small forms that edit effect settings. Each constructor turns the initial settings into spin
 * boxes and a colour swatch, and settings() builds a new value from what those widgets show. The
 * helpers share the work: colourRow() and finish() hand the widgets they create back through
 * reference parameters, so the dialogs' public members are set once the constructor ends. OK and
 * Cancel merely end the dialog with accept or reject, so the caller checks the result before it
 * uses settings().
 */
#include "effects/effect_dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "mainwindow/colour_swatch.h"
#include "shell/dialog_buttons.h"

namespace vrem::ui {

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QSpinBox* spin(QWidget* parent, const char* name, int low, int high, int value)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // The range comes before the value, because a spin box clamps a value to the range in force,
    // by default 0 to 99: an opacity of 200 would become 99, an offset of -5 would become 0.
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QLabel* label(QWidget* parent, const char* name, const char* english)
{
    auto* l = new QLabel(QString::fromLatin1(english), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The swatch shows the colour; its button asks for another through the prompts.
QHBoxLayout* colourRow(QWidget* parent, core::Prompts& prompts, core::Colour initial, ColourSwatch*& swatch)
{
    swatch = new ColourSwatch(initial, parent);
    swatch->setFixedSize(24, 22);
    auto* choose = new QPushButton(QStringLiteral("Colour..."), parent);
    choose->setObjectName(QStringLiteral("cmdEffectColour"));
    ColourSwatch* shown = swatch;
    // The lambda keeps a reference to the prompts, which must therefore outlive the dialog. With
    // the parent as context, the connection ends when the dialog is destroyed.
    QObject::connect(choose, &QPushButton::clicked, parent, [&prompts, shown] {
        // An empty answer leaves the swatch as it was.
        if (const auto c = prompts.chooseColour(shown->colour()))
            shown->setColour(*c);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(swatch);
    row->addWidget(choose, 1);
    return row;
}

// The fields, then OK and Cancel.
void finish(QDialog* dialog, QFormLayout* form, QPushButton*& ok, QPushButton*& cancel)
{
    // Fills both pointers, so it has to run before the lines that use them.
    makeOkCancelButtons(dialog, ok, cancel);
    ok->setDefault(true);
    auto* v = new QVBoxLayout(dialog);
    v->addLayout(form);
    v->addLayout(buttonRow({ok, cancel}));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace

DropShadowDialog::DropShadowDialog(core::Prompts& prompts, const core::DropShadowSettings& initial, QWidget* parent)
    : QDialog(parent, kFlags)
{
    setObjectName(QStringLiteral("IconEffects"));
    setWindowTitle(QStringLiteral("Drop Shadow"));
    auto* form = new QFormLayout;
    // Values outside a range are clamped without notice: an initial offset of 50 shows as 32, and
    // settings() then returns 32.
    offsetX = spin(this, "txtShadowX", -32, 32, initial.offsetX);
    offsetY = spin(this, "txtShadowY", -32, 32, initial.offsetY);
    blur = spin(this, "txtShadowBlur", 0, 32, initial.blur);
    opacity = spin(this, "txtShadowOpacity", 0, 255, initial.opacity);
    form->addRow(label(this, "lblShadowX", "Offset right"), offsetX);
    form->addRow(label(this, "lblShadowY", "Offset down"), offsetY);
    form->addRow(label(this, "lblShadowBlur", "Blur radius"), blur);
    form->addRow(label(this, "lblShadowColour", "Colour"), colourRow(this, prompts, initial.colour, colour));
    form->addRow(label(this, "lblShadowOpacity", "Opacity"), opacity);
    // Comes last, since it puts the completed form into the dialog's own layout.
    finish(this, form, okButton, cancelButton);
}

core::DropShadowSettings DropShadowDialog::settings() const
{
    // Reads the widgets whether the dialog was accepted or rejected, as long as it exists.
    return {.offsetX = offsetX->value(),
            .offsetY = offsetY->value(),
            .blur = blur->value(),
            .colour = colour->colour(),
            .opacity = opacity->value()};
}

GlowDialog::GlowDialog(core::Prompts& prompts, const core::GlowSettings& initial, QWidget* parent)
    : QDialog(parent, kFlags)
{
    setObjectName(QStringLiteral("IconEffects"));
    setWindowTitle(QStringLiteral("Outline / Glow"));
    auto* form = new QFormLayout;
    width = spin(this, "txtGlowWidth", 1, 16, initial.width);
    softness = spin(this, "txtGlowSoftness", 0, 16, initial.softness);
    opacity = spin(this, "txtGlowOpacity", 0, 255, initial.opacity);
    form->addRow(label(this, "lblGlowWidth", "Width"), width);
    form->addRow(label(this, "lblGlowSoftness", "Softness (0: hard outline)"), softness);
    form->addRow(label(this, "lblGlowColour", "Colour"), colourRow(this, prompts, initial.colour, colour));
    form->addRow(label(this, "lblGlowOpacity", "Opacity"), opacity);
    finish(this, form, okButton, cancelButton);
}

core::GlowSettings GlowDialog::settings() const
{
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new field has to be slotted in at its place.
    return {.width = width->value(),
            .colour = colour->colour(),
            .opacity = opacity->value(),
            .softness = softness->value()};
}

} // namespace vrem::ui
