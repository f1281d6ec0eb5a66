#pragma once
// The drop shadow's and the outline's small dialogs: numbers in spin boxes and a colour from
// the colour dialog. Both read their texts from the language's [IconEffects] section.

#include <QDialog>

#include "core/prompts.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace vrem::ui {

class ColourSwatch;

class DropShadowDialog : public QDialog {
    Q_OBJECT
public:
    DropShadowDialog(core::Prompts& prompts, const core::DropShadowSettings& initial, QWidget* parent = nullptr);
    core::DropShadowSettings settings() const;

    QSpinBox* offsetX = nullptr;
    QSpinBox* offsetY = nullptr;
    QSpinBox* blur = nullptr;
    QSpinBox* opacity = nullptr;
    ColourSwatch* colour = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

class GlowDialog : public QDialog {
    Q_OBJECT
public:
    GlowDialog(core::Prompts& prompts, const core::GlowSettings& initial, QWidget* parent = nullptr);
    core::GlowSettings settings() const;

    QSpinBox* width = nullptr;
    QSpinBox* softness = nullptr;
    QSpinBox* opacity = nullptr;
    ColourSwatch* colour = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace vrem::ui
