/*
 * Edits the options of the shape and fill tools and keeps them across starts. A change to any
 * control runs changed(), which copies all four controls into m_options and then stores them.
 * restore() goes the other way, from the stored settings into the controls, with m_restoring
 * holding back the writes. showFor shows just the rows that the current tool uses.
 */
#include "tools/shape_options_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "core/app_paths.h"
#include "core/settings_keys.h"
#include "i18n/language_pack.h"

namespace vrem::ui {

namespace {

const QString kSection = QStringLiteral("ShapeOptions");

// Includes the tools isBox accepts, so showFor can decide the group's visibility from shape and
// fill alone.
bool isShape(core::Tool t)
{
    using core::Tool;
    return t == Tool::Line || t == Tool::Rect || t == Tool::FilledRect || t == Tool::Ellipse ||
           t == Tool::FilledEllipse;
}

bool isBox(core::Tool t)
{
    return t == core::Tool::Rect || t == core::Tool::FilledRect;
}

// Gradient counts as a fill too, so it gets the tolerance row besides its own.
bool isFill(core::Tool t)
{
    return t == core::Tool::Flood || t == core::Tool::Gradient;
}

} // namespace

const std::vector<std::pair<QString, QString>>& ShapeOptionsBox::englishTexts()
{
    static const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("ShapeOptions"), QStringLiteral("Shape and fill")},
        {QStringLiteral("Smooth"), QStringLiteral("Anti-aliased")},
        {QStringLiteral("CornerRadius"), QStringLiteral("Corner radius:")},
        {QStringLiteral("Tolerance"), QStringLiteral("Tolerance:")},
        {QStringLiteral("Gradient"), QStringLiteral("Gradient:")},
        {QStringLiteral("Linear"), QStringLiteral("Linear")},
        {QStringLiteral("Radial"), QStringLiteral("Radial")},
    };
    return texts;
}

ShapeOptionsBox::ShapeOptionsBox(core::ShapeOptions& options, QWidget* parent) : QGroupBox(parent), m_options(options)
{
    // The captioned controls carry no names: their texts are this section's, not the window's.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    smooth = new QCheckBox(this);
    grid->addWidget(smooth, 0, 0, 1, 2);
    m_radiusLabel = new QLabel(this);
    cornerRadius = new QSpinBox(this);
    cornerRadius->setObjectName(QStringLiteral("spinCornerRadius"));
    cornerRadius->setRange(0, 64);
    grid->addWidget(m_radiusLabel, 1, 0);
    grid->addWidget(cornerRadius, 1, 1);
    m_toleranceLabel = new QLabel(this);
    tolerance = new QSpinBox(this);
    tolerance->setObjectName(QStringLiteral("spinTolerance"));
    tolerance->setRange(0, 255);
    tolerance->setAccelerated(true);
    grid->addWidget(m_toleranceLabel, 2, 0);
    grid->addWidget(tolerance, 2, 1);
    m_gradientLabel = new QLabel(this);
    gradientKind = new QComboBox(this);
    gradientKind->setObjectName(QStringLiteral("cmbGradient"));
    // Blank until applyLanguage names them. The order matters: restore() and changed() take index
    // 1 as radial and index 0 as linear.
    gradientKind->addItems({QString(), QString()});
    grid->addWidget(m_gradientLabel, 3, 0);
    grid->addWidget(gradientKind, 3, 1);

    // Connected only after the ranges and entries are set: adding the first entry moves the combo
    // box's index from -1 to 0, which would run changed() and write the initial values over the
    // stored ones.
    connect(smooth, &QCheckBox::toggled, this, &ShapeOptionsBox::changed);
    connect(cornerRadius, &QSpinBox::valueChanged, this, &ShapeOptionsBox::changed);
    connect(tolerance, &QSpinBox::valueChanged, this, &ShapeOptionsBox::changed);
    connect(gradientKind, &QComboBox::currentIndexChanged, this, &ShapeOptionsBox::changed);
    applyLanguage(i18n::LanguagePack());
}

