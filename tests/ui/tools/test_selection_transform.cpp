#include <cmath>
#include <numbers>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "canvas/canvas_widget.h"
#include "formats/ini_file.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {
constexpr core::Colour kT = RGB(197, 197, 197);

core::Colour gradient(int x, int y)
{
    return RGB(x * 8, y * 8, 100);
}

class Transforming : public MainWindowFixture {
protected:
    ui::MainWindow& startWithGradient()
    {
        ui::MainWindow& f = start();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                f.state().document.image.setPixel(x, y, gradient(x, y));
        f.addSnapshot();
        f.repaintCanvas();
        f.widgets().canvas->setZoomPitch(20); // 20 screen pixels an image pixel
        f.selectRegion();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
    // The widget point of image pixel coordinates (x, y).
    QPoint widgetPoint(ui::MainWindow& f, QPointF pixel)
    {
        const ui::CanvasWidget* canvas = f.widgets().canvas;
        const QRect r = canvas->canvasRect();
        const double perUnit = r.width() / (f.state().document.canvasWidthUnits() + 1.0);
        return {r.left() + static_cast<int>(std::lround(pixel.x() * f.state().document.zoomX * perUnit)),
                r.top() + static_cast<int>(std::lround(pixel.y() * f.state().document.zoomY * perUnit))};
    }
    // Selects pixels [x0, x1) x [y0, y1) with a drag on the canvas.
    void select(ui::MainWindow& f, int x0, int y0, int x1, int y1)
    {
        ui::CanvasWidget* canvas = f.widgets().canvas;
        QTest::mousePress(canvas, Qt::LeftButton, {}, widgetPoint(f, QPointF(x0 + 0.5, y0 + 0.5)));
        QTest::mouseMove(canvas, widgetPoint(f, QPointF(x1 - 0.5, y1 - 0.5)));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, widgetPoint(f, QPointF(x1 - 0.5, y1 - 0.5)));
        ASSERT_EQ(f.state().selection.clip(), QRect(x0, y0, x1 - x0, y1 - y0));
    }
    // Drags handle `handle` by (dx, dy) image pixels.
    void dragHandle(ui::MainWindow& f, int handle, QPointF by, Qt::KeyboardModifiers mods = {})
    {
        ui::CanvasWidget* canvas = f.widgets().canvas;
        const auto corners = f.handleCorners();
        ASSERT_TRUE(corners);
        const QPointF at = tools::handlePoints(*corners, canvas->handleReach())[handle];
        QTest::mousePress(canvas, Qt::LeftButton, mods, widgetPoint(f, at));
        QMouseEvent move(QEvent::MouseMove, widgetPoint(f, at + by), canvas->mapToGlobal(widgetPoint(f, at + by)),
                         Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, mods, widgetPoint(f, at + by));
    }
    QWidget* keyTarget(ui::MainWindow& f) { return QApplication::focusWidget() ? QApplication::focusWidget() : &f; }
};
} // namespace

