// The colour panel: palette swatches, the two current colours, More Colors and the
// transparent colour; and the brush width.

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/canvas_widget.h"
#include "core/colour_swatch.h"
#include "core/form1.h"
#include "core/skin.h"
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

void Form1::connectPalette()
{
    for (int i = 0; i < 16; ++i)
        connect(picColor[i], &ColourSwatch::pressed, this, [this, i](int button) { picColor_MouseDown(i, button); });
    connect(picTransparent, &ColourSwatch::pressed, this, &Form1::picTransparent_MouseDown);
    cmdMore->installEventFilter(new PressFilter(cmdMore, [this](int button) { cmdMore_MouseDown(button); }));
    connect(cmdMore, &QPushButton::clicked, this, &Form1::cmdMore_Click);
    connect(cmdChangeTC, &QPushButton::clicked, this, &Form1::cmdChangeTC_Click);
    connect(cmbBW, &QComboBox::activated, this, &Form1::cmbBW_Click);
}

core::Colour Form1::leftColour() const
{
    return PicMseColor->colour();
}

core::Colour Form1::rightColour() const
{
    return PicMseColorR->colour();
}

void Form1::picColor_MouseDown(int index, int button)
{
    (button == 1 ? PicMseColor : PicMseColorR)->setColour(picColor[index]->colour());
}

void Form1::pic16Color_MouseDown(int button, core::Colour shown)
{
    (button == 1 ? PicMseColor : PicMseColorR)->setColour(shown);
}

void Form1::picTransparent_MouseDown(int button)
{
    // The tools then paint transparent pixels. The eraser stays an eraser.
    (button == 1 ? PicMseColor : PicMseColorR)->setColour(doc.TransparentColor);
}

void Form1::moreColors(bool left)
{
    const auto chosen = prompts().chooseColour(left ? leftColour() : rightColour());
    if (!chosen)
        return;
    (left ? PicMseColor : PicMseColorR)->setColour(tools::moreColorsResult(*chosen, doc.TransparentColor));
    // A chosen colour turns the eraser into a pencil of that colour.
    tools.eraseIt = false;
}

void Form1::cmdMore_MouseDown(int button)
{
    moreColors(button == 1);
}

void Form1::cmdMore_Click()
{
    moreColors(false);
}

void Form1::cmdChangeTC_Click()
{
    const auto chosen = prompts().chooseColour(doc.TransparentColor);
    if (!chosen)
        return;
    // The image keeps its pixels: only what counts as transparent when saved changes.
    doc.TransparentColor = *chosen;
    picTransparent->setColour(*chosen);
    Label5->setText(tools::transparentLabelText(message(0), *chosen));
}

void Form1::cmbBW_Click()
{
    doc.BrushWidth = cmbBW->currentText().toInt() - 1;
    Skin1->SkinWindowAs(QStringLiteral("combo"), cmbBW);
}

} // namespace vrem::ui
