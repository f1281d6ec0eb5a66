// Region selection, the Edit menu's selection commands and the clipboard. The rectangle's
// rules live in tools::RegionSelection; MainWindow wires them to the canvas, menus and buttons.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QImage>
#include <QLabel>

#include "canvas/canvas_widget.h"
#include "core/command_table.h"
#include "mainwindow/main_window.h"
#include "effects/colour_filters.h"
#include "formats/png_image.h"

namespace vrem::ui {

namespace {
const QString kPngType = QStringLiteral("image/png");

bool clipboardHasPicture()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (data->hasImage() || data->hasFormat(kPngType));
}

// The clipboard's picture in Format_ARGB32: its PNG when there is one, which keeps soft pixels,
// else the plain image data that older programs put there. Null when there is none.
QImage clipboardPicture()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return {};
    if (data->hasFormat(kPngType)) {
        const QImage png = QImage::fromData(data->data(kPngType), "PNG");
        if (!png.isNull())
            return png.convertToFormat(QImage::Format_ARGB32);
    }
    if (!data->hasImage())
        return {};
    return qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_ARGB32);
}
} // namespace

void MainWindow::registerSelectionCommands()
{
    m_widgets.canvas->setSelection(&m_state.selection, &m_state.floating);
    connect(m_widgets.selectionBlink, &QTimer::timeout, this, [this] {
        m_state.selection.blink();
        m_widgets.canvas->update();
    });
    connect(m_widgets.canvas, &CanvasWidget::overlayPressed, this, &MainWindow::floatingPicturePressed);
    // Another program's copy changes what Paste may do.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_clipboardPicture.reset();
        updateEditCommands();
    });
    // Each command acts only while the Edit menu's rule for it holds.
    setCommand(QStringLiteral("Cut"), [this] {
        if (m_state.selection.outlineVisible())
            cutSelection(true);
    });
    setCommand(QStringLiteral("Copy"), [this] {
        if (m_state.selection.outlineVisible())
            copySelection();
    });
    setCommand(QStringLiteral("Delete"), [this] {
        if (m_state.selection.outlineVisible())
            cutSelection(false);
    });
    setCommand(QStringLiteral("CancelSelect"), [this] {
        if (m_state.transform.active()) {
            cancelTransform();
            return;
        }
        // A floating picture only loses its frame: the next click still drops it.
        m_state.selection.hide();
        m_state.floating.hideOutline();
        m_widgets.canvas->update();
        updateEditCommands();
    });
    setCommand(QStringLiteral("ClearClipboard"), [this] {
        if (!clipboardHasPicture())
            return;
        QApplication::clipboard()->clear();
        updateEditCommands();
    });
    setCommand(QStringLiteral("SelectAll"), [this] { selectAll(); });
    setCommand(QStringLiteral("Paste"), [this] {
        if (clipboardHasPicture())
            pastePicture();
    });
    setCommand(QStringLiteral("PopPaste"), [this] { pastePicture(); });
    setCommand(QStringLiteral("PopCut"), [this] { cutSelection(true); });
    setCommand(QStringLiteral("PopCopy"), [this] { copySelection(); });
    setCommand(QStringLiteral("PopDelete"), [this] { cutSelection(false); });
    setCommand(QStringLiteral("PopCancelSelect"), [this] { selectRegion(); });
}

void MainWindow::refreshEditMenu()
{
    m_clipboardPicture.reset();
    updateEditCommands();
}

core::CommandState MainWindow::commandState() const
{
    core::CommandState s;
    s.selectionShown = m_state.selection.outlineVisible();
    s.clipboardHasPicture = clipboardPictureShown();
    s.canUndo = m_state.history.undoAvailable();
    s.canRedo = m_state.history.redoAvailable();
    return s;
}

// Asking the clipboard is a round trip to the program that holds it, a millisecond or more on
// X11: tool changes reuse the last answer, which a change of the clipboard, a click on a command
// button and the Edit menu opening ask again. Before the window shows nothing can be pasted and
// nobody is asked; start-up chooses the pencil again once the window is up.
bool MainWindow::clipboardPictureShown() const
{
    if (!isVisible())
        return false;
    if (!m_clipboardPicture)
        m_clipboardPicture = clipboardHasPicture();
    return *m_clipboardPicture;
}

void MainWindow::updateEditCommands()
{
    const core::CommandState state = commandState();
    for (const core::Command& command : core::commandTable())
        if (command.enabled)
            showCommandEnabled(command, core::isEnabled(command, state));
}

