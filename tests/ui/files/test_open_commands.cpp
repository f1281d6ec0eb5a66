/*
 * Drives a real main window through the ways a picture can get in: the Open and Extract commands,
 * the recent-files menu, dropped files, command-line arguments and a second process handing its
 * arguments over. Dialog answers are queued in the scripted prompts before a command runs; the
 * command consumes them, and the test then checks the document, history, titles, settings and
 * bytes on disk. Every prompt shown is also recorded, so tests count questions as well as results.
 * The hand-off tests need a listening instance first and must then wait for the event loop,
 * because the arguments arrive asynchronously.
 */
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "core/app_paths.h"
#include "files/file_writer.h"
#include "formats/icon_writer.h"
#include "family/family_panel.h"
#include "support/crafted_files.h"
#include "support/main_window_fixture.h"
#include "support/corpus.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {

// Passed to the icon writer as the transparent colour. A transparent pixel reads back from an
// opened document as this value, so counting it tells an empty picture from a drawn one.
constexpr core::Colour kT = RGB(197, 197, 197);

// Adds a private folder to the main window fixture, with helpers that write icons and bitmaps into
// it and return their full paths. Expected paths are built from dir in the same way, so they can
// be compared as plain strings.
class Opening : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Symbolic links in the temporary path are resolved once here. Otherwise a path the editor
        // has resolved could differ as text from the one the test built.
        dir = QDir(folder.path()).canonicalPath();
    }
    // A one-image icon of w x h at 24 bits, filled with `c` except a transparent corner.
    QString icon(const QString& name, int w, int h, core::Colour c = RGB(10, 120, 200))
    {
        // The corner at (0, 0) is the one transparent pixel, so tests that check the fill colour
        // must read another one, such as (1, 1) or (5, 5).
        core::Surface s(w, h, c);
        s.setPixel(0, 0, kT);
        const auto bytes = formats::encodeIcon(s, kT, 24);
        EXPECT_TRUE(bytes.ok());
        // The writer's result converts to true on failure, so false means the file was written.
        EXPECT_FALSE(files::writeFileAtomically(dir + "/" + name, bytes.value));
        return dir + "/" + name;
    }
    // An icon file holding the images of the given icons, one after another.
    QString multiIcon(const QString& name, const std::vector<std::vector<std::uint8_t>>& singles)
    {
        // An icon file starts with a 6-byte header and one 16-byte entry per image. Four images
        // therefore take 6 + 16 * 4 = 70 bytes before the first picture data.
        std::vector<std::uint8_t> out(6 + 16 * singles.size());
        // Type 1 marks an icon. Only the low bytes of the type and the count are set, so the
        // helper holds at most 255 images.
        out[2] = 1;
        out[4] = static_cast<std::uint8_t>(singles.size());
        // Runs along the end of the output: the first image starts right after the directory, each
        // later one after the data of those before it.
        std::size_t offset = out.size();
        for (std::size_t i = 0; i < singles.size(); ++i) {
            const auto& s = singles[i];
            // Each single icon has its only entry at bytes 6 to 21. The first 12 bytes, which end
            // with the data size, stay valid in the new file; the last 4 are the offset and must
            // be computed again.
            std::copy(s.begin() + 6, s.begin() + 18, out.begin() + 6 + 16 * i); // entry without the offset
            // The offset is stored with its low byte first: 70 becomes 46 00 00 00 in hexadecimal.
            for (int b = 0; b < 4; ++b)
                out[6 + 16 * i + 12 + b] = (offset >> (8 * b)) & 0xFF;
            // In a one-image file the picture data starts at 6 + 16 = 22, so everything from there
            // on is copied. This relies on each input holding exactly one image placed directly
            // behind its directory.
            out.insert(out.end(), s.begin() + 22, s.end());
            offset += s.size() - 22;
        }
        EXPECT_FALSE(files::writeFileAtomically(dir + "/" + name, out));
        return dir + "/" + name;
    }
    // A plain one-colour icon kept in memory, as a building block for multiIcon. The images differ
    // in size only, so the tests tell them apart by width.
    std::vector<std::uint8_t> iconBytes(int w, int h)
    {
        return formats::encodeIcon(core::Surface(w, h, RGB(1, 2, 3)), kT, w <= 32 ? 24 : 8).value;
    }
    // QImage picks the file format from the extension in the name. The fill colour is the one the
    // import test looks for afterwards.
    QString bitmap(const QString& name, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(200, 30, 30));
        EXPECT_TRUE(img.save(dir + "/" + name));
        return dir + "/" + name;
    }
    // Queues the path for the next file dialog, so it has to be called before the command that
    // shows the dialog.
    void answerOpenDialog(const QString& path) { prompts.fileAnswers.push_back(core::FileAnswer{path, 0}); }
    // Reads the six stored slots in order, slot 0 being the newest, and keeps only the last part
    // of each path. The settings are opened anew on each call, so the result reflects what the
    // editor has stored by then.
    QStringList recent() const
    {
        QStringList out;
        auto settings = core::openSettings();
        for (int i = 0; i < 6; ++i)
            out << QDir(settings->value("RecentFiles/" + QString::number(i)).toString()).dirName();
        return out;
    }

    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir folder;
    QString dir;
};

} // namespace

