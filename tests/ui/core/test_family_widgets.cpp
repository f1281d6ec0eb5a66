// The family strip and the background previews, driven as the user and the window drive them.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <set>
#include <tuple>

#include "family/background_previews.h"
#include "family/family_panel.h"
#include "formats/ini_file.h"
#include "i18n/apply_language.h"
#include "i18n/language_pack.h"

using namespace vrem;
using ui::FamilyPanel;
using ui::FamilyPanelEntry;

namespace {

// Only `image` holds real pixels, and those are 32-bit whatever `depth` says: depth and PNG flag
// are values for the panel to show, so `entry(16, 1)` is still an ARGB picture labelled as 1 bit.
FamilyPanelEntry entry(int side, int depth = 32, bool png = false)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200, 160));
    return {image, side, side, depth, png};
}

// Entries take their sides from the table in order and start over after six, so `family(4)` gives
// 16, 32, 48 and 256, and a seventh entry would be 16 again.
std::vector<FamilyPanelEntry> family(int count)
{
    const int sides[] = {16, 32, 48, 256, 24, 64};
    std::vector<FamilyPanelEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(entry(sides[i % 6]));
    return entries;
}

// Looks the button up by object name, and gives null when no tool button in the panel has it.
QToolButton* button(const FamilyPanel& panel, const char* name)
{
    return panel.findChild<QToolButton*>(name);
}

// The menu's actions are searched under the menu itself, not under the panel. Callers trigger the
// result at once, so the name must exist.
QAction* menuAction(const FamilyPanel& panel, const char* name)
{
    return panel.addMenu()->findChild<QAction*>(name);
}

} // namespace

TEST(FamilyPanel, ClickingARowRequestsThatImage)
{
    FamilyPanel panel;
    panel.resize(panel.width(), 400);
    panel.setEntries(family(4), 0);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy spy(&panel, &FamilyPanel::currentRequested);

    // No `setEntries` answers these requests, so the test covers the signal alone. Row 0, the one
    // given as current at the start, is clicked too and must also be reported.
    for (int row : {2, 0, 3}) {
        // The row's rectangle is used in the coordinates of `rowsWidget()`, which is therefore the
        // widget that gets the click.
        QTest::mouseClick(panel.rowsWidget(), Qt::LeftButton, {}, panel.rowRect(row).center());
        ASSERT_EQ(spy.count(), 1) << row;
        // Taking the signal out empties the spy, which is why a count of 1 holds for each turn and
        // 0 can be expected at the end.
        EXPECT_EQ(spy.takeFirst().at(0).toInt(), row);
    }
    // Below the last row, and with the other button, nothing is asked.
    QTest::mouseClick(panel.rowsWidget(), Qt::LeftButton, {}, panel.rowRect(3).bottomLeft() + QPoint(5, 5));
    QTest::mouseClick(panel.rowsWidget(), Qt::RightButton, {}, panel.rowRect(1).center());
    EXPECT_EQ(spy.count(), 0);
}

TEST(FamilyPanel, RowTextNamesSizeDepthAndStorage)
{
    // The cases cover the singular "1 bit", both storage names, and an entry with no picture whose
    // sides differ: 256 by 20 shows that width comes first and that the text is built from the
    // numbers, not from the image.
    const std::pair<FamilyPanelEntry, QString> cases[] = {
        {entry(48, 32, true), QString::fromUtf8("48 \u00D7 48, 32 bits, PNG")},
        {entry(16, 1, false), QString::fromUtf8("16 \u00D7 16, 1 bit, BMP")},
        {{QImage(), 256, 20, 24, false}, QString::fromUtf8("256 \u00D7 20, 24 bits, BMP")},
    };
    const FamilyPanel panel;
    for (const auto& [e, text] : cases)
        EXPECT_EQ(panel.entryText(e), text);
}

