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
#include "support/main_window_fixture.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {

class Saving : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        dir = QDir(folder.path()).canonicalPath();
    }
    // The save dialog's answer: a path in the test folder and the filter (0 icon, 1 bitmap, 2 cursor).
    void answerSaveDialog(const QString& name, int filter)
    {
        prompts.fileAnswers.push_back(core::FileAnswer{dir + "/" + name, filter});
    }
    formats::IconDirectory directoryOf(const QString& path)
    {
        const auto bytes = files::readFileBytes(path);
        EXPECT_TRUE(bytes.ok());
        const auto d = formats::readIconDirectory(bytes.value);
        EXPECT_TRUE(d.ok()) << d.error.text;
        return d.value;
    }
    QStringList filesInFolder() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    QString dir;
};

} // namespace

TEST_F(Saving, NeverSavedSaveIsSaveAsAndAddsTheExtension)
{
    ui::MainWindow& f = start();
    f.state().document.image.setPixel(1, 1, RGB(255, 0, 0));
    f.state().document.modified = true;
    answerSaveDialog("smile", 0);
    prompts.depthAnswers = {8};
    f.runCommand("Save");
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    // The three kinds of the classic dialog, in their places, then Apple icons.
    ASSERT_EQ(prompts.fileRequests[0].filters.size(), 4);
    EXPECT_TRUE(prompts.fileRequests[0].filters[3].endsWith("(*.icns)")) << prompts.fileRequests[0].filters[3].toStdString();
    EXPECT_EQ(prompts.fileRequests[0].fileName, QString()); // fileNamePart of the unsaved name
    EXPECT_EQ(filesInFolder(), QStringList({"smile.ico"}));
    EXPECT_EQ(f.widgets().pathLabel->text(), dir + "/smile.ico");
    EXPECT_EQ(f.windowTitle(), QString("smile.ico - Quillet"));
    EXPECT_EQ(f.widgets().titleLabel->text(), QString("smile.ico"));
    EXPECT_FALSE(f.state().document.modified);
    EXPECT_EQ(directoryOf(dir + "/smile.ico").entries.at(0).bitDepth, 8);
    auto settings = core::openSettings();
    EXPECT_EQ(settings->value("ComDiaSettings/cdSaveAsDirSetting").toString(), dir + "/");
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
    EXPECT_EQ(bmp.pixel(0, 0), qRgb(197, 197, 197));
}

TEST_F(Saving, CancelledDialogsChangeNothing)
{
    ui::MainWindow& f = start();
    f.state().document.modified = true;
    const QString title = f.windowTitle();
    prompts.fileAnswers = {std::nullopt};
    f.runCommand("SaveAs");
    answerSaveDialog("a.ico", 0);
    prompts.depthAnswers = {std::nullopt}; // SaveOptionsDialog cancelled
    f.runCommand("SaveAs");
    answerSaveDialog("b.cur", 2);
    prompts.answers = {core::Answer::Yes};
    prompts.hotspotAnswers = {std::nullopt}; // hotspot dialog cancelled: nothing on disk
    f.runCommand("SaveAs");
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(f.widgets().pathLabel->text(), QString("Untitled"));
    EXPECT_EQ(f.windowTitle(), title);
    EXPECT_TRUE(f.state().document.modified);
    EXPECT_TRUE(core::openSettings()->value("RecentFiles/0").toString().isEmpty());
}

TEST_F(Saving, SaveReusesTheDepthOfTheLastSaveAs)
{
    ui::MainWindow& f = start();
    f.state().document.image.setPixel(2, 2, RGB(200, 100, 50)); // no colour of the 16-colour table
    answerSaveDialog("four.ico", 0);
    prompts.depthAnswers = {4};
    f.runCommand("SaveAs");
    EXPECT_EQ(directoryOf(dir + "/four.ico").entries.at(0).bitDepth, 4);
    // The document now shows what the file holds: the colour reduced to the table.
    EXPECT_NE(f.state().document.image.pixel(2, 2), RGB(200, 100, 50));
    EXPECT_EQ(f.state().document.image.pixel(0, 0), RGB(197, 197, 197)); // transparent stays transparent

    f.state().document.image.setPixel(3, 3, RGB(0, 0, 0));
    f.state().document.modified = true;
    f.runCommand("Save"); // no dialog this time
    EXPECT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(directoryOf(dir + "/four.ico").entries.at(0).bitDepth, 4);
    EXPECT_FALSE(f.state().document.modified);
}