TEST_F(Opening, IconsOpenAtTheirOwnSizeWithTheirZoom)
{
    ui::MainWindow& f = start();
    // Both expected zooms equal 320 / side rounded to the nearest whole number: 320 / 16 = 20, and
    // 320 / 48 = 6.67 gives 7.
    for (auto [side, zoom] : {std::pair{16, 20}, std::pair{48, 7}}) {
        answerOpenDialog(icon(QString("i%1.ico").arg(side), side, side));
        f.runCommand("Open");
        EXPECT_EQ(f.state().document.imageWidth, side);
        EXPECT_EQ(f.state().document.zoomX, zoom);
        // The transparent corner must come back as the transparent colour, and its neighbour as
        // the fill.
        EXPECT_EQ(f.state().document.image.pixel(0, 0), kT);
        EXPECT_EQ(f.state().document.image.pixel(1, 1), RGB(10, 120, 200));
        EXPECT_EQ(f.state().history.undoStack.size(), 1u); // Open starts a new history
        EXPECT_EQ(f.state().tools.current(), core::Tool::Pencil);
    }
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Width =48 ; Height = 48"));
}

// A bitmap of 40 x 30 fits within 64 x 64 and so opens directly, without the import window.
TEST_F(Opening, BitmapsPathTitleAndRecentList)
{
    ui::MainWindow& f = start();
    f.selectRectangle();
    answerOpenDialog(bitmap("pic.bmp", 40, 30));
    f.runCommand("Open");
    EXPECT_EQ(f.state().document.imageWidth, 40);
    EXPECT_EQ(f.state().document.imageHeight, 30);
    // The document takes the bitmap's folder and base name but the extension .ico, while the
    // recent list keeps the file that was really read, pic.bmp.
    EXPECT_EQ(f.widgets().pathLabel->text(), dir + "/pic.ico");
    EXPECT_EQ(f.windowTitle(), QString("pic.ico - Orv Vellumarine"));
    EXPECT_EQ(recent().front(), QString("pic.bmp"));
    EXPECT_TRUE(prompts.importTargets.empty());
    auto settings = core::openSettings();
    EXPECT_EQ(settings->value("ComDiaSettings/cdOpenDirSetting").toString(), dir + "/");
    EXPECT_EQ(settings->value("ComDiaSettings/cdOpenIndexSetting").toString(), QString("1"));
}

TEST_F(Opening, LargePicturesGoThroughTheImportWindow)
{
    ui::MainWindow& f = start();
    answerOpenDialog(bitmap("big.bmp", 100, 80));
    // Selects the whole 100 x 80 picture as the area to import.
    prompts.importAnswers = {test::ScriptedPrompts::ImportAnswer{QRect(0, 0, 100, 80), false}};
    f.runCommand("Open");
    ASSERT_EQ(prompts.importTargets.size(), 1u);
    EXPECT_EQ(prompts.importTargets[0], QSize(64, 64));
    EXPECT_EQ(f.state().document.imageWidth, 64);
    EXPECT_EQ(f.state().document.image.pixel(10, 10), RGB(200, 30, 30));

    // A cancelled import changes nothing.
    f.state().document.image.setPixel(0, 0, RGB(1, 1, 1));
    // The pixel set just above is a marker: had the cancelled import replaced the image, (0, 0)
    // would no longer hold (1, 1, 1).
    answerOpenDialog(dir + "/big.bmp");
    prompts.importAnswers = {std::nullopt};
    f.runCommand("Open");
    EXPECT_EQ(f.state().document.image.pixel(0, 0), RGB(1, 1, 1));

    // A 256 x 256 icon opens at its own size: icons keep every image as it is.
    const size_t imports = prompts.importTargets.size();
    // Four times the 64-pixel import limit on each side, yet the number of import windows must not
    // grow, since the file is an icon and not a bitmap.
    answerOpenDialog(icon("huge.ico", 256, 256));
    f.runCommand("Open");
    EXPECT_EQ(prompts.importTargets.size(), imports);
    EXPECT_EQ(f.state().document.imageWidth, 256);
    EXPECT_EQ(f.state().document.image.pixel(5, 5), RGB(10, 120, 200));
}

TEST_F(Opening, MultiImageIconsOpenWholeWithTheLargestUpTo64Shown)
{
    ui::MainWindow& f = start();
    // The 48 stands second, between smaller images and before a larger one. Neither taking the
    // first, the last nor the overall largest would give index 1.
    const QString path =
        multiIcon("multi.ico", {iconBytes(16, 16), iconBytes(48, 48), iconBytes(32, 32), iconBytes(128, 128)});
    answerOpenDialog(path);
    f.runCommand("Open");
    const core::Document& doc = f.state().document;
    EXPECT_EQ(doc.imageCount(), 4);
    EXPECT_EQ(doc.current, 1); // the largest not above 64 x 64
    EXPECT_EQ(doc.imageWidth, 48);
    EXPECT_EQ(doc.imageAt(3).width(), 128); // every image at its own size, no import window
    EXPECT_TRUE(prompts.importTargets.empty());
}

