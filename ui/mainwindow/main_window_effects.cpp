// The colour filters and the geometric commands: MainWindow only frames them (selection, history,
// repaint); the passes themselves live in src/effects.

#include <algorithm>

#include <QGroupBox>
#include <QSettings>

#include "canvas/canvas_widget.h"
#include "core/app_paths.h"
#include "core/settings_keys.h"
#include "effects/alpha_effects.h"
#include "mainwindow/main_window.h"
#include "effects/colour_filters.h"
#include "effects/transforms.h"

namespace vrem::ui {

// Puts the image-changing passes into a common frame, so that a new effect only has to supply its
// pass. Colour filters and the shadow and glow go through runFilter, which hands the pass its area
// and leaves the selection standing; flips, turns and moves go through runTransform, which cancels
// the selection first. Both mark the document as modified, repaint, and take the history snapshot
// after the pass. The shadow and glow first ask for their values, starting from the stored ones.
// All of them are reached as commands through registerEffectCommands.
void MainWindow::runFilter(bool hidesBrushWidth, const std::function<void(const std::optional<QRect>&)>& pass)
{
    if (hidesBrushWidth)
        m_widgets.brushWidthFrame->hide();
    m_state.document.modified = true;
    pass(filterArea());
    // The selection stays for the next filter; its overlay must show what this one did.
    if (m_state.selection.overlayVisible())
        m_state.selection.refreshOverlay(m_state.document);
    // Taken after the pass, so that the history receives the filtered image and not the one before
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
    // Gray is the one filter here that is not given the transparent colour.
    runFilter(true, [this](const auto& area) { effects::grayLevel(m_state.document.image, area); });
}

void MainWindow::runSharpen()
{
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

namespace {

// Reads a stored number and pulls it into the range its dialog expects. With limits -32 and 32, a
// stored 50 comes back as 32. Text that is no number reads as 0 and is then clamped as well, so a
// glow width would become 1.
int readInt(const QSettings& settings, const core::Setting& s, int low, int high)
{
    return std::clamp(core::readSetting(settings, s).toInt(), low, high);
}

core::Colour readColour(const QSettings& settings, const core::Setting& s)
{
    // A negative number becomes 0, and one above RGB(255, 255, 255) becomes that value.
    return std::clamp(core::readSetting(settings, s).toInt(), 0, core::RGB(255, 255, 255));
}

} // namespace

// Offers the stored values, asks, stores the answer and only then runs the pass. Cancelling
// returns before anything is written, so both the settings and the image stay as they were.
void MainWindow::runDropShadow()
{
    auto settings = core::openSettings();
    using namespace core::setting;
    core::DropShadowSettings asked{.offsetX = readInt(*settings, kShadowOffsetX, -32, 32),
                                   .offsetY = readInt(*settings, kShadowOffsetY, -32, 32),
                                   .blur = readInt(*settings, kShadowBlur, 0, 32),
                                   .colour = readColour(*settings, kShadowColour),
                                   .opacity = readInt(*settings, kShadowOpacity, 0, 255)};
    const std::optional<core::DropShadowSettings> shadow = prompts().dropShadow(asked);
    if (!shadow)
        return;
    // The accepted values are stored so that the next dialog opens with them.
    core::writeSetting(*settings, kShadowOffsetX, shadow->offsetX);
    core::writeSetting(*settings, kShadowOffsetY, shadow->offsetY);
    core::writeSetting(*settings, kShadowBlur, shadow->blur);
    core::writeSetting(*settings, kShadowColour, shadow->colour);
    core::writeSetting(*settings, kShadowOpacity, shadow->opacity);
    // Capturing the local answer by reference is enough, because runFilter calls the pass before
    // it returns.
    runFilter(false, [this, &shadow](const auto& area) {
        effects::dropShadow(m_state.document.image, m_state.document.transparentColour, *shadow, area);
    });
}

// Follows the same steps as runDropShadow. The width starts at 1, while opacity and softness may
// be 0.
void MainWindow::runOutlineGlow()
{
    auto settings = core::openSettings();
    using namespace core::setting;
    core::GlowSettings asked{.width = readInt(*settings, kGlowWidth, 1, 16),
                             .colour = readColour(*settings, kGlowColour),
                             .opacity = readInt(*settings, kGlowOpacity, 0, 255),
                             .softness = readInt(*settings, kGlowSoftness, 0, 16)};
    const std::optional<core::GlowSettings> glow = prompts().outlineGlow(asked);
    if (!glow)
        return;
    core::writeSetting(*settings, kGlowWidth, glow->width);
    core::writeSetting(*settings, kGlowColour, glow->colour);
    core::writeSetting(*settings, kGlowOpacity, glow->opacity);
    core::writeSetting(*settings, kGlowSoftness, glow->softness);
    runFilter(false, [this, &glow](const auto& area) {
        effects::outlineGlow(m_state.document.image, m_state.document.transparentColour, *glow, area);
    });
}

// Frames a command that moves pixels about. The selection is cancelled through the command table,
// so this relies on CancelSelect being registered; runCommand would silently skip an unknown name
// and the selection would stay over an image that has changed beneath it.
void MainWindow::runTransform(bool hidesBrushWidth, const std::function<void()>& transform)
{
    // The geometric commands always work on the whole image: the selection goes first.
    runCommand(QStringLiteral("CancelSelect"));
    if (hidesBrushWidth)
        m_widgets.brushWidthFrame->hide();
    transform();
    repaintCanvas();
    update();
    addSnapshot();
    m_state.document.modified = true;
}

// The turns take the whole document rather than just its image, and their result tells whether the
// size readout has to be written again.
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
    setCommand(QStringLiteral("DropShadow"), [this] { runDropShadow(); });
    setCommand(QStringLiteral("OutlineGlow"), [this] { runOutlineGlow(); });
    // The four moves pass true and so hide the brush width frame; the flips above and the turns
    // leave it alone.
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