TEST_F(Saving, TwentyFourBitsReopenPixelIdentical)
{
    ui::MainWindow& f = start();
    for (int i = 0; i < 32; ++i)
        f.state().document.image.setPixel(i, i, RGB(i * 8, 255 - i * 8, 77));
    const core::Surface drawn = f.state().document.image;
    answerSaveDialog("true.ico", 0);
    prompts.depthAnswers = {24};
    f.runCommand("SaveAs");
    EXPECT_EQ(f.state().document.image, drawn);
    const auto bytes = files::readFileBytes(dir + "/true.ico");
    const auto reopened = vrem::test::documentPixels(vrem::formats::readIconPicture(bytes.value), RGB(197, 197, 197));
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(reopened.value, drawn);
}

TEST_F(Saving, CursorsTakeTheColourAnswerAndTheHotspot)
{
    ui::MainWindow& f = start();
    answerSaveDialog("arrow.cur", 2);
    prompts.answers = {core::Answer::No};
    prompts.hotspotAnswers = {QPoint(3, 4)};
    f.runCommand("SaveAs");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, f.message(i18n::Message::CursorColourQuestion));
    EXPECT_EQ(prompts.asked[0].title, f.message(i18n::Message::CursorColourTitle));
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
    EXPECT_EQ(f.state().document.saveDepth, 24);
}

TEST_F(Saving, RecentFilesKeepSixNewestFirstWithDuplicates)
{
    ui::MainWindow& f = start();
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
    ui::MainWindow& f = start();
    answerSaveDialog("keep.ico", 0);
    prompts.depthAnswers = {8};
    f.runCommand("SaveAs");
    f.runCommand("Save");
    EXPECT_EQ(filesInFolder(), QStringList({"keep.ico"}));

    f.state().document.modified = true;
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/missing/folder/x.ico", 0});
    prompts.depthAnswers = {8};
    f.runCommand("SaveAs");
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().text, QString("Error # 2 - No such file or directory")); // errno, not Qt's code
    EXPECT_TRUE(f.state().document.modified); // never reported as saved
    EXPECT_FALSE(QDir(dir + "/missing").exists());
}

TEST_F(Saving, ASaveCutShortByAFullDiskKeepsTheOldFileAndSaysWhy)
{
    ui::MainWindow& f = start();
    answerSaveDialog("work.ico", 0);
    prompts.depthAnswers = {24};
    f.runCommand("SaveAs");
    const auto saved = files::readFileBytes(dir + "/work.ico");
    ASSERT_TRUE(saved.ok());
    ASSERT_GT(saved.value.size(), 1024u);

    f.canvasPressed(1, 0, 5, 5);
    f.canvasReleased(1, 0, 5, 5);
    ASSERT_TRUE(f.state().document.modified);
    {
        test::FileSizeLimit limit(1024);
        f.runCommand("Save");
    }
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().text, QString("Error # 27 - File too large"));
    EXPECT_EQ(files::readFileBytes(dir + "/work.ico").value, saved.value);
    EXPECT_TRUE(f.state().document.modified);
    EXPECT_EQ(filesInFolder(), QStringList({"work.ico"}));

    f.runCommand("Save"); // room again
    EXPECT_FALSE(f.state().document.modified);
    EXPECT_NE(files::readFileBytes(dir + "/work.ico").value, saved.value);
    EXPECT_TRUE(directoryOf(dir + "/work.ico").entries.front().problem.text.empty());
}

