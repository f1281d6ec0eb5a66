/*
 * Checks that associateIconFiles writes a desktop entry and a mimeapps.list naming the editor for
 * icon files, and leaves other settings as they were. Each test runs with the XDG variables
 * pointing into a temporary folder, calls the function and reads the two files back. Exec lines go
 * through parseExec, which undoes the quoting as a launcher would, so the tests compare the
 * resulting arguments and not one particular way of quoting. The function's result tests as true
 * when it refuses or fails, so success is asserted with ASSERT_FALSE.
 */
#include <optional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "document/file_formats.h"
#include "files/file_association.h"
#include "support/file_size_limit.h"

using namespace vrem::files;

namespace {

// Reads an Exec value the way a desktop-entry launcher does: first the string escapes of the
// value, then field codes and quoting. Field codes stay as their two characters ("%f").
// nullopt when the value breaks the rules (unquoted reserved character, bad escape, open quote).
std::optional<QStringList> parseExec(const QString& value)
{
    // The two passes must run in this order. A dollar sign stored as \\$ inside quotes becomes \$
    // after the first pass and a plain $ after the second.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end is kept as text here; the second pass then rejects it,
        // inside quotes or outside.
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        // Stepping over the escaped character keeps the second backslash of a pair from starting
        // another escape.
        const QChar next = value[++i];
        // An unknown escape keeps its backslash, so \" reaches the second pass unchanged and is
        // judged by the quoting rules.
        if (next == 's') unescaped += ' ';
        else if (next == 'n') unescaped += '\n';
        else if (next == 't') unescaped += '\t';
        else if (next == 'r') unescaped += '\r';
        else if (next == '\\') unescaped += '\\';
        else unescaped += QString('\\') + next;
    }

    // The space is left out because it separates arguments, and the percent sign because it is
    // handled before this set is consulted.
    const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    QStringList args;
    QString current;
    // Kept apart from current so that an empty pair of quotes still counts: a "" b gives three
    // arguments, the middle one empty.
    bool inToken = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        // Tested before the quoting state, so codes are recognised inside quotes as well. A
        // doubled percent sign gives a single one, and one with nothing after it makes the value
        // invalid.
        if (c == '%') {
            if (i + 1 == unescaped.size())
                return std::nullopt;
            const QChar code = unescaped[++i];
            current += code == '%' ? QString('%') : QString('%') + code;
            inToken = true;
        } else if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\') {
                // Inside quotes a backslash may stand only before a double quote, backquote,
                // dollar sign or another backslash.
                if (i + 1 == unescaped.size() || !QStringLiteral("\"`$\\").contains(unescaped[i + 1]))
                    return std::nullopt;
                current += unescaped[++i];
            } else if (c == '`' || c == '$') {
                return std::nullopt; // must be escaped even inside quotes
            } else {
                current += c;
            }
        } else if (c == ' ') {
            // A run of several spaces adds no empty arguments, because inToken is already false
            // after the first.
            if (inToken)
                args << current;
            current.clear();
            inToken = false;
        } else if (c == '"') {
            // The text gathered so far is kept, so quotes may open in the middle of an argument:
            // a"b c"d is read as the single argument ab cd.
            inQuotes = true;
            inToken = true;
        } else if (reserved.contains(c)) {
            return std::nullopt;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    // The last argument has no space after it to end it, so it is added here.
    if (inToken)
        args << current;
    return args;
}

