#pragma once
// The right panel's group of shape options: smooth edges, the rectangles' corner radius, the
// fill's tolerance and the gradient's kind. Each row shows for the tools it concerns; every
// change is written to the tool state at once and remembered in the settings. Its texts come
// from the language file's [ShapeOptions] section.

#include <optional>

#include <QGroupBox>
#include <QString>

#include "core/tool_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class ShapeOptionsBox : public QGroupBox {
    Q_OBJECT
public:
    ShapeOptionsBox(core::ShapeOptions& options, QWidget* parent = nullptr);

    // The remembered options, into the controls and the tool state.
    void restore();
    // Shows the rows of `tool`, or hides the box when none concerns it.
    void showFor(std::optional<core::Tool> tool);
    void applyLanguage(const i18n::LanguagePack& pack);

    // The section's keys with their English texts.
    static const std::vector<std::pair<QString, QString>>& englishTexts();

    QCheckBox* smooth = nullptr;
    QSpinBox* cornerRadius = nullptr;
    QSpinBox* tolerance = nullptr;
    QComboBox* gradientKind = nullptr; // linear, radial

private:
    void changed();

    core::ShapeOptions& m_options;
    QLabel* m_radiusLabel = nullptr;
    QLabel* m_toleranceLabel = nullptr;
    QLabel* m_gradientLabel = nullptr;
    bool m_restoring = false;
};

} // namespace vrem::ui
