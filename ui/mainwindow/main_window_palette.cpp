// The colour panel: palette swatches, the two current colours, More Colors and the
// transparent colour; and the brush width.

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>

#include "canvas/canvas_widget.h"
#include "core/app_paths.h"
#include "core/settings_keys.h"
#include "mainwindow/colour_swatch.h"
#include "mainwindow/main_window.h"
#include "skin/skin.h"
#include "tools/brush_options.h"
#include "tools/palette.h"

namespace vrem::ui {

namespace {

// Presses on the "More Colors" button open the dialog for the pressed button; only activations
// without a press (the keyboard) reach its click.
class PressFilter : public QObject {
public:
    PressFilter(QObject* parent, std::function<void(int)> onPress) : QObject(parent), m_onPress(std::move(onPress)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        m_onPress(buttonValue(static_cast<QMouseEvent*>(event)->button()));
        return true;
    }

private:
    std::function<void(int)> m_onPress;
};

} // namespace

void MainWindow::connectPalette()
{
    for (int i = 0; i < 16; ++i)
        connect(m_widgets.paletteSwatches[i], &ColourSwatch::pressed, this,
                [this, i](int button) { paletteColourPressed(i, button); });
    connect(m_widgets.transparentSwatch, &ColourSwatch::pressed, this, &MainWindow::transparentSwatchPressed);
    m_widgets.moreColoursButton->installEventFilter(
        new PressFilter(m_widgets.moreColoursButton, [this](int button) { moreColoursPressed(button); }));
    connect(m_widgets.moreColoursButton, &QPushButton::clicked, this, &MainWindow::moreColoursClicked);
    connect(m_widgets.changeTransparentButton, &QPushButton::clicked, this, &MainWindow::changeTransparentColour);
    connect(m_widgets.brushWidthList, &QComboBox::activated, this, &MainWindow::brushWidthChosen);
    connect(m_widgets.brushOptions, &BrushOptions::changed, this, &MainWindow::brushOptionsChosen);
    // The brush's form, hardness and Replace as last chosen.
    const auto settings = core::openSettings();
    core::Brush& brush = m_state.tools.brush;
    brush.round = core::readSetting(*settings, core::setting::kBrushRound).toBool();
    brush.hardness = std::clamp(core::readSetting(*settings, core::setting::kBrushHardness).toInt(), 0, 100);
    brush.replace = core::readSetting(*settings, core::setting::kBrushReplace).toBool();
    m_widgets.brushOptions->showBrush(brush);
}

core::Colour MainWindow::leftColour() const
{
    return m_widgets.leftSwatch->colour();
}

core::Colour MainWindow::rightColour() const
{
    return m_widgets.rightSwatch->colour();
}

void MainWindow::paletteColourPressed(int index, int button)
{
    (button == 1 ? m_widgets.leftSwatch : m_widgets.rightSwatch)->setColour(m_widgets.paletteSwatches[index]->colour());
}

void MainWindow::paletteBackgroundPressed(int button, core::Colour shown)
{
    (button == 1 ? m_widgets.leftSwatch : m_widgets.rightSwatch)->setColour(shown);
}

void MainWindow::transparentSwatchPressed(int button)
{
    // The tools then paint transparent pixels. The eraser stays an eraser.
    (button == 1 ? m_widgets.leftSwatch : m_widgets.rightSwatch)->setColour(m_state.document.transparentColour);
}

void MainWindow::moreColors(bool left)
{
    const auto chosen = prompts().chooseColour(left ? leftColour() : rightColour());
    if (!chosen)
        return;
    (left ? m_widgets.leftSwatch : m_widgets.rightSwatch)
        ->setColour(tools::moreColorsResult(*chosen, m_state.document.transparentColour));
    // A chosen colour turns the eraser into a pencil of that colour.
    if (m_state.tools.is(core::Tool::Eraser))
        m_state.tools.select(core::Tool::Pencil);
}

void MainWindow::moreColoursPressed(int button)
{
    moreColors(button == 1);
}

void MainWindow::moreColoursClicked()
{
    moreColors(false);
}

void MainWindow::changeTransparentColour()
{
    const auto chosen = prompts().chooseColour(m_state.document.transparentColour);
    if (!chosen)
        return;
    // The image keeps its pixels: only what counts as transparent when saved changes.
    m_state.document.transparentColour = *chosen;
    // An image with alpha keeps its clear pixels clear; drawing in the new colour clears too.
    if (m_state.document.image.carriesAlpha())
        m_state.document.image.carryAlpha(*chosen);
    m_widgets.transparentSwatch->setColour(*chosen);
    m_widgets.transparentCaption->setText(
        tools::transparentLabelText(message(i18n::Message::TransparentColour), *chosen));
}

void MainWindow::brushWidthChosen()
{
    const QVariant size = m_widgets.brushWidthList->currentData();
    m_state.tools.brush.size = size.isValid() ? size.toInt() : 1;
    m_state.document.brushWidth = core::brushWidthOfSize(m_state.tools.brush.size);
    m_widgets.skin->skinControlAs(QStringLiteral("combo"), m_widgets.brushWidthList);
}

void MainWindow::brushOptionsChosen()
{
    core::Brush& brush = m_state.tools.brush;
    brush = m_widgets.brushOptions->chosen(brush.size);
    const auto settings = core::openSettings();
    core::writeSetting(*settings, core::setting::kBrushRound, brush.round);
    core::writeSetting(*settings, core::setting::kBrushHardness, brush.hardness);
    core::writeSetting(*settings, core::setting::kBrushReplace, brush.replace);
}

} // namespace vrem::ui