TEST_F(Opening, WithNoImageUpTo64TheLargestIsShown)
{
    ui::MainWindow& f = start();
    // The 256 is placed in the middle, so index 1 can only come from comparing sizes.
    answerOpenDialog(multiIcon("large.ico", {iconBytes(128, 128), iconBytes(256, 256), iconBytes(192, 192)}));
    f.runCommand("Open");
    const core::Document& doc = f.state().document;
    EXPECT_EQ(doc.imageCount(), 3);
    EXPECT_EQ(doc.current, 1);
    EXPECT_EQ(doc.imageWidth, 256);
}

// Four attempts fail at different stages: the save is cancelled, the open dialog is cancelled, the
// file cannot be read, and the extract dialog is cancelled. The checks at the end cover all of
// them at once.
TEST_F(Opening, OpenAndExtractChangeNothingUntilThePictureIsIn)
{
    ui::MainWindow& f = start();
    f.state().document.image.setPixel(3, 3, RGB(9, 9, 9));
    f.addSnapshot();
    // Without the modified mark the commands would not ask about saving, and the queued answers
    // would go unused.
    f.state().document.modified = true;
    const size_t entries = f.state().history.undoStack.size();

    prompts.answers = {core::Answer::Yes}; // save first, then the save is cancelled: stop
    prompts.fileAnswers = {std::nullopt};
    f.runCommand("Open");
    prompts.answers = {core::Answer::No};
    prompts.fileAnswers = {std::nullopt}; // the open dialog cancelled
    f.runCommand("Open");
    QFile broken(dir + "/broken.ico");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A header that promises one image and then ends, with no entry behind it. The length 6 is
    // given explicitly because the text starts with a zero byte, where a plain C string would
    // stop.
    broken.write(QByteArray("\0\0\1\0\1\0", 6));
    broken.close();
    prompts.answers = {core::Answer::No};
    answerOpenDialog(dir + "/broken.ico");
    f.runCommand("Open");
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_TRUE(prompts.asked.back().text.startsWith("Error:"));
    prompts.answers = {core::Answer::No};
    prompts.fileAnswers = {std::nullopt};
    f.runCommand("Extract");

    // The marker pixel, the modified mark, the number of history entries and the title path
    // together show that no attempt touched the document.
    EXPECT_EQ(f.state().document.image.pixel(3, 3), RGB(9, 9, 9));
    EXPECT_TRUE(f.state().document.modified);
    EXPECT_EQ(f.state().history.undoStack.size(), entries);
    EXPECT_EQ(f.widgets().pathLabel->text(), QString("Untitled"));
}

