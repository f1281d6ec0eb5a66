#pragma once
// The brush's group of the right panel, beside the width list: the brush's form, its hardness
// and Replace. Its texts are in the language file's own section; the pencil and the eraser
// show it.

#include <map>

#include <QGroupBox>

#include "core/tool_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

class BrushOptions : public QGroupBox {
    Q_OBJECT
public:
    // The language file's section for the group's texts, and each key with its English text.
    static const QString kSection;
    static const std::map<QString, QString>& englishTexts();

    explicit BrushOptions(QWidget* parent = nullptr);
    void applyLanguage(const i18n::LanguagePack& pack);

    // The form, hardness and Replace shown (the size stays the width list's).
    void showBrush(const core::Brush& brush);
    core::Brush chosen(int size) const;

    QComboBox* form = nullptr; // square, round
    QSpinBox* hardness = nullptr;
    QCheckBox* replace = nullptr;

signals:
    // The user changed one of them.
    void changed();

private:
    QLabel* m_formLabel = nullptr;
    QLabel* m_hardnessLabel = nullptr;
};

} // namespace vrem::ui
