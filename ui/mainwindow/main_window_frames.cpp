// The frames of an animated cursor: the strip of its steps beside the canvas, moving between
// frames, each step's time, playing it in the actual-size preview and the onion skin.

#include <QAction>
#include <QSettings>
#include <QTimer>

#include "core/settings_keys.h"
#include "core/app_paths.h"
#include "canvas/canvas_widget.h"
#include "ani/frame_strip.h"
#include "mainwindow/main_window.h"
#include "formats/xcursor_animation.h"

namespace vrem::ui {

namespace {

// The image of a frame that matches the current image's size, else its current one.
const core::Surface& frameImageLike(const core::AnimationFrame& frame, QSize size)
{
    // The first image of the wanted size wins. The fallback indexes with frame.current, so the
    // frame needs at least one image. The result is a reference into the frame, which has to
    // outlive its use.
    for (const core::FamilyImage& image : frame.images)
        if (image.picture().size() == size)
            return image.picture();
    return frame.images[static_cast<std::size_t>(frame.current)].picture();
}

} // namespace

void MainWindow::registerFrameCommands()
{
    setCommand(QStringLiteral("PreviousFrame"), [this] { showStep(m_currentStep - 1); });
    setCommand(QStringLiteral("NextFrame"), [this] { showStep(m_currentStep + 1); });
    setCommand(QStringLiteral("PlayAnimation"), [this] { playAnimation(!m_playTimer->isActive()); });
    setCommand(QStringLiteral("OnionSkin"), [this] { setOnionSkin(!m_onionSkin); });

    m_playTimer = new QTimer(this);
    // Steps can last different times, so the timer fires once and showPlayingStep starts it again
    // with the next step's own duration.
    m_playTimer->setSingleShot(true);
    connect(m_playTimer, &QTimer::timeout, this, [this] {
        const core::Document& doc = m_state.document;
        // The document can change between two timeouts. Stopping here also keeps the modulo below
        // from dividing by zero.
        if (!doc.isAnimation() || doc.stepCount() == 0) {
            playAnimation(false);
            return;
        }
        // Playback wraps round: with 4 steps, step 3 is followed by (3 + 1) % 4 = 0.
        m_playStep = (m_playStep + 1) % static_cast<int>(doc.stepCount());
        showPlayingStep();
    });

    m_onionSkin = core::readSetting(*core::openSettings(), core::setting::kOnionSkin).toBool();
    if (QAction* item = action(QStringLiteral("mnuOnionSkin")))
        item->setChecked(m_onionSkin);
}

void MainWindow::connectFrameStrip()
{
    FrameStrip* strip = m_widgets.frameStrip;
    connect(strip, &FrameStrip::stepRequested, this, [this](int step) { showStep(step); });
    connect(strip, &FrameStrip::playToggled, this, [this](bool on) { playAnimation(on); });
    connect(strip, &FrameStrip::durationRequested, this, [this](int step, int ms) {
        core::Document& doc = m_state.document;
        // The negative check comes before the cast, which would turn -1 into a huge index. When
        // setStepRate returns false, the document is not marked modified and no snapshot is added.
        if (!doc.isAnimation() || step < 0 ||
            !doc.setStepRate(static_cast<std::size_t>(step), formats::msToJiffies(ms)))
            return;
        doc.modified = true;
        addSnapshot();
        refreshFrameStrip();
    });
}

// Steps outside the range are ignored, so PreviousFrame on step 0 and NextFrame on the last step
// do nothing, whereas playback wraps.
void MainWindow::showStep(int step)
{
    core::Document& doc = m_state.document;
    if (!doc.isAnimation() || step < 0 || step >= static_cast<int>(doc.stepCount()) || importPending())
        return;
    const int frame = doc.stepFrame(static_cast<std::size_t>(step));
    if (frame < 0 || frame >= static_cast<int>(doc.frames.size()))
        return;
    // Stored even if the frame stays the same, as several steps may show one frame;
    // refreshFrameStrip then keeps this step rather than the first with that frame.
    m_currentStep = step;
    if (frame != doc.currentFrame) {
        // A selection or a floating picture belongs to the frame it was made on.
        if (m_state.floating.active() || m_state.selection.outlineVisible())
            runCommand(QStringLiteral("CancelSelect"));
        doc.selectFrame(frame);
        m_widgets.canvas->setZoomPitch(0);
        showSizeReadout();
    }
    repaintCanvas();
}

// Shows m_playStep in the preview only and arms the timer, whose timeout advances the step and
// calls this again. The frame being edited and m_currentStep stay as they are.
void MainWindow::showPlayingStep()
{
    const core::Document& doc = m_state.document;
    const std::vector<core::AnimationFrame> frames = doc.animationFrames();
    const int frame = doc.stepFrame(static_cast<std::size_t>(m_playStep));
    const core::Surface& picture = frameImageLike(frames[static_cast<std::size_t>(frame)], doc.image.size());
    m_widgets.preview->showPlaying(picture.toImageKeyed(doc.transparentColour));
    m_playTimer->start(formats::jiffiesToMs(doc.stepRate(static_cast<std::size_t>(m_playStep))));
}

// A request to play something that is not an animation counts as a stop. Strip and menu item are
// set to the outcome, which also corrects a check mark the click has just toggled; setChecked does
// not emit triggered, so the command does not run again.
void MainWindow::playAnimation(bool play)
{
    const bool can = play && m_state.document.isAnimation();
    if (m_widgets.frameStrip)
        m_widgets.frameStrip->setPlaying(can);
    if (QAction* item = action(QStringLiteral("mnuPlayAnimation")))
        item->setChecked(can);
    if (!can) {
        m_playTimer->stop();
        m_widgets.preview->showPlaying({});
        return;
    }
    // Already playing: the step on show keeps its remaining time.
    if (m_playTimer->isActive())
        return;
    m_playStep = std::max(0, m_currentStep);
    showPlayingStep();
}

void MainWindow::setOnionSkin(bool on)
{
    m_onionSkin = on;
    if (QAction* item = action(QStringLiteral("mnuOnionSkin")))
        item->setChecked(on);
    auto settings = core::openSettings();
    if (core::readSetting(*settings, core::setting::kOnionSkin).toBool() != on)
        core::writeSetting(*settings, core::setting::kOnionSkin, on);
    repaintCanvas();
}

void MainWindow::refreshFrameStrip()
{
    const core::Document& doc = m_state.document;
    if (!doc.isAnimation()) {
        m_state.view.onion.reset();
        // isHidden tells whether the strip itself was hidden, so this also works while the main
        // window is not on screen.
        if (FrameStrip* strip = m_widgets.frameStrip; strip && !strip->isHidden()) {
            playAnimation(false);
            strip->hide();
        }
        return;
    }
    // Creates the strip on the first call and returns at once later, so the pointer read next is
    // not null.
    buildFrameStrip();
    FrameStrip* strip = m_widgets.frameStrip;
    const std::vector<int> steps = doc.stepFrames();
    // The step shown stays while it shows the current frame; else the first that does.
    if (m_currentStep < 0 || m_currentStep >= static_cast<int>(steps.size()) ||
        steps[static_cast<std::size_t>(m_currentStep)] != doc.currentFrame)
        m_currentStep = static_cast<int>(std::find(steps.begin(), steps.end(), doc.currentFrame) - steps.begin());
    // The search yields steps.size() when no step shows the current frame; step 0 is marked then.
    if (m_currentStep >= static_cast<int>(steps.size()))
        m_currentStep = 0;

    const std::vector<core::AnimationFrame> frames = doc.animationFrames();
    FrameStripSteps entries;
    for (const core::AnimationFrame& frame : frames)
        entries.thumbnails.push_back(frameImageLike(frame, doc.image.size()).toImageKeyed(doc.transparentColour));
    entries.frames.reserve(steps.size());
    entries.ms.reserve(steps.size());
    for (std::size_t s = 0; s < steps.size(); ++s) {
        // Each entry indexes the thumbnails, so a frame number out of range is pulled to the
        // nearest one: with 4 frames, 7 becomes 3.
        entries.frames.push_back(std::clamp(steps[s], 0, static_cast<int>(frames.size()) - 1));
        entries.ms.push_back(formats::jiffiesToMs(doc.stepRate(s)));
    }
    strip->setSteps(std::move(entries), m_currentStep);
    strip->show();

    // The onion skin: the frame of the step before, at the current image's size.
    m_state.view.onion.reset();
    if (m_onionSkin && steps.size() > 1) {
        // Adding the size before taking 1 off keeps the unsigned sum from wrapping below zero:
        // with 4 steps, step 0 gives (0 + 4 - 1) % 4 = 3 and step 2 gives 1.
        const std::size_t before = (static_cast<std::size_t>(m_currentStep) + steps.size() - 1) % steps.size();
        const int frame = steps[before];
        // A step before that shows the current frame again gets no onion skin. Otherwise the view
        // receives a Surface of its own, since the local frames end with this call.
        if (frame != doc.currentFrame && frame >= 0 && frame < static_cast<int>(frames.size()))
            m_state.view.onion = std::make_shared<const core::Surface>(
                frameImageLike(frames[static_cast<std::size_t>(frame)], doc.image.size()));
    }
}

} // namespace vrem::ui
