/*
 * Checks the main window as it comes up: its blank document, texts, skin buttons, tooltips,
 * readouts and the geometry of canvas and preview. Tests that need a changed language or skin file
 * edit it in the data folder before calling start(), since the window reads both while starting.
 * The later tests send real pointer moves to an exposed window and look at grabbed pictures,
 * because readouts and markers depend on event delivery and painting.
 */
#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QToolButton>

#include "core/app_paths.h"
#include "core/canvas_widget.h"
#include "core/canvas_widget.h"
#include "core/colour_swatch.h"
#include "core/skin.h"
#include "support/form_fixture.h"

using namespace vrem;
using vrem::test::FormFixture;

namespace {
// Finds a button by its object name, the skin's name for it with a prefix; the result is null when
// there is no such button.
QToolButton* skinButton(ui::Form1& f, const QString& name)
{
    return f.findChild<QToolButton*>("skin_" + name);
}
} // namespace

using FreshStart = FormFixture;

TEST_F(FreshStart, ShowsABlankTransparentDocumentInEnglish)
{
    ui::Form1& f = start();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.doc.ImageWidth, 32);
    EXPECT_EQ(f.doc.ImageHeight, 32);
    EXPECT_EQ(f.doc.PixelSizeX, 10);
    EXPECT_FALSE(f.doc.ImageChanged);
    EXPECT_EQ(f.doc.SaveBitDepth, 8);
    EXPECT_EQ(f.doc.BrushWidth, 0);
    EXPECT_EQ(f.cmbBW->currentText(), QString("1"));
    // Stops at the first wrong pixel instead of reporting up to 1024 failures.
    for (core::Colour c : f.doc.picReal.pixels())
        ASSERT_EQ(c, core::RGB(197, 197, 197));
    EXPECT_EQ(f.canvasView.GridColor, 0x004040);
    EXPECT_EQ(f.canvasView.FrameColor, 0);
    EXPECT_EQ(f.picTransparent->colour(), core::RGB(197, 197, 197));

    EXPECT_EQ(f.lblD->text(), QString(" Width =32 ; Height = 32"));
    EXPECT_EQ(f.windowTitle(), QString("Untitled - Orv Vellumarine"));
    EXPECT_EQ(f.lblPath->text(), f.message(10));
    EXPECT_EQ(f.action("mnuNew")->text(), QString("&New"));
    EXPECT_EQ(f.action("mnuHorz")->text(), QString("Flip &Horizonally"));
    // Asks whether the property exists, not what it holds: Qt returns an invalid value for a
    // property that was never set.
    EXPECT_TRUE(f.action("MnuEditOpts")->property("index").isValid());
    EXPECT_EQ(f.Label5->text(), QString("Transparent Color -  RGB (197, 197, 197)"));
    EXPECT_EQ(f.LstLang->currentText(), QString("English"));
    // Starting up must not show a message or a question.
    EXPECT_TRUE(prompts.asked.empty());

    // The palette in its 4 x 4 order of the standard colours; the current colours red and yellow.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f.picColor[i]->colour(), core::QBColor(i));
    EXPECT_EQ(f.PicMseColor->colour(), core::RGB(255, 0, 0));
    EXPECT_EQ(f.PicMseColorR->colour(), core::RGB(255, 255, 0));
}

TEST_F(FreshStart, SkinButtonsArePlacedAndTheClipboardOnesDisabled)
{
    ui::Form1& f = start();
    EXPECT_FALSE(f.Skin1->isPlain());
    for (const QString& name : core::allButtonNames()) {
        QToolButton* b = skinButton(f, name);
        // An assertion, since the next line uses the pointer.
        ASSERT_TRUE(b) << name.toStdString();
        EXPECT_FALSE(b->icon().isNull()) << name.toStdString();
    }
    for (const char* name : {"Cut", "Copy", "Paste", "Delete"}) {
        EXPECT_FALSE(skinButton(f, name)->isEnabled()) << name;
        // The disabled state is kept in two places, the Qt button and the skin's element, and the
        // two must agree.
        EXPECT_TRUE(f.Skin1->SkinnedWindowObject(skinButton(f, name))->ElementDisabled());
    }
    EXPECT_TRUE(skinButton(f, "Pencil")->isEnabled());
    EXPECT_TRUE(skinButton(f, "Pencil")->parent() == f.picToolBox);
    EXPECT_TRUE(skinButton(f, "Undo")->parent() == f.picToolBar);

    f.EnableSkinButt("Paste", true);
    EXPECT_TRUE(skinButton(f, "Paste")->isEnabled());
}