TEST_F(Saving, ATypedExtensionDecidesOverTheFilter)
{
    ui::MainWindow& f = start();
    answerSaveDialog("typed.cur", 0); // the Icons filter left selected
    prompts.answers = {core::Answer::Yes};
    prompts.hotspotAnswers = {QPoint(1, 1)};
    f.runCommand("SaveAs");
    EXPECT_EQ(directoryOf(dir + "/typed.cur").kind, formats::IconKind::Cursor);
    answerSaveDialog("typed.bmp", 2);
    f.runCommand("SaveAs");
    EXPECT_FALSE(QImage(dir + "/typed.bmp").isNull());
    EXPECT_EQ(core::openSettings()->value("ComDiaSettings/cdSaveAsIndexSetting").toString(), QString("2"));
}

TEST_F(Saving, SaveOfAnUnknownExtensionRunsSaveAs)
{
    ui::MainWindow& f = start();
    f.widgets().pathLabel->setText(dir + "/picture.png");
    prompts.fileAnswers = {std::nullopt};
    f.runCommand("Save");
    EXPECT_EQ(prompts.fileRequests.size(), 1u);
}

TEST_F(Saving, AskToSaveAndTheCommandsThatAskIt)
{
    ui::MainWindow& f = start();
    EXPECT_TRUE(f.askToSave()); // unchanged: no question
    EXPECT_TRUE(prompts.asked.empty());

    f.state().document.modified = true;
    prompts.answers = {core::Answer::No, core::Answer::Cancel};
    EXPECT_TRUE(f.askToSave());
    EXPECT_FALSE(f.askToSave());
    EXPECT_EQ(prompts.asked.at(0).text, f.message(i18n::Message::SaveChangesQuestion));
    EXPECT_EQ(prompts.asked.at(0).buttons, core::Buttons::YesNoCancel);

    // Yes with a cancelled save stops New: the unsaved work stays.
    f.state().document.image.setPixel(0, 0, RGB(1, 2, 3));
    prompts.answers = {core::Answer::Yes};
    prompts.fileAnswers = {std::nullopt};
    f.newDocument();
    EXPECT_EQ(f.state().document.image.pixel(0, 0), RGB(1, 2, 3));
    EXPECT_TRUE(f.state().document.modified);
}

using NewAndSize = MainWindowFixture;

TEST_F(NewAndSize, NewEmptiesTheDocumentAtItsSize)
{
    ui::MainWindow& f = start();
    f.state().document.setSize(16, 16);
    f.state().document.image = core::Surface(16, 16, RGB(1, 1, 1));
    f.addSnapshot();
    f.addSnapshot();
    f.selectRectangle();
    f.newDocument(); // unchanged: no question
    EXPECT_EQ(f.state().document.imageWidth, 16);
    EXPECT_EQ(f.state().document.zoomX, 20);
    for (core::Colour c : f.state().document.image.pixels())
        ASSERT_EQ(c, RGB(197, 197, 197));
    EXPECT_EQ(f.windowTitle(), QString("Untitled -  Quillet"));
    EXPECT_EQ(f.widgets().pathLabel->text(), QString("Untitled"));
    EXPECT_EQ(f.state().history.undoStack.size(), 1u);
    EXPECT_FALSE(f.undoAvailable());
    EXPECT_EQ(f.state().tools.current(), core::Tool::Pencil);
    EXPECT_FALSE(f.state().document.modified);
}

TEST_F(NewAndSize, IconSizeStretchesAndIsOneUndoStep)
{
    ui::MainWindow& f = start();
    f.state().document.image.fillBox(0, 0, 15, 31, RGB(255, 0, 0));
    prompts.sizeAnswers = {QSize(48, 48), std::nullopt, QSize(20, 36)};
    f.changeIconSize();
    EXPECT_EQ(f.state().document.zoomX, 7);
    EXPECT_EQ(f.state().document.image.width(), 48);
    EXPECT_EQ(f.state().document.image.pixel(23, 47), RGB(255, 0, 0));
    EXPECT_EQ(f.state().document.image.pixel(24, 0), RGB(197, 197, 197));
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Width =48 ; Height = 48"));
    EXPECT_EQ(f.state().history.undoStack.size(), 2u);
    f.changeIconSize(); // cancelled
    EXPECT_EQ(f.state().document.imageWidth, 48);
    f.changeIconSize();
    EXPECT_EQ(f.state().document.zoomX, 16);
    EXPECT_EQ(f.state().document.zoomY, 9);
    f.undo();
    EXPECT_EQ(f.state().document.imageWidth, 48);
}