TEST_F(Opening, ExtractGivesA32By32IconOfAnyFile)
{
    ui::MainWindow& f = start();
    // Starts from 16 x 16, so the width of 32 checked below must come from the extraction and not
    // from the default document.
    f.state().document.setSize(16, 16);
    QFile text(dir + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello\n");
    text.close();
    answerOpenDialog(dir + "/notes.txt");
    f.runCommand("Extract");
    EXPECT_EQ(f.state().document.imageWidth, 32);
    EXPECT_EQ(f.state().document.zoomX, 10);
    // Fewer than 32 * 32 = 1024 transparent pixels means that at least one was drawn, whatever
    // icon the system gives for a text file.
    EXPECT_LT(std::count(f.state().document.image.pixels().begin(), f.state().document.image.pixels().end(), kT),
              32 * 32);
    EXPECT_EQ(f.windowTitle(), QString("notes.ico - Orv Vellumarine"));
    EXPECT_FALSE(f.state().document.modified);
    EXPECT_EQ(f.state().history.undoStack.size(), 1u);

    // Stands in the middle because the checks above need no corpus and run everywhere.
    VREM_SKIP_WITHOUT_CORPUS();
    answerOpenDialog(vrem::test::corpusDir() + "/pe/rh.exe");
    f.runCommand("Extract");
    EXPECT_LT(std::count(f.state().document.image.pixels().begin(), f.state().document.image.pixels().end(), kT),
              32 * 32);
    EXPECT_EQ(f.windowTitle(), QString("rh.ico - Orv Vellumarine"));
}

TEST_F(Opening, RecentFilesKeepSixAndEmptyMeansDisabled)
{
    ui::MainWindow& f = start();
    QMenu* recentMenu = nullptr;
    // The menu itself is looked up through its action, which is what carries the object name.
    for (QMenu* m : f.findChildren<QMenu*>())
        if (m->menuAction()->objectName() == "mnuRecentFiles")
            recentMenu = m;
    ASSERT_TRUE(recentMenu);
    EXPECT_FALSE(recentMenu->menuAction()->isEnabled());
    // Seven files for six places: r1 is pushed out and r7, loaded last, comes first.
    for (int i = 1; i <= 7; ++i)
        f.openCommands().loadByExtension(icon(QString("r%1.ico").arg(i), 16, 16));
    EXPECT_EQ(recent(), QStringList({"r7.ico", "r6.ico", "r5.ico", "r4.ico", "r3.ico", "r2.ico"}));
    EXPECT_TRUE(recentMenu->menuAction()->isEnabled());
    EXPECT_EQ(recentMenu->actions().size(), 6);
    EXPECT_EQ(recentMenu->actions().front()->text(), dir + "/r7.ico");
    // Choosing an item asks about unsaved work first: Cancel keeps everything.
    f.state().document.modified = true;
    const size_t entries = f.state().history.undoStack.size();
    prompts.answers = {core::Answer::Cancel};
    // The last item is r2, the oldest still listed. The current file is r7, so the path label
    // shows clearly whether the switch happened.
    recentMenu->actions().back()->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(f.widgets().pathLabel->text(), dir + "/r7.ico");
    EXPECT_EQ(f.state().history.undoStack.size(), entries);
    // No: the file opens with a history of its own, so Undo cannot bring r7 back under its name.
    prompts.answers = {core::Answer::No};
    recentMenu->actions().back()->trigger();
    // The recorded questions add up over the test: one from the cancelled choice and one from
    // this.
    EXPECT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(f.widgets().pathLabel->text(), dir + "/r2.ico");
    EXPECT_EQ(f.state().history.undoStack.size(), 1u);
    EXPECT_FALSE(f.undoAvailable());
}

TEST_F(Opening, DroppedFilesOpenByTheirExtension)
{
    ui::MainWindow& f = start();
    EXPECT_TRUE(f.acceptDrops());
    // Passes a local path as a dropped URL and expects the window to accept it.
    auto drop = [&](const QString& path) { EXPECT_TRUE(f.filesDropped({QUrl::fromLocalFile(path)})); };
    drop(icon("dropped.ico", 24, 24));
    EXPECT_EQ(f.state().document.imageWidth, 24);
    QImage png(20, 10, QImage::Format_ARGB32);
    png.fill(qRgba(0, 255, 0, 255));
    ASSERT_TRUE(png.save(dir + "/leaf.png"));
    drop(dir + "/leaf.png");
    EXPECT_EQ(f.state().document.imageWidth, 20);
    EXPECT_EQ(f.state().document.image.pixel(5, 5), RGB(0, 255, 0));
    QFile text(dir + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    // An extension that is neither an icon nor a picture leads to the same result as Extract: a
    // 32-pixel icon titled notes.ico. The file may even be empty, because its content is not what
    // is shown.
    drop(dir + "/notes.txt");
    EXPECT_EQ(f.state().document.imageWidth, 32);
    EXPECT_EQ(f.windowTitle(), QString("notes.ico - Orv Vellumarine"));
    EXPECT_FALSE(f.state().document.modified);
    EXPECT_TRUE(prompts.asked.empty()); // nothing unsaved, nothing asked

    // With unsaved work a drop asks first, and the dropped file starts a history of its own.
    f.state().document.modified = true;
    prompts.answers = {core::Answer::No};
    drop(dir + "/dropped.ico");
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(f.state().document.imageWidth, 24);
    EXPECT_EQ(f.state().history.undoStack.size(), 1u);

    // A file of another host is not opened as //host/path; one of localhost is.
    icon("far.ico", 40, 40);
    // The same path is tried with two hosts. The file is 40 pixels wide and the open document 24,
    // so the width shows whether it was loaded.
    EXPECT_FALSE(f.filesDropped({QUrl("file://server" + dir + "/far.ico")}));
    EXPECT_EQ(f.state().document.imageWidth, 24);
    EXPECT_TRUE(f.filesDropped({QUrl("file://localhost" + dir + "/far.ico")}));
    EXPECT_EQ(f.state().document.imageWidth, 40);
}

TEST_F(Opening, EveryCorpusFileOpensOrSaysError)
{
    VREM_SKIP_WITHOUT_CORPUS();
    ui::MainWindow& f = start();
    QDirIterator it(vrem::test::corpusDir(), {"*.ico", "*.cur", "*.bmp"}, QDir::Files, QDirIterator::Subdirectories);
    int opened = 0, refused = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // Cleared for each file, so that a message found afterwards belongs to this file and not
        // to an earlier one.
        prompts.asked.clear();
        // Cancels the import window should a large bitmap bring it up. A file that fails without
        // any message counts neither as opened nor as refused.
        prompts.importAnswers = {std::nullopt};
        const bool ok = f.openFile(path);
        if (ok) {
            ++opened;
            EXPECT_LE(f.state().document.imageWidth, core::kMaxFamilySide) << path.toStdString();
        } else if (!prompts.asked.empty()) {
            ++refused;
            EXPECT_TRUE(prompts.asked.back().text.startsWith("Error:")) << path.toStdString();
        }
        // Drops the answer when no import window used it, so that exactly one is waiting for the
        // next file.
        prompts.importAnswers.clear();
    }
    // The lower bounds keep the test from passing when the search finds few files or none, or when
    // everything is refused.
    EXPECT_GT(opened, 60);
    EXPECT_GT(refused, 5);
}

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>

#include "shell/single_instance.h"

// Image 0 is shown first because 16 is the largest size within 64. Switching to image 1 must then
// give the full 256, not a reduced copy.
TEST_F(Opening, AFamilyKeepsItsLargeImagesAtTheirOwnSize)
{
    ui::MainWindow& f = start();
    answerOpenDialog(multiIcon("family.ico", {iconBytes(16, 16), iconBytes(256, 256)}));
    f.runCommand("Open");
    EXPECT_TRUE(prompts.importTargets.empty());
    EXPECT_EQ(f.state().document.imageWidth, 16);
    f.showImage(1);
    EXPECT_EQ(f.state().document.imageWidth, 256);
}

TEST_F(Opening, OnlyOneImportWaitsAndASecondCommandBringsItForward)
{
    ui::MainWindow& f = start();
    const QString big = bitmap("big.bmp", 200, 100);
    const QString other = bitmap("other.bmp", 300, 300);
    answerOpenDialog(big);
    // Counted before the first Open, so that exactly one more request is expected at the end.
    const size_t dialogs = prompts.fileRequests.size();
    // Runs while the import window of the first Open is still waiting. Each of the five actions
    // inside must only bring that window forward, which is why raisedImports ends at 5.
    prompts.whileImportWaits = [&] {
        // The user tries other commands while the import window is open.
        answerOpenDialog(other);
        f.runCommand("Open");
        f.runCommand("Extract");
        f.runCommand("New");
        QApplication::clipboard()->setImage(QImage(100, 100, QImage::Format_RGB32));
        f.runCommand("Paste");
        f.filesDropped({QUrl::fromLocalFile(other)});
    };
    prompts.importAnswers = {test::ScriptedPrompts::ImportAnswer{QRect(0, 0, 200, 100), false}};
    f.runCommand("Open");
    EXPECT_EQ(prompts.raisedImports, 5);
    EXPECT_EQ(prompts.fileRequests.size(), dialogs + 1); // no second open dialog
    EXPECT_EQ(prompts.importTargets.size(), 1u);
    // The clipboard held a picture, so a Paste that went through would have left it floating here.
    EXPECT_FALSE(f.state().tools.pastedPictureMovable); // nothing floats
    EXPECT_EQ(f.state().document.imageWidth, 64); // the first Open's picture, 200 x 100 into 64 x 64
    EXPECT_EQ(f.documentPath(), dir + "/big.ico");
}

TEST_F(Opening, AMissingCommandLineFileIsReportedAndChangesNothing)
{
    // A plain path, a path behind the /open switch, and a path whose folder does not exist either.
    for (const QStringList& args : {QStringList{"/no/such/file.ico"}, QStringList{"/open", "/no/such/Tool.exe"},
                                    QStringList{QDir::tempPath() + "/vrem-missing-folder/x.png"}}) {
        ui::MainWindow& f = start(args);
        ASSERT_EQ(prompts.asked.size(), 1u) << args.join(' ').toStdString();
        EXPECT_TRUE(prompts.asked[0].text.startsWith("Error:"));
        EXPECT_EQ(f.documentPath(), QString()); // untitled
        EXPECT_EQ(f.windowTitle(), QString("Untitled - Orv Vellumarine"));
        EXPECT_EQ(f.state().document.imageWidth, 32);
        EXPECT_FALSE(f.state().document.modified);
        // A file that could not be opened must not enter the recent list.
        EXPECT_TRUE(core::openSettings()->value("RecentFiles/0").toString().isEmpty());
        // The loop starts a new window for each case. The old questions and the old window have to
        // go first, or the count of one would fail in the next round.
        prompts.asked.clear();
        form.reset();
    }
}

namespace {
// The running editor `f` listening on display ":93" of the session whose runtime folder is
// `runtime`, as at its start; null when it cannot listen.
std::unique_ptr<ui::SingleInstance> listenForHandOffs(ui::MainWindow& f, const QString& runtime)
{
    // Also succeeds when the folder is already there.
    if (!QDir().mkpath(runtime))
        return nullptr;
    // Leaves access to the owner alone, as the XDG rules demand of a runtime folder. This is done
    // before listening starts in it.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The key is made from the runtime folder and the display. A second start finds this instance
    // only when its environment names the same two, so the values here and in secondStart must
    // stay equal.
    auto instance = std::make_unique<ui::SingleInstance>(ui::SingleInstance::keyFor(runtime, ":93"));
    if (!instance->listen())
        return nullptr;
    QObject::connect(instance.get(), &ui::SingleInstance::argumentsReceived, &f, &ui::MainWindow::argumentsHandedOff);
    // The caller has to keep the returned object for as long as hand-offs are expected, since
    // destroying it ends the connection to the window.
    return instance;
}

// Starts a second editor on display ":93" of the session whose runtime folder is `runtime`.
int secondStart(const QString& runtime, const QStringList& args)
{
    // Returns the exit code, or -1 after ten seconds or a crash. A child still running at that
    // point is killed when this object is destroyed.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("DISPLAY", ":93");
    // Leaves DISPLAY as the only variable that names a display.
    env.remove("WAYLAND_DISPLAY");
    // The offscreen platform needs no display server, so ":93" serves as a name only and need not
    // exist.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(VREM_EXECUTABLE, args);
    // The running editor's loop stays live while the second one connects.
    if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000))
        return -1;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}
} // namespace