TEST_F(FreshStart, TooltipsComeFromTheLanguageFileExceptHelp)
{
    ui::Form1& f = start();
    int requests = 0;
    QObject::connect(f.Skin1, &ui::Skin::toolTipRequest, [&] { ++requests; });
    auto tip = [&](const QString& name) {
        // Sends the event Qt would send on hovering. The skin answers by raising toolTipRequest,
        // and the text is read from the element afterwards.
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
        QCoreApplication::sendEvent(skinButton(f, name), &e);
        return f.Skin1->SkinnedWindowObject(skinButton(f, name))->ElementToolTip();
    };
    EXPECT_EQ(tip("Pencil"), QString("Pencil (P)"));
    EXPECT_EQ(tip("Help"), QString());
    // Help raises the request as well, although its text stays empty.
    EXPECT_EQ(requests, 2);
}

TEST_F(FreshStart, MissingTooltipEntryShowsTheName)
{
    QFile ini(dataDir() + "/Languages/English.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    QByteArray text = ini.readAll();
    text.replace("FilledRect=Filled rectangle (Shift+R)\n", "");
    // Reading left the position at the end; shrinking the file to nothing brings it back to the
    // start, so the text is written from the first byte.
    ini.resize(0);
    ini.write(text);
    // Flushes the edit to disk before the window reads the file.
    ini.close();
    ui::Form1& f = start();
    EXPECT_EQ(f.language.ToolTipText("FilledRect"), QString("FilledRect"));
}

TEST_F(FreshStart, MissingOrBrokenSkinFallsBackToThePlainLook)
{
    // The empty content stands for no file at all; the second is a file that can be read but lists
    // a button name the program does not know.
    for (const QByteArray& content : {QByteArray(), QByteArray("[Skin]\nName=broken\n[ToolBar]\nButtons=Nope\n")}) {
        QFile::remove(dataDir() + "/vrem.skn");
        if (!content.isEmpty()) {
            QFile f(dataDir() + "/vrem.skn");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ui::Form1& f = start();
        EXPECT_TRUE(f.Skin1->isPlain());
        EXPECT_TRUE(f.styleSheet().isEmpty());
        // The fallback must still create each button, since other code finds them by name.
        for (const QString& name : core::allButtonNames())
            EXPECT_TRUE(skinButton(f, name)) << name.toStdString();
        EXPECT_FALSE(skinButton(f, "Cut")->isEnabled());
        // Removes this window before the next round builds another on the changed file.
        form.reset();
    }
}

TEST_F(FreshStart, ReadoutsFollowThePointerAndTheGrid)
{
    ui::Form1& f = start();
    f.picContainer_MouseMove(0, 0, 9.6, 15.0);
    // Each number is the position divided by 10, rounded down and counted from 1: 9.6 gives 1 and
    // 15.0 gives 2.
    EXPECT_EQ(f.lblMsePos->text(), QString("Position (X,Y) is 1,2"));
    EXPECT_EQ(f.lblRGB->toPlainText(), QString("R=197\nG=197\nB=197\nColour=12961221"));
    f.picContainer_MouseMove(0, 0, 10.2, 15.0); // on a grid line: the readout reads the canvas
    // 16448 is 0x4040, the grid colour checked at start-up, so the value comes from the drawn
    // canvas and not from the image.
    EXPECT_TRUE(f.lblRGB->toPlainText().endsWith("Colour=16448"));
    f.pointerOverBackground();
    EXPECT_TRUE(f.lblMsePos->text().isEmpty());
    EXPECT_TRUE(f.lblRGB->toPlainText().isEmpty());
}

TEST_F(FreshStart, CanvasWidgetConvertsItsPixelsToCanvasUnits)
{
    ui::Form1& f = start();
    f.picContainer->resize(650, 700);
    const QRect r = f.picContainer->canvasRect();
    // The largest square of whole steps that fits in 650 is used and centred: (650 - 642) / 2 = 4
    // on the left and (700 - 642) / 2 = 29 at the top.
    EXPECT_EQ(r.width(), 642); // 33 lines of 2 pixels, 32 cells of 18
    EXPECT_EQ(r.height(), 642);
    EXPECT_EQ(r.left(), 4);
    EXPECT_EQ(r.top(), 29);
    const QPointF u = f.picContainer->toCanvasUnits(QPointF(4 + 20, 29 + 40));
    // One unit is 2 widget pixels here, so 20 and 40 pixels past the corner are units 10 and 20.
    EXPECT_DOUBLE_EQ(u.x(), 10.0);
    EXPECT_DOUBLE_EQ(u.y(), 20.0);
}

TEST_F(FreshStart, PreviewSitsOnItsRedPanelInsideTheFrame)
{
    ui::Form1& f = start();
    const QImage shot = f.picRealView->grab().toImage();
    const QRect img = f.picRealView->imageRect();
    ASSERT_EQ(img.size(), QSize(32, 32));
    EXPECT_EQ(shot.pixel(img.left() + 5, img.top() + 5), qRgb(197, 197, 197));
    EXPECT_EQ(shot.pixel(img.left() - 1, img.top() + 5), qRgb(0, 0, 0));   // the frame, just outside
    EXPECT_EQ(shot.pixel(img.left() - 2, img.top() + 5), qRgb(255, 0, 0)); // Shape3 around it
    // right() and bottom() are the last pixels inside the image, so one further is the frame and
    // two further the red panel, as on the left side.
    EXPECT_EQ(shot.pixel(img.right() + 2, img.bottom() + 2), qRgb(255, 0, 0));
}

#include <QPushButton>
#include <QTest>

TEST_F(FreshStart, ReadoutsEmptyEverywhereOffTheCanvas)
{
    ui::Form1& f = start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QRect r = f.picContainer->canvasRect();
    // The places below lie up to 4 pixels past the canvas, so without this margin they would not
    // test what they mean to.
    ASSERT_GT(f.picContainer->height() - r.bottom(), 6); // the square canvas leaves a margin
    auto filled = [&] { return !f.lblMsePos->text().isEmpty() || !f.lblRGB->toPlainText().isEmpty(); };
    const QPoint onCanvas = r.center();
    const QPoint places[] = {QPoint(r.center().x(), r.bottom() + 4), QPoint(r.center().x(), r.top() - 3),
                             QPoint(f.picContainer->width() - 1, f.picContainer->height() - 1)};
    for (const QPoint& at : places) {
        // Fills the readouts first, otherwise finding them empty afterwards would prove nothing.
        QTest::mouseMove(f.picContainer, onCanvas);
        ASSERT_TRUE(filled());
        QTest::mouseMove(f.picContainer, at);
        EXPECT_FALSE(filled()) << at.x() << "," << at.y();
    }
    // From the canvas onto the right-hand panel's controls.
    for (QWidget* control : std::vector<QWidget*>{f.cmdMore, f.LstLang, f.lblD}) {
        // A step aside first, so that the move to the centre is a real change of position and
        // reaches the canvas.
        QTest::mouseMove(f.picContainer, onCanvas + QPoint(3, 0));
        QTest::mouseMove(f.picContainer, onCanvas);
        ASSERT_TRUE(filled());
        QTest::mouseMove(control, control->rect().center());
        EXPECT_FALSE(filled()) << control->objectName().toStdString();
    }
    // The palette still shows its colours.
    QTest::mouseMove(f.picColor[9], f.picColor[9]->rect().center());
    EXPECT_TRUE(f.lblRGB->toPlainText().startsWith("R=0\nG=0\nB=255"));
    // A swatch fills the colour readout but has no canvas position to show.
    EXPECT_TRUE(f.lblMsePos->text().isEmpty());
}

TEST_F(FreshStart, ThePlainLookMarksTheToolAndShiftsTheRightWay)
{
    // Must come before start(), which chooses between skin and plain look.
    QFile::remove(dataDir() + "/vrem.skn");
    ui::Form1& f = start();
    ASSERT_TRUE(f.Skin1->isPlain());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QToolButton* left = skinButton(f, "MoveL");
    QToolButton* right = skinButton(f, "MoveR");
    // Without a skin file to place them, the two shift buttons must still stand in one row in the
    // order of their directions.
    EXPECT_LT(left->x(), right->x());
    EXPECT_EQ(left->y(), right->y());
    f.doc.picReal.PSet(5, 5, core::RGB(0, 0, 255));
    left->click();
    EXPECT_EQ(f.doc.picReal.Point(4, 5), core::RGB(0, 0, 255));

    // The marker around the chosen tool shows on screen.
    f.cmdFlood_Click();
    QApplication::processEvents();
    const QImage box = f.picToolBox->grab().toImage();
    const QRect marker = f.shSelx[2]->geometry();
    // A sample just left of the marker serves as background, held at 0 so that it stays inside the
    // picture.
    const QColor background = box.pixelColor(marker.left() - 1 >= 0 ? marker.left() - 1 : 0, marker.center().y());
    int marked = 0;
    for (int x = marker.left(); x <= marker.left() + 1; ++x)
        marked += box.pixelColor(x, marker.center().y()) != background;
    // Both of the marker's first two columns differ from the background at mid-height, so its
    // outline is at least 2 pixels wide and is not hidden behind the buttons.
    EXPECT_EQ(marked, 2);
}