TEST_F(Transforming, ArrowsMoveTheSelectionByOneAndWithShiftByTen)
{
    ui::MainWindow& f = startWithGradient();
    const core::Surface before = f.state().document.image;
    QTest::keyClick(keyTarget(f), Qt::Key_Right); // no selection yet: the image stays
    EXPECT_EQ(f.state().document.image, before);
    select(f, 2, 1, 7, 5);
    const size_t entries = f.state().history.undoStack.size();
    QTest::keyClick(keyTarget(f), Qt::Key_Right);
    QTest::keyClick(keyTarget(f), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(keyTarget(f), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(keyTarget(f), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(keyTarget(f), Qt::Key_Up);
    EXPECT_EQ(f.state().floating.destination(f.state().document).column, 3);
    EXPECT_EQ(f.state().floating.destination(f.state().document).row, 10);
    EXPECT_EQ(f.state().history.undoStack.size(), entries); // still floating: no step yet
    // A click drops it: the pixels moved, where they were is transparent.
    QTest::mouseClick(f.widgets().canvas, Qt::LeftButton, {}, widgetPoint(f, QPointF(20.5, 20.5)));
    const core::Surface& image = f.state().document.image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool moved = x >= 3 && x < 8 && y >= 10 && y < 14;
            const bool left = x >= 2 && x < 7 && y >= 1 && y < 5;
            const core::Colour expected = moved ? gradient(x - 1, y - 9) : left ? kT : gradient(x, y);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(f.state().history.undoStack.size(), entries + 1);
    f.undo();
    EXPECT_EQ(f.state().document.image, before);
    // Ctrl+arrows still move the whole image, selection or not.
    select(f, 2, 1, 7, 5);
    QTest::keyClick(keyTarget(f), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.state().document.image.pixel(1, 0), gradient(0, 0));
    EXPECT_FALSE(f.state().floating.active());
}

// A selection scaled to 150 % by its corner with Shift and turned 30 degrees lands on the pixels
// whose centres lie inside the outline the handles framed, each showing the pixel it came from.
TEST_F(Transforming, AScaledAndTurnedSelectionLandsWhereTheHandlesShowed)
{
    ui::MainWindow& f = startWithGradient();
    f.widgets().transformSmooth->setChecked(false); // nearest: the colours stay exact
    const core::Surface before = f.state().document.image;
    select(f, 8, 6, 18, 16); // 10 x 10
    dragHandle(f, 4, QPointF(5, 5), Qt::ShiftModifier); // the bottom right corner: 15 x 15
    ASSERT_TRUE(f.state().transform.active());
    EXPECT_EQ(f.widgets().transformWidth->value(), 150);
    EXPECT_EQ(f.widgets().transformHeight->value(), 150);
    // The angle is typed into its box.
    QDoubleSpinBox* angle = f.widgets().transformAngle;
    angle->setFocus();
    angle->selectAll();
    QTest::keyClicks(angle, "30");
    QTest::keyClick(angle, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.state().transform.geometry.degrees, 30.0);
    const auto shown = f.handleCorners();
    ASSERT_TRUE(shown);
    const QRect box = f.state().transform.bounds();
    f.setFocus();
    QTest::keyClick(keyTarget(f), Qt::Key_Return);
    EXPECT_FALSE(f.state().transform.active());

    // Independently: the top left stays at (8, 6); the middle of 15 x 15 is (15.5, 13.5).
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const QPointF centre(15.5, 13.5);
    for (const QPointF& corner : *shown) {
        const QPointF d = corner - centre;
        // Each corner is 7.5 pixels out along the turned axes.
        const double u = d.x() * c - d.y() * s, v = d.x() * s + d.y() * c;
        EXPECT_NEAR(std::abs(u), 7.5, 1e-9);
        EXPECT_NEAR(std::abs(v), 7.5, 1e-9);
    }
    const core::Surface& image = f.state().document.image;
    QRect landed;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Into the picture's own frame, turned back by 30 degrees counter-clockwise.
            const double dx = x + 0.5 - centre.x(), dy = y + 0.5 - centre.y();
            const double u = (dx * c - dy * s) / 1.5 + 5, v = (dx * s + dy * c) / 1.5 + 5;
            const bool inside = u >= 0 && u < 10 && v >= 0 && v < 10;
            const bool wasSelected = x >= 8 && x < 18 && y >= 6 && y < 16;
            if (inside)
                landed |= QRect(x, y, 1, 1);
            const core::Colour expected =
                inside ? gradient(8 + static_cast<int>(u), 6 + static_cast<int>(v)) : wasSelected ? kT : gradient(x, y);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    // Inside the box the handles' outline spans, short of it by at most the corners' tips.
    EXPECT_TRUE(box.contains(landed));
    EXPECT_TRUE(landed.adjusted(-1, -1, 1, 1).contains(box));
    EXPECT_GT(landed.width(), 15); // turned, the square reaches wider than its side
    f.undo(); // the whole transform is one step
    EXPECT_EQ(f.state().document.image, before);
}

TEST_F(Transforming, EscLeavesTheImageAsItWasAndTheSettingIsRemembered)
{
    ui::MainWindow& f = startWithGradient();
    const core::Surface before = f.state().document.image;
    const size_t entries = f.state().history.undoStack.size();
    select(f, 4, 4, 12, 12);
    dragHandle(f, 3, QPointF(6, 0)); // the right side: wider
    f.widgets().transformFlipY->click();
    EXPECT_NE(f.state().document.image, before); // the canvas shows the result live
    f.setFocus();
    QTest::keyClick(keyTarget(f), Qt::Key_Escape);
    EXPECT_FALSE(f.state().transform.active());
    EXPECT_EQ(f.state().document.image, before);
    EXPECT_EQ(f.state().history.undoStack.size(), entries);

    f.widgets().transformSmooth->setChecked(false);
    form.reset();
    ui::MainWindow& again = start();
    EXPECT_FALSE(again.widgets().transformSmooth->isChecked());
}

// In an image without alpha a smooth turn leaves only opaque pixels and the transparent colour.
TEST_F(Transforming, ASmoothTurnInAKeyedImageLeavesNoSoftPixels)
{
    ui::MainWindow& f = startWithGradient();
    ASSERT_FALSE(f.state().document.image.carriesAlpha());
    f.widgets().transformSmooth->setChecked(true);
    select(f, 4, 4, 20, 20);
    f.widgets().transformAngle->setValue(33);
    f.widgets().transformWidth->setValue(70);
    f.applyTransform();
    const core::Surface& image = f.state().document.image;
    EXPECT_FALSE(image.hasSoftPixels());
    EXPECT_EQ(image.pixel(4, 4), kT); // a corner the turned picture left uncovered
    EXPECT_NE(image.pixel(12, 12), kT);
}

TEST_F(Transforming, EveryLanguageNamesTheTransformBox)
{
    const formats::IniFile english = formats::IniFile::load(dataDir() + "/Languages/English.ini");
    for (const QString& key : ui::MainWindow::transformLanguageKeys())
        EXPECT_FALSE(english.value("TransformOptions", key).isEmpty()) << key.toStdString();
}
