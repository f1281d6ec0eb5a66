/*
 * Builds the controls for a brush's form, hardness and replace mode, and converts between them and
 * a core::Brush. showBrush fills the controls silently and chosen reads them back. The changed()
 * signal carries no value, so a listener has to call chosen for the new state.
 */
#include "tools/brush_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include "i18n/language_pack.h"

namespace vrem::ui {

const QString BrushOptions::kSection = QStringLiteral("BrushOptions");

const std::map<QString, QString>& BrushOptions::englishTexts()
{
    static const std::map<QString, QString> texts = {
        {QStringLiteral("BrushOptions"), QStringLiteral("Brush")},
        {QStringLiteral("Form"), QStringLiteral("Form")},
        {QStringLiteral("Square"), QStringLiteral("Square")},
        {QStringLiteral("Round"), QStringLiteral("Round")},
        {QStringLiteral("Hardness"), QStringLiteral("Hardness")},
        {QStringLiteral("Hardness.ToolTip"),
         QStringLiteral("Below 100 % the brush's edge fades into transparency (images with alpha)")},
        {QStringLiteral("Replace"), QStringLiteral("Replace")},
        {QStringLiteral("Replace.ToolTip"),
         QStringLiteral("Set the colour and its opacity instead of painting over (images with alpha)")},
    };
    return texts;
}

// The captioned controls carry no object names: their texts come from the group's own section,
// not the main window's.
BrushOptions::BrushOptions(QWidget* parent) : QGroupBox(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    m_formLabel = new QLabel(this);
    form = new QComboBox(this);
    form->setObjectName(QStringLiteral("cmbBrushForm"));
    // Two blank entries, so that applyLanguage has items to name. Their order is fixed: showBrush
    // and chosen take index 1 as round.
    form->addItem(QString());
    form->addItem(QString());
    m_hardnessLabel = new QLabel(this);
    hardness = new QSpinBox(this);
    hardness->setObjectName(QStringLiteral("txtBrushHardness"));
    hardness->setRange(0, 100);
    hardness->setSuffix(QStringLiteral(" %"));
    replace = new QCheckBox(this);
    grid->addWidget(m_formLabel, 0, 0);
    grid->addWidget(form, 0, 1);
    grid->addWidget(m_hardnessLabel, 1, 0);
    grid->addWidget(hardness, 1, 1);
    grid->addWidget(replace, 2, 0, 1, 2);
    // activated fires only when the user picks an entry, whereas valueChanged and toggled also
    // fire when code sets a new value; showBrush blocks signals for that reason.
    connect(form, &QComboBox::activated, this, &BrushOptions::changed);
    connect(hardness, &QSpinBox::valueChanged, this, &BrushOptions::changed);
    connect(replace, &QCheckBox::toggled, this, &BrushOptions::changed);
    applyLanguage(i18n::LanguagePack());
}

void BrushOptions::applyLanguage(const i18n::LanguagePack& pack)
{
    const auto text = [&pack](const char* key) {
        const QString k = QString::fromLatin1(key);
        // at() throws std::out_of_range for a key that is not in englishTexts(), so a new caption
        // needs its entry there first.
        return pack.caption(kSection, k, englishTexts().at(k));
    };
    setTitle(text("BrushOptions"));
    m_formLabel->setText(text("Form"));
    form->setItemText(0, text("Square"));
    form->setItemText(1, text("Round"));
    m_hardnessLabel->setText(text("Hardness"));
    hardness->setToolTip(text("Hardness.ToolTip"));
    m_hardnessLabel->setToolTip(hardness->toolTip());
    replace->setText(text("Replace"));
    replace->setToolTip(text("Replace.ToolTip"));
}

void BrushOptions::showBrush(const core::Brush& brush)
{
    // Without the blockers, setting the hardness would emit changed() while the replace box still
    // showed the previous brush, and a listener calling chosen would get a mix of both.
    const QSignalBlocker a(form), b(hardness), c(replace);
    form->setCurrentIndex(brush.round ? 1 : 0);
    // The spin box clamps to its range, so a hardness of 120 would show, and come back from
    // chosen, as 100.
    hardness->setValue(brush.hardness);
    replace->setChecked(brush.replace);
}

core::Brush BrushOptions::chosen(int size) const
{
    // Filled by position: size, round, hardness, replace. The size passes through untouched, as no
    // control here holds it.
    return {size, form->currentIndex() == 1, hardness->value(), replace->isChecked()};
}

} // namespace vrem::ui
