// Region selection, the Edit menu's selection commands and the clipboard. The rectangle's
// rules live in tools::RegionSelection; Form1 wires them to the canvas, menus and buttons.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QImage>
#include <QLabel>

#include "core/canvas_widget.h"
#include "core/form1.h"
#include "effects/colour_filters.h"

namespace vrem::ui {

namespace {
// The clipboard can hand back null mime data, so the pointer is tested before hasImage is asked.
// Both cases count as no picture.
bool clipboardHasPicture()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasImage();
}
} // namespace

void Form1::registerSelectionCommands()
{
    picContainer->setSelection(&selection, &floating);
    // blink only changes the selection's own state, so the canvas must be asked to redraw for the
    // change to show.
    connect(Timer1, &QTimer::timeout, this, [this] {
        selection.blink();
        picContainer->update();
    });
    connect(picContainer, &CanvasWidget::overlayPressed, this, &Form1::picMove_MouseDown);
    // Another program's copy changes what Paste may do.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &Form1::updateEditCommands);
    // Each command acts only while the Edit menu's rule for it holds.
    setCommand(QStringLiteral("Cut"), [this] {
        if (selection.outlineVisible())
            cutSelection(true);
    });
    setCommand(QStringLiteral("Copy"), [this] {
        if (selection.outlineVisible())
            copySelection();
    });
    setCommand(QStringLiteral("Delete"), [this] {
        if (selection.outlineVisible())
            cutSelection(false);
    });
    setCommand(QStringLiteral("CancelSelect"), [this] {
        // A floating picture only loses its frame: the next click still drops it.
        selection.hide();
        floating.hideOutline();
        picContainer->update();
        updateEditCommands();
    });
    setCommand(QStringLiteral("ClearClipboard"), [this] {
        if (!clipboardHasPicture())
            return;
        QApplication::clipboard()->clear();
        updateEditCommands();
    });
    setCommand(QStringLiteral("SelectAll"), [this] { mnuSelectAll_Click(); });
    setCommand(QStringLiteral("Paste"), [this] {
        if (clipboardHasPicture())
            PastePicture();
    });
    // Needs no clipboard test here, because PastePicture makes the same one before it changes
    // anything.
    setCommand(QStringLiteral("PopPaste"), [this] { PastePicture(); });
    setCommand(QStringLiteral("PopCut"), [this] { cutSelection(true); });
    setCommand(QStringLiteral("PopCopy"), [this] { copySelection(); });
    setCommand(QStringLiteral("PopDelete"), [this] { cutSelection(false); });
    setCommand(QStringLiteral("PopCancelSelect"), [this] { cmdRegion_Click(); });
}

void Form1::MnuEdit_Click()
{
    updateEditCommands();
}

// Works out the whole state afresh from the outline, the clipboard and the history, so it can be
// called after any change to them. With an outline shown and no picture on the clipboard, items 3,
// 4, 7 and 9 are enabled while 5 and 8 are disabled.
void Form1::updateEditCommands()
{
    const bool shown = selection.outlineVisible();
    const bool picture = clipboardHasPicture();
    editItem(0)->setEnabled(history.undoAvailable());
    editItem(1)->setEnabled(history.redoAvailable());
    for (int i : {3, 4, 7, 9})
        editItem(i)->setEnabled(shown);
    editItem(5)->setEnabled(picture);
    editItem(8)->setEnabled(picture);
    // Pairs a skin button with the Edit item it mirrors. The buttons read their state back from
    // the items, so this must come after the setEnabled calls above.
    const std::pair<const char*, int> buttons[] = {{"Undo", 0}, {"Redo", 1}, {"Cut", 3},
                                                   {"Copy", 4}, {"Paste", 5}, {"Delete", 7}};
    for (auto [name, item] : buttons)
        EnableSkinButt(QString::fromLatin1(name), editItem(item)->isEnabled());
}

void Form1::selectionPress(double x, double y)
{
    selection.press(doc, x, y);
}

void Form1::selectionMove(double x, double y)
{
    selection.move(doc, x, y);
    if (selection.selecting())
        picContainer->update();
}

// Ends the drag. A rectangle reported as TooSmall is answered with a message and cmdRegion_Click.
// The edit commands are updated after that, so they match the outline as it finally stands.
void Form1::selectionRelease()
{
    if (selection.release(doc) == tools::RegionSelection::Release::TooSmall) {
        m_prompts->message(message(23), QString(), core::Buttons::Ok, core::Icon::None);
        cmdRegion_Click();
    }
    updateEditCommands();
    picContainer->update();
}