TEST(FamilyPanel, ButtonsAndChoicesFollowTheCurrentImage)
{
    FamilyPanel panel;
    auto* del = button(panel, "cmdDeleteImage");
    auto* up = button(panel, "cmdMoveImageUp");
    auto* down = button(panel, "cmdMoveImageDown");
    auto* depth = panel.findChild<QComboBox*>("cboImageDepth");
    auto* storage = panel.findChild<QComboBox*>("cboImageStorage");
    ASSERT_TRUE(del && up && down && depth && storage);
    // Both spies are set before the first `setEntries`, so a request sent while the panel merely
    // fills its boxes would be counted and fail the test.
    QSignalSpy depthSpy(&panel, &FamilyPanel::depthRequested);
    QSignalSpy storageSpy(&panel, &FamilyPanel::storageRequested);

    panel.setEntries({entry(32, 8, false)}, 0);
    EXPECT_FALSE(del->isEnabled()); // the last image stays
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    EXPECT_EQ(depth->currentData().toInt(), 8);
    EXPECT_FALSE(storage->currentData().toBool());

    // Depth and storage differ between the first and last entry (4 bits BMP, 32 bits PNG), so the
    // boxes can only match the second call if they follow the current index.
    std::vector<FamilyPanelEntry> three = {entry(16, 4, false), entry(32, 24, false), entry(256, 32, true)};
    panel.setEntries(three, 0);
    EXPECT_TRUE(del->isEnabled());
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    panel.setEntries(three, 2);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    EXPECT_EQ(depth->currentData().toInt(), 32);
    EXPECT_TRUE(storage->currentData().toBool());
    // The window showing the entries asks for no change.
    EXPECT_EQ(depthSpy.count(), 0);
    EXPECT_EQ(storageSpy.count(), 0);

    // The user's choice is a request.
    QTest::keyClick(depth, Qt::Key_Up);
    ASSERT_EQ(depthSpy.count(), 1);
    EXPECT_EQ(depthSpy.at(0).at(0).toInt(), 24);
    // Up moves a combo box to the item before: from 32 to 24 bits above, and here from PNG to BMP,
    // which is `false` in the signal. Current items that were already first would send nothing.
    QTest::keyClick(storage, Qt::Key_Up);
    ASSERT_EQ(storageSpy.count(), 1);
    EXPECT_FALSE(storageSpy.at(0).at(0).toBool());

    QSignalSpy deleteSpy(&panel, &FamilyPanel::deleteRequested);
    QSignalSpy upSpy(&panel, &FamilyPanel::moveUpRequested);
    QTest::mouseClick(del, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(deleteSpy.count(), 1);
    EXPECT_EQ(upSpy.count(), 1);
}

TEST(FamilyPanel, AddAsksForTheSizeAndHowToFillIt)
{
    FamilyPanel panel;
    panel.setEntries(family(2), 0);
    QSignalSpy spy(&panel, &FamilyPanel::addRequested);
    std::optional<QSize> answer;
    int asked = 0;
    // Stands in for the size dialog: it returns whatever `answer` holds at that moment, where an
    // empty optional means cancelled, and counts how often it was asked.
    panel.customSizeAsker = [&] {
        ++asked;
        return answer;
    };
    // Checks for exactly one request and removes it. The early return avoids `takeFirst` on an
    // empty list; ASSERT macros cannot be used here because the lambda returns a value.
    const auto requested = [&spy] {
        EXPECT_EQ(spy.count(), 1);
        if (spy.isEmpty())
            return std::tuple(0, 0, false);
        const QList<QVariant> args = spy.takeFirst();
        return std::tuple(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toBool());
    };

    answer = QSize(40, 30);
    menuAction(panel, "mnuCustomSize")->trigger();
    EXPECT_EQ(requested(), std::tuple(40, 30, true));

    // Triggering this turns off the resampling that was on for the custom size, so the third
    // argument goes from `true` to `false` for the next request.
    menuAction(panel, "mnuResample")->trigger(); // now an empty image
    QAction* size48 = nullptr;
    for (QAction* a : panel.addMenu()->actions())
        if (a->text() == QString::fromUtf8("48 \u00D7 48"))
            size48 = a;
    // The fixed sizes are found by their text, written with the multiplication sign and not the
    // letter x.
    ASSERT_TRUE(size48);
    size48->trigger();
    EXPECT_EQ(requested(), std::tuple(48, 48, false));

    // Cancelled, or a side beyond what an icon holds: nothing is asked of the window.
    for (const std::optional<QSize>& refused : {std::optional<QSize>(), std::optional(QSize(257, 16)),
                                                std::optional(QSize(16, 0))}) {
        answer = refused;
        menuAction(panel, "mnuCustomSize")->trigger();
    }
    EXPECT_EQ(spy.count(), 0);
    // One accepted answer and three refused ones; the 48 by 48 entry did not go through the asker.
    EXPECT_EQ(asked, 4);
}

// The texts come from [FamilyPanel]; a window that puts its own section on all its children
// must leave them alone.
TEST(FamilyPanel, TextsComeFromItsLanguageSection)
{
    // Both key lists must be equal as sets, so a key missing from either side fails. Case is
    // levelled first, as it is for the object names further down.
    const formats::IniFile english = formats::IniFile::load(QStringLiteral(VREM_DATA_DIR "/Languages/English.ini"));
    std::set<QString> fileKeys, panelKeys;
    for (const QString& key : english.keys(FamilyPanel::kSection))
        fileKeys.insert(key.toLower());
    for (const QString& key : FamilyPanel::languageKeys())
        panelKeys.insert(key.toLower());
    EXPECT_EQ(fileKeys, panelKeys);

    FamilyPanel panel;
    std::vector<QObject*> named;
    for (QObject* o : panel.findChildren<QObject*>())
        if (qobject_cast<QToolButton*>(o) || qobject_cast<QComboBox*>(o))
            named.push_back(o);
    // Actions without an object name are skipped, since they offer no key to look up.
    for (QObject* o : panel.addMenu()->findChildren<QAction*>())
        if (!o->objectName().isEmpty())
            named.push_back(o);
    EXPECT_EQ(named.size(), 9u);
    for (QObject* o : named) {
        const QString name = o->objectName().toLower();
        // A control counts as covered by either a text key or a `.tooltip` key of its name.
        EXPECT_TRUE(panelKeys.count(name) || panelKeys.count(name + ".tooltip")) << name.toStdString();
    }

    QTemporaryDir dir;
    QFile file(dir.filePath("Test.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Form1]\nForm1=Window\n[FamilyPanel]\ncmdDeleteImage=Weg\ncmdDeleteImage.ToolTip=Bild weg\n"
               "mnuResample=Aus dem Grossen\n");
    file.close();
    i18n::LanguagePack pack;
    pack.load(file.fileName());

    QWidget window;
    window.setObjectName("Form1");
    auto* inWindow = new FamilyPanel(&window);
    // The panel's own section goes first and the window's pass second; in the other order, texts
    // overwritten by the window would be put right again and the test would not notice.
    inWindow->applyLanguage(pack);
    ui::translateWindow(&window, pack);
    EXPECT_EQ(button(*inWindow, "cmdDeleteImage")->text(), QString("Weg"));
    EXPECT_EQ(button(*inWindow, "cmdDeleteImage")->toolTip(), QString("Bild weg"));
    EXPECT_EQ(menuAction(*inWindow, "mnuResample")->text(), QString("Aus dem Grossen"));
    // What the language lacks stays English.
    EXPECT_EQ(button(*inWindow, "cmdAddImage")->text(), QString("Add"));
    EXPECT_EQ(menuAction(*inWindow, "mnuCustomSize")->text(), QString("Custom..."));
}

TEST(BackgroundPreviews, EachImageShowsOverTheThreeBackgroundsPixelForPixel)
{
    // A row of three pixels: opaque blue, half-transparent red, fully transparent.
    QImage small(3, 1, QImage::Format_ARGB32);
    small.setPixel(0, 0, qRgba(0, 0, 255, 255));
    small.setPixel(1, 0, qRgba(255, 0, 0, 128));
    small.setPixel(2, 0, qRgba(0, 0, 0, 0));
    QImage large(40, 30, QImage::Format_ARGB32);
    large.fill(Qt::transparent);

    ui::BackgroundPreviews previews;
    // The small picture is index 1, behind a larger one, so its place depends on the layout of
    // another image and a wrong index would show.
    previews.setImages({large, small});
    previews.resize(previews.sizeHint());
    previews.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&previews));

    // `opaque` is the colour expected unchanged at pixel 0, `half` the translucent one at pixel 1;
    // pixel 2 must always be the bare background. A fatal failure leaves only this lambda.
    const auto expectBands = [&](QRgb opaque, QRgb half) {
        const QImage shot = previews.bandsWidget()->grab().toImage();
        std::set<QRgb> composited;
        for (int band = 0; band < ui::BackgroundPreviews::kBandCount; ++band) {
            SCOPED_TRACE(band);
            const QRect area = previews.imageArea(band, 1);
            // The area has the image's own size, so one image pixel is one screen pixel and
            // offsets into `shot` can be read as columns of the picture.
            ASSERT_EQ(area.size(), QSize(3, 1));
            EXPECT_FALSE(area.intersects(previews.imageArea(band, 0)));
            const QColor bg = QColor::fromRgb(ui::BackgroundPreviews::kBackgrounds[band]);
            const QColor over = QColor::fromRgba(half);
            const double a = over.alphaF();
            const QColor got = shot.pixelColor(area.topLeft() + QPoint(1, 0));
            // Ordinary source-over blending. Red 255 at alpha 128 has a = 0.502 and adds 128, and
            // the background's red is weighted by 0.498; the tolerance of 2 absorbs rounding.
            EXPECT_NEAR(got.red(), over.red() * a + bg.red() * (1 - a), 2);
            EXPECT_NEAR(got.green(), over.green() * a + bg.green() * (1 - a), 2);
            EXPECT_NEAR(got.blue(), over.blue() * a + bg.blue() * (1 - a), 2);
            composited.insert(got.rgb());
            EXPECT_EQ(shot.pixel(area.topLeft()), opaque);
            EXPECT_EQ(shot.pixel(area.topLeft() + QPoint(2, 0)), bg.rgb());
            EXPECT_EQ(shot.pixel(area.topLeft() + QPoint(3, 0)), bg.rgb()); // just past the image
        }
        // Three different blends prove that the bands really have different backgrounds; equal
        // ones would collapse in the set.
        EXPECT_EQ(composited.size(), 3u);
    };
    expectBands(qRgb(0, 0, 255), qRgba(255, 0, 0, 128));

    // A stroke's new pixels show where the old ones were.
    small.setPixel(0, 0, qRgba(0, 255, 0, 255));
    small.setPixel(1, 0, qRgba(0, 0, 255, 64));
    previews.updateImage(1, small);
    expectBands(qRgb(0, 255, 0), qRgba(0, 0, 255, 64));
}