TEST_F(Opening, AFileHandedOverBySecondStartAsksFirstAndLoadsCompletely)
{
    ui::MainWindow& f = start();
    const QString runtime = homeDir() + "/run";
    const auto instance = listenForHandOffs(f, runtime);
    ASSERT_TRUE(instance);
    // Draws with a press and release, which leaves the untitled document modified; the hand-offs
    // below must therefore ask first.
    f.canvasPressed(1, 0, 15, 15);
    f.canvasReleased(1, 0, 15, 15);
    const core::Surface drawing = f.state().document.image;
    const QString picture = bitmap("picture.bmp", 20, 10);
    QFile broken(dir + "/broken.ico");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\0\0\1\0\1\0", 6));
    broken.close();
    // The second argument is the total number of prompts since the test began, not the number for
    // this call. The second process may exit before the running editor has asked anything, hence
    // the wait after the exit code.
    auto handOver = [&](const QString& path, size_t questions) {
        ASSERT_EQ(secondStart(runtime, {path}), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.asked.size() >= questions; }, 5000));
    };
    auto unchanged = [&] {
        EXPECT_EQ(f.state().document.image, drawing);
        EXPECT_TRUE(f.state().document.modified);
        EXPECT_EQ(f.documentPath(), QString()); // untitled
    };

    prompts.answers = {core::Answer::Cancel};
    handOver(picture, 1);
    EXPECT_EQ(prompts.asked[0].text, f.message(i18n::Message::SaveChangesQuestion)); // "save changes?" first
    unchanged();

    prompts.answers = {core::Answer::Yes}; // then the save is cancelled: stop too
    prompts.fileAnswers = {std::nullopt};
    handOver(picture, 2);
    unchanged();

    prompts.answers = {core::Answer::No};
    // Two prompts come from this hand-off, raising the total from 2 to 4: the save question at
    // index 2 and the error at index 3.
    handOver(dir + "/broken.ico", 4);
    EXPECT_TRUE(prompts.asked[3].text.startsWith("Error:"));
    unchanged();

    prompts.answers = {core::Answer::No};
    handOver(picture, 5);
    // The wait in handOver ends as soon as the question is recorded, while the picture is loaded
    // only after the answer. This gives the event loop time to finish.
    QTest::qWait(50);
    EXPECT_EQ(f.state().document.imageWidth, 20);
    EXPECT_EQ(f.documentPath(), dir + "/picture.ico");
    EXPECT_FALSE(f.state().document.modified);
}

