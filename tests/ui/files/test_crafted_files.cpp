// Small files that claim a lot, opened the ways a user opens them: Open with its image chooser,
// Extract Icon and the animated-cursor viewer. Each ends quickly with a correct result or a
// clear error, and the document stays as it was when the file is refused.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include "ani/ani_viewer_window.h"
#include "ani/cursor_test.h"
#include "files/check_window.h"
#include "files/file_bytes.h"
#include "formats/xcursor.h"
#include "support/crafted_files.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kTimeLimitMs = 40000;
#else
constexpr qint64 kTimeLimitMs = 8000;
#endif

class CraftedFiles : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        dir = QDir(folder.path()).canonicalPath();
    }
    QString write(const QString& name, const crafted::Bytes& bytes)
    {
        QFile file(dir + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return file.fileName();
    }
    // Runs a command that opens `path` and checks it ends within the time limit.
    void runOn(ui::MainWindow& f, const char* command, const QString& path)
    {
        prompts.fileAnswers.push_back(core::FileAnswer{path, 0});
        QElapsedTimer timer;
        timer.start();
        f.runCommand(command);
        EXPECT_LT(timer.elapsed(), kTimeLimitMs) << command << " " << path.toStdString();
    }
    // File > Export as X Cursor, by its shortcut.
    void exportXcursor(ui::MainWindow& f)
    {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // A document with a mark of its own, to see that a refused file leaves it alone.
    void markDocument(ui::MainWindow& f)
    {
        f.state().document.image.setPixel(3, 3, RGB(9, 9, 9));
        f.state().document.modified = false;
    }
    void expectDocumentKept(ui::MainWindow& f, const QString& error)
    {
        ASSERT_FALSE(prompts.asked.empty());
        EXPECT_EQ(prompts.asked.back().text, error);
        EXPECT_EQ(f.state().document.image.pixel(3, 3), RGB(9, 9, 9));
        EXPECT_EQ(f.documentPath(), QString()); // untitled
    }

    QTemporaryDir folder;
    QString dir;
};

} // namespace

TEST_F(CraftedFiles, AThousandCopiesOfOneImageLargerThanIconsImportOnce)
{
    ui::MainWindow& f = start();
    const QString path = write("repeated.ico", crafted::iconRepeating(crafted::png(1024), 1000));
    prompts.importAnswers = {test::ScriptedPrompts::ImportAnswer{QRect(0, 0, 1024, 1024), false}};
    runOn(f, "Open", path);
    EXPECT_EQ(f.state().document.imageCount(), 1); // no image of an icon's size to make a family of
    ASSERT_EQ(prompts.importTargets.size(), 1u);
    EXPECT_EQ(f.state().document.imageWidth, 64);
    EXPECT_EQ(f.state().document.image.pixel(10, 10), core::fromQRgb(qRgb(40, 90, 200)));
}

TEST_F(CraftedFiles, AnImageListedAThousandTimesOpensAsOneSharedPicture)
{
    ui::MainWindow& f = start();
    runOn(f, "Open", write("listed.ico", crafted::iconRepeating(crafted::png(256), 1000)));
    const core::Document& doc = f.state().document;
    ASSERT_EQ(doc.imageCount(), 1000);
    // Every entry holds the same pixels, once in memory, and so does each history step.
    EXPECT_EQ(doc.family[1].pixels, doc.family[999].pixels);
    EXPECT_EQ(f.state().history.undoStack.back().family[2].pixels, doc.family[2].pixels);
}

TEST_F(CraftedFiles, OpenRefusesFilesPastTheBudgetOrWithDamagedChunksAndKeepsTheDocument)
{
    ui::MainWindow& f = start();
    markDocument(f);
    runOn(f, "Open", write("distinct.ico", crafted::iconOfDistinctPngs(80, 1024)));
    expectDocumentKept(f, "Error:distinct.ico: Reading the file takes more memory than the limit of 256 MiB.");
    EXPECT_EQ(f.state().document.imageCount(), 1); // refused before any image was decoded

    runOn(f, "Open", write("claiming.ico", crafted::iconWithClaimingPngChunk()));
    expectDocumentKept(f, "Error:The PNG image ends inside one of its chunks.");

    // Memory that runs out all the same is reported; the document stays.
    const QString big = write("big.ico", crafted::iconOf({crafted::png(300)}, {0}));
    prompts.outOfMemoryWhileImporting = true;
    runOn(f, "Open", big);
    expectDocumentKept(f, "Error:big.ico: There is not enough memory to read the file.");
}

TEST_F(CraftedFiles, ExtractReadsAProgramListingOneImage65535Times)
{
    ui::MainWindow& f = start();
    const crafted::Bytes image = crafted::bitmap32(256);
    const crafted::Bytes group = crafted::groupRepeating(image.size(), 65535);
    const QString path = write("repeated.exe", crafted::programOf(image, group));
    runOn(f, "Extract", path);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.back().text.toStdString();
    EXPECT_EQ(f.state().document.imageWidth, 32);
    EXPECT_EQ(f.state().document.image.pixel(16, 16), core::fromQRgb(qRgb(0, 0, 200)));
    EXPECT_EQ(f.documentPath(), dir + "/repeated.ico");
}

