/*
 * Starts the main window on a fresh profile and checks what the user first sees: document,
 * colours, skin buttons, tooltips, readouts, canvas and preview. Tests that change the skin, a
 * language file or a setting do so before `start`, because the window picks them up while it is
 * being built. The pointer tests either call the window's handlers with canvas units or move the
 * mouse over real widgets. Colours and positions are compared exactly, so the numbers follow from
 * a zoom of 10 and a 32 by 32 document.
 */
#include <QScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QComboBox>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QToolButton>

#include "core/app_paths.h"
#include "canvas/canvas_widget.h"
#include "canvas/canvas_widget.h"
#include "mainwindow/colour_swatch.h"
#include "skin/skin.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

namespace {
// Skin buttons carry the object name `skin_` plus the skin's own name for them; null means that
// the button was not made.
QToolButton* skinButton(ui::MainWindow& f, const QString& name)
{
    return f.findChild<QToolButton*>("skin_" + name);
}
} // namespace

using FreshStart = MainWindowFixture;

TEST_F(FreshStart, ShowsABlankTransparentDocumentInEnglish)
{
    ui::MainWindow& f = start();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.state().document.imageWidth, 32);
    EXPECT_EQ(f.state().document.imageHeight, 32);
    EXPECT_EQ(f.state().document.zoomX, 10);
    EXPECT_FALSE(f.state().document.modified);
    EXPECT_EQ(f.state().document.saveDepth, 8);
    EXPECT_EQ(f.state().document.brushWidth, 0);
    EXPECT_EQ(f.widgets().brushWidthList->currentText(), QString("1"));
    // A fatal check, so one wrong colour stops the test instead of reporting up to 1024 pixels.
    for (core::Colour c : f.state().document.image.pixels())
        ASSERT_EQ(c, core::RGB(197, 197, 197));
    EXPECT_EQ(f.state().view.gridColour, 0x004040);
    EXPECT_EQ(f.state().view.frameColour, 0);
    EXPECT_EQ(f.widgets().transparentSwatch->colour(), core::RGB(197, 197, 197));

    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Width =32 ; Height = 32"));
    EXPECT_EQ(f.windowTitle(), QString("Untitled - Orv Vellumarine"));
    EXPECT_EQ(f.widgets().pathLabel->text(), f.message(i18n::Message::Untitled));
    EXPECT_EQ(f.action("mnuNew")->text(), QString("&New"));
    EXPECT_EQ(f.action("mnuHorz")->text(), QString("Flip &Horizonally"));
    // Only the presence of the property is checked, not its value.
    EXPECT_TRUE(f.action("MnuEditOpts")->property("index").isValid());
    EXPECT_EQ(f.widgets().transparentCaption->text(), QString("Transparent Color -  RGB (197, 197, 197)"));
    EXPECT_EQ(f.widgets().languageList->currentText(), QString("English"));
    EXPECT_TRUE(prompts.asked.empty());

    // The palette in its 4 x 4 order of the standard colours; the current colours red and yellow.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f.widgets().paletteSwatches[i]->colour(), core::QBColor(i));
    EXPECT_EQ(f.widgets().leftSwatch->colour(), core::RGB(255, 0, 0));
    EXPECT_EQ(f.widgets().rightSwatch->colour(), core::RGB(255, 255, 0));
}

// Start-up reads the settings and leaves them as they are: a fresh start makes no settings
// file, and stored options are shown without the file being written again.
TEST_F(FreshStart, ReadsTheSettingsWithoutWritingThem)
{
    const QString file = homeDir() + "/config/Vellumarine/Vellumarine.ini";
    start();
    // Checked while the window is still open, so this covers start-up and not what closing might
    // write.
    EXPECT_FALSE(QFile::exists(file));
    form.reset();

    writeSetting("ShapeOptions/CornerRadius", "7");
    // Dated a minute back, so a rewrite shows even within the same second.
    const QDateTime dated = QFileInfo(file).lastModified().addSecs(-60);
    {
        QFile settings(file);
        ASSERT_TRUE(settings.open(QIODevice::ReadWrite));
        // The time can only be set on an open file, and the inner block closes it before the
        // window starts.
        ASSERT_TRUE(settings.setFileTime(dated, QFileDevice::FileModificationTime));
    }
    ui::MainWindow& f = start();
    // Shows that the file was really read; without this, an unchanged date could also mean that it
    // was ignored.
    EXPECT_EQ(f.state().tools.shapeOptions.cornerRadius, 7);
    EXPECT_EQ(QFileInfo(file).lastModified(), dated);
}

