// Transforms of a selection: the arrow keys, the handles on the canvas and the group box. The
// geometry and the resampling live in tools::SelectionTransform; MainWindow lifts the selection
// into it, shows the result live and records one history step when it is applied.

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <cmath>

#include "canvas/canvas_widget.h"
#include "core/commands.h"
#include "core/key_codes.h"
#include "core/app_paths.h"
#include "core/settings_keys.h"
#include "mainwindow/main_window.h"
#include "effects/transforms.h"

namespace vrem::ui {

namespace {
// The group box, the canvas handles and the arrow keys all work on one shared transform state.
// beginTransform moves the pixels of a floating picture or of the selection into it, together with
// a base image and the image as it was; later edits change its geometry, and transformChanged
// writes the new result into the document and back into the boxes. applyTransform or
// cancelTransform ends it. Arrow keys without a running transform merely lift the selection to a
// floating picture and move that. buildTransformBox has to run before the other methods, which
// read its widgets.
const QString kSection = QStringLiteral("TransformOptions");

// Key and English text of each caption of the group box.
const std::vector<std::pair<QString, QString>>& englishTexts()
{
    // The keys must match the ones applyTransformLanguage looks up: a key missing here gives an
    // empty caption there, as std::map creates the entry.
    static const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("Transform"), QStringLiteral("Transform")},
        {QStringLiteral("Width"), QStringLiteral("Width %")},
        {QStringLiteral("Height"), QStringLiteral("Height %")},
        {QStringLiteral("Angle"), QStringLiteral("Angle")},
        {QStringLiteral("FlipX"), QStringLiteral("Flip H")},
        {QStringLiteral("FlipY"), QStringLiteral("Flip V")},
        {QStringLiteral("Smooth"), QStringLiteral("Smooth")},
        {QStringLiteral("Apply"), QStringLiteral("Apply")},
        {QStringLiteral("Cancel"), QStringLiteral("Cancel")},
    };
    return texts;
}
} // namespace

// Taken from the same table as the captions, so the listed keys and the ones the box reads cannot
// drift apart.
QStringList MainWindow::transformLanguageKeys()
{
    QStringList keys;
    for (const auto& [key, english] : englishTexts())
        keys << key;
    return keys;
}

