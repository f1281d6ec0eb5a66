/*
 * Drives the animated cursor builder and viewer windows through their buttons, lists and keys, and
 * checks the messages, the files written and the state of the pointer. A test starts the main
 * window first, because the windows take their language from it, and queues a file answer before
 * the click that opens the dialog. The builder works on small cursors the fixture writes, and its
 * output is read back with the cursor reader. Tests that need ready-made animated cursors are
 * skipped when the corpus is not there. The last two tests watch side effects: the application's
 * override pointer and mouse grab, and which files the folder tree opens.
 */
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "formats/ani_reader.h"
#include "ani/cursor_test.h"
#include "ani/ani_builder_window.h"
#include "ani/ani_viewer_window.h"
#include "core/app_paths.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "formats/icon_writer.h"
#include "support/file_size_limit.h"
#include "support/main_window_fixture.h"
#include "support/corpus.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {

// Adds three 32 by 32 cursors of one colour each to the main window: red and blue in folder a,
// green in folder b, all with the hotspot at 3, 4. The colours tell a test which file a frame came
// from.
class AnimatedCursors : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Links in the temporary path are resolved once here, because the tests compare paths as
        // plain strings.
        dir = QDir(folder.path()).canonicalPath();
        QDir(dir).mkpath("a");
        QDir(dir).mkpath("b");
        for (auto [name, colour] : {std::pair{"a/one.cur", RGB(255, 0, 0)}, std::pair{"a/two.cur", RGB(0, 0, 255)},
                                    std::pair{"b/other.cur", RGB(0, 255, 0)}}) {
            const auto icon = formats::encodeIcon(core::Surface(32, 32, colour), RGB(197, 197, 197), 8);
            const auto cursor = formats::iconToCursor(icon.value, 3, 4);
            // The writer returns an error, so false means the file was written. A failed assertion
            // leaves SetUp, and the test body is then not run.
            ASSERT_FALSE(files::writeFileAtomically(dir + "/" + name, cursor.value));
        }
    }
    QTemporaryDir folder;
    QString dir;
};

} // namespace

TEST_F(AnimatedCursors, BuilderChecksItsInputs)
{
    ui::MainWindow& f = start();
    ui::AniBuilderWindow window(prompts, f.language);
    window.showFolder(dir + "/a");
    EXPECT_EQ(window.fileList->count(), 2);
    window.addClicked(); // nothing chosen
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QString("You must select a file to add !"));
    EXPECT_EQ(prompts.asked[0].title, QString(" Vellumarine "));
    EXPECT_EQ(prompts.asked[0].icon, core::Icon::Warning);

    // No frame has been added either, yet the interval is what the message names: it is checked
    // before the frames.
    for (const char* interval : {"0", "", "abc"}) {
        window.intervalField->setText(interval);
        EXPECT_TRUE(window.createClicked().isEmpty());
        EXPECT_EQ(prompts.asked.back().text, f.message(i18n::Message::IntervalTooShort)) << interval;
        EXPECT_EQ(prompts.asked.back().icon, core::Icon::Critical);
    }
    // A valid interval gets past the first check, so the missing frames are now what is reported.
    window.intervalField->setText("10");
    EXPECT_TRUE(window.createClicked().isEmpty());
    EXPECT_EQ(prompts.asked.back().text, f.message(i18n::Message::NoFrames));
    EXPECT_TRUE(prompts.fileRequests.empty()); // nothing asked, nothing written
}

TEST_F(AnimatedCursors, FrameListAddDeleteAndReselection)
{
    ui::MainWindow& f = start();
    ui::AniBuilderWindow window(prompts, f.language);
    window.showFolder(dir + "/a");
    window.addAllClicked();
    window.fileList->setCurrentRow(0);
    window.addClicked(); // the same file twice is listed twice
    EXPECT_EQ(window.frameList->rowCount(), 3);
    window.frameList->setCurrentCell(0, 0);
    window.deleteClicked();
    // Three rows less the first leave two, and the selection stands on the second of them rather
    // than on the row that moved up to 0.
    EXPECT_EQ(window.frameList->currentRow(), 1); // the new second entry
    window.deleteAllClicked();
    EXPECT_EQ(window.frameList->rowCount(), 0);
    window.deleteClicked(); // nothing chosen: nothing happens
    window.addAllClicked();
    // With two frames, deleting the first leaves a single row, so the selection cannot move on to
    // row 1. The second delete empties the list only if the selection fell back to row 0.
    window.frameList->setCurrentCell(0, 0);
    window.deleteClicked();
    window.deleteClicked();
    EXPECT_EQ(window.frameList->rowCount(), 0);
    EXPECT_EQ(window.frameList->currentRow(), -1);
}

