// The colour filters and the geometric commands: Form1 only frames them (selection, history,
// repaint); the passes themselves live in src/effects.

#include <QGroupBox>

#include "core/canvas_widget.h"
#include "core/form1.h"
#include "effects/colour_filters.h"
#include "effects/transforms.h"

namespace vrem::ui {

// Runs the image passes from src/effects inside one of two shared frames. runFilter hands its pass
// the area from filterArea() and leaves the selection standing, whereas runTransform cancels the
// selection before it changes the image. Both repaint and take a single snapshot after the pass,
// so one command makes one history entry. registerEffectCommands stores the handlers under the
// names that menus and skin buttons pass to runCommand.
void Form1::runFilter(bool hidesBrushWidth, const std::function<void(const std::optional<QRect>&)>& pass)
{
    if (hidesBrushWidth)
        frameBW->hide();
    doc.ImageChanged = true;
    // The area is optional, so a pass has to cope with being given none.
    pass(filterArea());
    AddSnapshot();
    MyPaint();
    update();
    setFocus();
}

void Form1::cmdInverse_Click()
{
    runFilter(true, [this](const auto& area) { effects::Inverse(doc.picReal, doc.TransparentColor, area); });
}

void Form1::cmdGray_Click()
{
    runFilter(true, [this](const auto& area) { effects::GrayLevel(doc.picReal, area); });
}

void Form1::cmdSharp_Click()
{
    // The only one of the four filters that leaves the brush width frame as it is.
    runFilter(false, [this](const auto& area) { effects::Sharp(doc.picReal, doc.TransparentColor, area); });
}

void Form1::cmdBlur_Click()
{
    runFilter(true, [this](const auto& area) { effects::Blur(doc.picReal, area); });
}

void Form1::runTransform(bool hidesBrushWidth, const std::function<void()>& transform)
{
    // The geometric commands always work on the whole image: the selection goes first.
    runCommand(QStringLiteral("CancelSelect"));
    if (hidesBrushWidth)
        frameBW->hide();
    // Changes the document in place, so AddSnapshot has to follow it to record the result.
    transform();
    MyPaint();
    update();
    AddSnapshot();
    doc.ImageChanged = true;
}

void Form1::rotate(bool plus)
{
    // The size label is rewritten only when the rotation returns true, as when a 32 x 16 document
    // becomes 16 x 32.
    runTransform(false, [this, plus] {
        // A non-square document really turns: width and height change places.
        if (plus ? effects::rotatePlus90(doc) : effects::rotateMinus90(doc))
            ShowSizeLabel();
        picRealView->update();
    });
}

void Form1::registerEffectCommands()
{
    setCommand(QStringLiteral("Inverse"), [this] { cmdInverse_Click(); });
    setCommand(QStringLiteral("Gray"), [this] { cmdGray_Click(); });
    setCommand(QStringLiteral("Sharp"), [this] { cmdSharp_Click(); });
    setCommand(QStringLiteral("Blur"), [this] { cmdBlur_Click(); });
    // Two nested lambdas: the outer one runs when the command is invoked, the inner one inside
    // runTransform, after the selection has been cancelled.
    setCommand(QStringLiteral("FlipHorizontally"),
               [this] { runTransform(false, [this] { effects::flipHorizontal(doc.picReal); }); });
    setCommand(QStringLiteral("FlipVertically"),
               [this] { runTransform(false, [this] { effects::flipVertical(doc.picReal); }); });
    setCommand(QStringLiteral("RotatePlus90"), [this] { rotate(true); });
    setCommand(QStringLiteral("RotateMinus90"), [this] { rotate(false); });
    // The four moves hide the brush width frame, unlike the flips and rotations above.
    setCommand(QStringLiteral("MoveU"), [this] { runTransform(true, [this] { effects::moveUp(doc.picReal); }); });
    setCommand(QStringLiteral("MoveD"), [this] { runTransform(true, [this] { effects::moveDown(doc.picReal); }); });
    setCommand(QStringLiteral("MoveL"), [this] { runTransform(true, [this] { effects::moveLeft(doc.picReal); }); });
    setCommand(QStringLiteral("MoveR"), [this] { runTransform(true, [this] { effects::moveRight(doc.picReal); }); });
}

} // namespace vrem::ui
