// X cursors in the editor: a still one opens as a cursor family with its hotspots (from the
// command line, though it has no extension), an animated one plays in the viewer, and the
// File menu's export writes the family back as an X cursor that libXcursor reads.

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "ani/ani_viewer_window.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "formats/xcursor.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

namespace {

// An arrow-ish shape: opaque body, one half-clear pixel, clear elsewhere.
QImage shape(int side, QRgb colour)
{
    // Format_ARGB32 keeps colour and alpha apart, so the half-clear pixel is stored exactly as
    // given.
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Row y is coloured from x = 0 to y / 2: row 10 has columns 0 to 5, so (0, 10) is opaque and
    // (40, 10) of the 64 is clear, which the tests below rely on.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x <= y / 2; ++x)
            img.setPixel(x, y, colour);
    img.setPixel(side - 1, 0, qRgba(0, 0, 255, 128));
    return img;
}

class XcursorEditor : public MainWindowFixture {
protected:
    // Encodes the frames and stores them in the temporary folder under exactly the given name,
    // with no extension added. It returns a value, so it has to use EXPECT checks: ASSERT returns
    // void and would not compile here. writeFileAtomically gives a result that is false on
    // success.
    QString write(const QString& name, const std::vector<formats::XcursorFrame>& frames)
    {
        const auto bytes = formats::writeXcursor(frames);
        EXPECT_TRUE(bytes.ok()) << bytes.error.text;
        const QString path = folder.path() + "/" + name;
        EXPECT_FALSE(files::writeFileAtomically(path, bytes.value));
        return path;
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(XcursorEditor, StillCursorOpensAsFamilyAndExportsWithItsHotspots)
{
    // Two nominal sizes with one frame each and a delay of 0 make a still cursor in two sizes, not
    // an animation; the different hotspots show whether each image keeps its own.
    const std::vector<formats::XcursorFrame> frames = {{shape(32, qRgb(200, 0, 0)), QPoint(3, 4), 32, 0},
                                                       {shape(64, qRgb(0, 150, 0)), QPoint(6, 8), 64, 0}};
    const QString path = write("left_ptr", frames);
    ui::MainWindow& f = start();
    f.activateWindow();
    // A shortcut sent by keyClick reaches its action only in the active window, so the test stops
    // here if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.argumentsHandedOff({path});
    // A reference, not a copy: the checks after the export read the same document again and see
    // its changed hotspot.
    const core::Document& doc = f.state().document;
    ASSERT_EQ(doc.imageCount(), 2);
    // The 64, second in the family, is the image being edited, so doc.image below is the 64 and
    // the hotspot dialog asks about it.
    EXPECT_EQ(doc.current, 1);
    EXPECT_EQ(doc.family[0].hotspot, QPoint(3, 4));
    EXPECT_EQ(doc.family[1].hotspot, QPoint(6, 8));
    EXPECT_EQ(doc.image.pixel(0, 10), core::RGB(0, 150, 0));
    EXPECT_EQ(doc.image.alpha(63, 0), 128); // soft pixels keep their alpha
    EXPECT_EQ(doc.image.pixel(40, 10), doc.transparentColour);
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(prompts.asked.empty());

    // Ctrl+Shift+X: the hotspot dialog for the 64, not carried to the 32, then the file name.
    prompts.hotspotAnswers = {QPoint(10, 12)};
    prompts.answers = {core::Answer::No};
    prompts.fileAnswers.push_back(core::FileAnswer{folder.path() + "/exported", 0});
    // The answers above must be queued first, since the export asks for them while the key press
    // is being handled.
    QTest::keyClick(&f, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(prompts.hotspotAnswers.empty());
    ASSERT_FALSE(prompts.fileRequests.empty());
    EXPECT_EQ(prompts.fileRequests.back().fileName, QString("left_ptr")); // no extension offered
    EXPECT_FALSE(doc.modified);
    // The hotspot chosen during the export stays in the document although modified stays false, so
    // the Ctrl+S further down writes (10, 12) as well.
    EXPECT_EQ(doc.family[1].hotspot, QPoint(10, 12));

    const auto bytes = files::readFileBytes(folder.path() + "/exported");
    ASSERT_TRUE(bytes.ok());
    const auto back = formats::readXcursor(bytes.value);
    ASSERT_TRUE(back.ok()) << back.error.text;
    ASSERT_EQ(back.value.size(), 2u);
    EXPECT_EQ(back.value[0].nominalSize, 32);
    EXPECT_EQ(back.value[0].hotspot, QPoint(3, 4));
    EXPECT_EQ(back.value[1].nominalSize, 64);
    EXPECT_EQ(back.value[1].hotspot, QPoint(10, 12));
    for (std::size_t i = 0; i < 2; ++i) {
        const QImage& want = frames[i].image;
        const QImage& got = back.value[i].image;
        ASSERT_EQ(got.size(), want.size());
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                // Alpha must match at each pixel, colour only where it is opaque: X cursors hold
                // colour multiplied by alpha, so a half-clear colour may come back rounded and a
                // clear one is lost.
                const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                ASSERT_EQ(qAlpha(a), qAlpha(b)) << i << ": " << x << "," << y;
                if (qAlpha(a) == 255) {
                    ASSERT_EQ(a, b) << i << ": " << x << "," << y;
                }
            }
    }

    // Ctrl+S puts it back where it came from, still an X cursor with its hotspots, asking nothing.
    const std::size_t asked = prompts.asked.size() + prompts.fileRequests.size();
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    // The sum grows if the save asks either a question or for a file name, so an equal sum rules
    // out both.
    EXPECT_EQ(prompts.asked.size() + prompts.fileRequests.size(), asked);
    EXPECT_EQ(f.documentPath(), path);
    EXPECT_FALSE(QFile::exists(path + ".ico"));
    const auto saved = files::readFileBytes(path);
    ASSERT_TRUE(saved.ok());
    const auto again = formats::readXcursor(saved.value);
    ASSERT_TRUE(again.ok()) << again.error.text;
    ASSERT_EQ(again.value.size(), 2u);
    EXPECT_EQ(again.value[0].hotspot, QPoint(3, 4));
    EXPECT_EQ(again.value[1].hotspot, QPoint(10, 12));
    EXPECT_EQ(again.value[1].image.pixel(0, 10), qRgb(0, 150, 0));
    EXPECT_EQ(qAlpha(again.value[1].image.pixel(63, 0)), 128);
}

TEST_F(XcursorEditor, AnimatedCursorPlaysInTheViewerFromTheCommandLineAndFromOpen)
{
    std::vector<formats::XcursorFrame> frames;
    // One nominal size with three frames makes the file an animation. The delay doubles as the red
    // value, so the first and third frames are alike and the second differs.
    for (int delay : {50, 100, 50})
        frames.push_back({shape(32, qRgb(delay, 0, 0)), QPoint(1, 1), 32, delay});
    const QString path = write("wait", frames);
    ui::MainWindow& f = start();
    f.argumentsHandedOff({path});
    auto* viewer = f.findChild<ui::AniViewerWindow*>();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    ASSERT_EQ(viewer->stepCount(), 3);
    EXPECT_TRUE(viewer->stepText(0).endsWith("50 ms"));
    EXPECT_TRUE(viewer->stepText(1).endsWith("100 ms"));
    viewer->close();
    // Deleted by hand so that the second findChild cannot return this old window and has to find
    // one made by Open.
    delete viewer;
    EXPECT_EQ(f.documentPath(), QString()); // untitled

    prompts.fileAnswers.push_back(core::FileAnswer{path, 4});
    f.runCommand("Open");
    viewer = f.findChild<ui::AniViewerWindow*>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->stepCount(), 3);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(f.documentPath(), QString()); // untitled
    viewer->close();
}

#include <QPushButton>
#include <QTreeWidget>

#include "files/check_window.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"

// Check Icon looks at the file last opened: a small cursor stored as PNG, which old loaders
// refuse, is named, and a mended copy saved beside it checks clean and opens as a bitmap.
TEST_F(XcursorEditor, CheckIconListsWhatOtherProgramsTripOverAndSavesAMendedCopy)
{
    formats::IconSetImage image{shape(32, qRgb(200, 0, 0)), 32, QPoint(1, 1)};
    image.storage = formats::IconSetImage::Storage::Png;
    const auto bytes = formats::encodeIconSet(std::span(&image, 1), formats::IconKind::Cursor);
    ASSERT_TRUE(bytes.ok());
    const QString path = folder.path() + "/small.cur";
    ASSERT_FALSE(files::writeFileAtomically(path, bytes.value));
    ui::MainWindow& f = start();
    prompts.fileAnswers.push_back(core::FileAnswer{path, 0});
    f.runCommand("Open");
    f.runCommand("CheckIcon");
    auto* window = f.findChild<ui::CheckWindow*>();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->file(), path);
    ASSERT_GE(window->findingsList->topLevelItemCount(), 1);
    const QString first = window->findingsList->topLevelItem(0)->text(0);
    EXPECT_TRUE(first.contains("PNG")) << first.toStdString();
    EXPECT_TRUE(window->mendButton->isEnabled());

    prompts.fileAnswers.push_back(core::FileAnswer{folder.path() + "/small-mended.cur", 0});
    // The queued answer differs from the suggestion, so the returned path is small-mended.cur
    // while the request still shows small (mended).cur.
    ASSERT_EQ(window->mendClicked(), folder.path() + "/small-mended.cur");
    EXPECT_EQ(prompts.fileRequests.back().fileName, QString("small (mended).cur"));
    // The window now shows the result for the mended copy: no findings are left, and with nothing
    // to mend the button goes off.
    EXPECT_EQ(window->findingsList->topLevelItemCount(), 0);
    EXPECT_FALSE(window->mendButton->isEnabled());
    const auto mended = files::readFileBytes(folder.path() + "/small-mended.cur");
    const auto directory = formats::readIconDirectory(mended.value);
    ASSERT_TRUE(directory.ok());
    EXPECT_FALSE(directory.value.entries[0].png);
    EXPECT_EQ(directory.value.entries[0].hotspotX, 1);
    window->close();
}