QString readText(const QString& path)
{
    // A file that cannot be opened reads as empty text, so tests that care about the difference
    // also ask QFile::exists.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    // The sizes are compared in UTF-8 bytes, not characters, since a letter such as ü takes two.
    // Missing folders are not created, so callers make them first.
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

QString execValue(const QString& desktopText)
{
    // The first Exec line counts. Without one the result is empty, which parseExec turns into an
    // empty argument list and not into nullopt.
    for (const QString& line : desktopText.split('\n'))
        if (line.startsWith("Exec="))
            return line.mid(5);
    return {};
}

void expectValidDesktopFile(const QString& path)
{
    // Asks the external validator for a second opinion on the entry. A failed ASSERT leaves only
    // this helper, so the calling test goes on.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty())
        << "desktop-file-validate is missing: install the Debian package desktop-file-utils (scripts/deps.sh)";
    QProcess p;
    p.start(validator, {path});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // Warnings need not change the exit code, so the text of both output streams is searched as
    // well.
    EXPECT_FALSE(out.contains("error", Qt::CaseInsensitive)) << out.toStdString();
    EXPECT_FALSE(out.contains("warning", Qt::CaseInsensitive)) << out.toStdString();
}

// Redirects the data, configuration and system folders for one test. Environment variables are
// shared by the whole process, so the old values are saved before the first change and put back in
// TearDown.
class FileAssociation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        oldData = qgetenv("XDG_DATA_HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        oldDirs = qgetenv("XDG_DATA_DIRS");
        systemData = tmp.path() + "/system";
        // No installed editor unless a test puts one there.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData));
        // Neither folder is created here; the code under test has to make them, unless a test puts
        // something there first.
        dataHome = tmp.path() + "/data";
        configHome = tmp.path() + "/config";
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    }
    void TearDown() override
    {
        restore("XDG_DATA_HOME", oldData);
        restore("XDG_CONFIG_HOME", oldConfig);
        restore("XDG_DATA_DIRS", oldDirs);
    }
    static void restore(const char* name, const QByteArray& value)
    {
        // A null value means the variable was not set, which differs from set but empty, so it is
        // removed again instead of being set to nothing.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QString desktopFile() const { return dataHome + "/applications/org.vellumarine.vrem.desktop"; }
    QString mimeApps() const { return configHome + "/mimeapps.list"; }

    QTemporaryDir tmp;
    QByteArray oldData, oldConfig, oldDirs;
    QString dataHome, configHome, systemData;
};

// Paths that a naive "\"" + path + "\"" would get wrong or let change the command.
const char* const kAwkwardPaths[] = {
    "/opt/vrem/bin/vrem",
    "/home/Jo Smith/My Apps/vrem",
    "/tmp/$HOME and 100%/vrem",
    "/tmp/100%f/%u %%/vrem",
    "/tmp/q\"uote/back\\slash/`tick`/vrem",
    "/tmp/it's; rm -rf ~ & (x) | y > z/*?#/vrem",
    "/tmp/a\\s\\n/vrem",
    "/tmp/ünï cødé/vrem",
};

} // namespace

TEST_F(FileAssociation, ExecLineGivesBackThePathAndTheFiles)
{
    for (const char* raw : kAwkwardPaths) {
        const QString exe = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        // Each round writes over the entry left by the previous path, so replacing an existing
        // entry is covered too.
        ASSERT_FALSE(associateIconFiles(exe));
        const QString exec = execValue(readText(desktopFile()));
        const auto args = parseExec(exec);
        ASSERT_TRUE(args.has_value()) << exec.toStdString();
        // Exactly two arguments must come back: a path that split at a space or lost a character
        // would differ. The launcher puts the chosen files in place of %F.
        EXPECT_EQ(*args, (QStringList{exe, "%F"})) << exec.toStdString();
    }
}