#include <QTest>

#include "formats/icon_writer.h"

namespace {
ui::MainWindow& activate(ui::MainWindow& f)
{
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return f;
}
} // namespace

TEST_F(Saving, TheDepthSaveReusesBelongsToTheDocument)
{
    ui::MainWindow& f = activate(start());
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
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/photo.bmp", 0});
    f.runCommand("Open");
    prompts.depthAnswers = {24};
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(prompts.depthAnswers.empty());
    EXPECT_EQ(directoryOf(dir + "/photo.ico").entries.at(0).bitDepth, 24);
    EXPECT_EQ(f.state().document.image.pixel(5, 5), RGB(200, 100, 50));

    // An opened icon keeps its own depth without a question.
    const auto four = formats::encodeIcon(core::Surface(16, 16, RGB(0, 0, 128)), RGB(197, 197, 197), 4);
    QFile file(dir + "/four.ico");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(four.value.data()), static_cast<qint64>(four.value.size()));
    file.close();
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/four.ico", 0});
    f.runCommand("Open");
    f.state().document.image.setPixel(1, 1, RGB(255, 0, 0));
    f.state().document.modified = true;
    const size_t asked = prompts.asked.size();
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.asked.size(), asked);
    EXPECT_EQ(directoryOf(dir + "/four.ico").entries.at(0).bitDepth, 4);
    EXPECT_FALSE(f.state().document.modified);
}

TEST_F(Saving, AFailedSaveAsKeepsTheNameTitleAndFolder)
{
    ui::MainWindow& f = start();
    answerSaveDialog("first.ico", 0);
    prompts.depthAnswers = {8};
    f.runCommand("SaveAs");
    const QString title = f.windowTitle();
    const QString folder = core::openSettings()->value("ComDiaSettings/cdSaveAsDirSetting").toString();
    ASSERT_EQ(f.documentPath(), dir + "/first.ico");

    for (int filter : {0, 1, 2}) {
        f.state().document.modified = true;
        prompts.fileAnswers.push_back(core::FileAnswer{dir + "/missing/folder/x", filter});
        prompts.depthAnswers = {4};
        prompts.answers = {core::Answer::Yes};
        prompts.hotspotAnswers = {QPoint(1, 1)};
        f.runCommand("SaveAs");
        EXPECT_EQ(prompts.asked.back().text, QString("Error # 2 - No such file or directory")) << filter;
        EXPECT_EQ(f.documentPath(), dir + "/first.ico") << filter;
        EXPECT_EQ(f.windowTitle(), title) << filter;
        EXPECT_EQ(core::openSettings()->value("ComDiaSettings/cdSaveAsDirSetting").toString(), folder) << filter;
        EXPECT_TRUE(f.state().document.modified);
    }
    // Save still writes the document's own file, at its own depth.
    f.runCommand("Save");
    EXPECT_EQ(directoryOf(dir + "/first.ico").entries.at(0).bitDepth, 8);
}

TEST_F(NewAndSize, AResizeIsAChangeThatNewAsksAbout)
{
    ui::MainWindow& f = activate(start());
    ASSERT_FALSE(f.state().document.modified);
    prompts.sizeAnswers = {QSize(16, 16)};
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(f.state().document.imageWidth, 16);
    EXPECT_TRUE(f.state().document.modified);
    prompts.answers = {core::Answer::Cancel};
    QTest::keyClick(&f, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, f.message(i18n::Message::SaveChangesQuestion));
    EXPECT_EQ(f.state().document.imageWidth, 16);
}
