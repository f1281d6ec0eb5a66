/*
 * Opens the main window with command-line arguments and closes it with and without unsaved
 * changes. `CommandLine` lays out a folder of sample files before each test, and the tests compare
 * the window's title, path label and document with what was passed. `Closing` queues an answer for
 * the save question and replaces the save step by a stub. A test that needs a second window resets
 * `form` before calling `start` again.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "core/app_paths.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

class CommandLine : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        // Window paths are compared with strings built from `root`, so links in the temporary path
        // are resolved here once.
        root = QDir(files.path()).canonicalPath();
        QDir(root).mkpath("Icons");
        // Width and height differ, so swapped sides would show, and 16 by 24 cannot be mistaken
        // for the blank 32 by 32 document.
        QImage img(16, 24, QImage::Format_RGB32);
        img.fill(qRgb(10, 200, 30));
        ASSERT_TRUE(img.save(root + "/Icons/Smile.bmp"));
        ASSERT_TRUE(img.save(root + "/Icons/Smile.ico"));
        // Opening for writing creates an empty file, closed again when `exe` goes out of scope.
        // There is no icon in it.
        QFile exe(root + "/Icons/Tool.exe");
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    }
    QTemporaryDir files;
    QString root;
};

TEST_F(CommandLine, QuotedPathOpensTheIcon)
{
    ui::MainWindow& f = start({root + "/Icons/Smile.ico"});
    EXPECT_EQ(f.windowTitle(), QString("Smile.ico - Orv Vellumarine"));
    EXPECT_EQ(f.widgets().titleLabel->text(), QString("Smile.ico"));
    EXPECT_EQ(f.widgets().pathLabel->text(), root + "/Icons/Smile.ico");
    EXPECT_EQ(f.state().document.imageWidth, 16);
    EXPECT_EQ(f.state().document.imageHeight, 24);
    EXPECT_EQ(f.state().document.zoomY, 13);
    EXPECT_EQ(f.state().document.image.pixel(3, 3), core::RGB(10, 200, 30));
    EXPECT_EQ(f.widgets().sizeReadout->text(), QString(" Width =16 ; Height = 24"));
    EXPECT_FALSE(f.state().document.modified);
}

TEST_F(CommandLine, AssociationFormRepairsTheCaseAndNamesTheDocumentIco)
{
    // Lower-casing covers the whole path, including the temporary folder's own name, so each part
    // has to be matched to the name on disk. The source is the BMP, yet title and path end in
    // `.ico`.
    ui::MainWindow& f = start({"/open", (root + "/icons/smile.bmp").toLower()});
    EXPECT_EQ(f.windowTitle(), QString("Smile.ico - Orv Vellumarine"));
    EXPECT_EQ(f.widgets().pathLabel->text(), root + "/Icons/Smile.ico");
    EXPECT_EQ(f.state().document.imageWidth, 16);
}

TEST_F(CommandLine, ProgramsHaveTheirIconExtracted)
{
    ui::MainWindow& f = start({root + "/Icons/Tool.exe"});
    // The title is what shows that the program was opened: a width of 32 would also fit the blank
    // document.
    EXPECT_EQ(f.windowTitle(), QString("Tool.ico - Orv Vellumarine"));
    EXPECT_EQ(f.state().document.imageWidth, 32);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(CommandLine, UnreadableFileIsReportedAndStartUpGoesOn)
{
    QFile bad(root + "/Icons/Broken.ico");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not an icon");
    bad.close();
    ui::MainWindow& f = start({root + "/Icons/Broken.ico"});
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("Error:"));
    EXPECT_TRUE(f.isVisible());
    // The blank document is still there after the error, not a half-read one.
    EXPECT_EQ(f.state().document.imageWidth, 32);
}

class Closing : public MainWindowFixture {
protected:
    // Closes with unsaved changes, answering `answer`.
    bool closeWith(core::Answer answer, bool saveSucceeds, int* saves)
    {
        ui::MainWindow& f = start();
        f.state().document.modified = true;
        // Both values are captured by copy because the window keeps this function after
        // `closeWith` has returned, when its parameters are gone.
        f.saveAs = [saveSucceeds, saves] {
            ++*saves;
            return saveSucceeds;
        };
        prompts.answers.push_back(answer);
        // `close` returns false when the window refuses to close, which is the result the tests
        // check.
        return f.close();
    }
};

TEST_F(Closing, CancelKeepsTheWindow)
{
    int saves = 0;
    EXPECT_FALSE(closeWith(core::Answer::Cancel, true, &saves));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompts.asked.at(0).text, form->message(i18n::Message::CloseSaveQuestion));
    EXPECT_EQ(prompts.asked.at(0).title, form->message(i18n::Message::CloseSaveTitle));
    EXPECT_EQ(saves, 0);
}

TEST_F(Closing, YesWithAFailedSaveKeepsTheWindowOpen)
{
    int saves = 0;
    EXPECT_FALSE(closeWith(core::Answer::Yes, false, &saves));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Closing, YesWithASavedDocumentAndNoBothClose)
{
    int saves = 0;
    EXPECT_TRUE(closeWith(core::Answer::Yes, true, &saves));
    EXPECT_EQ(saves, 1);
    // The first window is dropped and the counter cleared, so the zero below speaks for the No
    // answer alone.
    form.reset();
    saves = 0;
    EXPECT_TRUE(closeWith(core::Answer::No, true, &saves));
    EXPECT_EQ(saves, 0);
}

TEST_F(Closing, UnchangedDocumentClosesWithoutAQuestion)
{
    ui::MainWindow& f = start();
    bool unloaded = false;
    // Connected before leaving, since the signal is sent while `exitEditor` runs.
    QObject::connect(&f, &ui::MainWindow::unloaded, [&] { unloaded = true; });
    f.exitEditor();
    EXPECT_TRUE(unloaded);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(CommandLine, TheAssociationFormOpensTheFileAsSpelledBesideOneDifferingInCase)
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(qRgb(200, 0, 0));
    // Needs a file system that tells `Smile.ico` from `smile.ico`; otherwise this save would
    // replace the first picture. The widths, 16 and 8, tell which file was opened.
    ASSERT_TRUE(small.save(root + "/Icons/smile.ico"));
    for (const auto& [name, width] : {std::pair{"Smile.ico", 16}, std::pair{"smile.ico", 8}}) {
        ui::MainWindow& f = start({"/open", root + "/Icons/" + name});
        EXPECT_EQ(f.documentPath(), root + "/Icons/" + name); // where Save writes
        EXPECT_EQ(f.state().document.imageWidth, width);
        form.reset();
    }
}

TEST_F(CommandLine, AStoredLanguageWinsOverTheDesktopsOne)
{
    EXPECT_EQ(start().languageName, QString("English")); // these tests run in the C locale
    form.reset();
    // Written while no window exists, so the next start is the one that reads it.
    writeSetting("ComDiaSettings/Lang", "Deutsch");
    ui::MainWindow& f = start();
    EXPECT_EQ(f.languageName, QString("Deutsch"));
    EXPECT_EQ(f.windowTitle(), QString("Unbenannt - Orv Vellumarine"));
}