TEST_F(FreshStart, SkinButtonsArePlacedAndTheClipboardOnesDisabled)
{
    ui::MainWindow& f = start();
    EXPECT_FALSE(f.widgets().skin->isPlain());
    for (const QString& name : core::allButtonNames()) {
        QToolButton* b = skinButton(f, name);
        ASSERT_TRUE(b) << name.toStdString();
        EXPECT_FALSE(b->icon().isNull()) << name.toStdString();
    }
    for (const char* name : {"Cut", "Copy", "Paste", "Delete"}) {
        EXPECT_FALSE(skinButton(f, name)->isEnabled()) << name;
        // The widget and the skin's element for it each hold a disabled state, and both have to
        // agree.
        EXPECT_TRUE(f.widgets().skin->elementOf(skinButton(f, name))->isDisabled());
    }
    EXPECT_TRUE(skinButton(f, "Pencil")->isEnabled());
    EXPECT_TRUE(skinButton(f, "Pencil")->parent() == f.widgets().toolBox);
    EXPECT_TRUE(skinButton(f, "Undo")->parent() == f.widgets().toolBar);

    // Enabling goes through the window by name, not through the button.
    f.enableSkinButton("Paste", true);
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
}

// The buttons read their pictures only when drawn; drawn, they are the skin files' pictures, the
// disabled ones greyed as Qt greys any icon.
TEST_F(FreshStart, SkinButtonsDrawTheirFilesPictures)
{
    ui::MainWindow& f = start();
    for (const char* name : {"Pencil", "Cut", "Help"}) {
        // The reference icon is loaded directly from the file that the skin names, so the test
        // compares two ways of drawing one picture and needs no stored images.
        const QIcon fromFile(f.widgets().skin->iconFile(name));
        const QIcon shown = skinButton(f, name)->icon();
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QImage expected = fromFile.pixmap(QSize(24, 24), mode).toImage();
            ASSERT_FALSE(expected.isNull()) << name;
            EXPECT_EQ(shown.pixmap(QSize(24, 24), mode).toImage(), expected) << name << " mode " << mode;
        }
        // Without a picture read yet, an icon could report a wrong size; it has to give the file's
        // own.
        EXPECT_EQ(shown.actualSize(QSize(24, 24)), fromFile.actualSize(QSize(24, 24))) << name;
    }
}

TEST_F(FreshStart, TooltipsComeFromTheLanguageFileExceptHelp)
{
    ui::MainWindow& f = start();
    int requests = 0;
    QObject::connect(f.widgets().skin, &ui::Skin::toolTipRequest, [&] { ++requests; });
    // Sends the help event straight to the button, so no hover delay is involved. The text is read
    // from the skin's element after the event, once the request has been handled.
    auto tip = [&](const QString& name) {
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
        QCoreApplication::sendEvent(skinButton(f, name), &e);
        return f.widgets().skin->elementOf(skinButton(f, name))->toolTip();
    };
    EXPECT_EQ(tip("Pencil"), QString("Pencil (P)"));
    EXPECT_EQ(tip("Help"), QString());
    // Help also sends a request; it is only its text that stays empty.
    EXPECT_EQ(requests, 2);
}