TEST_F(AnimatedCursors, CreateWritesTheFramesAndStartsTheTest)
{
    ui::MainWindow& f = start();
    ui::AniBuilderWindow window(prompts, f.language);
    window.show();
    window.showFolder(dir + "/a");
    window.addAllClicked();
    // Frames keep their full paths: another folder shown does not change them.
    window.showFolder(dir + "/b");
    // The list now shows folder b, so row 0 is the green cursor. It becomes the third frame, which
    // the pixel check on frames[2] relies on.
    window.fileList->setCurrentRow(0);
    window.addClicked();
    window.intervalField->setText("25");
    prompts.fileAnswers = {core::FileAnswer{dir + "/out.ani", 0}};
    const QString written = window.createClicked();
    // Fatal, because everything below reads the file at this path.
    ASSERT_EQ(written, dir + "/out.ani");
    EXPECT_EQ(prompts.fileRequests.back().fileName, QString("My Ani"));
    // What is remembered is the folder of the chosen file, with its closing slash, not the file
    // itself.
    EXPECT_EQ(core::openSettings()->value("ComDiaSettings/cdAniDirSetting").toString(), dir + "/");
    const auto bytes = files::readFileBytes(written);
    const auto cursor = formats::readAnimatedCursor(bytes.value);
    ASSERT_TRUE(cursor.ok()) << cursor.error.text;
    EXPECT_EQ(cursor.value.frames.size(), 3u);
    // The interval of 25 is stored as a tenth of it, and the half is lost: 2.5 becomes 2.
    EXPECT_EQ(cursor.value.header.displayRate, 2u);
    EXPECT_EQ(cursor.value.frames[2].picture.image.pixel(10, 10), qRgb(0, 255, 0));
    EXPECT_EQ(cursor.value.frames[0].picture.hotspot, QPoint(3, 4));

    // The test runs until a click anywhere.
    ASSERT_TRUE(window.test()->running());
    EXPECT_TRUE(window.test()->animation().playing());
    EXPECT_FALSE(window.framePreview->pixmap().isNull());
    QTest::mouseClick(&window, Qt::LeftButton);
    EXPECT_FALSE(window.test()->running());
}