void MainWindow::buildTransformBox(QWidget* panel)
{
    // The captioned controls carry no language key of the main window's: the box reads its own section.
    auto* box = m_widgets.transformBox = new QGroupBox(panel);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setSpacing(3);
    // Percentages, where 100 leaves the size as it is. The minimum of 1 keeps a typed scale from
    // reaching zero.
    const auto spin = [box](int max) {
        auto* s = new QSpinBox(box);
        s->setRange(1, max);
        s->setValue(100);
        return s;
    };
    m_widgets.transformWidth = spin(2000);
    m_widgets.transformWidth->setObjectName(QStringLiteral("spnTransformWidth"));
    m_widgets.transformHeight = spin(2000);
    m_widgets.transformHeight->setObjectName(QStringLiteral("spnTransformHeight"));
    m_widgets.transformAngle = new QDoubleSpinBox(box);
    m_widgets.transformAngle->setObjectName(QStringLiteral("spnTransformAngle"));
    m_widgets.transformAngle->setRange(-360, 360);
    m_widgets.transformAngle->setDecimals(1);
    // Stepping up from 360 goes on at -360, and the other way round.
    m_widgets.transformAngle->setWrapping(true);
    for (QAbstractSpinBox* s : std::initializer_list<QAbstractSpinBox*>{m_widgets.transformWidth, m_widgets.transformHeight,
                                                                     m_widgets.transformAngle})
        s->setKeyboardTracking(false); // typed numbers act on Enter or when the box is left
    m_widgets.transformFlipX = new QPushButton(box);
    m_widgets.transformFlipY = new QPushButton(box);
    m_widgets.transformSmooth = new QCheckBox(box);
    m_widgets.transformApply = new QPushButton(box);
    m_widgets.transformCancel = new QPushButton(box);
    for (QWidget* w : std::initializer_list<QWidget*>{m_widgets.transformFlipX, m_widgets.transformFlipY,
                                                      m_widgets.transformSmooth, m_widgets.transformApply,
                                                      m_widgets.transformCancel})
        w->setFocusPolicy(Qt::NoFocus); // the keys stay with the canvas
    // The labels stay empty until applyTransformLanguage fills them; it finds them by their place
    // in column 0, rows 0 to 2.
    for (int row = 0; row < 3; ++row)
        grid->addWidget(new QLabel(box), row, 0);
    grid->addWidget(m_widgets.transformWidth, 0, 1);
    grid->addWidget(m_widgets.transformHeight, 1, 1);
    grid->addWidget(m_widgets.transformAngle, 2, 1);
    grid->addWidget(m_widgets.transformFlipX, 3, 0);
    grid->addWidget(m_widgets.transformFlipY, 3, 1);
    grid->addWidget(m_widgets.transformSmooth, 4, 0, 1, 2);
    grid->addWidget(m_widgets.transformApply, 5, 0);
    grid->addWidget(m_widgets.transformCancel, 5, 1);

    // Any stored text other than "nearest" ticks the box. This comes before the connect below, so
    // loading the setting does not write it back.
    m_widgets.transformSmooth->setChecked(
        core::readSetting(*core::openSettings(), core::setting::kTransformResampling).toString() !=
        QLatin1String("nearest"));
    connect(m_widgets.transformSmooth, &QCheckBox::toggled, this, [this](bool smooth) {
        core::writeSetting(*core::openSettings(), core::setting::kTransformResampling,
                           smooth ? QStringLiteral("smooth") : QStringLiteral("nearest"));
        // A running transform is computed again at once with the other resampling.
        if (m_state.transform.active())
            transformChanged();
    });
    // Common path of the number boxes and flip buttons: the first edit starts the transform, later
    // ones find it active. With neither a floating picture nor a selection outline, beginTransform
    // refuses and the change is dropped. The slots keep their own copy of this lambda, as the
    // local one is gone when the method returns.
    const auto edit = [this](const std::function<void(tools::TransformGeometry&)>& change) {
        if (!beginTransform())
            return;
        change(m_state.transform.geometry);
        transformChanged();
    };
    connect(m_widgets.transformWidth, &QSpinBox::valueChanged, this,
            [edit](int v) { edit([v](tools::TransformGeometry& g) { g.scaleX = v / 100.0; }); });
    connect(m_widgets.transformHeight, &QSpinBox::valueChanged, this,
            [edit](int v) { edit([v](tools::TransformGeometry& g) { g.scaleY = v / 100.0; }); });
    connect(m_widgets.transformAngle, &QDoubleSpinBox::valueChanged, this,
            [edit](double v) { edit([v](tools::TransformGeometry& g) { g.degrees = v; }); });
    // A flip mirrors the picture as it shows: across its own axes once it is turned.
    connect(m_widgets.transformFlipX, &QPushButton::clicked, this, [edit] {
        edit([](tools::TransformGeometry& g) {
            g.flipX = !g.flipX;
            // A picture turned by 30 degrees and then mirrored equals the mirrored picture turned
            // by -30, so the sign changes with the flag. A second click restores both.
            g.degrees = -g.degrees;
        });
    });
    connect(m_widgets.transformFlipY, &QPushButton::clicked, this, [edit] {
        edit([](tools::TransformGeometry& g) {
            g.flipY = !g.flipY;
            g.degrees = -g.degrees;
        });
    });
    connect(m_widgets.transformApply, &QPushButton::clicked, this, [this] { applyTransform(); });
    connect(m_widgets.transformCancel, &QPushButton::clicked, this, [this] { cancelTransform(); });
    // The canvas asks through these callbacks, so it gets the current state and keeps no copy that
    // could go stale.
    m_widgets.canvas->handleCorners = [this] { return handleCorners(); };
    m_widgets.canvas->transforming = [this] { return m_state.transform.active(); };
    connect(m_widgets.canvas, &CanvasWidget::handlePressed, this, &MainWindow::handlePressed);
}

