/*
 * These tests run Save, Save As, New, Open and the icon size command on the main form and then
 * look at the files on disk, the form's labels and the stored settings. Dialogs are replaced by
 * queues in prompts: a test queues the answers before it runs a command, and reads the recorded
 * requests and questions afterwards. Saving works in a temporary folder of its own, where the
 * written icons and cursors are read back to check kind, depth and hotspot. Much of the checking
 * concerns state that must stay as it was when a dialog is cancelled or a write fails: name,
 * title, depth and the ImageChanged flag.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include "core/app_paths.h"
#include "files/file_bytes.h"
#include "support/document_pixels.h"
#include "formats/icon_reader.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::FormFixture;

namespace {

// Gives each test an empty folder that disappears with the fixture, so a listing of it shows
// exactly what the commands wrote.
class Saving : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Symbolic links are resolved here because the tests compare whole path strings, and the
        // temporary location may be reached through a link.
        dir = QDir(folder.path()).canonicalPath();
    }
    // The save dialog's answer: a path in the test folder and the filter (0 icon, 1 bitmap, 2 cursor).
    void answerSaveDialog(const QString& name, int filter)
    {
        // Appends to the queue, so several answers can be prepared. Tests that need a cancelled
        // dialog assign std::nullopt instead.
        prompts.fileAnswers.push_back(core::FileAnswer{dir + "/" + name, filter});
    }
    formats::IconDirectory directoryOf(const QString& path)
    {
        // A function that returns a value cannot use ASSERT, so a failed read is recorded and the
        // test goes on. Callers mostly use entries.at(0), which throws on an empty directory
        // rather than reading past its end.
        const auto bytes = files::readFileBytes(path);
        EXPECT_TRUE(bytes.ok());
        const auto d = formats::readIconDirectory(bytes.value);
        EXPECT_TRUE(d.ok()) << d.error.message;
        return d.value;
    }
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // be noticed.
    QStringList filesInFolder() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    QString dir;
};

} // namespace

TEST_F(Saving, NeverSavedSaveIsSaveAsAndAddsTheExtension)
{
    ui::Form1& f = start();
    f.doc.picReal.PSet(1, 1, RGB(255, 0, 0));
    // PSet works on the surface directly and bypasses the form's mouse handling, so the test marks
    // the document as changed itself.
    f.doc.ImageChanged = true;
    // The name has no extension; filter 0 makes the command add .ico.
    answerSaveDialog("smile", 0);
    prompts.depthAnswers = {8};
    f.runCommand("Save");
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filters.size(), 3);
    EXPECT_EQ(prompts.fileRequests[0].fileName, QString()); // N4P of the unsaved name
    EXPECT_EQ(filesInFolder(), QStringList({"smile.ico"}));
    EXPECT_EQ(f.lblPath->text(), dir + "/smile.ico");
    EXPECT_EQ(f.windowTitle(), QString("smile.ico - Quillet"));
    EXPECT_EQ(f.txtTitle->text(), QString("smile.ico"));
    EXPECT_FALSE(f.doc.ImageChanged);
    EXPECT_EQ(directoryOf(dir + "/smile.ico").entries.at(0).bitDepth, 8);
    auto settings = core::openSettings();
    EXPECT_EQ(settings->value("ComDiaSettings/cdSaveAsDirSetting").toString(), dir + "/");
    // The setting counts filters from one while the dialog counts from zero: filter 0 is stored as
    // 1, and comes back as filterIndex 0 in the next request.
    EXPECT_EQ(settings->value("ComDiaSettings/cdSaveAsIndexSetting").toString(), QString("1"));
    EXPECT_EQ(settings->value("RecentFiles/0").toString(), dir + "/smile.ico");

    // The next Save As starts in that folder with that filter and the document's name.
    answerSaveDialog("again.bmp", 1);
    f.runCommand("SaveAs");
    EXPECT_EQ(prompts.fileRequests[1].folder, dir + "/");
    EXPECT_EQ(prompts.fileRequests[1].filterIndex, 0);
    EXPECT_EQ(prompts.fileRequests[1].fileName, QString("smile.ico"));
    const QImage bmp(dir + "/again.bmp");
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.pixel(1, 1), qRgb(255, 0, 0));
    // A pixel nobody drew on is written to the bitmap in the document's transparent colour.
    EXPECT_EQ(bmp.pixel(0, 0), qRgb(197, 197, 197));
}

TEST_F(Saving, CancelledDialogsChangeNothing)
{
    ui::Form1& f = start();
    f.doc.ImageChanged = true;
    const QString title = f.windowTitle();
    // Each of the three attempts stops one dialog later than the one before: at the file dialog,
    // at the depth question, and at the hotspot after the colour question was answered. Nothing
    // may be written or renamed until the last answer is in.
    prompts.fileAnswers = {std::nullopt};
    f.runCommand("SaveAs");
    answerSaveDialog("a.ico", 0);
    prompts.depthAnswers = {std::nullopt}; // Form2 cancelled
    f.runCommand("SaveAs");
    answerSaveDialog("b.cur", 2);
    prompts.answers = {core::Answer::Yes};
    prompts.hotspotAnswers = {std::nullopt}; // hotspot dialog cancelled: nothing on disk
    f.runCommand("SaveAs");
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(f.lblPath->text(), QString("Untitled"));
    EXPECT_EQ(f.windowTitle(), title);
    EXPECT_TRUE(f.doc.ImageChanged);
    EXPECT_TRUE(core::openSettings()->value("RecentFiles/0").toString().isEmpty());
}

TEST_F(Saving, SaveReusesTheDepthOfTheLastSaveAs)
{
    ui::Form1& f = start();
    f.doc.picReal.PSet(2, 2, RGB(200, 100, 50)); // no colour of the 16-colour table
    answerSaveDialog("four.ico", 0);
    // Four bits allow only 16 colours, so the pixel drawn above cannot survive the save exactly.
    prompts.depthAnswers = {4};
    f.runCommand("SaveAs");
    EXPECT_EQ(directoryOf(dir + "/four.ico").entries.at(0).bitDepth, 4);
    // The document now shows what the file holds: the colour reduced to the table.
    EXPECT_NE(f.doc.picReal.Point(2, 2), RGB(200, 100, 50));
    EXPECT_EQ(f.doc.picReal.Point(0, 0), RGB(197, 197, 197)); // transparent stays transparent

    // No further answers are queued. Save has to take path and depth from the document, and a
    // request count still at 1 shows that no file dialog opened.
    f.doc.picReal.PSet(3, 3, RGB(0, 0, 0));
    f.doc.ImageChanged = true;
    f.runCommand("Save"); // no dialog this time
    EXPECT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(directoryOf(dir + "/four.ico").entries.at(0).bitDepth, 4);
    EXPECT_FALSE(f.doc.ImageChanged);
}

TEST_F(Saving, TwentyFourBitsReopenPixelIdentical)
{
    ui::Form1& f = start();
    // The diagonal runs from RGB(0, 255, 77) to RGB(248, 7, 77). Blue stays at 77, so no drawn
    // pixel can equal the transparent colour and be lost as transparent.
    for (int i = 0; i < 32; ++i)
        f.doc.picReal.PSet(i, i, RGB(i * 8, 255 - i * 8, 77));
    // The copy is taken before the save, because Save As puts what the file holds back into the
    // document.
    const core::Surface drawn = f.doc.picReal;
    answerSaveDialog("true.ico", 0);
    prompts.depthAnswers = {24};
    f.runCommand("SaveAs");
    EXPECT_EQ(f.doc.picReal, drawn);
    const auto bytes = files::readFileBytes(dir + "/true.ico");
    // Transparent pixels are filled with the same colour the document uses for them, otherwise the
    // comparison with the drawn surface would fail on the background.
    const auto reopened = vrem::test::documentPixels(vrem::formats::readIconPicture(bytes.value), RGB(197, 197, 197));
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(reopened.value, drawn);
}

TEST_F(Saving, CursorsTakeTheColourAnswerAndTheHotspot)
{
    ui::Form1& f = start();
    answerSaveDialog("arrow.cur", 2);
    // For cursors a yes or no question takes the place of the depth dialog: No gives 1 bit, Yes
    // gives 24.
    prompts.answers = {core::Answer::No};
    prompts.hotspotAnswers = {QPoint(3, 4)};
    f.runCommand("SaveAs");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, f.message(18));
    EXPECT_EQ(prompts.asked[0].title, f.message(19));
    auto d = directoryOf(dir + "/arrow.cur");
    EXPECT_EQ(d.kind, formats::IconKind::Cursor);
    EXPECT_EQ(d.entries.at(0).bitDepth, 1);
    EXPECT_EQ(d.entries.at(0).hotspotX, 3);
    EXPECT_EQ(d.entries.at(0).hotspotY, 4);
    EXPECT_EQ(f.windowTitle(), QString("arrow.cur - Quillet"));

    // Save of the cursor asks for the hotspot again and keeps the depth.
    prompts.hotspotAnswers = {QPoint(31, 31)};
    f.runCommand("Save");
    d = directoryOf(dir + "/arrow.cur");
    EXPECT_EQ(d.entries.at(0).hotspotX, 31);
    EXPECT_EQ(d.entries.at(0).bitDepth, 1);

    answerSaveDialog("colour.cur", 2);
    prompts.answers = {core::Answer::Yes};
    prompts.hotspotAnswers = {QPoint(0, 0)};
    f.runCommand("SaveAs");
    EXPECT_EQ(directoryOf(dir + "/colour.cur").entries.at(0).bitDepth, 24);
    EXPECT_EQ(f.doc.SaveBitDepth, 24);
}

TEST_F(Saving, RecentFilesKeepSixNewestFirstWithDuplicates)
{
    ui::Form1& f = start();
    // Eight saves go into a list of six. The repeated 7.bmp takes two places instead of being
    // merged, and 1.bmp and 2.bmp drop off the end. Bitmaps need neither depth nor hotspot, so one
    // file answer per save is enough.
    for (const char* name : {"1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp", "6.bmp", "7.bmp", "7.bmp"}) {
        answerSaveDialog(name, 1);
        f.runCommand("SaveAs");
    }
    auto settings = core::openSettings();
    QStringList recent;
    for (int i = 0; i < 6; ++i)
        recent << QDir(settings->value("RecentFiles/" + QString::number(i)).toString()).dirName();
    EXPECT_EQ(recent, QStringList({"7.bmp", "7.bmp", "6.bmp", "5.bmp", "4.bmp", "3.bmp"}));
}

TEST_F(Saving, WritesLeaveNoTemporaryFilesAndFailuresAreReported)
{
    ui::Form1& f = start();
    answerSaveDialog("keep.ico", 0);
    prompts.depthAnswers = {8};
    f.runCommand("SaveAs");
    f.runCommand("Save");
    // The exact listing after two saves proves that only the target file remains.
    EXPECT_EQ(filesInFolder(), QStringList({"keep.ico"}));

    f.doc.ImageChanged = true;
    // The parent folder does not exist, so the write must fail after all the questions were
    // answered. The command reports the error and does not create the folder.
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/missing/folder/x.ico", 0});
    prompts.depthAnswers = {8};
    f.runCommand("SaveAs");
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_TRUE(prompts.asked.back().text.startsWith("Error # ")) << prompts.asked.back().text.toStdString();
    EXPECT_TRUE(f.doc.ImageChanged); // never reported as saved
    EXPECT_FALSE(QDir(dir + "/missing").exists());
}

TEST_F(Saving, ASaveCutShortByAFullDiskKeepsTheOldFileAndSaysWhy)
{
    ui::Form1& f = start();
    answerSaveDialog("work.ico", 0);
    prompts.depthAnswers = {24};
    f.runCommand("SaveAs");
    const auto saved = files::readFileBytes(dir + "/work.ico");
    ASSERT_TRUE(saved.ok());
    // The limit used below only cuts the write if the file is larger than it. At 24 bits, 32 x 32
    // pixels need 3072 bytes for colour alone.
    ASSERT_GT(saved.value.size(), 1024u);

    // A click with the default tool draws through the form's own handlers, which set ImageChanged.
    // It also makes the new contents differ from the saved bytes, which the last comparison relies
    // on.
    f.picContainer_MouseDown(1, 0, 5, 5);
    f.picContainer_MouseUp(1, 0, 5, 5);
    ASSERT_TRUE(f.doc.ImageChanged);
    {
        // The block keeps the limit to this one Save, so that the later Save can write in full.
        test::FileSizeLimit limit(1024);
        f.runCommand("Save");
    }
    ASSERT_FALSE(prompts.asked.empty());
    // On Linux 27 is the system error for a file over the size limit, and the message carries the
    // system's own text for it.
    EXPECT_EQ(prompts.asked.back().text, QString("Error # 27 - File too large"));
    // The old file must be intact byte for byte, which rules out writing over it in place.
    EXPECT_EQ(files::readFileBytes(dir + "/work.ico").value, saved.value);
    EXPECT_TRUE(f.doc.ImageChanged);
    EXPECT_EQ(filesInFolder(), QStringList({"work.ico"}));

    f.runCommand("Save"); // room again
    EXPECT_FALSE(f.doc.ImageChanged);
    EXPECT_NE(files::readFileBytes(dir + "/work.ico").value, saved.value);
    EXPECT_TRUE(directoryOf(dir + "/work.ico").entries.front().problem.message.empty());
}

TEST_F(Saving, ATypedExtensionDecidesOverTheFilter)
{
    ui::Form1& f = start();
    answerSaveDialog("typed.cur", 0); // the Icons filter left selected
    prompts.answers = {core::Answer::Yes};
    prompts.hotspotAnswers = {QPoint(1, 1)};
    f.runCommand("SaveAs");
    EXPECT_EQ(directoryOf(dir + "/typed.cur").kind, formats::IconKind::Cursor);
    answerSaveDialog("typed.bmp", 2);
    f.runCommand("SaveAs");
    EXPECT_FALSE(QImage(dir + "/typed.bmp").isNull());
    // The stored index follows the typed extension: .bmp belongs to filter 1 and is stored as 2,
    // whereas the filter left selected would have given 3.
    EXPECT_EQ(core::openSettings()->value("ComDiaSettings/cdSaveAsIndexSetting").toString(), QString("2"));
}

TEST_F(Saving, SaveOfAnUnknownExtensionRunsSaveAs)
{
    ui::Form1& f = start();
    // Save takes the document's path from this label. The file need not exist, because the
    // extension alone sends the command to Save As, and the cancelled dialog ends it there.
    f.lblPath->setText(dir + "/picture.png");
    prompts.fileAnswers = {std::nullopt};
    f.runCommand("Save");
    EXPECT_EQ(prompts.fileRequests.size(), 1u);
}

TEST_F(Saving, AskToSaveAndTheCommandsThatAskIt)
{
    ui::Form1& f = start();
    EXPECT_TRUE(f.AskToSave()); // unchanged: no question
    EXPECT_TRUE(prompts.asked.empty());

    f.doc.ImageChanged = true;
    // AskToSave returns whether the caller may go on. No means go on without saving, Cancel means
    // stop.
    prompts.answers = {core::Answer::No, core::Answer::Cancel};
    EXPECT_TRUE(f.AskToSave());
    EXPECT_FALSE(f.AskToSave());
    EXPECT_EQ(prompts.asked.at(0).text, f.message(24));
    EXPECT_EQ(prompts.asked.at(0).buttons, core::Buttons::YesNoCancel);

    // Yes with a cancelled save stops New: the unsaved work stays.
    f.doc.picReal.PSet(0, 0, RGB(1, 2, 3));
    prompts.answers = {core::Answer::Yes};
    prompts.fileAnswers = {std::nullopt};
    f.mnuNew_Click();
    EXPECT_EQ(f.doc.picReal.Point(0, 0), RGB(1, 2, 3));
    EXPECT_TRUE(f.doc.ImageChanged);
}

using NewAndSize = FormFixture;

TEST_F(NewAndSize, NewEmptiesTheDocumentAtItsSize)
{
    ui::Form1& f = start();
    // Size and surface are set together, since the document keeps its dimensions apart from the
    // pixels.
    f.doc.setSize(16, 16);
    f.doc.picReal = core::Surface(16, 16, RGB(1, 1, 1));
    // Two extra snapshots give New a history to discard. Afterwards one entry remains, the empty
    // picture itself, and with a single entry there is nothing to undo.
    f.AddSnapshot();
    f.AddSnapshot();
    f.cmdRect_Click();
    f.mnuNew_Click(); // unchanged: no question
    EXPECT_EQ(f.doc.ImageWidth, 16);
    EXPECT_EQ(f.doc.PixelSizeX, 20);
    for (core::Colour c : f.doc.picReal.pixels())
        ASSERT_EQ(c, RGB(197, 197, 197));
    EXPECT_EQ(f.windowTitle(), QString("Untitled -  Quillet"));
    EXPECT_EQ(f.lblPath->text(), QString("Untitled"));
    EXPECT_EQ(f.history.UndoStack.size(), 1u);
    EXPECT_FALSE(f.undoAvailable);
    EXPECT_EQ(f.tools.current(), core::Tool::Pencil);
    EXPECT_FALSE(f.doc.ImageChanged);
}

TEST_F(NewAndSize, IconSizeStretchesAndIsOneUndoStep)
{
    ui::Form1& f = start();
    // Red fills columns 0 to 15, the left half. Stretched from 32 to 48 it covers 16 x 1.5 = 24
    // columns, so column 23 is the last red one and column 24 is still transparent.
    f.doc.picReal.FilledBox(0, 0, 15, 31, RGB(255, 0, 0));
    // One answer for each of the three calls below; the second is a cancelled dialog.
    prompts.sizeAnswers = {QSize(48, 48), std::nullopt, QSize(20, 36)};
    f.mnuSize_Click();
    // The cell sizes in this test fit 320 divided by the picture size and rounded: 320 / 48 = 6.67
    // gives 7, 320 / 20 gives 16, and 320 / 36 = 8.89 gives 9. The two axes are worked out
    // separately.
    EXPECT_EQ(f.doc.PixelSizeX, 7);
    EXPECT_EQ(f.doc.picReal.width(), 48);
    EXPECT_EQ(f.doc.picReal.Point(23, 47), RGB(255, 0, 0));
    EXPECT_EQ(f.doc.picReal.Point(24, 0), RGB(197, 197, 197));
    EXPECT_EQ(f.lblD->text(), QString(" Width =48 ; Height = 48"));
    EXPECT_EQ(f.history.UndoStack.size(), 2u);
    f.mnuSize_Click(); // cancelled
    EXPECT_EQ(f.doc.ImageWidth, 48);
    f.mnuSize_Click();
    EXPECT_EQ(f.doc.PixelSizeX, 16);
    EXPECT_EQ(f.doc.PixelSizeY, 9);
    // A single undo leads from 20 x 36 straight back to 48, so the cancelled dialog left no step
    // in between.
    f.DoUndo();
    EXPECT_EQ(f.doc.ImageWidth, 48);
}

#include <QTest>

#include "formats/icon_writer.h"

namespace {
// Simulated key presses reach menu shortcuts only in an active window, so tests that use
// QTest::keyClick pass the form through here first.
ui::Form1& activate(ui::Form1& f)
{
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return f;
}
} // namespace

TEST_F(Saving, TheDepthSaveReusesBelongsToTheDocument)
{
    ui::Form1& f = activate(start());
    // A black-and-white cursor is saved first.
    answerSaveDialog("arrow.cur", 2);
    prompts.answers = {core::Answer::No};
    prompts.hotspotAnswers = {QPoint(0, 0)};
    f.runCommand("SaveAs");
    ASSERT_EQ(directoryOf(dir + "/arrow.cur").entries.at(0).bitDepth, 1);

    // A colour bitmap opened next has no depth yet: Ctrl+S asks for one.
    QImage colours(16, 16, QImage::Format_RGB32);
    colours.fill(qRgb(200, 100, 50));
    ASSERT_TRUE(colours.save(dir + "/photo.bmp"));
    // Open takes its answer from the same queue as the save dialogs.
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/photo.bmp", 0});
    f.runCommand("Open");
    prompts.depthAnswers = {24};
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    // An emptied queue proves that the depth was asked for, so the 1 bit of the cursor was not
    // carried over. The picture goes to photo.ico beside the bitmap.
    ASSERT_TRUE(prompts.depthAnswers.empty());
    EXPECT_EQ(directoryOf(dir + "/photo.ico").entries.at(0).bitDepth, 24);
    EXPECT_EQ(f.doc.picReal.Point(5, 5), RGB(200, 100, 50));

    // An opened icon keeps its own depth without a question.
    const auto four = formats::encodeIcon(core::Surface(16, 16, RGB(0, 0, 128)), RGB(197, 197, 197), 4);
    QFile file(dir + "/four.ico");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(four.value.data()), static_cast<qint64>(four.value.size()));
    // The file is closed before Open runs, so that all bytes are on disk when the form reads it.
    file.close();
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/four.ico", 0});
    f.runCommand("Open");
    f.doc.picReal.PSet(1, 1, RGB(255, 0, 0));
    f.doc.ImageChanged = true;
    const size_t asked = prompts.asked.size();
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.asked.size(), asked);
    EXPECT_EQ(directoryOf(dir + "/four.ico").entries.at(0).bitDepth, 4);
    EXPECT_FALSE(f.doc.ImageChanged);
}

TEST_F(Saving, AFailedSaveAsKeepsTheNameTitleAndFolder)
{
    ui::Form1& f = start();
    answerSaveDialog("first.ico", 0);
    prompts.depthAnswers = {8};
    f.runCommand("SaveAs");
    const QString title = f.windowTitle();
    // This local string hides the fixture's temporary folder of the same name; dir still holds
    // that folder's path.
    const QString folder = core::openSettings()->value("ComDiaSettings/cdSaveAsDirSetting").toString();
    ASSERT_EQ(f.documentPath(), dir + "/first.ico");

    for (int filter : {0, 1, 2}) {
        f.doc.ImageChanged = true;
        prompts.fileAnswers.push_back(core::FileAnswer{dir + "/missing/folder/x", filter});
        // The queues are assigned anew in each round because every filter uses different answers:
        // icons take the depth, cursors the colour and hotspot answers, bitmaps neither. Appending
        // would let unused answers leak into the next round.
        prompts.depthAnswers = {4};
        prompts.answers = {core::Answer::Yes};
        prompts.hotspotAnswers = {QPoint(1, 1)};
        f.runCommand("SaveAs");
        EXPECT_TRUE(prompts.asked.back().text.startsWith("Error # ")) << filter;
        EXPECT_EQ(f.documentPath(), dir + "/first.ico") << filter;
        EXPECT_EQ(f.windowTitle(), title) << filter;
        EXPECT_EQ(core::openSettings()->value("ComDiaSettings/cdSaveAsDirSetting").toString(), folder) << filter;
        EXPECT_TRUE(f.doc.ImageChanged);
    }
    // Save still writes the document's own file, at its own depth.
    f.runCommand("Save");
    // Depth 4 was chosen in the failed attempts, but the document keeps the 8 of its last
    // successful save.
    EXPECT_EQ(directoryOf(dir + "/first.ico").entries.at(0).bitDepth, 8);
}

TEST_F(NewAndSize, AResizeIsAChangeThatNewAsksAbout)
{
    ui::Form1& f = activate(start());
    ASSERT_FALSE(f.doc.ImageChanged);
    // Only the resize itself may set ImageChanged here, as the test never touches the flag. New
    // then has to ask, and Cancel leaves the resized picture in place.
    prompts.sizeAnswers = {QSize(16, 16)};
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(f.doc.ImageWidth, 16);
    EXPECT_TRUE(f.doc.ImageChanged);
    prompts.answers = {core::Answer::Cancel};
    QTest::keyClick(&f, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, f.message(24));
    EXPECT_EQ(f.doc.ImageWidth, 16);
}
