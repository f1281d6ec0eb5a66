/*
 * Checks how start-up arguments and typed paths turn into file names. Most tests make small real
 * files in a temporary folder, pass in spellings that differ from the disk in case, spacing or
 * grouping, and compare the results with the names on disk. The LongNames fixture owns that
 * folder, so its tests each begin with one picture under Program Files/Icons. The byte test stays
 * outside the fixture and creates its file through the C library, because the name is not valid
 * UTF-8.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/command_line.h"
#include "core/file_name.h"
#include "core/paths.h"

using namespace vrem::core;

TEST(Paths, N4PIsTheNameAfterTheLastSlash)
{
    // A name without a slash has no file part at all: the result is empty, not the whole name.
    EXPECT_EQ(fileNamePart("Untitled"), QString());
    EXPECT_EQ(fileNamePart("/a/b.ico"), QString("b.ico"));
    EXPECT_EQ(fileNamePart("/a/b/"), QString());
    EXPECT_EQ(fileNamePart(""), QString());
}

class LongNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Links in the temporary path are resolved here, because the system reports the current
        // folder in resolved form and the relative-path test compares against root exactly.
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
    // The first missing component and the one below it both become empty while their slashes stay,
    // hence two slashes at the end; a missing last component leaves one.
    EXPECT_EQ(longFileName(root + "/Program Files/nothing/Smile.bmp"), root + "/Program Files//");
    EXPECT_EQ(longFileName(root + "/Program Files/Icons/none.ico"), root + "/Program Files/Icons/");
}

TEST_F(LongNames, RelativePathsStartFromTheCurrentFolder)
{
    // The current folder belongs to the whole process. EXPECT_EQ does not return on failure, so it
    // is put back either way.
    const QString before = QDir::currentPath();
    QDir::setCurrent(root);
    EXPECT_EQ(longFileName("program files/icons/smile.bmp"), root + "/Program Files/Icons/Smile.bmp");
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
    // The path names the picture to read, while docPath swaps the extension for .ico: Smile.bmp
    // gives Smile.ico.
    EXPECT_EQ(quoted->docPath, root + "/Program Files/Icons/Smile.ico");
    EXPECT_TRUE(quoted->open);

    // The association form: proper case destroys the spelling, the rebuild repairs it.
    const QString lower = (root + "/program files/icons/smile.bmp").toLower();
    EXPECT_EQ(argumentText({"/open", lower}), "/open " + lower);
    // The switch is accepted in capitals. Lowering also flattened the temporary folder's own name,
    // so components above root need repair too.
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
    // Empty text gives no result, so callers must test the result before reading it.
    EXPECT_FALSE(parseArgumentText(""));
}

TEST_F(LongNames, AnExactNameWinsOverOneDifferingInCase)
{
    const QString icons = root + "/Program Files/Icons/";
    // With Smile.bmp already there, the folder now holds two names that differ only in case, which
    // needs a case-sensitive file system.
    for (const char* name : {"Smile.ico", "smile.ico"}) {
        QFile f(icons + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(parseArgumentText("/open " + icons + "Smile.ico")->path, icons + "Smile.ico");
    EXPECT_EQ(parseArgumentText("/open " + icons + "smile.ico")->path, icons + "smile.ico");
    EXPECT_EQ(parseArgumentText(argumentText({icons + "smile.ico"}))->path, icons + "smile.ico");
    // No exact name: a name on disk that differs in case only.
    EXPECT_EQ(parseArgumentText("/open " + root + "/program files/icons/smile.BMP")->path, icons + "Smile.bmp");
}

TEST_F(LongNames, EachFileOfSeveralIsADocumentOfItsOwn)
{
    const QString icons = root + "/Program Files/Icons/";
    for (const char* name : {"a.ico", "b.ico", "Two Words.ico"}) {
        QFile f(icons + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    using Docs = QList<QStringList>;
    const QString a = icons + "a.ico", b = icons + "b.ico";
    EXPECT_EQ(documentArguments({}), Docs{});
    EXPECT_EQ(documentArguments({a}), Docs{{a}});
    // One inner list per document. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(documentArguments({a, b}), (Docs{{a}, {b}}));
    // A path with spaces given unquoted is one file once joined.
    EXPECT_EQ(documentArguments({icons + "Two", "Words.ico"}), (Docs{{icons + "Two", "Words.ico"}}));
    // Missing ones are each reported on their own.
    EXPECT_EQ(documentArguments({a, icons + "none.ico"}), (Docs{{a}, {icons + "none.ico"}}));
    // The switch stays in the same inner list as its file and is not a document itself.
    EXPECT_EQ(documentArguments({"/open", a}), (Docs{{"/open", a}}));
}

TEST(CommandLine, HelpAndVersionAreAskedForFirst)
{
    EXPECT_EQ(infoOption({"--help"}), InfoOption::Help);
    EXPECT_EQ(infoOption({"-h"}), InfoOption::Help);
    EXPECT_EQ(infoOption({"--version"}), InfoOption::Version);
    // An option that follows a file name is not taken as a request for information.
    EXPECT_EQ(infoOption({"a.ico", "--version"}), InfoOption::None);
    EXPECT_EQ(infoOption({}), InfoOption::None);
}

TEST(FileNameBytes, NamesThatAreNotUtf8KeepTheirBytes)
{
    // Valid names stand beside a stray byte, a sequence cut short, an encoded surrogate, an
    // overlong form and an empty name.
    const QByteArray cases[] = {"plain.ico", "caf\xc3\xa9.ico", "caf\xe9.ico", "\xff\xfe", "a\xc3", "\xed\xa0\x80",
                                "\xc0\xaf", "\xf0\x9f\x98\x80\xe9", ""};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(encodeFileName(decodeFileName(bytes)), bytes);
    }
    EXPECT_EQ(decodeFileName("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    // For display, the byte that cannot be decoded turns into U+FFFD, so this text no longer leads
    // back to the file.
    EXPECT_EQ(displayFileName(decodeFileName("caf\xe9.ico")), QString("caf") + QChar(0xFFFD) + ".ico");

    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(QDir(tmp.path()).canonicalPath());
    const QString path = decodeFileName(dir + "/caf\xe9.ico");
    EXPECT_FALSE(pathExists(path));
    // fopen takes the raw bytes, so the file's name does not depend on the conversion being
    // tested.
    FILE* f = std::fopen((dir + "/caf\xe9.ico").constData(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    EXPECT_TRUE(pathExists(path));
    // The UTF-8 spelling of the same letter is a different name on disk and must not match.
    EXPECT_FALSE(pathExists(decodeFileName(dir + "/caf\xc3\xa9.ico")));
    EXPECT_EQ(longFileName(path), path);
    EXPECT_TRUE(parseArgumentText(argumentText({path}))->exists);
    ::unlink((dir + "/caf\xe9.ico").constData()); // QTemporaryDir cannot see the name
}

TEST_F(LongNames, OpenedTypesByLastThreeCharacters)
{
    const std::pair<const char*, bool> cases[] = {{"a.ico", true}, {"a.CUR", true}, {"a.jpg", true},
                                                  {"a.gif", true}, {"a.bmp", true}, {"a.dll", false},
                                                  {"a.txt", false}, {"a.png", true}, {"a.jpeg", true},
                                                  {"a.svg", true}};
    for (auto [name, open] : cases) {
        // All the files are empty, so a differing flag can only come from the name.
        QFile f(root + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        auto r = parseArgumentText(argumentText({root + "/" + name}));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->open, open) << name;
    }
}