TEST_F(Opening, UndoAfterAHandOffNeverBringsBackTheDocumentBefore)
{
    const QString first = icon("first.ico", 32, 32);
    const QString other = multiIcon("other.ico", {iconBytes(16, 16), iconBytes(32, 32), iconBytes(48, 48)});
    // Kept to compare with the file after Ctrl+S.
    const auto otherBytes = files::readFileBytes(other);
    ASSERT_TRUE(otherBytes.ok());
    ui::MainWindow& f = start({first});
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const QString runtime = homeDir() + "/run";
    const auto instance = listenForHandOffs(f, runtime);
    ASSERT_TRUE(instance);

    ASSERT_EQ(secondStart(runtime, {other}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.documentPath() == other; }, 5000));
    EXPECT_EQ(f.state().document.imageCount(), 3);
    // Sends the keys to the widget that would get them from a real keyboard, or to the window when
    // nothing has the focus.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    // If Undo could return to first.ico, the document would have one image and the Ctrl+S after it
    // would write that over other.ico. The image count and the unchanged bytes rule this out.
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.state().document.imageCount(), 3);
    const auto after = files::readFileBytes(other);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.value, otherBytes.value);
    EXPECT_TRUE(prompts.asked.empty());
}

#include <QListWidget>

#include "formats/ani_writer.h"
#include "ani/ani_viewer_window.h"