void MainWindow::applyTransformLanguage()
{
    std::map<QString, QString> text;
    for (const auto& [key, english] : englishTexts())
        text[key] = language.caption(kSection, key, english);
    m_widgets.transformBox->setTitle(text[QStringLiteral("Transform")]);
    const QStringList labels = {text[QStringLiteral("Width")], text[QStringLiteral("Height")], text[QStringLiteral("Angle")]};
    // The casts rely on the layout made in buildTransformBox: a grid with a QLabel in column 0 of
    // the first three rows, in the order width, height, angle.
    auto* grid = static_cast<QGridLayout*>(m_widgets.transformBox->layout());
    for (int row = 0; row < 3; ++row)
        static_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget())->setText(labels[row]);
    m_widgets.transformFlipX->setText(text[QStringLiteral("FlipX")]);
    m_widgets.transformFlipY->setText(text[QStringLiteral("FlipY")]);
    m_widgets.transformSmooth->setText(text[QStringLiteral("Smooth")]);
    m_widgets.transformApply->setText(text[QStringLiteral("Apply")]);
    m_widgets.transformCancel->setText(text[QStringLiteral("Cancel")]);
}

tools::Resampling MainWindow::resampling() const
{
    return m_widgets.transformSmooth->isChecked() ? tools::Resampling::Smooth : tools::Resampling::Nearest;
}

// Turns the outlined selection into a floating picture at the same place and fills its old place
// with the transparent colour. Returns false, with nothing changed, when no outline is visible. No
// history step is recorded here.
bool MainWindow::liftSelection()
{
    if (!m_state.selection.outlineVisible())
        return false;
    const QRect clip = m_state.selection.clip();
    // Read before the fill below, which overwrites these pixels, and before the reset, since
    // selectedPixels needs the selection's rectangle.
    const core::Surface picture = selectedPixels();
    core::Document& doc = m_state.document;
    doc.modified = true;
    doc.image.fillBox(clip.left(), clip.top(), clip.right(), clip.bottom(), doc.transparentColour);
    m_state.selection.reset();
    m_state.tools.pastedPictureMovable = true;
    m_state.floating.start(doc, picture, doc.transparentColour);
    m_state.floating.placeAt(clip.left(), clip.top());
    m_state.floating.hideOutline(); // the handles frame it
    repaintCanvas();
    updateEditCommands();
    return true;
}

// Returns true when a transform is running afterwards, whether new or already active. A floating
// picture takes precedence over an outline. The document image is not changed here, so callers
// follow up with transformChanged to show the result.
bool MainWindow::beginTransform()
{
    tools::SelectionTransform& t = m_state.transform;
    if (t.active())
        return true;
    core::Document& doc = m_state.document;
    // cancelTransform puts this image back.
    const core::Surface before = doc.image;
    if (m_state.floating.active()) {
        const core::CellRef at = m_state.floating.destination(doc);
        // An object of its own, because the floating picture is cleared once the transform has
        // started.
        const core::Surface picture = m_state.floating.picture();
        t.begin(picture, m_state.floating.transparent(), QRect(at.column, at.row, picture.width(), picture.height()),
                doc.image, before);
        m_state.floating.clear();
        m_state.tools.pastedPictureMovable = false;
    } else if (m_state.selection.outlineVisible()) {
        const QRect clip = m_state.selection.clip();
        // The hole is filled in a copy: selectedPixels below still has to read the untouched
        // pixels from the document image. The selection is reset last for the same reason, as it
        // supplies the rectangle.
        core::Surface base = doc.image;
        base.fillBox(clip.left(), clip.top(), clip.right(), clip.bottom(), doc.transparentColour);
        t.begin(selectedPixels(), doc.transparentColour, clip, base, before);
        m_state.selection.reset();
    } else {
        return false;
    }
    m_widgets.selectionBlink->stop();
    updateEditCommands();
    return true;
}

void MainWindow::transformChanged()
{
    const tools::TransformGeometry& g = m_state.transform.geometry;
    {
        // Without the blockers setValue would call the edit slots, which come back here, and would
        // round the geometry: a scale of 1.234 shows as 123 and would return as 1.23.
        const QSignalBlocker w(m_widgets.transformWidth), h(m_widgets.transformHeight), a(m_widgets.transformAngle);
        m_widgets.transformWidth->setValue(static_cast<int>(std::lround(g.scaleX * 100)));
        m_widgets.transformHeight->setValue(static_cast<int>(std::lround(g.scaleY * 100)));
        m_widgets.transformAngle->setValue(g.degrees);
    }
    // Live results overwrite the document image, which is why the earlier image is held by the
    // transform.
    m_state.document.image = m_state.transform.result(resampling());
    repaintCanvas();
    m_widgets.preview->update();
}