TEST_F(FileAssociation, DesktopEntryIsValid)
{
    for (const char* raw : kAwkwardPaths) {
        SCOPED_TRACE(raw);
        ASSERT_FALSE(associateIconFiles(QString::fromUtf8(raw)));
        expectValidDesktopFile(desktopFile());
    }
    const QString text = readText(desktopFile());
    // The line breaks at both ends of the searched text pin the whole line, so an extra or missing
    // type would fail.
    EXPECT_TRUE(text.contains("\nMimeType=image/vnd.microsoft.icon;image/x-icon;image/x-win-bitmap;"
                              "application/x-navi-animation;image/x-xcursor;image/x-icns;\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
}

TEST_F(FileAssociation, PathsThatCannotBeWrittenSafelyAreRefused)
{
    EXPECT_TRUE(associateIconFiles("/tmp/line\nbreak/vrem"));
    EXPECT_TRUE(associateIconFiles("/tmp/tab\tand\rreturn/vrem"));
    EXPECT_TRUE(associateIconFiles(QString()));
    // Refusal comes before any writing: after three refused paths neither file exists.
    EXPECT_FALSE(QFile::exists(desktopFile()));
    EXPECT_FALSE(QFile::exists(mimeApps()));
}

TEST_F(FileAssociation, RelativePathBecomesAbsolute)
{
    // The entry may be launched from any folder, so a bare name is resolved against the current
    // folder when the entry is written.
    ASSERT_FALSE(associateIconFiles("vrem"));
    const auto args = parseExec(execValue(readText(desktopFile())));
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(args->value(0), QDir::current().absoluteFilePath("vrem"));
}

TEST_F(FileAssociation, NewMimeAppsListGetsBothSections)
{
    ASSERT_FALSE(associateIconFiles("/usr/bin/vrem"));
    // The whole text is compared, so the order of types, the blank line between sections and the
    // final line break all count.
    EXPECT_EQ(readText(mimeApps()),
              "[Default Applications]\n"
              "image/vnd.microsoft.icon=org.vellumarine.vrem.desktop;\n"
              "image/x-icon=org.vellumarine.vrem.desktop;\n"
              "image/x-win-bitmap=org.vellumarine.vrem.desktop;\n"
              "application/x-navi-animation=org.vellumarine.vrem.desktop;\n"
              "image/x-xcursor=org.vellumarine.vrem.desktop;\n"
              "image/x-icns=org.vellumarine.vrem.desktop;\n"
              "\n"
              "[Added Associations]\n"
              "image/vnd.microsoft.icon=org.vellumarine.vrem.desktop;\n"
              "image/x-icon=org.vellumarine.vrem.desktop;\n"
              "image/x-win-bitmap=org.vellumarine.vrem.desktop;\n"
              "application/x-navi-animation=org.vellumarine.vrem.desktop;\n"
              "image/x-xcursor=org.vellumarine.vrem.desktop;\n"
              "image/x-icns=org.vellumarine.vrem.desktop;\n");
}

TEST_F(FileAssociation, ExistingMimeAppsListKeepsEverythingElse)
{
    ASSERT_TRUE(QDir().mkpath(configHome));
    // The list mixes the cases that matter: types of other programs, the editor already listed
    // second, a key with spaces around the equals sign, a key in mixed case, removals of the
    // editor, and an unknown section that reuses a known key.
    ASSERT_TRUE(writeText(mimeApps(),
                          "# kept comment\n"
                          "[Added Associations]\n"
                          "image/png=gimp.desktop;\n"
                          "image/x-icon=gimp.desktop;org.vellumarine.vrem.desktop;\n"
                          "\n"
                          "[Default Applications]\n"
                          "text/plain=gedit.desktop;\n"
                          "image/x-icon = gimp.desktop;\n"
                          "Image/Vnd.Microsoft.Icon=eog.desktop;\n"
                          "image/x-win-bitmap=gimp.desktop;\n"
                          "application/pdf=evince.desktop;\n"
                          "\n"
                          "[Removed Associations]\n"
                          "image/x-icon=org.vellumarine.vrem.desktop;other.desktop;\n"
                          "image/vnd.microsoft.icon=org.vellumarine.vrem.desktop;\n"
                          "image/gif=org.vellumarine.vrem.desktop;\n"
                          "\n"
                          "[X-Custom Section]\n"
                          "image/x-icon=untouched;\n"));
    // Under Added Associations the editor moves to the front and gimp.desktop stays behind it;
    // under Default Applications it replaces the old value, however the key was spelled. Removals
    // of the editor go for its own types, and a line left with no value disappears, while
    // image/gif is not one of them and stays. New lines go before the blank line that ends a
    // section.
    const QString expected =
        "# kept comment\n"
        "[Added Associations]\n"
        "image/png=gimp.desktop;\n"
        "image/vnd.microsoft.icon=org.vellumarine.vrem.desktop;\n"
        "image/x-icon=org.vellumarine.vrem.desktop;gimp.desktop;\n"
        "image/x-win-bitmap=org.vellumarine.vrem.desktop;\n"
        "application/x-navi-animation=org.vellumarine.vrem.desktop;\n"
        "image/x-xcursor=org.vellumarine.vrem.desktop;\n"
        "image/x-icns=org.vellumarine.vrem.desktop;\n"
        "\n"
        "[Default Applications]\n"
        "text/plain=gedit.desktop;\n"
        "application/pdf=evince.desktop;\n"
        "image/vnd.microsoft.icon=org.vellumarine.vrem.desktop;\n"
        "image/x-icon=org.vellumarine.vrem.desktop;\n"
        "image/x-win-bitmap=org.vellumarine.vrem.desktop;\n"
        "application/x-navi-animation=org.vellumarine.vrem.desktop;\n"
        "image/x-xcursor=org.vellumarine.vrem.desktop;\n"
        "image/x-icns=org.vellumarine.vrem.desktop;\n"
        "\n"
        "[Removed Associations]\n"
        "image/x-icon=other.desktop;\n"
        "image/gif=org.vellumarine.vrem.desktop;\n"
        "\n"
        "[X-Custom Section]\n"
        "image/x-icon=untouched;\n";
    ASSERT_FALSE(associateIconFiles("/usr/bin/vrem"));
    EXPECT_EQ(readText(mimeApps()), expected);
    // Associating again changes nothing: no duplicated entries.
    ASSERT_FALSE(associateIconFiles("/usr/bin/vrem"));
    EXPECT_EQ(readText(mimeApps()), expected);
}

// The two targets are blocked in turn, first the folder for the entry and then the one for the
// list.
TEST_F(FileAssociation, UnwritableTargetsReturnFalse)
{
    // A file standing where a folder must be created.
    ASSERT_TRUE(writeText(dataHome, "not a folder"));
    EXPECT_TRUE(associateIconFiles("/usr/bin/vrem"));
    EXPECT_FALSE(QFile::exists(mimeApps())) << "no default may name an entry that was not written";

    // With this obstacle gone the entry can be written, so the second failure comes from the
    // configuration folder alone.
    ASSERT_TRUE(QFile::remove(dataHome));
    ASSERT_TRUE(writeText(configHome, "not a folder"));
    EXPECT_TRUE(associateIconFiles("/usr/bin/vrem"));
    EXPECT_EQ(readText(configHome), "not a folder");
}

TEST_F(FileAssociation, UnreadableMimeAppsListIsLeftAlone)
{
    // Even root cannot read a folder as a file, so the read fails under any account. Unlike a
    // missing list, an unreadable one must stop the association.
    ASSERT_TRUE(QDir().mkpath(mimeApps())); // a folder where the list should be
    EXPECT_TRUE(associateIconFiles("/usr/bin/vrem"));
    EXPECT_TRUE(QFileInfo(mimeApps()).isDir());
}

TEST_F(FileAssociation, AListCutShortByTheFileSizeLimitKeepsTheOldList)
{
    ASSERT_TRUE(QDir().mkpath(configHome));
    // This text is 6052 bytes and an updated list has to keep all of it, so it cannot fit within
    // the 4096 bytes allowed below.
    const QString old = "# " + QString(6000, 'x') + "\n[Default Applications]\ntext/plain=gedit.desktop;\n";
    ASSERT_TRUE(writeText(mimeApps(), old));
    {
        // The inner block ends the limit's life before the last call of the test, which has to
        // succeed.
        vrem::test::FileSizeLimit limit(4096);
        EXPECT_TRUE(associateIconFiles("/usr/bin/vrem"));
    }
    EXPECT_EQ(readText(mimeApps()), old);
    // Hidden names are listed too, so a partly written temporary file left behind would show up.
    EXPECT_EQ(QDir(configHome).entryList(QDir::Files | QDir::Hidden), QStringList{"mimeapps.list"});
    EXPECT_FALSE(associateIconFiles("/usr/bin/vrem"));
}

// The entry installed with the program gets the same quoting, from the install script.
TEST_F(FileAssociation, InstalledEntryQuotesThePrefix)
{
    const QString cmake = QStandardPaths::findExecutable("cmake");
    ASSERT_FALSE(cmake.isEmpty());
    // Holds characters special to the Exec line, and a semicolon, which also separates CMake
    // lists. QProcess starts the program without a shell, so they arrive unchanged.
    const QString prefix = tmp.path() + "/my pre$fix 100% `q` \"x\";y";
    QProcess p;
    // The definitions must come before -P, or the script would not see them. The types end with a
    // semicolon, as the MimeType line does.
    p.start(cmake, {"-DCMAKE_INSTALL_PREFIX=" + prefix,
                    "-DVREM_MIME_TYPES=" + vrem::document::associatedMimeTypes().join(';') + ';', "-P",
                    QStringLiteral(VREM_SOURCE_DIR) + "/data/desktop/install_desktop_files.cmake"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const QString installed = prefix + "/share/applications/org.vellumarine.vrem.desktop";
    const QString exec = execValue(readText(installed));
    const auto args = parseExec(exec);
    ASSERT_TRUE(args.has_value()) << exec.toStdString();
    EXPECT_EQ(*args, (QStringList{prefix + "/bin/vrem", "%F"})) << exec.toStdString();
    expectValidDesktopFile(installed);

    // Both entries open the same files.
    ASSERT_FALSE(associateIconFiles("/usr/bin/vrem"));
    // Only the MimeType lines are compared, since the two entries start different programs.
    const auto mimeLine = [](const QString& text) {
        return text.split('\n').filter(QRegularExpression("^MimeType=")).value(0);
    };
    EXPECT_EQ(mimeLine(readText(installed)), mimeLine(readText(desktopFile())));
}

TEST_F(FileAssociation, AnInstalledEditorIsMadeTheDefaultAsItIs)
{
    // The first applications folder of XDG_DATA_DIRS holding the entry counts.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(tmp.path() + "/none:relative/share:" + systemData + "/:/usr/share"));
    // The search has to pass over a missing folder and a relative one before it reaches this
    // folder. Its trailing slash must not show up as a double slash in the path found.
    ASSERT_TRUE(QDir().mkpath(systemData + "/applications"));
    const QString installed = systemData + "/applications/org.vellumarine.vrem.desktop";
    ASSERT_TRUE(writeText(installed, "[Desktop Entry]\nType=Application\nName=vrem\nExec=/usr/bin/vrem %F\n"));
    EXPECT_EQ(installedDesktopEntry(), installed);

    ASSERT_FALSE(associateIconFiles("/opt/build/vrem"));
    EXPECT_FALSE(QFile::exists(desktopFile())) << "a copy would hide the installed entry";
    // The list is still written although no entry was, so the defaults name the installed one.
    const QString list = readText(mimeApps());
    EXPECT_TRUE(list.startsWith("[Default Applications]\nimage/vnd.microsoft.icon=org.vellumarine.vrem.desktop;\n"));
    EXPECT_TRUE(list.contains("\nimage/x-xcursor=org.vellumarine.vrem.desktop;\n"));

    // A folder of that name is no entry: the editor writes its own.
    ASSERT_TRUE(QFile::remove(installed));
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_EQ(installedDesktopEntry(), QString());
    ASSERT_FALSE(associateIconFiles("/opt/build/vrem"));
    EXPECT_TRUE(QFile::exists(desktopFile()));
}