void MainWindow::floatingPicturePressed(int button, QPoint globalPos)
{
    if (button == 2)
        m_widgets.canvasMenu->popup(globalPos);
    else
        m_prompts->message(message(i18n::Message::SelectionHint), QString(), core::Buttons::Ok, core::Icon::None);
}

core::Surface MainWindow::selectedPixels() const
{
    const QRect clip = m_state.selection.clip();
    // In an image with alpha, opaque pixels of the transparent colour stay opaque.
    core::Surface pixels = m_state.document.image.blank(std::max(0, clip.width()), std::max(0, clip.height()),
                                                        m_state.document.transparentColour);
    pixels.drawSurface(m_state.document.image, -clip.left(), -clip.top());
    return pixels;
}

namespace {

// Two forms of the same pixels: the plain image data, opaque with the transparent colour as an
// ordinary colour (what older programs read), and a PNG with alpha, where transparent pixels are
// clear and soft ones keep their opacity. The PNG is written by the project's fast writer, not
// by Qt's on request, which takes several times as long.
bool putOnClipboard(const core::Surface& pixels, core::Colour transparent)
{
    const QImage plain = pixels.toImage();
    if (plain.isNull())
        return false;
    auto* data = new QMimeData;
    data->setImageData(plain);
    const std::vector<std::uint8_t> png = formats::encodePng(pixels.toImageKeyed(transparent));
    if (!png.empty())
        data->setData(kPngType,
                      QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())));
    QApplication::clipboard()->setMimeData(data);
    return true;
}

} // namespace

void MainWindow::copySelection()
{
    if (!putOnClipboard(selectedPixels(), m_state.document.transparentColour))
        return;
    selectRegion();
    addSnapshot(); // recorded although nothing changed, as the history always does for Copy
}

void MainWindow::cutSelection(bool toClipboard)
{
    if (toClipboard && !putOnClipboard(selectedPixels(), m_state.document.transparentColour))
        return;
    m_state.document.modified = true;
    m_state.document.image.fillBox(m_state.selection.xDelLo(), m_state.selection.yDelLo(), m_state.selection.xdelHi(),
                                   m_state.selection.ydelHi(), m_state.document.transparentColour);
    repaintCanvas();
    addSnapshot();
    update();
    selectRegion();
}

void MainWindow::selectAll()
{
    selectRegion();
    // A press at the top left and a drag far beyond the bottom right: the whole image.
    const double beyondX = m_state.document.canvasWidthUnits() + 10,
                 beyondY = m_state.document.canvasHeightUnits() + 10;
    canvasPressed(1, 0, 1, 1);
    canvasMoved(1, 0, beyondX, beyondY);
    canvasReleased(1, 0, beyondX, beyondY);
}

void MainWindow::pastePicture()
{
    if (importPending())
        return;
    const QImage image = clipboardPicture();
    if (image.isNull())
        return;
    m_state.document.modified = true;
    selectRegion();
    m_state.tools.pastedPictureMovable = true;
    m_state.selection.hide();
    // Into an image with alpha a picture comes with its alpha alone; else the transparent
    // colour stands for its clear pixels.
    const core::Colour transparent = m_state.document.transparentColour;
    core::Surface picture = m_state.document.image.carriesAlpha() ? core::Surface::fromImageWithAlpha(image, transparent)
                                                                  : core::Surface::fromImageKeyed(image, transparent);
    if (picture.width() > m_state.document.imageWidth || picture.height() > m_state.document.imageHeight) {
        auto imported =
            m_prompts->importPicture(image, QSize(m_state.document.imageWidth, m_state.document.imageHeight),
                                     m_state.document.transparentColour, m_widgets.transparentCaption->text());
        if (!imported) {
            m_state.tools.pastedPictureMovable = false;
            return;
        }
        picture = *imported;
    }
    m_state.floating.start(m_state.document, picture, m_state.document.transparentColour);
    m_widgets.canvas->update();
}

std::optional<QRect> MainWindow::filterArea() const
{
    // While a selection outline is shown the filters work inside it.
    if (!m_state.selection.outlineVisible())
        return std::nullopt;
    const QRectF o = m_state.selection.outline();
    return effects::selectionArea(o.left(), o.top(), o.width(), o.height(), m_state.document.zoomX,
                                  m_state.document.zoomY);
}

} // namespace vrem::ui
