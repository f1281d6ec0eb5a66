/*
 * Follows a path from the program's arguments to the document it opens. argumentText joins the
 * arguments into one text, and parseArgumentText turns that into a path spelled as on disk, a
 * document path ending in .ico and a flag that is false for types whose icon is extracted.
 * longFileName does the respelling by looking at the disk, so these tests work on real files in a
 * temporary folder.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/command_line.h"
#include "core/paths.h"

using namespace vrem::core;

TEST(Paths, N4PIsTheNameAfterTheLastSlash)
{
    // Without a slash the result is empty, not the whole text.
    EXPECT_EQ(fileNamePart("Untitled"), QString());
    EXPECT_EQ(fileNamePart("/a/b.ico"), QString("b.ico"));
    EXPECT_EQ(fileNamePart("/a/b/"), QString());
    EXPECT_EQ(fileNamePart(""), QString());
}

// Gives each test its own folder tree with mixed-case names, deleted again with tmp. A fatal
// failure in SetUp keeps the test body from running.
class LongNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Symbolic links are resolved here because the system reports the current folder in
        // resolved form, and the relative path test compares against root.
        root = QDir(tmp.path()).canonicalPath();
        ASSERT_TRUE(QDir(root).mkpath("Program Files/Icons"));
        QFile f(root + "/Program Files/Icons/Smile.bmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir tmp;
    QString root;
};

TEST_F(LongNames, ComponentsAreSpelledAsOnDisk)
{
    EXPECT_EQ(longFileName(root + "/program files/ICONS/smile.BMP"), root + "/Program Files/Icons/Smile.bmp");
    EXPECT_EQ(longFileName(root + "/Program Files/Icons/Smile.bmp"), root + "/Program Files/Icons/Smile.bmp");
}

TEST_F(LongNames, MissingComponentsGiveEmptyNames)
{
    // A missing component becomes empty but its slash stays. Here the folder and the file after it
    // are both lost, hence two slashes; below only the file is, hence one.
    EXPECT_EQ(longFileName(root + "/Program Files/nothing/Smile.bmp"), root + "/Program Files//");
    EXPECT_EQ(longFileName(root + "/Program Files/Icons/none.ico"), root + "/Program Files/Icons/");
}

TEST_F(LongNames, RelativePathsStartFromTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(root);
    EXPECT_EQ(longFileName("program files/icons/smile.bmp"), root + "/Program Files/Icons/Smile.bmp");
    // The current folder belongs to the whole process, so it is put back for later tests and
    // before the temporary folder is deleted.
    QDir::setCurrent(before);
}

TEST_F(LongNames, StartupArgumentForms)
{
    // A quoted path (the shell already removed the quotes; the editor puts them back).
    EXPECT_EQ(argumentText({root + "/Program Files/Icons/Smile.bmp"}),
              "\"" + root + "/Program Files/Icons/Smile.bmp\"");
    auto quoted = parseArgumentText(argumentText({root + "/Program Files/Icons/Smile.bmp"}));
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->path, root + "/Program Files/Icons/Smile.bmp");
    EXPECT_EQ(quoted->docPath, root + "/Program Files/Icons/Smile.ico");
    EXPECT_TRUE(quoted->open);

    // The association form: proper case destroys the spelling, the rebuild repairs it.
    const QString lower = (root + "/program files/icons/smile.bmp").toLower();
    // The temporary folder's own name is lower-cased too, so components above Program Files must
    // also be matched without regard to case.
    EXPECT_EQ(argumentText({"/open", lower}), "/open " + lower);
    // The switch is accepted in capitals as well.
    auto opened = parseArgumentText("/OPEN " + lower);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->path, root + "/Program Files/Icons/Smile.bmp");
    EXPECT_EQ(fileNamePart(opened->docPath), QString("Smile.ico"));
    EXPECT_TRUE(opened->open);

    // Anything that is not a picture type has its icon extracted.
    QFile exe(root + "/Program Files/tool.exe");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    for (const QString& name : {QString("tool.exe")}) {
        auto r = parseArgumentText(argumentText({root + "/Program Files/" + name}));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->open);
        EXPECT_EQ(fileNamePart(r->docPath), QString("tool.ico"));
    }
    EXPECT_FALSE(parseArgumentText(""));
}

TEST(CommandLine, ProperCaseCapitalisesEachWord)
{
    // Only a blank starts a new word here, a slash does not: c:/ICONS/my is one word and becomes
    // C:/icons/my. Paths treated this way need their spelling restored from disk.
    EXPECT_EQ(properCase("c:/ICONS/my smile.bmp"), QString("C:/icons/my Smile.bmp"));
}

TEST_F(LongNames, OpenedTypesByLastThreeCharacters)
{
    const std::pair<const char*, bool> cases[] = {{"a.ico", true}, {"a.CUR", true}, {"a.jpg", true},
                                                  {"a.gif", true}, {"a.bmp", true}, {"a.dll", false},
                                                  {"a.txt", false}, {"a.png", true}, {"a.jpeg", true},
                                                  {"a.svg", true}};
    for (auto [name, open] : cases) {
        QFile f(root + "/" + name);
        // The file has to exist for its name to be found on disk. It stays empty, so the type can
        // only come from the name.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        auto r = parseArgumentText(argumentText({root + "/" + name}));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->open, open) << name;
    }
}
