// The family of images: the family panel and its edits, switching the current image, the
// previews on light and dark backgrounds, the zoom, the checkerboard and the two colours'
// opacity. The edits themselves live in src/core/family_edits.

#include <map>

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include "core/settings_keys.h"
#include "files/icns_family.h"
#include "core/app_paths.h"
#include "family/background_previews.h"
#include "canvas/canvas_widget.h"
#include "core/family_edits.h"
#include "family/family_panel.h"
#include "ani/frame_strip.h"
#include "mainwindow/main_window.h"

namespace vrem::ui {

namespace {

using core::setting::kBackgroundPreviews;
using core::setting::kCheckerboard;
using core::setting::kFamilyPanel;

// Keeps the views of the image family in step with the document and passes the panel's requests
// back to it. showImage and editFamily both refuse while an import is pending and cancel a
// selection or floating picture before they touch the family. refreshFamilyViews rebuilds the
// lists and reuses pictures whose pixels are unchanged, while refreshCurrentThumbnail replaces
// just the current picture, on a short timer started by currentImageDrawn. The panel and the
// previews window are built when first shown, so their pointers can be null until then.
QRect screenGeometryOf(const QWidget* w)
{
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

// Writes only when the stored value differs, so setting the checkerboard at start from the value
// just read causes no write.
void remember(const core::Setting& setting, bool on)
{
    auto settings = core::openSettings();
    if (core::readSetting(*settings, setting).toBool() != on)
        core::writeSetting(*settings, setting, on);
}

} // namespace

void MainWindow::registerFamilyCommands()
{
    setCommand(QStringLiteral("ZoomIn"), [this] { m_widgets.canvas->zoomBy(1); });
    setCommand(QStringLiteral("ZoomOut"), [this] { m_widgets.canvas->zoomBy(-1); });
    // A pitch of 0 asks for the fitted zoom. showImage and editFamily use it too, since the image
    // they leave on the canvas may have another size.
    setCommand(QStringLiteral("ZoomFit"), [this] { m_widgets.canvas->setZoomPitch(0); });
    setCommand(QStringLiteral("Checkerboard"), [this] { setCheckerboard(!m_state.view.checkerboard); });
    // Each of the two toggles changes its own view and passes the other's present state along,
    // because showFamilyViews sets both.
    setCommand(QStringLiteral("FamilyPanel"), [this] {
        const bool on = !familyPanelShown();
        remember(kFamilyPanel, on);
        showFamilyViews(on, previewsShown());
    });
    setCommand(QStringLiteral("BackgroundPreviews"), [this] {
        const bool on = !previewsShown();
        remember(kBackgroundPreviews, on);
        showFamilyViews(familyPanelShown(), on);
    });
    // No range check is needed here: on the first image this asks for -1, which showImage ignores.
    setCommand(QStringLiteral("PreviousImage"), [this] { showImage(m_state.document.current - 1); });
    setCommand(QStringLiteral("NextImage"), [this] { showImage(m_state.document.current + 1); });

    m_familyRefresh = new QTimer(this);
    m_familyRefresh->setSingleShot(true);
    m_familyRefresh->setInterval(40); // a stroke's moves are shown in the previews a few times a second
    connect(m_familyRefresh, &QTimer::timeout, this, [this] { refreshCurrentThumbnail(); });

    setCheckerboard(core::readSetting(*core::openSettings(), kCheckerboard).toBool());
}

// Turns the panel's requests into edits. Each edit returns whether it changed anything, and
// editFamily goes on only if it did; for adding and duplicating, a negative result means no image
// was made. Capturing by reference is enough, because editFamily runs the edit before it returns.
void MainWindow::connectFamilyPanel()
{
    FamilyPanel* panel = m_widgets.familyPanel;
    connect(panel, &FamilyPanel::currentRequested, this, [this](int index) { showImage(index); });
    connect(panel, &FamilyPanel::addRequested, this, [this](int width, int height, bool resample) {
        editFamily([&] { return core::addFamilyImage(m_state.document, QSize(width, height), resample) >= 0; });
    });
    connect(panel, &FamilyPanel::duplicateRequested, this,
            [this] { editFamily([&] { return core::duplicateCurrentImage(m_state.document) >= 0; }); });
    connect(panel, &FamilyPanel::deleteRequested, this,
            [this] { editFamily([&] { return core::deleteCurrentImage(m_state.document); }); });
    connect(panel, &FamilyPanel::moveUpRequested, this,
            [this] { editFamily([&] { return core::moveCurrentImage(m_state.document, -1); }); });
    connect(panel, &FamilyPanel::moveDownRequested, this,
            [this] { editFamily([&] { return core::moveCurrentImage(m_state.document, 1); }); });
    connect(panel, &FamilyPanel::depthRequested, this, [this](int depth) {
        editFamily([&] {
            core::FamilyImage& image = m_state.document.currentImage();
            if (image.depth == depth)
                return false;
            image.depth = depth;
            // Choosing 8 bits for a PNG image turns PNG off; choosing 32 leaves the storage as it
            // was.
            image.png = image.png && depth == 32; // PNG holds 32 bits only
            return true;
        });
    });
    connect(panel, &FamilyPanel::storageRequested, this, [this](bool png) {
        editFamily([&] {
            core::FamilyImage& image = m_state.document.currentImage();
            if (image.png == png)
                return false;
            image.png = png;
            // The other half of the same rule: a 24-bit image stored as PNG becomes 32-bit.
            // Turning PNG off keeps the depth.
            if (png)
                image.depth = 32;
            return true;
        });
    });
}

void MainWindow::restoreFamilyViews()
{
    auto settings = core::openSettings();
    showFamilyViews(core::readSetting(*settings, kFamilyPanel).toBool(),
                    core::readSetting(*settings, kBackgroundPreviews).toBool());
}

// Shows or hides both views and ticks their menu items. A view is built only when it is asked for,
// so hiding one that was not built yet costs nothing. The contents are refreshed after the
// visibility is set, because refreshFamilyViews prepares nothing for hidden views.
void MainWindow::showFamilyViews(bool panel, bool previews)
{
    if (previews)
        buildPreviewsWindow();
    if (panel)
        buildFamilyPanel();
    const bool placed = m_widgets.previewsWindow && m_widgets.previewsWindow->property("placed").toBool();
    if (m_widgets.familyPanel)
        m_widgets.familyPanel->setVisible(panel);
    if (m_widgets.previewsWindow)
        m_widgets.previewsWindow->setVisible(previews);
    if (QAction* item = action(QStringLiteral("mnuFamilyPanel")))
        item->setChecked(panel);
    if (QAction* item = action(QStringLiteral("mnuBackgroundPreviews")))
        item->setChecked(previews);
    refreshFamilyViews();
    if (previews && !placed && m_widgets.previewsWindow->isFloating()) {
        // The first time beside the window where the screen has room, else in the screen's
        // bottom right corner, over the lower part of the colour panel.
        const QRect screen = screenGeometryOf(this);
        const QSize wanted = m_widgets.backgroundPreviews->sizeHint() + QSize(24, 40);
        // At least 200 by 150, at most two thirds of the screen: on a screen 1920 wide the width
        // stops at 1280.
        const QSize size(std::clamp(wanted.width(), 200, screen.width() * 2 / 3),
                         std::clamp(wanted.height(), 150, screen.height() * 2 / 3));
        const QRect frame = frameGeometry();
        QPoint at(frame.right() + 1, frame.top());
        QSize shown = size;
        // If the screen ends at 1919 and the window at 1499, 420 pixels are free and the width is
        // cut to 420 at most. With only 200 free, the previews go to the corner at their full
        // size.
        if (screen.right() - frame.right() >= 320) // narrower beside the window, scrolling
            shown.setWidth(std::min(size.width(), screen.right() - frame.right()));
        else
            at = QPoint(screen.right() - size.width(), screen.bottom() - size.height());
        m_widgets.previewsWindow->resize(shown);
        m_widgets.previewsWindow->move(at);
        // Set once, so that showing the previews again leaves them where the user has moved them.
        m_widgets.previewsWindow->setProperty("placed", true);
    }
}

void MainWindow::setCheckerboard(bool on)
{
    m_state.view.checkerboard = on;
    if (QAction* item = action(QStringLiteral("mnuCheckerboard")))
        item->setChecked(on);
    remember(kCheckerboard, on);
    repaintCanvas();
}

// Makes another image of the family the current one. An index out of range or equal to the current
// one does nothing. Switching is not an edit, so it neither marks the document as modified nor
// adds a snapshot.
void MainWindow::showImage(int index)
{
    core::Document& doc = m_state.document;
    if (index < 0 || index >= doc.imageCount() || index == doc.current || importPending())
        return;
    // A selection or a floating picture belongs to the image it was made on.
    if (m_state.floating.active() || m_state.selection.outlineVisible())
        runCommand(QStringLiteral("CancelSelect"));
    doc.selectImage(index);
    m_widgets.canvas->setZoomPitch(0);
    showSizeReadout();
    repaintCanvas();
    refreshFamilyViews();
}

// Frames each change to the family. The selection is cancelled before the edit runs, so it is gone
// even if the edit then reports no change; in that case the document is not marked and no snapshot
// is added. The snapshot comes last, when the edit is complete.
void MainWindow::editFamily(const std::function<bool()>& edit)
{
    if (importPending())
        return;
    if (m_state.floating.active() || m_state.selection.outlineVisible())
        runCommand(QStringLiteral("CancelSelect"));
    if (!edit())
        return;
    m_state.document.modified = true;
    m_widgets.canvas->setZoomPitch(0);
    showSizeReadout();
    repaintCanvas();
    addSnapshot();
}

void MainWindow::refreshFamilyViews()
{
    const core::Document& doc = m_state.document;
    // A family of several that arrives (opened, or a size added) shows its panel, and its
    // previews where the screen has room for them beside the window.
    if (doc.imageCount() > 1 && m_shownImageCount <= 1) {
        // The count is stored before showFamilyViews is called, because that calls this method
        // again; with the old count the two would call each other without end.
        m_shownImageCount = doc.imageCount();
        // Room means more than 320 pixels to the right of the window. Without it, previews already
        // showing still stay.
        const bool room = frameGeometry().right() + 320 < screenGeometryOf(this).right();
        showFamilyViews(true, room || previewsShown());
        return;
    }
    m_shownImageCount = doc.imageCount();
    const bool panel = familyPanelShown(), previews = previewsShown();
    if (!panel && !previews)
        return; // nothing shows the family: nothing to prepare
    std::vector<FamilyPanelEntry> entries;
    std::vector<QImage> pictures;
    // The other images' pixels never change in place: their pictures are made once and kept
    // while the family holds those pixels.
    std::map<const core::Surface*, std::pair<std::shared_ptr<const core::Surface>, QImage>> kept;
    for (int i = 0; i < doc.imageCount(); ++i) {
        const core::Surface& pixels = doc.imageAt(i);
        const core::FamilyImage& image = doc.family[static_cast<std::size_t>(i)];
        QImage picture;
        // The current image can be drawn on in place, so its picture is made afresh each time and
        // is not kept.
        if (i == doc.current) {
            picture = pixels.toImageKeyed(doc.transparentColour);
        } else if (const auto listed = kept.find(image.pixels.get()); listed != kept.end()) {
            picture = listed->second.second; // the same pixels listed again
        } else if (const auto it = m_familyPictures.find(image.pixels.get());
                   it != m_familyPictures.end() && m_familyPicturesTransparent == doc.transparentColour) {
            picture = it->second.second;
        } else {
            picture = pixels.toImageKeyed(doc.transparentColour);
        }
        // The entry holds the shared pointer beside the picture. That keeps the pixels alive, so
        // their address, which is the key, cannot be taken by another surface while the picture is
        // kept.
        if (i != doc.current)
            kept[image.pixels.get()] = {image.pixels, picture};
        entries.push_back({picture, pixels.width(), pixels.height(), image.depth, image.png,
                           doc.fileKind == core::Document::FileKind::Icns ? files::icnsKindName(image, pixels.size()) : QString()});
        pictures.push_back(std::move(picture));
    }
    // Replacing the whole map drops the pictures of images that have left the family. The
    // transparent colour is kept with it, because the pictures were made with that colour and are
    // of no use once it changes.
    m_familyPictures = std::move(kept);
    m_familyPicturesTransparent = doc.transparentColour;
    if (panel)
        m_widgets.familyPanel->setEntries(entries, doc.current);
    if (previews)
        m_widgets.backgroundPreviews->setImages(pictures);
}

// The light refresh used while drawing: one picture is made and shared by whichever of the frame
// strip, the panel and the previews are showing, and the other images are not touched.
void MainWindow::refreshCurrentThumbnail()
{
    const core::Document& doc = m_state.document;
    const bool panel = familyPanelShown(), previews = previewsShown();
    const bool frames = doc.isAnimation() && m_widgets.frameStrip && !m_widgets.frameStrip->isHidden();
    if (!panel && !previews && !frames)
        return;
    const QImage picture = doc.image.toImageKeyed(doc.transparentColour);
    if (frames)
        m_widgets.frameStrip->updateThumbnail(doc.currentFrame, picture);
    if (panel)
        m_widgets.familyPanel->updateThumbnail(doc.current, picture);
    if (previews)
        m_widgets.backgroundPreviews->updateImage(doc.current, picture);
}

void MainWindow::currentImageDrawn()
{
    // A running timer is not started again. A long stroke therefore refreshes the previews about
    // every 40 ms, where restarting would hold them back until the pointer rested.
    // registerFamilyCommands must have made the timer before this is called.
    if (!m_familyRefresh->isActive())
        m_familyRefresh->start();
}

// Button 1 reads the left colour's opacity; every other button reads the right one's.
int MainWindow::opacityByButton(int button) const
{
    return (button == 1 ? m_widgets.leftOpacity : m_widgets.rightOpacity)->value();
}

} // namespace vrem::ui
