// The colour filters and the geometric commands: MainWindow only frames them (selection, history,
// repaint); the passes themselves live in src/effects.

#include <QGroupBox>

#include "canvas/canvas_widget.h"
#include "mainwindow/main_window.h"
#include "effects/colour_filters.h"
#include "effects/transforms.h"

namespace vrem::ui {

// Puts the same steps around every filter and geometric command, so each one supplies only its
// pixel pass as a callable. Filters go through runFilter, which hands the pass the area from
// filterArea and keeps the selection. Flips, turns and moves go through runTransform, which
// cancels the selection first. Both repaint and add a history snapshot, and registerEffectCommands
// ties the passes to their command names.
void MainWindow::runFilter(bool hidesBrushWidth, const std::function<void(const std::optional<QRect>&)>& pass)
{
    if (hidesBrushWidth)
        m_widgets.brushWidthFrame->hide();
    m_state.document.modified = true;
    pass(filterArea());
    // The selection stays for the next filter; its overlay must show what this one did.
    if (m_state.selection.overlayVisible())
        m_state.selection.refreshOverlay(m_state.document);
    // The snapshot comes after the pass, so it records the filtered picture and not the one before
    // it.
    addSnapshot();
    repaintCanvas();
    update();
    setFocus();
}

void MainWindow::runInverse()
{
    runFilter(true, [this](const auto& area) {
        effects::Inverse(m_state.document.image, m_state.document.transparentColour, area);
    });
}

void MainWindow::runGray()
{
    // The gray pass is the one filter here that is not given the transparent colour.
    runFilter(true, [this](const auto& area) { effects::grayLevel(m_state.document.image, area); });
}

void MainWindow::runSharpen()
{
    // Sharpening leaves the brush width frame alone; the other three filters hide it.
    runFilter(false, [this](const auto& area) {
        effects::Sharp(m_state.document.image, m_state.document.transparentColour, area);
    });
}

void MainWindow::runBlur()
{
    runFilter(true, [this](const auto& area) {
        effects::Blur(m_state.document.image, m_state.document.transparentColour, area);
    });
}

void MainWindow::runTransform(bool hidesBrushWidth, const std::function<void()>& transform)
{
    // The geometric commands always work on the whole image: the selection goes first.
    runCommand(QStringLiteral("CancelSelect"));
    if (hidesBrushWidth)
        m_widgets.brushWidthFrame->hide();
    transform();
    repaintCanvas();
    update();
    // As with the filters, the history receives the result, so this has to follow the transform.
    addSnapshot();
    m_state.document.modified = true;
}

// The turn reports whether the size changed: 32 by 16 becomes 16 by 32 and the size readout is
// refreshed, while 32 by 32 stays the same and needs no refresh.
void MainWindow::rotate(bool plus)
{
    runTransform(false, [this, plus] {
        // A non-square document really turns: width and height change places.
        if (plus ? effects::rotatePlus90(m_state.document) : effects::rotateMinus90(m_state.document))
            showSizeReadout();
        m_widgets.preview->update();
    });
}

void MainWindow::registerEffectCommands()
{
    setCommand(QStringLiteral("Inverse"), [this] { runInverse(); });
    setCommand(QStringLiteral("Gray"), [this] { runGray(); });
    setCommand(QStringLiteral("Sharp"), [this] { runSharpen(); });
    setCommand(QStringLiteral("Blur"), [this] { runBlur(); });
    setCommand(QStringLiteral("FlipHorizontally"),
               [this] { runTransform(false, [this] { effects::flipHorizontal(m_state.document.image); }); });
    setCommand(QStringLiteral("FlipVertically"),
               [this] { runTransform(false, [this] { effects::flipVertical(m_state.document.image); }); });
    setCommand(QStringLiteral("RotatePlus90"), [this] { rotate(true); });
    setCommand(QStringLiteral("RotateMinus90"), [this] { rotate(false); });
    // The four moves hide the brush width frame; the flips above and the turns leave it as it is.
    setCommand(QStringLiteral("MoveU"),
               [this] { runTransform(true, [this] { effects::moveUp(m_state.document.image); }); });
    setCommand(QStringLiteral("MoveD"),
               [this] { runTransform(true, [this] { effects::moveDown(m_state.document.image); }); });
    setCommand(QStringLiteral("MoveL"),
               [this] { runTransform(true, [this] { effects::moveLeft(m_state.document.image); }); });
    setCommand(QStringLiteral("MoveR"),
               [this] { runTransform(true, [this] { effects::moveRight(m_state.document.image); }); });
}

} // namespace vrem::ui
