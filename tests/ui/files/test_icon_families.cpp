// Whole icon families in the editor: every image of a file opens, the current one is edited
// with real pointer events, Ctrl+S writes every image back, cursors keep a hotspot per size,
// large images zoom and scroll, and the colours' opacity paints see-through pixels.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "core/app_paths.h"
#include "family/background_previews.h"
#include "canvas/canvas_widget.h"
#include "family/family_panel.h"
#include "files/file_bytes.h"
#include "files/save_options_dialog.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "support/main_window_fixture.h"
#include "support/pictures.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;
using vrem::test::softDisc;

namespace {

// Decodes a file with the program's own reader, in directory order, so index i of the result is
// entry i of the file. Pass `directory` to get the kind, depths and hotspots as well. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<QImage> imagesOf(const QString& path, formats::IconDirectory* directory = nullptr)
{
    const auto bytes = files::readFileBytes(path);
    EXPECT_TRUE(bytes.ok());
    const auto d = formats::readIconDirectory(bytes.value);
    EXPECT_TRUE(d.ok());
    std::vector<QImage> out;
    for (const formats::IconEntry& e : d.value.entries)
        out.push_back(formats::decodeIconImage(bytes.value, e).value.image);
    if (directory)
        *directory = d.value;
    return out;
}

// Each test gets a temporary folder. write() builds a file there with the real encoder, open()
// starts the editor and loads it through the Open command, and imagesOf() reads back what a save
// produced.
class Families : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        dir = QDir(folder.path()).canonicalPath();
    }
    QString write(const QString& name, std::span<const formats::IconSetImage> images, formats::IconKind kind)
    {
        const auto bytes = formats::encodeIconSet(images, kind);
        EXPECT_TRUE(bytes.ok()) << bytes.error.text;
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.value.data()), static_cast<qint64>(bytes.value.size()));
        // The QFile flushes and closes as it goes out of scope, so the file is complete once the
        // caller has its path.
        return f.fileName();
    }
    ui::MainWindow& open(const QString& path)
    {
        ui::MainWindow& f = start();
        // Keyboard shortcuts reach a window only while it is active, so this has to succeed before
        // a test sends Ctrl+S or a page key.
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // The answer is queued before the command runs, because Open takes it from the prompts
        // while it executes.
        prompts.fileAnswers.push_back(core::FileAnswer{path, 0});
        f.runCommand("Open");
        return f;
    }
    // Widget position of the centre of image pixel (x, y) on the canvas as it is laid out now.
    static QPoint cellCentre(ui::MainWindow& f, int x, int y)
    {
        ui::CanvasWidget* c = f.widgets().canvas;
        // Columns and rows have separate layouts. Half a cell is added to its start, so the point
        // stays inside the cell and off any grid line. The layouts are read on each call, so a
        // point computed before a zoom is stale afterwards.
        const auto [ax, ay] = c->layouts();
        const QRect r = c->canvasRect();
        return r.topLeft() + QPoint(ax.cellStart(x) + ax.cellPx / 2, ay.cellStart(y) + ay.cellPx / 2);
    }
    QTemporaryDir folder;
    QString dir;
};

} // namespace

