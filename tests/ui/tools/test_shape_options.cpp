/*
 * Drives a real main window to check that the shape options box shows the rows that suit the
 * chosen tool, and that its values reach the drawing and outlive the window. The tests pick a
 * tool, set values in the box, then feed press, move and release straight to the window. Drawing
 * tests take a snapshot first and compare the image after one undo with a copy. Coordinates are
 * canvas units, ten to an image pixel.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "core/app_paths.h"
#include "formats/ini_file.h"
#include "i18n/language_pack.h"
#include "support/main_window_fixture.h"
#include "tools/shape_options_box.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {

class ShapeOptions : public MainWindowFixture {
protected:
    // Dereferences the fixture's form, so start() must have run, and must run again after
    // form.reset().
    ui::ShapeOptionsBox& box() { return *form->widgets().shapeOptions; }
    void drag(double x0, double y0, double x1, double y1)
    {
        form->canvasPressed(1, 0, x0, y0);
        form->canvasMoved(1, 0, x1, y1);
        form->canvasReleased(1, 0, x1, y1);
    }
    // The current image becomes 32-bit with alpha, all clear.
    void clearWithAlpha()
    {
        core::Document& doc = form->state().document;
        // Filling with the same colour that carryAlpha is given is what leaves every pixel clear.
        // No snapshot is taken here, so a caller that will undo adds its own afterwards.
        doc.image = core::Surface(doc.imageWidth, doc.imageHeight, doc.transparentColour);
        doc.image.carryAlpha(doc.transparentColour);
    }
};

} // namespace

TEST_F(ShapeOptions, ShowsTheRowsOfTheChosenTool)
{
    ui::MainWindow& f = start();
    // isVisibleTo asks whether the box would show if the window did, so the window itself need not
    // be on screen.
    EXPECT_FALSE(box().isVisibleTo(&f)); // the pencil
    f.selectEllipse();
    EXPECT_TRUE(box().isVisibleTo(&f));
    EXPECT_TRUE(box().smooth->isVisibleTo(&f));
    EXPECT_FALSE(box().cornerRadius->isVisibleTo(&f));
    f.selectFilledRectangle();
    EXPECT_TRUE(box().cornerRadius->isVisibleTo(&f));
    f.selectLine();
    EXPECT_FALSE(box().cornerRadius->isVisibleTo(&f));
    f.runCommand("Region");
    EXPECT_FALSE(box().isVisibleTo(&f));
}

TEST_F(ShapeOptions, AreRememberedAndDrawInOneStep)
{
    {
        ui::MainWindow& f = start();
        f.selectFilledEllipse();
        box().smooth->setChecked(true);
        box().cornerRadius->setValue(12);
        EXPECT_TRUE(f.state().tools.shapeOptions.smooth);
        clearWithAlpha();
        f.addSnapshot();
        const core::Surface before = f.state().document.image;
        // Runs from pixel 15 to pixel 25 on both axes.
        drag(155, 155, 255, 255);
        EXPECT_TRUE(f.state().document.image.hasSoftPixels());
        f.undo();
        EXPECT_TRUE(f.state().document.image == before);
        // Destroys the first window, so the values checked below can only come from what was
        // stored. The block ends here because f now dangles.
        form.reset();
    }
    ui::MainWindow& f = start();
    EXPECT_TRUE(box().smooth->isChecked());
    EXPECT_EQ(box().cornerRadius->value(), 12);
    EXPECT_EQ(f.state().tools.shapeOptions.cornerRadius, 12);
}

TEST_F(ShapeOptions, EveryLanguageHasEveryText)
{
    ui::MainWindow& f = start();
    QStringList keys;
    for (const auto& [key, english] : ui::ShapeOptionsBox::englishTexts())
        keys << key.toLower();
    // Both lists are lowercased and sorted, so case and order don't matter, but a missing or an
    // extra key fails.
    keys.sort();
    for (const char* name : {"English", "Deutsch", "Français", "Español", "Português"}) {
        SCOPED_TRACE(name);
        const auto file = formats::IniFile::load(dataDir() + "/Languages/" + QString::fromUtf8(name) + ".ini");
        QStringList inFile;
        for (const QString& key : file.keys(QStringLiteral("ShapeOptions")))
            inFile << key.toLower();
        inFile.sort();
        EXPECT_EQ(inFile, keys);
    }
    i18n::LanguagePack german;
    german.load(dataDir() + "/Languages/Deutsch.ini");
    box().applyLanguage(german);
    EXPECT_EQ(box().title(), QStringLiteral("Form und Füllung"));
    EXPECT_EQ(box().smooth->text(), QStringLiteral("Geglättet"));
    (void)f;
}

TEST_F(ShapeOptions, FillTakesTheToleranceInOneStep)
{
    ui::MainWindow& f = start();
    f.selectFlood();
    EXPECT_TRUE(box().tolerance->isVisibleTo(&f));
    EXPECT_FALSE(box().smooth->isVisibleTo(&f));
    box().tolerance->setValue(3);
    core::Document& doc = f.state().document;
    // Red cycles through 100 to 103. The fill starts on 100 at pixel 0, and column 31 holds 103
    // (31 % 4 = 3), a difference of exactly 3, so a tolerance of 2 would not be enough.
    for (int x = 0; x < doc.imageWidth; ++x)
        for (int y = 0; y < doc.imageHeight; ++y)
            doc.image.setPixel(x, y, RGB(100 + x % 4, 100, 100));
    f.addSnapshot();
    const core::Surface before = doc.image;
    f.canvasPressed(1, 0, 5, 5);
    f.canvasReleased(1, 0, 5, 5);
    EXPECT_EQ(doc.image.pixel(31, 31), RGB(255, 0, 0));
    f.undo();
    EXPECT_TRUE(doc.image == before);
    EXPECT_EQ(core::openSettings()->value("ShapeOptions/Tolerance").toInt(), 3);
}

TEST_F(ShapeOptions, GradientFillsTheSelectionInOneStepWithAPreviewLine)
{
    ui::MainWindow& f = start();
    clearWithAlpha();
    f.addSnapshot();
    const core::Surface before = f.state().document.image;
    f.runCommand("Region");
    drag(5, 5, 155, 155); // pixels 0 to 15
    f.runCommand("Gradient");
    EXPECT_TRUE(box().gradientKind->isVisibleTo(&f));
    // Spelled out instead of using drag(), because the overlay has to be checked between move and
    // release.
    f.canvasPressed(1, 0, 5, 5);
    f.canvasMoved(1, 0, 155, 5);
    EXPECT_TRUE(f.state().view.lineOverlay.visible);
    f.canvasReleased(1, 0, 155, 5);
    EXPECT_FALSE(f.state().view.lineOverlay.visible);
    const core::Surface& s = f.state().document.image;
    EXPECT_EQ(s.pixel(0, 3), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(15, 3), RGB(255, 255, 0));
    EXPECT_EQ(s.alpha(20, 3), 0); // outside the selection
    f.undo();
    EXPECT_TRUE(f.state().document.image == before);
}