void ShapeOptionsBox::restore()
{
    auto settings = core::openSettings();
    // Set before the first control is touched, as each setter that alters a value runs changed()
    // at once. With a tolerance of 40 stored, ticking smooth would otherwise write the spin box's
    // initial 0 before the 40 is read.
    m_restoring = true;
    smooth->setChecked(core::readSetting(*settings, core::setting::kShapeSmooth).toBool());
    // Text that is not a number reads as 0, and the spin boxes clamp the rest: a stored radius of
    // 100 becomes 64, a tolerance of 500 becomes 255.
    cornerRadius->setValue(core::readSetting(*settings, core::setting::kShapeCornerRadius).toInt());
    tolerance->setValue(core::readSetting(*settings, core::setting::kFillTolerance).toInt());
    // Anything but the exact word "radial", an empty value included, selects linear.
    gradientKind->setCurrentIndex(
        core::readSetting(*settings, core::setting::kGradientKind).toString() == QLatin1String("radial") ? 1 : 0);
    // The options take the stored values; writing them straight back would only rewrite the
    // settings file on every start.
    changed();
    // Cleared only after the direct call to changed(), which is needed because controls whose
    // stored value equals the shown one emit no signal.
    m_restoring = false;
}

void ShapeOptionsBox::changed()
{
    m_options.smooth = smooth->isChecked();
    m_options.cornerRadius = cornerRadius->value();
    m_options.fillTolerance = tolerance->value();
    m_options.gradient = gradientKind->currentIndex() == 1 ? core::GradientKind::Radial : core::GradientKind::Linear;
    // m_options is already up to date here; only the storing is skipped.
    if (m_restoring)
        return;
    auto settings = core::openSettings();
    core::writeSetting(*settings, core::setting::kShapeSmooth, m_options.smooth);
    core::writeSetting(*settings, core::setting::kShapeCornerRadius, m_options.cornerRadius);
    core::writeSetting(*settings, core::setting::kFillTolerance, m_options.fillTolerance);
    // Stored as a word, the same one restore() compares with, so the two have to be changed
    // together.
    core::writeSetting(*settings, core::setting::kGradientKind,
                       m_options.gradient == core::GradientKind::Radial ? QStringLiteral("radial")
                                                                         : QStringLiteral("linear"));
}

void ShapeOptionsBox::showFor(std::optional<core::Tool> tool)
{
    // Without a tool all three are false and the whole group hides. FilledRect gives shape and
    // box, so smoothing and corner radius show; Flood gives fill alone, so only the tolerance
    // does.
    const bool shape = tool && isShape(*tool), box = tool && isBox(*tool), fill = tool && isFill(*tool);
    smooth->setVisible(shape);
    m_radiusLabel->setVisible(box);
    cornerRadius->setVisible(box);
    m_toleranceLabel->setVisible(fill);
    tolerance->setVisible(fill);
    // An empty optional compares unequal to any tool, so this needs no check of its own.
    const bool gradient = tool == core::Tool::Gradient;
    m_gradientLabel->setVisible(gradient);
    gradientKind->setVisible(gradient);
    setVisible(shape || fill);
}

void ShapeOptionsBox::applyLanguage(const i18n::LanguagePack& pack)
{
    // A key that is not in englishTexts() gives an empty caption, so a misspelt key shows up as a
    // blank label.
    const auto text = [&](const QString& key) {
        for (const auto& [k, english] : englishTexts())
            if (k == key)
                return pack.caption(kSection, key, english);
        return QString();
    };
    setTitle(text(QStringLiteral("ShapeOptions")));
    smooth->setText(text(QStringLiteral("Smooth")));
    m_radiusLabel->setText(text(QStringLiteral("CornerRadius")));
    m_toleranceLabel->setText(text(QStringLiteral("Tolerance")));
    m_gradientLabel->setText(text(QStringLiteral("Gradient")));
    // Renaming an entry leaves the current index alone, so a language switch does not run
    // changed() or write settings.
    gradientKind->setItemText(0, text(QStringLiteral("Linear")));
    gradientKind->setItemText(1, text(QStringLiteral("Radial")));
}

} // namespace vrem::ui