TEST_F(Opening, AnAnimatedCursorOnTheCommandLinePlaysInTheViewer)
{
    const auto frame = formats::iconToCursor(iconBytes(16, 16), 2, 3);
    ASSERT_TRUE(frame.ok());
    // The same frame twice, which the viewer must report as two steps.
    const auto ani = formats::writeAnimatedCursor({frame.value, frame.value}, 6);
    ASSERT_TRUE(ani.ok());
    ASSERT_FALSE(files::writeFileAtomically(dir + "/busy.ani", ani.value));
    ui::MainWindow& f = start();
    f.canvasPressed(1, 0, 15, 15); // unsaved work: the viewer leaves it alone
    f.canvasReleased(1, 0, 15, 15);
    // Calls the slot that listenForHandOffs connects, so no second process is needed here.
    f.argumentsHandedOff({dir + "/busy.ani"});
    auto* viewer = f.findChild<ui::AniViewerWindow*>();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->stepCount(), 2);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(f.state().document.modified);
    EXPECT_EQ(f.documentPath(), QString()); // untitled
    viewer->close();
}

#include <cstdio>
#include <map>

#include <dirent.h>
#include <unistd.h>

#include "core/file_name.h"
#include "core/paths.h"

namespace {
// The main windows besides `f`, each with the file it shows.
std::map<QString, ui::MainWindow*> furtherWindows(const ui::MainWindow& f)
{
    // Keyed by path, so windows showing the same path, or several untitled ones, share one entry.
    // Closed windows are left out by the visibility check.
    std::map<QString, ui::MainWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ui::MainWindow*>(w); window && window != &f && window->isVisible())
            out[window->documentPath()] = window;
    return out;
}