// The popup menu is placed in screen coordinates, which is why the press arrives with a global
// position.
void Form1::picMove_MouseDown(int button, QPoint globalPos)
{
    if (button == 2)
        mnuPopUp->popup(globalPos);
    else
        m_prompts->message(message(26), QString(), core::Buttons::Ok, core::Icon::None);
}

QImage Form1::selectedPixels() const
{
    const QRect clip = selection.clip();
    // A QRect can have a negative width or height, so both are held at 0 or above. With the clip's
    // corner at 3, 2 the picture is painted at -3, -2, which brings its pixel 3, 2 to the corner
    // of the new surface.
    core::Surface pixels(std::max(0, clip.width()), std::max(0, clip.height()), doc.TransparentColor);
    pixels.PaintPicture(doc.picReal, -clip.left(), -clip.top());
    return pixels.toImage();
}

// The pixels are taken first, while the selection still describes the area to copy. A null image
// leaves the clipboard and the history as they were.
void Form1::copySelection()
{
    const QImage pixels = selectedPixels();
    if (pixels.isNull())
        return;
    QApplication::clipboard()->setImage(pixels);
    cmdRegion_Click();
    AddSnapshot(); // recorded although nothing changed, as the history always does for Copy
}

// Serves both Cut and Delete: toClipboard only decides whether the pixels are copied before the
// area is filled. If the copy gives a null image the method returns with nothing erased, so Cut
// does not remove pixels it could not read.
void Form1::cutSelection(bool toClipboard)
{
    if (toClipboard) {
        const QImage pixels = selectedPixels();
        if (pixels.isNull())
            return;
        QApplication::clipboard()->setImage(pixels);
    }
    doc.ImageChanged = true;
    doc.picReal.FilledBox(selection.xDelLo(), selection.yDelLo(), selection.xdelHi(), selection.ydelHi(),
                          doc.TransparentColor);
    MyPaint();
    AddSnapshot();
    update();
    cmdRegion_Click();
}

// Plays a drag with button 1 through the canvas's own mouse handlers, so selecting everything
// follows the same rules as a drag by hand. On a canvas 320 units wide the drag runs from 1 to
// 330.
void Form1::mnuSelectAll_Click()
{
    cmdRegion_Click();
    // A press at the top left and a drag far beyond the bottom right: the whole image.
    const double beyondX = doc.canvasWidthUnits() + 10, beyondY = doc.canvasHeightUnits() + 10;
    picContainer_MouseDown(1, 0, 1, 1);
    picContainer_MouseMove(1, 0, beyondX, beyondY);
    picContainer_MouseUp(1, 0, beyondX, beyondY);
}

void Form1::PastePicture()
{
    if (importPending())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return;
    // Data that cannot be read as an image becomes a null QImage, and converting that gives null
    // again, so the one test below covers both steps.
    const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return;
    doc.ImageChanged = true;
    cmdRegion_Click();
    tools.okToMove = true;
    selection.hide();
    core::Surface picture = core::Surface::fromImageKeyed(image, doc.TransparentColor);
    // One side too large is enough: a 40 x 20 picture on a 32 x 32 image goes to the import
    // prompt, while one of exactly 32 x 32 is used as it is. The prompt gets the unkeyed image.
    if (picture.width() > doc.ImageWidth || picture.height() > doc.ImageHeight) {
        auto imported = m_prompts->importPicture(image, QSize(doc.ImageWidth, doc.ImageHeight), doc.TransparentColor,
                                                 Label5->text());
        if (!imported) {
            // No floating picture was started, so the permission to move one is withdrawn again.
            tools.okToMove = false;
            return;
        }
        picture = *imported;
    }
    floating.start(doc, picture, doc.TransparentColor);
    picContainer->update();
}

std::optional<QRect> Form1::filterArea() const
{
    // While a selection outline is shown the filters work inside it.
    if (!selection.outlineVisible())
        return std::nullopt;
    // The outline is in canvas units; the pixel sizes go along so that selectionArea can relate it
    // to image pixels.
    const QRectF o = selection.outline();
    return effects::selectionArea(o.left(), o.top(), o.width(), o.height(), doc.PixelSizeX, doc.PixelSizeY);
}

} // namespace vrem::ui