TEST_F(Families, AppIconOpensWholeAndCtrlSChangesOnlyTheDrawnPixel)
{
    // Four sizes at mixed depths. Nothing here asks for PNG, yet the 256 image is expected back as
    // one, so the encoder makes that choice.
    const formats::IconSetImage images[] = {{softDisc(16, qRgb(200, 30, 30)), 8},
                                            {softDisc(32, qRgb(200, 30, 30)), 32},
                                            {softDisc(48, qRgb(30, 90, 200)), 32},
                                            {softDisc(256, qRgb(30, 160, 60)), 32}};
    const QString path = write("some-app.ico", images, formats::IconKind::Icon);
    // Taken before the editor runs, since Ctrl+S overwrites this same path.
    const std::vector<QImage> before = imagesOf(path);

    ui::MainWindow& f = open(path);
    const core::Document& doc = f.state().document;
    ASSERT_EQ(doc.imageCount(), 4);
    EXPECT_EQ(doc.current, 2); // the largest up to 64
    EXPECT_EQ(doc.imageWidth, 48);
    EXPECT_TRUE(doc.family[3].png);
    EXPECT_EQ(doc.family[0].depth, 8);
    EXPECT_EQ(f.widgets().familyPanel->count(), 4);
    EXPECT_TRUE(f.widgets().familyPanel->isVisible());
    f.runCommand("BackgroundPreviews");
    EXPECT_EQ(f.widgets().backgroundPreviews->count(), 4);
    EXPECT_EQ(doc.image.alpha(24, 1), qAlpha(before[2].pixel(24, 1))); // soft edges kept

    QTest::mouseClick(f.widgets().canvas, Qt::LeftButton, {}, cellCentre(f, 20, 20));
    EXPECT_EQ(doc.image.pixel(20, 20), RGB(255, 0, 0));
    EXPECT_TRUE(doc.modified);
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(prompts.depthAnswers.empty()); // no depth asked for a family

    formats::IconDirectory directory;
    const std::vector<QImage> after = imagesOf(dir + "/some-app.ico", &directory);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_TRUE(directory.entries[3].png);
    EXPECT_EQ(directory.entries[0].bitDepth, 8);
    // Image 2 is the edited one and is checked apart. The 8-bit image is compared with what was
    // decoded from the file, not with the drawn disc, so a second loss of colours on saving would
    // show here.
    for (int i : {0, 1, 3})
        EXPECT_EQ(after[i], before[i]) << "image " << i;
    // The count shows that one pixel changed, and the check after it shows that it was the one
    // clicked. Neither is enough alone.
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            differing += after[2].pixel(x, y) != before[2].pixel(x, y);
    EXPECT_EQ(differing, 1);
    EXPECT_EQ(after[2].pixel(20, 20), qRgba(255, 0, 0, 255));
}

TEST_F(Families, CursorHotspotsPerSizeAndCarriedOnRequest)
{
    formats::IconSetImage images[] = {{softDisc(32, qRgb(0, 0, 0)), 32, QPoint(3, 4)},
                                      {softDisc(64, qRgb(0, 0, 0)), 32, QPoint(6, 8)}};
    const QString path = write("two.cur", images, formats::IconKind::Cursor);
    ui::MainWindow& f = open(path);
    ASSERT_EQ(f.state().document.imageCount(), 2);
    EXPECT_EQ(f.state().document.current, 1);
    EXPECT_EQ(f.state().document.family[0].hotspot, QPoint(3, 4));

    // Saved as a cursor, each size keeps its hotspot when the dialog's one is not carried over;
    // no depth is asked.
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/back.cur", 2});
    // Saving a cursor asks two things: the hotspot of the current image, here the 64, then whether
    // to carry it to the other size.
    prompts.hotspotAnswers = {QPoint(6, 8)};
    prompts.answers = {core::Answer::No};
    f.runCommand("SaveAs");
    // An answer is used up when its dialog is shown, so an empty queue proves that the hotspot was
    // asked for.
    EXPECT_TRUE(prompts.hotspotAnswers.empty());
    EXPECT_TRUE(prompts.depthAnswers.empty());
    formats::IconDirectory d;
    imagesOf(dir + "/back.cur", &d);
    ASSERT_EQ(d.entries.size(), 2u);
    EXPECT_EQ(d.kind, formats::IconKind::Cursor);
    EXPECT_EQ(QPoint(d.entries[0].hotspotX, d.entries[0].hotspotY), QPoint(3, 4));
    EXPECT_EQ(QPoint(d.entries[1].hotspotX, d.entries[1].hotspotY), QPoint(6, 8));
    EXPECT_EQ(d.entries[0].bitDepth, 32);

    // Ctrl+S writes the cursor back with the hotspots it has, asking nothing.
    const int dialogs = prompts.hotspotDialogs;
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    // The answer queue is already empty here, so the dialog counter is what tells whether another
    // dialog opened.
    EXPECT_EQ(prompts.hotspotDialogs, dialogs);
    imagesOf(dir + "/back.cur", &d);
    EXPECT_EQ(QPoint(d.entries[0].hotspotX, d.entries[0].hotspotY), QPoint(3, 4));

    // Save As asks again: a new hotspot on the 64, carried to the 32 halved and rounded.
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/back.cur", 2});
    prompts.hotspotAnswers = {QPoint(21, 40)};
    prompts.answers = {core::Answer::Yes};
    f.runCommand("SaveAs");
    EXPECT_TRUE(prompts.hotspotAnswers.empty());
    imagesOf(dir + "/back.cur", &d);
    // The scale from 64 to 32 is one half: 21 becomes 10.5 and rounds up to 11, and 40 becomes 20.
    EXPECT_EQ(QPoint(d.entries[0].hotspotX, d.entries[0].hotspotY), QPoint(11, 20));
    EXPECT_EQ(QPoint(d.entries[1].hotspotX, d.entries[1].hotspotY), QPoint(21, 40));
}