void closeAll(const std::map<QString, ui::MainWindow*>& windows)
{
    for (const auto& [path, window] : windows)
        window->close(); // each deletes itself
    // Deferred deletions otherwise wait for the event loop. Running them now means the windows are
    // gone on return, and the pointers in the map must not be used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST_F(Opening, SeveralFilesOpenEachInAWindowOfItsOwn)
{
    const QString a = icon("a.ico", 16, 16), b = icon("b.ico", 24, 24), c = icon("c.ico", 48, 48);
    ui::MainWindow& f = start({a, b, dir + "/missing.ico", c});
    EXPECT_EQ(f.documentPath(), a);
    auto others = furtherWindows(f);
    // Four arguments: the first goes to f, the other three each get a window.
    ASSERT_EQ(others.size(), 3u); // the missing one is reported by a window of its own
    EXPECT_EQ(others[b]->state().document.imageWidth, 24);
    EXPECT_EQ(others[c]->state().document.imageWidth, 48);
    EXPECT_EQ(others[c]->windowTitle(), QString("c.ico - Orv Vellumarine"));
    // The window for the missing file has no path and is therefore found under the empty key.
    EXPECT_EQ(others[QString()]->windowTitle(), QString("Untitled - Orv Vellumarine"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Error:The file does not exist: " + dir + "/missing.ico");
    // Each window edits its own document.
    others[b]->canvasPressed(1, 0, 5, 5);
    others[b]->canvasReleased(1, 0, 5, 5);
    EXPECT_TRUE(others[b]->state().document.modified);
    EXPECT_FALSE(f.state().document.modified);
    // Takes the modified mark away so that closing the window does not ask about saving.
    others[b]->state().document.modified = false;
    closeAll(others);
    EXPECT_TRUE(furtherWindows(f).empty());
}

// An icon on the command line is in the window when it first shows: its first paint is the
// file, not an empty "Untitled" that changes a moment later.
TEST_F(Opening, AnIconOnTheCommandLineIsReadBeforeTheWindowFirstShows)
{
    const QString a = icon("a.ico", 24, 24);
    // Built by hand instead of through start(), because the signal has to be connected before
    // startUp shows the window.
    form = std::make_unique<ui::MainWindow>(ui::MainWindowOptions{dataDir(), &prompts, {a}});
    QString shownPath, shownTitle;
    int shownWidth = 0;
    // Records the state at the moment of the signal. Checking only after startUp would also pass
    // if the file were loaded late.
    QObject::connect(form.get(), &ui::MainWindow::mainWindowShown, [&] {
        shownPath = form->documentPath();
        shownTitle = form->windowTitle();
        shownWidth = form->state().document.imageWidth;
    });
    ASSERT_TRUE(form->startUp());
    EXPECT_EQ(shownPath, a);
    EXPECT_EQ(shownTitle, QString("a.ico - Orv Vellumarine"));
    EXPECT_EQ(shownWidth, 24);
    EXPECT_FALSE(form->state().document.modified);
    EXPECT_TRUE(prompts.asked.empty());
    // Stored among the recent files once the window is up, and in the menu.
    EXPECT_EQ(recent().front(), QString("a.ico"));
    QAction* first = nullptr;
    for (QMenu* m : form->findChildren<QMenu*>())
        if (m->menuAction()->objectName() == "mnuRecentFiles" && !m->actions().isEmpty())
            first = m->actions().front();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), a);
    form.reset();

    // A family of several read so shows its panel, as one opened later does.
    QFile family(dir + "/family.ico");
    ASSERT_TRUE(family.open(QIODevice::WriteOnly));
    const crafted::Bytes bytes = crafted::iconOfDistinctPngs(3, 32);
    family.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    family.close();
    ui::MainWindow& f = start({family.fileName()});
    EXPECT_EQ(f.state().document.imageCount(), 3);
    EXPECT_TRUE(f.widgets().familyPanel->isVisible());
}

TEST_F(Opening, ASecondStartWithSeveralFilesHandsThemAllOver)
{
    const QString a = icon("a.ico", 16, 16), b = icon("b.ico", 24, 24);
    ui::MainWindow& f = start();
    const QString runtime = homeDir() + "/run";
    const auto instance = listenForHandOffs(f, runtime);
    ASSERT_TRUE(instance);
    ASSERT_EQ(secondStart(runtime, {a, b}), 0);
    // The first file goes to the running window, which is still untitled and unmodified, and the
    // second to a new one. Both have to be there before the checks go on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.documentPath() == a && furtherWindows(f).size() == 1; }, 5000));
    EXPECT_EQ(furtherWindows(f).begin()->first, b);
    closeAll(furtherWindows(f));

    // Help and version are answered by the second start itself, which hands nothing over.
    QStringList handed;
    // A second receiver beside the window, which notes any arguments that arrive.
    QObject::connect(instance.get(), &ui::SingleInstance::argumentsReceived, [&](const QStringList& args) { handed = args; });
    for (const QString option : {"--help", "--version"}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The same runtime folder and display as the listening instance, so a hand-off would
        // really reach it if one were sent.
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("DISPLAY", ":93");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(VREM_EXECUTABLE, {option});
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (option == "--version")
            EXPECT_EQ(out, "vrem " VREM_VERSION "\n");
        else
            EXPECT_TRUE(out.startsWith("Usage: vrem [FILE...]\n")) << out.toStdString();
    }
    // A hand-off would arrive through the event loop, perhaps after the process has ended.
    // Checking at once could miss it.
    QTest::qWait(100);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(f.documentPath(), a);
}

TEST_F(Opening, AFileNamedInAnotherEncodingOpensAndSavesUnderItsBytes)
{
    // The byte E9 is an accented e in Latin-1, but followed by a dot it is not valid UTF-8.
    const QByteArray raw = QFile::encodeName(dir) + "/caf\xe9.ico";
    const QString source = icon("source.ico", 16, 16);
    // Renamed through the C library with the raw bytes, because a name passed through QString
    // would be encoded as UTF-8.
    ASSERT_EQ(::rename(QFile::encodeName(source).constData(), raw.constData()), 0);
    const auto before = files::readFileBytes(core::decodeFileName(raw));
    ASSERT_TRUE(before.ok());

    // Handed over by a second start, whose argument is those very bytes.
    ui::MainWindow& f = start();
    const QString runtime = homeDir() + "/run";
    const auto instance = listenForHandOffs(f, runtime);
    ASSERT_TRUE(instance);
    // The shell gets the executable as $0 and the folder as $1, and printf turns octal 351 into 3
    // * 64 + 5 * 8 + 1 = 233, which is the byte E9.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("DISPLAY", ":93");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    // QProcess would write the name as UTF-8; the shell passes the byte as it is.
    second.start("/bin/sh", {"-c", "exec \"$0\" \"$1/$(printf 'caf\\351.ico')\"", VREM_EXECUTABLE, dir});
    // The shell replaces itself by means of exec, so the state and exit code seen here are those
    // of the editor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(second.exitCode(), 0);
    // The new document is 32 pixels wide and the file 16, so the width tells when the loading is
    // done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.state().document.imageWidth == 16; }, 5000));
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked[0].text.toStdString();
    EXPECT_EQ(f.documentPath(), core::decodeFileName(raw));
    // The title shows the undecodable byte as the replacement character, while the path still
    // leads to the real file.
    EXPECT_EQ(f.windowTitle(), QString("caf") + QChar(0xFFFD) + ".ico - Orv Vellumarine");

    f.canvasPressed(1, 0, 5, 5);
    f.canvasReleased(1, 0, 5, 5);
    f.runCommand("Save");
    const auto after = files::readFileBytes(core::decodeFileName(raw));
    ASSERT_TRUE(after.ok());
    // Changed bytes under the raw name prove that Save wrote to this very file.
    EXPECT_NE(after.value, before.value);
    EXPECT_FALSE(f.state().document.modified);
    // Nothing was written beside it under another name.
    QStringList names;
    // Lists the folder with the C library and compares names in hexadecimal, so no decoding can
    // hide or alter one.
    if (DIR* d = ::opendir(QFile::encodeName(dir).constData())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                names << QString::fromLatin1(QByteArray(e->d_name).toHex());
        ::closedir(d);
    }
    // Expects the single name 636166e92e69636f. The source.ico written first was renamed, so any
    // second entry would be a stray copy.
    EXPECT_EQ(names, QStringList{QString::fromLatin1(QByteArray("caf\xe9.ico").toHex())});
    ::unlink(raw.constData()); // QTemporaryDir cannot see the name
}