TEST_F(AnimatedCursors, ADurationTypedForOneFrameGivesEachFrameItsOwnTime)
{
    ui::MainWindow& f = start();
    ui::AniBuilderWindow window(prompts, f.language);
    window.show();
    // The typed keys below go to the focused widget, so the window must be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showFolder(dir + "/a");
    window.addAllClicked();
    ASSERT_EQ(window.frameList->rowCount(), 2);
    window.intervalField->setText("100"); // a tenth of it, 10 jiffies, as the builder always stored

    // The second frame's time cell, typed into as the user does.
    window.frameList->setFocus();
    window.frameList->setCurrentCell(1, 1);
    // Keys go where the keyboard sends them: the first opens the cell's editor.
    for (char c : std::string("250"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(window.frameList->item(1, 1)->text(), QString("250")); // the edit is committed after the key
    prompts.fileAnswers = {core::FileAnswer{dir + "/timed.ani", 0}};
    ASSERT_EQ(window.createClicked(), dir + "/timed.ani");
    auto cursor = formats::readAnimatedCursor(files::readFileBytes(dir + "/timed.ani").value);
    ASSERT_TRUE(cursor.ok());
    // The two times are converted differently. The untouched first frame takes the common
    // interval, 100 / 10 = 10 jiffies. The typed 250 counts as milliseconds at 60 jiffies a
    // second, 250 * 60 / 1000 = 15, where a tenth would have given 25.
    EXPECT_EQ(cursor.value.rates, (std::vector<std::uint32_t>{10, 15}));

    // The same time on every frame is one rate, as a file of one interval; a bad time is refused.
    window.frameList->item(1, 1)->setText("");
    // With its cell emptied the second frame falls back to the common interval, so both frames
    // last 10 jiffies and the file needs no list of rates.
    prompts.fileAnswers = {core::FileAnswer{dir + "/plain.ani", 0}};
    ASSERT_EQ(window.createClicked(), dir + "/plain.ani");
    const auto plain = files::readFileBytes(dir + "/plain.ani").value;
    // The raw bytes are searched for the chunk's name, so this checks the file itself and not what
    // the reader makes of it.
    EXPECT_EQ(std::string(plain.begin(), plain.end()).find("rate"), std::string::npos);
    window.frameList->item(0, 1)->setText("0");
    // No file answer is queued here: a save dialog opened before the times are checked would also
    // fail the test as unexpected.
    EXPECT_TRUE(window.createClicked().isEmpty());
    EXPECT_EQ(prompts.asked.back().text, f.message(i18n::Message::IntervalTooShort));
}

TEST_F(AnimatedCursors, ACursorCutShortByTheFileSizeLimitKeepsTheOldFile)
{
    ui::MainWindow& f = start();
    ui::AniBuilderWindow window(prompts, f.language);
    window.show();
    window.showFolder(dir + "/a");
    window.addAllClicked();
    // The old file stands at the very path the builder is told to write, so its contents show
    // whether a failed write touched it.
    QFile old(dir + "/out.ani");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old cursor");
    old.close();
    prompts.fileAnswers = {core::FileAnswer{dir + "/out.ani", 0}};
    {
        // The limit holds for the whole process, so it lives in a block of its own around the one
        // call that has to fail.
        test::FileSizeLimit limit(1024);
        EXPECT_TRUE(window.createClicked().isEmpty());
    }
    ASSERT_FALSE(prompts.asked.empty());
    // These are the system's words for EFBIG, the error of a write that crosses the limit.
    EXPECT_TRUE(prompts.asked.back().text.contains("File too large")) << prompts.asked.back().text.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old cursor"));
    // Without a new file there is nothing to try, so the pointer test must not start.
    EXPECT_FALSE(window.test()->running());
}

TEST_F(AnimatedCursors, ViewerPlaysAnyFileAndRemembersTheFolder)
{
    VREM_SKIP_WITHOUT_CORPUS();
    ui::MainWindow& f = start();
    ui::AniViewerWindow viewer(prompts, f.language, &f);
    viewer.show();
    // A cancelled dialog: nothing is opened, and no folder may be remembered from it.
    prompts.fileAnswers = {std::nullopt};
    EXPECT_FALSE(viewer.openClicked());
    EXPECT_TRUE(core::openSettings()->value("ComDiaSettings/cdViewAniDirSetting").toString().isEmpty());

    const QString corpus = vrem::test::corpusDir() + "/ani";
    prompts.fileAnswers = {core::FileAnswer{corpus + "/progress.ani", 0}};
    EXPECT_TRUE(viewer.openClicked());
    EXPECT_TRUE(viewer.test()->running());
    EXPECT_GT(viewer.stepCount(), 1);
    // The right button ends the test as well as the left one.
    QTest::mouseClick(&viewer, Qt::RightButton);
    EXPECT_FALSE(viewer.test()->running());

    // The next dialog starts where the last file was.
    prompts.fileAnswers = {core::FileAnswer{vrem::test::corpusDir() + "/ico/invalid.3.ico", 0}};
    EXPECT_FALSE(viewer.openClicked());
    // The third request: the first was cancelled and the second opened progress.ani, whose folder
    // is offered here.
    EXPECT_EQ(prompts.fileRequests[2].folder, corpus + "/");
    // No system error behind it: the number is the reader's (Truncated).
    EXPECT_EQ(prompts.asked.back().text, QString("Error # 5 - The animated cursor ends inside its \"LIST\" chunk."));

    // A file that is not there: the system's number and words.
    prompts.fileAnswers = {core::FileAnswer{corpus + "/gone.ani", 0}};
    EXPECT_FALSE(viewer.openClicked());
    EXPECT_EQ(prompts.asked.back().text,
              "Error # 2 - Cannot read " + corpus + "/gone.ani: No such file or directory.");
}

TEST_F(AnimatedCursors, EveryWayOutOfThePointerTestGivesThePointerBack)
{
    VREM_SKIP_WITHOUT_CORPUS();
    ui::MainWindow& f = start();
    // Another part of the editor may show its own pointer meanwhile: it stays when the test ends.
    const QCursor busy(Qt::WaitCursor);
    // Each window starts its test the way the user does: through its button.
    const auto viewer = [&]() -> QDialog* {
        auto* w = new ui::AniViewerWindow(prompts, f.language, &f);
        prompts.fileAnswers = {core::FileAnswer{vrem::test::corpusDir() + "/ani/progress.ani", 0}};
        w->show();
        QTest::mouseClick(w->openButton, Qt::LeftButton);
        EXPECT_TRUE(w->test()->running());
        return w;
    };
    const auto builder = [&]() -> QDialog* {
        auto* w = new ui::AniBuilderWindow(prompts, f.language, &f);
        w->showFolder(dir + "/a");
        w->addAllClicked();
        prompts.fileAnswers = {core::FileAnswer{dir + "/out.ani", 0}};
        w->show();
        QTest::mouseClick(w->createButton, Qt::LeftButton);
        EXPECT_TRUE(w->test()->running());
        return w;
    };
    // Each way out takes the pointer by reference, so that the one that deletes the window can
    // also set it to null.
    const std::pair<const char*, std::function<void(QDialog*&)>> waysOut[] = {
        {"click", [](QDialog*& w) { QTest::mouseClick(w, Qt::LeftButton); }},
        {"Esc", [](QDialog*& w) {
             w->activateWindow();
             // A failed assertion in here leaves only the lambda, and the checks after leave(w)
             // still run.
             ASSERT_TRUE(QTest::qWaitForWindowActive(w));
             ASSERT_TRUE(QApplication::focusWidget());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             EXPECT_FALSE(w->isVisible());
         }},
        {"close", [](QDialog*& w) { w->close(); }},
        {"hidden", [](QDialog*& w) { w->hide(); }},
        {"destroyed", [](QDialog*& w) {
             delete w;
             w = nullptr;
         }},
        {"grab taken", [](QDialog*&) {
             QWidget other;
             other.show();
             other.grabMouse();
             // The window may notice the lost grab only later, so this waits. Either no override
             // pointer is left or the outer busy one is on top again, depending on the case being
             // run.
             EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::overrideCursor() ||
                                                     QApplication::overrideCursor()->shape() == Qt::WaitCursor; }));
             // Released before the checks, which expect that no widget holds the mouse.
             other.releaseMouse();
         }},
    };
    const std::pair<const char*, std::function<QDialog*()>> windows[] = {{"viewer", viewer}, {"builder", builder}};
    // Two windows, six ways out, with and without a busy pointer: 24 runs, each starting and
    // ending with no override pointer.
    for (const auto& [name, open] : windows)
        for (const auto& [way, leave] : waysOut)
            for (bool outsidePointer : {false, true}) {
                SCOPED_TRACE(std::string(name) + ", " + way + (outsidePointer ? ", over a busy pointer" : ""));
                // Qt keeps override pointers on a stack. The busy one is pushed first, so the
                // test's own pointer lies above it.
                if (outsidePointer)
                    QApplication::setOverrideCursor(busy);
                QDialog* w = open();
                ASSERT_NE(QApplication::overrideCursor(), nullptr);
                EXPECT_NE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
                EXPECT_EQ(QWidget::mouseGrabber(), w);
                leave(w);
                EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
                // Ending the test must take off exactly one pointer. If it took none, its own
                // shape would still be on top; if it took two, the busy one would be gone.
                if (outsidePointer) {
                    EXPECT_TRUE(QApplication::overrideCursor() &&
                                QApplication::overrideCursor()->shape() == Qt::WaitCursor);
                    QApplication::restoreOverrideCursor();
                }
                // The busy pointer has been popped by now, so anything still here was left behind
                // by the window.
                EXPECT_EQ(QApplication::overrideCursor(), nullptr);
                while (QApplication::overrideCursor()) // a failure above must not spill into the next case
                    QApplication::restoreOverrideCursor();
                // Null after the "destroyed" way, where delete does nothing.
                delete w;
            }
}