void MainWindow::applyTransform()
{
    tools::SelectionTransform& t = m_state.transform;
    if (!t.active())
        return;
    // The result has to be fetched before end().
    m_state.document.image = t.result(resampling());
    // Set here and not during live changes, so a cancelled transform does not itself mark the
    // document as modified.
    m_state.document.modified = true;
    t.end();
    // Comes after the new image is in place, so that the snapshot records it; the live steps
    // before it leave no history.
    addSnapshot();
    repaintCanvas();
    update();
    selectRegion();
}

// Restores the image saved by beginTransform, fetched before end(). No history step is recorded.
// Does nothing when no transform is active.
void MainWindow::cancelTransform()
{
    tools::SelectionTransform& t = m_state.transform;
    if (!t.active())
        return;
    m_state.document.image = t.before();
    t.end();
    repaintCanvas();
    update();
    selectRegion();
}

// Moves whatever there is to move, by image pixels: a running transform by its centre, else the
// floating picture, else the selection, lifted first. False means there was nothing to move and
// the key stays unhandled.
bool MainWindow::nudgeSelection(int dx, int dy)
{
    if (m_state.transform.active()) {
        m_state.transform.geometry.centre += QPointF(dx, dy);
        transformChanged();
        return true;
    }
    // The first arrow key lifts the selection and moves it in the same press; later ones find the
    // floating picture active and skip the lift.
    if (!m_state.floating.active() && !liftSelection())
        return false;
    m_state.floating.nudge(m_state.document, dx, dy);
    m_widgets.canvas->update();
    return true;
}

// True means the key was used up. Enter and Escape are tested before the arrow rules, so Escape
// cancels with any modifier and even from a number box, while Enter applies only without
// modifiers.
bool MainWindow::transformKey(int keyCode, int shift, const QWidget* target)
{
    if (m_state.transform.active() && shift == 0 && keyCode == core::kKeyReturn) {
        if (qobject_cast<const QAbstractSpinBox*>(target))
            return false; // the typed number takes effect first; the next Enter applies
        applyTransform();
        return true;
    }
    if (m_state.transform.active() && keyCode == core::kKeyEscape) {
        cancelTransform();
        return true;
    }
    // Arrows alone or with Shift; with Ctrl they move the whole image.
    if (shift != 0 && shift != core::kShiftMask)
        return false;
    // There the arrows step the number or change the entry. A null target fails both casts and
    // counts as neither.
    if (qobject_cast<const QAbstractSpinBox*>(target) || qobject_cast<const QComboBox*>(target))
        return false;
    // Shift with Left, for example, moves by (-10, 0).
    const int step = shift ? 10 : 1;
    switch (keyCode) {
    case core::kKeyLeft: return nudgeSelection(-step, 0);
    case core::kKeyRight: return nudgeSelection(step, 0);
    case core::kKeyUp: return nudgeSelection(0, -step);
    case core::kKeyDown: return nudgeSelection(0, step);
    default: return false;
    }
}

// Follows the same precedence as beginTransform, so the handles frame what a press on them would
// transform. An empty result means no handles.
std::optional<tools::Corners> MainWindow::handleCorners() const
{
    if (m_state.transform.active())
        return m_state.transform.corners();
    if (m_state.floating.active()) {
        const core::CellRef at = m_state.floating.destination(m_state.document);
        const core::Surface& pic = m_state.floating.picture();
        return tools::cornersOf(QRect(at.column, at.row, pic.width(), pic.height()));
    }
    // No handles while the rectangle is still being selected.
    if (m_state.selection.outlineVisible() && !m_state.selection.selecting())
        return tools::cornersOf(m_state.selection.clip());
    return std::nullopt;
}

void MainWindow::handlePressed(int handle, int button, int, double x, double y)
{
    // beginTransform stands last because it changes state: another button or a negative handle
    // must not start a transform.
    if (button != 1 || handle < 0 || !beginTransform())
        return;
    // Canvas positions become image pixels: x = 300 at a zoom of 4 gives 75.
    m_state.transform.press(handle, QPointF(x / m_state.document.zoomX, y / m_state.document.zoomY));
    transformChanged();
}

} // namespace vrem::ui
