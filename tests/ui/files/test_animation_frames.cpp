// Animated cursors in the editor: opened, each frame is an image family of its own in a strip
// of steps; the current frame is drawn on with real pointer events, Alt+PageDown moves
// between steps, Play runs the steps in the preview, the onion skin shows the frame before,
// and Ctrl+S writes the file back with its order, times and hotspots, which the viewer plays.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "ani/ani_viewer_window.h"
#include "ani/cursor_test.h"
#include "canvas/canvas_widget.h"
#include "ani/frame_strip.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "formats/ani_reader.h"
#include "formats/ani_writer.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "formats/xcursor.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

namespace {

QImage block(int side, QRgb colour)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = side / 4; y < side * 3 / 4; ++y)
        for (int x = side / 4; x < side * 3 / 4; ++x)
            img.setPixel(x, y, colour);
    return img;
}

std::vector<std::uint8_t> cursorFile(QRgb colour, QPoint hotspot, bool twoSizes)
{
    std::vector<formats::IconSetImage> images = {{block(32, colour), 32, hotspot}};
    if (twoSizes)
        images.push_back({block(16, colour), 32, hotspot / 2});
    return formats::encodeIconSet(images, formats::IconKind::Cursor).value;
}

class AnimationFrames : public MainWindowFixture {
protected:
    QString writeAni()
    {
        formats::AniTiming timing;
        timing.sequence = {0, 1, 2, 1};
        timing.rates = {6, 12, 6, 12};
        timing.title = "Busy bee";
        timing.author = ""; // none
        const std::vector<std::vector<std::uint8_t>> frames = {cursorFile(qRgb(255, 0, 0), {1, 2}, true),
                                                               cursorFile(qRgb(0, 255, 0), {3, 4}, false),
                                                               cursorFile(qRgb(0, 0, 255), {5, 6}, false)};
        const auto bytes = formats::writeAnimatedCursor(frames, timing);
        EXPECT_TRUE(bytes.ok());
        const QString path = folder.path() + "/busy.ani";
        EXPECT_FALSE(files::writeFileAtomically(path, bytes.value));
        return path;
    }
    static QPoint cellCentre(ui::MainWindow& f, int x, int y)
    {
        ui::CanvasWidget* c = f.widgets().canvas;
        const auto [ax, ay] = c->layouts();
        return c->canvasRect().topLeft() + QPoint(ax.cellStart(x) + ax.cellPx / 2, ay.cellStart(y) + ay.cellPx / 2);
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(AnimationFrames, OpenEditOneFrameAndSaveKeepsOrderTimesAndHotspots)
{
    const QString path = writeAni();
    ui::MainWindow& f = start();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    prompts.fileAnswers.push_back(core::FileAnswer{path, 0});
    f.runCommand("Open");
    const core::Document& doc = f.state().document;
    ASSERT_TRUE(doc.isAnimation());
    ASSERT_EQ(doc.frames.size(), 3u);
    EXPECT_EQ(doc.imageCount(), 2); // the first frame holds two sizes
    EXPECT_EQ(f.documentPath(), path);
    ui::FrameStrip* strip = f.widgets().frameStrip;
    ASSERT_TRUE(strip->isVisible());
    ASSERT_EQ(strip->count(), 4);
    EXPECT_EQ(strip->stepText(3), QString("4: frame 2, 200 ms"));

    // Alt+PageDown to the second step: the green frame, its own hotspot.
    QTest::keyClick(&f, Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(doc.currentFrame, 1);
    EXPECT_EQ(strip->current(), 1);
    EXPECT_EQ(doc.image.pixel(16, 16), core::RGB(0, 255, 0));
    EXPECT_EQ(doc.currentImage().hotspot, QPoint(3, 4));

    // The onion skin shows the red frame faintly where the green one is clear.
    f.runCommand("OnionSkin");
    ASSERT_TRUE(f.state().view.onion);
    EXPECT_EQ(f.state().view.onion->pixel(10, 10), core::RGB(255, 0, 0));
    f.runCommand("OnionSkin");
    EXPECT_FALSE(f.state().view.onion);

    // One pixel drawn on the green frame, and the last step made longer in the strip.
    QTest::mouseClick(f.widgets().canvas, Qt::LeftButton, {}, cellCentre(f, 2, 2));
    EXPECT_EQ(doc.image.pixel(2, 2), core::RGB(255, 0, 0));
    strip->setCurrent(3);
    EXPECT_EQ(doc.currentFrame, 1);
    strip->duration->setValue(300);
    EXPECT_EQ(doc.rates[3], 18u);
    EXPECT_TRUE(doc.modified);

    // Undo takes the time back, then the pixel; redo brings both.
    f.runCommand("Undo");
    EXPECT_EQ(doc.rates[3], 12u);
    f.runCommand("Undo");
    EXPECT_EQ(doc.image.pixel(2, 2), doc.transparentColour);
    f.runCommand("Redo");
    f.runCommand("Redo");
    EXPECT_EQ(doc.image.pixel(2, 2), core::RGB(255, 0, 0));
    EXPECT_EQ(doc.rates[3], 18u);

    // Play runs the steps in the preview until stopped.
    strip->playButton->click();
    EXPECT_TRUE(f.widgets().preview->playing());
    strip->playButton->click();
    EXPECT_FALSE(f.widgets().preview->playing());

    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(prompts.fileRequests.size() == 1); // Save asked for nothing
    const auto bytes = files::readFileBytes(path);
    const auto back = formats::readAnimatedCursor(bytes.value);
    ASSERT_TRUE(back.ok()) << back.error.text;
    // The header first: gdk-pixbuf refuses a file with its texts before it.
    ASSERT_GE(bytes.value.size(), 16u);
    EXPECT_EQ(std::string(bytes.value.begin() + 12, bytes.value.begin() + 16), "anih");
    const QString thumbnailer = QStringLiteral("/usr/bin/gdk-pixbuf-thumbnailer");
    if (QFileInfo(thumbnailer).isExecutable())
        EXPECT_EQ(QProcess::execute(thumbnailer, {"-s", "32", path, folder.path() + "/thumb.png"}), 0);
    EXPECT_EQ(back.value.frames.size(), 3u);
    EXPECT_EQ(back.value.sequence, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(back.value.rates, (std::vector<std::uint32_t>{6, 12, 6, 18}));
    EXPECT_EQ(back.value.frames[1].picture.image.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(back.value.frames[1].picture.hotspot, QPoint(3, 4));
    EXPECT_EQ(back.value.frames[2].picture.hotspot, QPoint(5, 6));
    EXPECT_EQ(qAlpha(back.value.frames[2].picture.image.pixel(2, 2)), 0); // the others unchanged
    const auto first = formats::readIconDirectory(back.value.frames[0].file);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value.entries.size(), 2u);
    EXPECT_EQ(QPoint(first.value.entries[1].hotspotX, first.value.entries[1].hotspotY), QPoint(1, 2) / 2);

    // The viewer plays the saved file with the same times.
    ui::AniViewerWindow viewer(prompts, f.language, &f);
    ASSERT_TRUE(viewer.openFile(path));
    ASSERT_EQ(viewer.stepCount(), 4);
    EXPECT_TRUE(viewer.stepText(3).endsWith("300 ms"));
    viewer.test()->end();

    // Exported as an X cursor: for each size of the first frame, every step with its time and
    // its frame's hotspot; frames without the size are scaled to it.
    prompts.fileAnswers.push_back(core::FileAnswer{folder.path() + "/busy", 0});
    QTest::keyClick(&f, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    const auto xbytes = files::readFileBytes(folder.path() + "/busy");
    ASSERT_TRUE(xbytes.ok());
    const auto x = formats::readXcursor(xbytes.value);
    ASSERT_TRUE(x.ok()) << x.error.text;
    ASSERT_EQ(x.value.size(), 8u);
    std::vector<int> delays;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(x.value[i].nominalSize, 32);
        delays.push_back(x.value[i].delayMs);
    }
    EXPECT_EQ(delays, (std::vector<int>{100, 200, 100, 300}));
    EXPECT_EQ(x.value[1].hotspot, QPoint(3, 4));
    EXPECT_EQ(x.value[1].image.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(x.value[5].nominalSize, 16);
    EXPECT_EQ(x.value[5].hotspot, QPoint(2, 2)); // 3,4 scaled to half
    EXPECT_FALSE(doc.modified);
}

TEST_F(AnimationFrames, ADroppedOrRecentAnimatedCursorEditsAndSavesAsOne)
{
    const QString path = writeAni();
    const auto before = files::readFileBytes(path);
    ASSERT_TRUE(before.ok());
    ui::MainWindow& f = start();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(f.filesDropped({QUrl::fromLocalFile(path)}));
    const core::Document& doc = f.state().document;
    ASSERT_TRUE(doc.isAnimation());
    EXPECT_EQ(f.documentPath(), path);

    // Nothing changed: Ctrl+S writes the same frames, order and times back into the .ani.
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"busy.ani"});
    const auto after = files::readFileBytes(path);
    ASSERT_TRUE(after.ok());
    const auto was = formats::readAnimatedCursor(before.value, 256), now = formats::readAnimatedCursor(after.value, 256);
    ASSERT_TRUE(now.ok()) << now.error.text;
    EXPECT_EQ(now.value.sequence, was.value.sequence);
    EXPECT_EQ(now.value.rates, was.value.rates);
    EXPECT_EQ(now.value.title, "Busy bee"); // its own texts, not the builder's
    EXPECT_EQ(now.value.author, "");
    EXPECT_EQ(after.value, before.value);
    ASSERT_EQ(now.value.frames.size(), was.value.frames.size());
    for (std::size_t i = 0; i < was.value.frames.size(); ++i)
        EXPECT_EQ(now.value.frames[i].file, was.value.frames[i].file) << "frame " << i;
}