TEST_F(FreshStart, MissingTooltipEntryShowsTheName)
{
    QFile ini(dataDir() + "/Languages/English.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    QByteArray text = ini.readAll();
    // The entry has to stand in the file exactly like this: with other wording nothing is removed,
    // and the tooltip text would not fall back to the name.
    text.replace("FilledRect=Filled rectangle (Shift+R)\n", "");
    // Emptying the file also brings the position back from the end to the start, so the shorter
    // text replaces the old one completely.
    ini.resize(0);
    ini.write(text);
    ini.close();
    ui::MainWindow& f = start();
    EXPECT_EQ(f.language.toolTipText("FilledRect"), QString("FilledRect"));
}

TEST_F(FreshStart, MissingOrBrokenSkinFallsBackToThePlainLook)
{
    // Empty content stands for no skin file at all; the second is a file that can be opened but
    // lists a button named `Nope`.
    for (const QByteArray& content : {QByteArray(), QByteArray("[Skin]\nName=broken\n[ToolBar]\nButtons=Nope\n")}) {
        QFile::remove(dataDir() + "/vrem.skn");
        if (!content.isEmpty()) {
            QFile f(dataDir() + "/vrem.skn");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ui::MainWindow& f = start();
        EXPECT_TRUE(f.widgets().skin->isPlain());
        EXPECT_TRUE(f.styleSheet().isEmpty());
        // The plain look must still offer each button, since the window looks them up by name
        // whatever the skin.
        for (const QString& name : core::allButtonNames())
            EXPECT_TRUE(skinButton(f, name)) << name.toStdString();
        EXPECT_FALSE(skinButton(f, "Cut")->isEnabled());
        form.reset();
    }
}

TEST_F(FreshStart, ReadoutsFollowThePointerAndTheGrid)
{
    ui::MainWindow& f = start();
    // Positions are in canvas units, 10 to a pixel at this zoom: 9.6 lies in column 0 and 15.0 in
    // row 1, shown counting from one as 1,2. The number is 197 + 197 * 256 + 197 * 65536 =
    // 12961221.
    f.canvasMoved(0, 0, 9.6, 15.0);
    EXPECT_EQ(f.widgets().positionReadout->text(), QString("Position (X,Y) is 1,2"));
    EXPECT_EQ(f.widgets().colourReadout->toPlainText(), QString("R=197\nG=197\nB=197\nColour=12961221"));
    f.canvasMoved(0, 0, 10.2, 15.0); // on a grid line: the readout reads the canvas
    // 16448 is 0x4040, the default grid colour: 10.2 falls on the line that starts at unit 10 and
    // is one unit wide.
    EXPECT_TRUE(f.widgets().colourReadout->toPlainText().endsWith("Colour=16448"));
    f.pointerOverBackground();
    EXPECT_TRUE(f.widgets().positionReadout->text().isEmpty());
    EXPECT_TRUE(f.widgets().colourReadout->toPlainText().isEmpty());
}

TEST_F(FreshStart, CanvasWidgetConvertsItsPixelsToCanvasUnits)
{
    ui::MainWindow& f = start();
    f.widgets().canvasScroll->resize(650, 700); // the canvas's area; the canvas fills it
    EXPECT_EQ(f.widgets().canvas->size(), QSize(650, 700));
    const QRect r = f.widgets().canvas->canvasRect();
    // 33 * 2 + 32 * 18 = 66 + 576 = 642. The square is centred in 650 by 700, leaving (650 - 642)
    // / 2 = 4 on the left and (700 - 642) / 2 = 29 on top.
    EXPECT_EQ(r.width(), 642); // 33 lines of 2 pixels, 32 cells of 18
    EXPECT_EQ(r.height(), 642);
    EXPECT_EQ(r.left(), 4);
    EXPECT_EQ(r.top(), 29);
    // The margins come off first, then two widget pixels make one unit: 20 and 40 pixels into the
    // canvas give 10 and 20.
    const QPointF u = f.widgets().canvas->toCanvasUnits(QPointF(4 + 20, 29 + 40));
    EXPECT_DOUBLE_EQ(u.x(), 10.0);
    EXPECT_DOUBLE_EQ(u.y(), 20.0);
}

TEST_F(FreshStart, PreviewSitsOnItsRedPanelInsideTheFrame)
{
    ui::MainWindow& f = start();
    const QImage shot = f.widgets().preview->grab().toImage();
    const QRect img = f.widgets().preview->imageRect();
    ASSERT_EQ(img.size(), QSize(32, 32));
    EXPECT_EQ(shot.pixel(img.left() + 5, img.top() + 5), qRgb(197, 197, 197));
    EXPECT_EQ(shot.pixel(img.left() - 1, img.top() + 5), qRgb(0, 0, 0));   // the frame, just outside
    EXPECT_EQ(shot.pixel(img.left() - 2, img.top() + 5), qRgb(255, 0, 0)); // Shape3 around it
    // `right()` and `bottom()` are the last pixels inside the image, so + 1 is the frame and + 2
    // the first pixel beyond it.
    EXPECT_EQ(shot.pixel(img.right() + 2, img.bottom() + 2), qRgb(255, 0, 0));
}

#include <QPushButton>
#include <QTest>

TEST_F(FreshStart, ReadoutsEmptyEverywhereOffTheCanvas)
{
    ui::MainWindow& f = start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QRect r = f.widgets().canvas->canvasRect();
    // The points below lie up to 4 pixels under the canvas; without this margin they would miss
    // the widget.
    ASSERT_GT(f.widgets().canvas->height() - r.bottom(), 6); // the square canvas leaves a margin
    auto filled = [&] {
        return !f.widgets().positionReadout->text().isEmpty() || !f.widgets().colourReadout->toPlainText().isEmpty();
    };
    const QPoint onCanvas = r.center();
    const QPoint places[] = {QPoint(r.center().x(), r.bottom() + 4), QPoint(r.center().x(), r.top() - 3),
                             QPoint(f.widgets().canvas->width() - 1, f.widgets().canvas->height() - 1)};
    for (const QPoint& at : places) {
        // Each round goes back to the canvas and checks that the readouts are filled, since
        // otherwise empty ones would prove nothing.
        QTest::mouseMove(f.widgets().canvas, onCanvas);
        ASSERT_TRUE(filled());
        QTest::mouseMove(f.widgets().canvas, at);
        EXPECT_FALSE(filled()) << at.x() << "," << at.y();
    }
    // From the canvas onto the right-hand panel's controls.
    for (QWidget* control :
         std::vector<QWidget*>{f.widgets().moreColoursButton, f.widgets().languageList, f.widgets().sizeReadout}) {
        // Two moves at different points, so the last one arrives with the pointer already on the
        // canvas.
        QTest::mouseMove(f.widgets().canvas, onCanvas + QPoint(3, 0));
        QTest::mouseMove(f.widgets().canvas, onCanvas);
        ASSERT_TRUE(filled());
        QTest::mouseMove(control, control->rect().center());
        EXPECT_FALSE(filled()) << control->objectName().toStdString();
    }
    // The palette still shows its colours.
    QTest::mouseMove(f.widgets().paletteSwatches[9], f.widgets().paletteSwatches[9]->rect().center());
    // Swatch 9 is the bright blue of the standard colours. It fills the colour readout only, as a
    // swatch has no position in the document.
    EXPECT_TRUE(f.widgets().colourReadout->toPlainText().startsWith("R=0\nG=0\nB=255"));
    EXPECT_TRUE(f.widgets().positionReadout->text().isEmpty());
}

TEST_F(FreshStart, ThePlainLookMarksTheToolAndShiftsTheRightWay)
{
    // Removed before the start, so the window is built without a skin from the beginning.
    QFile::remove(dataDir() + "/vrem.skn");
    ui::MainWindow& f = start();
    ASSERT_TRUE(f.widgets().skin->isPlain());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QToolButton* left = skinButton(f, "MoveL");
    QToolButton* right = skinButton(f, "MoveR");
    EXPECT_LT(left->x(), right->x());
    EXPECT_EQ(left->y(), right->y());
    // One marked pixel tells the direction: a left shift takes it from column 5 to 4, while
    // swapped buttons would put it in column 6.
    f.state().document.image.setPixel(5, 5, core::RGB(0, 0, 255));
    left->click();
    EXPECT_EQ(f.state().document.image.pixel(4, 5), core::RGB(0, 0, 255));

    // The marker around the chosen tool shows on screen.
    f.selectFlood();
    // Lets the pending layout and paint events run before the tool box is captured.
    QApplication::processEvents();
    const QImage box = f.widgets().toolBox->grab().toImage();
    const QRect marker = f.widgets().toolMarkers[2]->geometry();
    // The reference colour is taken one pixel left of the marker, with the column kept from going
    // below 0.
    const QColor background = box.pixelColor(marker.left() - 1 >= 0 ? marker.left() - 1 : 0, marker.center().y());
    int marked = 0;
    // Counts how many of the marker's two leftmost columns differ from the background at
    // mid-height. Both must, so its left edge has to be drawn at least two pixels thick.
    for (int x = marker.left(); x <= marker.left() + 1; ++x)
        marked += box.pixelColor(x, marker.center().y()) != background;
    EXPECT_EQ(marked, 2);
}