TEST_F(CraftedFiles, TheViewerPlaysAThousandCopiesOfOneLargeFrame)
{
    ui::MainWindow& f = start();
    const crafted::Bytes frame = crafted::iconRepeating(crafted::png(1024), 1, true);
    const QString path = write("frames.ani", crafted::aniOf(std::vector<crafted::Bytes>(1000, frame)));
    ui::AniViewerWindow viewer(prompts, f.language, &f);
    viewer.show();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(viewer.openFile(path));
    EXPECT_LT(timer.elapsed(), kTimeLimitMs);
    EXPECT_EQ(viewer.stepCount(), 1000);
    EXPECT_TRUE(prompts.asked.empty());
    viewer.close();
}

namespace {

// A desktop whose icon theme takes its time over every standard icon it is asked for.
class SlowIconStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        QThread::msleep(5);
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

// Check Icon lists the three thousand findings of a file of a thousand entries at once, not
// row by row, each asking the desktop for its icon again.
TEST_F(CraftedFiles, CheckIconListsAThousandEntriesWithoutFreezing)
{
    ui::MainWindow& f = start();
    runOn(f, "Open", write("thousand.ico", crafted::iconRepeating(crafted::png(16), 1000)));
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new SlowIconStyle);
    const auto restore = qScopeGuard([&] { QApplication::setStyle(QStyleFactory::create(style)); });
    QElapsedTimer timer;
    timer.start();
    f.runCommand("CheckIcon");
    auto* window = f.findChild<ui::CheckWindow*>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->isVisible());
    QApplication::processEvents(); // the list laid out and painted
    EXPECT_LT(timer.elapsed(), kTimeLimitMs / 4);
    EXPECT_GE(window->findingsList->topLevelItemCount(), 3000);
    window->close();
}

// Animated cursors of many steps: a few bytes a step in the file, and each step shows a frame
// the file holds once. Opening one, playing its strip and exporting it as an X cursor cost what
// its frames cost, not a picture a step.
TEST_F(CraftedFiles, AnAnimationOfMillionsOfStepsOpensAtOnce)
{
    ui::MainWindow& f = start();
    const crafted::Bytes small = crafted::iconOf({crafted::bitmap32(32)}, {0});
    const crafted::Bytes other = crafted::iconOf({crafted::png(32, 5)}, {0});
    const QString path = write("steps.ani", crafted::aniOfSteps({small, other}, 4'000'000));
    runOn(f, "Open", path);
    const core::Document& doc = f.state().document;
    ASSERT_TRUE(doc.isAnimation());
    EXPECT_EQ(doc.stepFrames().size(), 4'000'000u);
    EXPECT_TRUE(prompts.asked.empty());

    // Every step differs from the one before: more images than an X cursor holds, which is
    // said before a file name is asked for.
    prompts.fileRequests.clear();
    QElapsedTimer timer;
    timer.start();
    exportXcursor(f);
    EXPECT_LT(timer.elapsed(), kTimeLimitMs);
    EXPECT_TRUE(prompts.fileRequests.empty());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked.back().text.contains("65536")) << prompts.asked.back().text.toStdString();
    EXPECT_EQ(doc.stepFrames().size(), 4'000'000u); // the document is kept

    // The viewer, as a file given on the command line opens it, lists and plays them too.
    ui::AniViewerWindow viewer(prompts, f.language, &f);
    timer.restart();
    ASSERT_TRUE(viewer.openFile(path));
    viewer.show();
    QApplication::processEvents(); // the list laid out and painted
    EXPECT_LT(timer.elapsed(), kTimeLimitMs);
    EXPECT_EQ(viewer.stepCount(), 4'000'000);
    EXPECT_EQ(viewer.stepText(3'999'999), QString("4000000: frame 2, 32 x 32, 166 ms"));
    viewer.test()->end();
    viewer.close();
}

TEST_F(CraftedFiles, ExportingALongAnimationAsAnXCursorKeepsItsTimeNotACopyAStep)
{
    ui::MainWindow& f = start();
    // 65,535 steps of one 256 x 256 frame: one image shown for all their time.
    runOn(f, "Open", write("long.ani", crafted::aniOfSteps({crafted::iconRepeating(crafted::png(256), 1)}, 65535, 2)));
    ASSERT_TRUE(f.state().document.isAnimation());
    const QString out = dir + "/long";
    prompts.fileAnswers.push_back(core::FileAnswer{out, 0});
    QElapsedTimer timer;
    timer.start();
    exportXcursor(f);
    EXPECT_LT(timer.elapsed(), kTimeLimitMs);
    EXPECT_TRUE(prompts.asked.empty());
    const auto bytes = files::readFileBytes(out);
    ASSERT_TRUE(bytes.ok());
    const auto frames = formats::readXcursor(bytes.value);
    ASSERT_TRUE(frames.ok()) << frames.error.text;
    ASSERT_EQ(frames.value.size(), 1u);
    EXPECT_EQ(frames.value[0].delayMs, 65535 * 2 * 1000 / 60);

    // 4,000 steps alternating two 256 x 256 frames: 1 GB as an X cursor, refused by the
    // budget before a file name is asked for.
    runOn(f, "Open", write("busy.ani", crafted::aniOfSteps({crafted::iconRepeating(crafted::png(256), 1),
                                                            crafted::iconRepeating(crafted::png(256, 7), 1)},
                                                           4000)));
    prompts.fileRequests.clear();
    timer.restart();
    exportXcursor(f);
    EXPECT_LT(timer.elapsed(), kTimeLimitMs);
    EXPECT_TRUE(prompts.fileRequests.empty());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked.back().text.contains("256 MiB")) << prompts.asked.back().text.toStdString();
}