TEST_F(Families, PanelEditsAreHistoryStepsAndKeysSwitchImages)
{
    ui::MainWindow& f = start();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    core::Document& doc = f.state().document;
    // A single image keeps the whole canvas area until the panel is asked for (it is made then);
    // that is remembered.
    EXPECT_TRUE(!f.widgets().familyPanel || f.widgets().familyPanel->isHidden());
    f.runCommand("FamilyPanel");
    EXPECT_FALSE(f.widgets().familyPanel->isHidden());
    EXPECT_EQ(f.widgets().familyPanel->count(), 1);
    EXPECT_TRUE(core::openSettings()->value("View/FamilyPanel").toBool());
    doc.image.setPixel(3, 3, RGB(0, 0, 255));
    emit f.widgets().familyPanel->addRequested(256, 256, true);
    ASSERT_EQ(doc.imageCount(), 2);
    EXPECT_EQ(doc.current, 1);
    EXPECT_EQ(doc.imageWidth, 256);
    EXPECT_TRUE(doc.currentImage().png);
    EXPECT_TRUE(f.undoAvailable());

    QTest::keyClick(&f, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(doc.current, 0);
    EXPECT_EQ(doc.image.pixel(3, 3), RGB(0, 0, 255));
    QTest::keyClick(&f, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(doc.current, 1);

    emit f.widgets().familyPanel->depthRequested(8);
    EXPECT_EQ(doc.currentImage().depth, 8);
    EXPECT_FALSE(doc.currentImage().png); // PNG holds 32 bits only

    f.undo(); // the depth
    EXPECT_EQ(doc.currentImage().depth, 32);
    f.undo(); // the added image
    EXPECT_EQ(doc.imageCount(), 1);
    EXPECT_EQ(doc.imageWidth, 32);
    EXPECT_EQ(f.widgets().familyPanel->count(), 1);
}

TEST_F(Families, LargeImagesFitZoomAndScroll)
{
    ui::MainWindow& f = start();
    f.resize(1280, 800);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ui::CanvasWidget* canvas = f.widgets().canvas;
    const int defaultPitch = canvas->shownPitch();
    EXPECT_GE(defaultPitch, 10); // a 32 x 32 canvas keeps its own geometry
    f.runCommand("FamilyPanel"); // its Add adds the image, and a family of two shows it anyway
    emit f.widgets().familyPanel->addRequested(256, 256, false);
    QApplication::processEvents();
    const int fit = canvas->shownPitch();
    EXPECT_GE(fit, 1);
    EXPECT_LE(fit * 256, canvas->width());
    EXPECT_EQ(canvas->layouts().first.linePx, fit - 1 >= 4 ? 1 : 0); // no grid under 4 pixels a cell

    QTest::keyClick(&f, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&f, Qt::Key_Plus, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_GT(canvas->shownPitch(), fit);
    EXPECT_GT(canvas->width(), f.widgets().canvasScroll->viewport()->width()); // it scrolls now

    // A pixel drawn through the zoomed, scrolled canvas lands where the pointer is.
    f.widgets().canvasScroll->horizontalScrollBar()->setValue(f.widgets().canvasScroll->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, cellCentre(f, 250, 3));
    EXPECT_EQ(f.state().document.image.pixel(250, 3), RGB(255, 0, 0));

    QTest::keyClick(&f, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(canvas->zoomPitch(), 0);
    EXPECT_EQ(canvas->shownPitch(), fit);

    // Ctrl + wheel zooms about the pointer: the cell under it stays under it.
    const QPoint at = cellCentre(f, 100, 60);
    QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_GT(canvas->shownPitch(), fit);
    // The pointer has not moved on the screen; the canvas scrolled beneath it.
    const QPointF nowAt = canvas->toCanvasUnits(canvas->mapFromGlobal(wheel.globalPosition()));
    const core::CellRef under = f.state().document.pixelUnderPointer(nowAt.x(), nowAt.y());
    EXPECT_NEAR(under.column, 100, 1);
    EXPECT_NEAR(under.row, 60, 1);
}

TEST_F(Families, OpacityPaintsSeeThroughPixelsAndThePickerTakesIt)
{
    ui::MainWindow& f = start();
    // The opacity becomes the pixel's alpha as it is, and the colour is not multiplied by it: red
    // stays 255 beside an alpha of 128.
    f.widgets().leftOpacity->setValue(128);
    QTest::mouseClick(f.widgets().canvas, Qt::LeftButton, {}, cellCentre(f, 4, 4));
    const core::Document& doc = f.state().document;
    EXPECT_EQ(doc.image.pixel(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(doc.image.alpha(4, 4), 128);
    // The readout follows the pointer, so a move is needed before its text can be checked.
    QTest::mouseMove(f.widgets().canvas, cellCentre(f, 4, 4));
    EXPECT_TRUE(f.widgets().colourReadout->toPlainText().contains("A=128"));

    // Set away from 128 first, so that finding 128 afterwards can only come from the pick with the
    // right button.
    f.widgets().rightOpacity->setValue(255);
    f.selectPicker();
    QTest::mouseClick(f.widgets().canvas, Qt::RightButton, {}, cellCentre(f, 4, 4));
    EXPECT_EQ(f.widgets().rightOpacity->value(), 128);
    EXPECT_EQ(f.rightColour(), RGB(255, 0, 0));

    // The checkerboard view is remembered.
    f.runCommand("Checkerboard");
    EXPECT_TRUE(f.state().view.checkerboard);
    EXPECT_TRUE(core::openSettings()->value("View/Checkerboard").toBool());
}

TEST_F(Families, TheSaveOptionsPaletteKeepsAGradientsColours)
{
    // The dialog shows and remembers the choice.
    {
        ui::SaveOptionsDialog dialog;
        EXPECT_TRUE(dialog.standardPalette->isChecked());
        dialog.imagePalette->setChecked(true);
        dialog.dither->setChecked(true);
        // Stores the choices, so that a dialog built afterwards starts with them.
        dialog.storeColourChoices();
        ui::SaveOptionsDialog again;
        EXPECT_TRUE(again.imagePalette->isChecked());
        EXPECT_TRUE(again.dither->isChecked());
        // Only dithering is put back. The image's own palette stays the stored choice when the
        // gradient is saved below, and without dithering each pixel can keep its exact colour.
        again.dither->setChecked(false);
        again.storeColourChoices();
    }
    // A 48 px gradient saved at 8 bits with the image's own palette keeps every colour.
    ui::MainWindow& f = start();
    core::Document& doc = f.state().document;
    doc.setSize(48, 48);
    doc.image = core::Surface(48, 48, doc.transparentColour);
    // The colour depends on x alone, so there are 48 colours, well within the 256 an 8-bit table
    // can hold. The last column is (208, 181, 66), so no channel overflows.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            doc.image.setPixel(x, y, RGB(20 + x * 4, 40 + x * 3, 160 - x * 2));
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/gradient.ico", 0});
    // A document with a single image is asked for its depth, unlike a family.
    prompts.depthAnswers = {8};
    f.runCommand("SaveAs");
    const std::vector<QImage> saved = imagesOf(dir + "/gradient.ico");
    ASSERT_EQ(saved.size(), 1u);
    // One row is enough because all rows are alike. qRgb is opaque, so the comparison covers alpha
    // too.
    for (int x = 0; x < 48; ++x)
        EXPECT_EQ(saved[0].pixel(x, 7), qRgb(20 + x * 4, 40 + x * 3, 160 - x * 2)) << x;
}

// The previews' tool window is made the first time it is asked for: its shortcut brings it with
// the family's images and the title of the language chosen before, and takes it away again.
TEST_F(Families, PreviewsWindowComesThroughItsShortcutInTheChosenLanguage)
{
    writeSetting("ComDiaSettings/Lang", "Deutsch");
    const formats::IconSetImage images[] = {{softDisc(16, qRgb(200, 30, 30)), 32},
                                            {softDisc(32, qRgb(30, 90, 200)), 32}};
    ui::MainWindow& f = open(write("two.ico", images, formats::IconKind::Icon));
    ASSERT_EQ(f.state().document.imageCount(), 2);
    QAction* item = f.action("mnuBackgroundPreviews");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isChecked());

    QTest::keyClick(&f, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QDockWidget* window = f.findChild<QDockWidget*>("dockPreviews");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isFloating());
    EXPECT_EQ(window->windowTitle(), QString("Vorschau"));
    EXPECT_EQ(f.widgets().backgroundPreviews->count(), 2);
    EXPECT_TRUE(item->isChecked());

    QTest::keyClick(&f, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(item->isChecked());
    QTest::keyClick(&f, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(f.findChildren<QDockWidget*>().size(), 1);
}