// The folder tree tells folders from files by what the file system says of them: it never opens
// a file to guess its type: a special file such as /proc/kmsg would hold it for ever.
TEST_F(AnimatedCursors, TheFolderTreeNeverOpensAFileToKnowItsType)
{
    ui::MainWindow& f = start();
    const QString tree = dir + "/tree";
    QDir(tree).mkpath("sub");
    // No name the type could be told from: only its contents would tell.
    ASSERT_FALSE(files::writeFileAtomically(tree + "/kmsg", files::readFileBytes(dir + "/a/one.cur").value));
    // Opening a pipe for reading normally waits until someone writes to it, so a tree that looked
    // inside would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree + "/pipe").constData(), 0600), 0);
    // Non-blocking, so that the reading loop below ends when no events are left instead of waiting
    // for more.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Watched only once the files exist, so the test's own writes are not counted. A watch on a
    // folder also reports what happens to the files directly in it, by name.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(tree).constData(), IN_OPEN | IN_ACCESS), 0);

    ui::AniBuilderWindow window(prompts, f.language);
    window.show();
    window.showFolder(tree);
    auto* model = window.folderTree->model();
    const QModelIndex index = window.folderTree->currentIndex();
    ASSERT_TRUE(index.isValid());
    window.folderTree->expand(index);
    // Its one folder shown, with icon and type asked for as the view paints them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(index) == 1; }, 5000));
    // Leaves time for any look-up that goes on after the row has appeared, so that a late opening
    // is still caught.
    QTest::qWait(300);
    const QModelIndex sub = model->index(0, 0, index);
    EXPECT_EQ(sub.data().toString(), QString("sub"));
    EXPECT_FALSE(sub.data(Qt::DecorationRole).isNull());

    QStringList opened;
    // Aligned because the bytes are read in place as inotify_event records.
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* p = events; p < events + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            // Listing a folder opens the folder itself, which is allowed. Those events carry
            // IN_ISDIR, so only the opening of a named file counts.
            if (!(e->mask & IN_ISDIR) && e->len)
                opened << QString::fromLocal8Bit(e->name);
            // Records vary in length: len covers the name with its padding, so the next record
            // starts after the fixed part plus len.
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
}
