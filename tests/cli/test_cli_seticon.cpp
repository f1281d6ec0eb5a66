// vrem-cli seticon on the small real programs of tests/fixtures/programs, read back by
// icoutils' wrestool, which shares no code with vrem.

#include <sys/stat.h>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "cli/cli_fixture.h"
#include "core/file_name.h"
#include "formats/little_endian.h"
#include "support/ne_file.h"

using namespace clitest;

namespace {

// The path points into the source tree itself, so the tests pass it to seticon only together with
// -o; those that change a program in place work on a copy in the temporary folder.
QString fixturePath(const char* name)
{
    return QStringLiteral(VREM_SOURCE_DIR "/tests/fixtures/programs/") + QLatin1String(name);
}

// A file that cannot be opened is recorded as a failure but does not stop the test: EXPECT is used
// because ASSERT needs a function returning void. The caller then goes on with empty bytes.
Bytes fixture(const char* name)
{
    QFile f(fixturePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
}

// The -1 stands until a program has finished, so a check for exit code 0 also fails when the tool
// is not installed or hangs.
struct Tool {
    int exitCode = -1;
    QByteArray out;
};

// Waits up to 30 seconds. A program that does not start or does not finish in time gives the
// default Tool, with -1 and no output; callers that look only at the output see it as empty.
Tool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Tool t;
    if (!p.waitForFinished(30000))
        return t;
    t.exitCode = p.exitCode();
    t.out = p.readAllStandardOutput();
    return t;
}

// wrestool -l without the offsets, which move: type, name and language of every resource.
QStringList resourceList(const QString& file, bool withIcons)
{
    QStringList out;
    for (const QString& line : QString::fromUtf8(run(QStringLiteral("wrestool"), {QStringLiteral("-l"), file}).out)
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Type 3 holds the single images, whose number and names may change with a new icon.
        // Callers that compare a program before and after leave them out and keep the group, type
        // 14, which refers to them.
        if (!withIcons && line.startsWith(QLatin1String("--type=3 ")))
            continue;
        // Takes " offset=0x4a0c" out of a line but leaves the size in it, so comparing two lines
        // also notices a resource that kept its name and changed its length.
        out << QString(line).remove(QRegularExpression(QStringLiteral(" *offset=0x[0-9a-f]+")));
    }
    return out;
}

// The raw bytes of every resource of a type, as wrestool extracts them.
QByteArray rawResources(const QString& file, const QString& type)
{
    // Without -o wrestool writes to standard output, and --raw keeps it from rebuilding icons as
    // .ico files. A type the program lacks gives empty bytes, so a program without it compares
    // equal before and after.
    return run(QStringLiteral("wrestool"), {QStringLiteral("-x"), QStringLiteral("--raw"), QStringLiteral("-t"), type, file})
        .out;
}

// Adds nothing to CliTest; it gives these tests a suite name of their own.
class CliSetIcon : public CliTest {};

} // namespace

TEST_F(CliSetIcon, WrestoolFindsTheNewIconAndEveryOtherResourceAsItWas)
{
    const Bytes icon = fixture("blue.ico");
    writeFile(QStringLiteral("blue.ico"), icon);
    // Each program comes with the name of its icon group as wrestool's -n takes it: a number for
    // one pair, a string for the other.
    const struct {
        const char* program;
        const char* group;
    } programs[] = {{"single32.exe", "1"}, {"single64.exe", "1"}, {"many32.exe", "APPICON"}, {"many64.exe", "APPICON"}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        const QString out = path(QStringLiteral("new-") + QLatin1String(p.program));
        const CliRun r = cli({QStringLiteral("seticon"), fixturePath(p.program), QStringLiteral("blue.ico"),
                              QStringLiteral("-o"), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // The group's lines change only in size; the icons are new; everything else stays.
        QStringList before = resourceList(fixturePath(p.program), false), after = resourceList(out, false);
        // Must hold before the loop, which uses one index for both lists. It also shows that no
        // resource was added or lost apart from the images.
        ASSERT_EQ(before.size(), after.size());
        // A line is skipped only if it is both of type 14 and of the group's name. wrestool lists
        // a number bare and a string in quotes, and the space after the 1 keeps "--name=1 " from
        // matching a name such as 10.
        for (qsizetype i = 0; i < before.size(); ++i)
            if (!before[i].contains(QStringLiteral("--name=") + (QLatin1String(p.group) == QLatin1String("1")
                                                                      ? QStringLiteral("1 ")
                                                                      : QStringLiteral("'APPICON'"))) ||
                !before[i].startsWith(QLatin1String("--type=14")))
                EXPECT_EQ(before[i], after[i]);
        // The lists show only names and sizes; this compares the contents too. Types are given by
        // number, or by name for the program's own type BLOB.
        for (const char* type : {"6", "10", "16", "BLOB"})
            EXPECT_EQ(rawResources(fixturePath(p.program), QLatin1String(type)), rawResources(out, QLatin1String(type)))
                << "type " << type;

        // wrestool rebuilds the group as an .ico: the icon put in. (icoutils 0.32 appends as many
        // bytes as the group resource has after the images, also for programs straight from
        // windres; the .ico itself is the first part.)
        const QString extracted = path(QStringLiteral("group-") + QLatin1String(p.program) + QStringLiteral(".ico"));
        ASSERT_EQ(run(QStringLiteral("wrestool"), {QStringLiteral("-x"), QStringLiteral("-t14"),
                                                   QStringLiteral("-n"), QLatin1String(p.group), out,
                                                   QStringLiteral("-o"), extracted})
                      .exitCode,
                  0);
        const Bytes group = readFile(QFileInfo(extracted).fileName());
        // Guards the two lines below: a shorter file would put the end of the range past the data
        // and make the unsigned subtraction wrap around.
        ASSERT_GE(group.size(), icon.size());
        EXPECT_EQ(Bytes(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(icon.size())), icon);
        // The group resource has a 6-byte header and 14 bytes for each image; blue.ico has three,
        // so 6 + 14 * 3 = 48 bytes follow the icon.
        EXPECT_EQ(group.size() - icon.size(), 6u + 14u * 3u);

        // A new copy is as executable as the program.
        EXPECT_EQ(QFileInfo(out).permissions() & QFileDevice::ExeOwner, QFileDevice::ExeOwner);
    }
}

TEST_F(CliSetIcon, ProgramsWithoutAnIconGetOneAndSayWhich)
{
    const Bytes icon = fixture("blue.ico");
    writeFile(QStringLiteral("blue.ico"), icon);
    for (const char* program : {"bare32.exe", "bare64.exe", "strings32.exe", "strings64.exe"}) {
        SCOPED_TRACE(program);
        const QString out = path(QStringLiteral("new-") + QLatin1String(program));
        CliRun r = cli({QStringLiteral("seticon"), fixturePath(program), QStringLiteral("blue.ico"),
                        QStringLiteral("-o"), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(r.out, out + QStringLiteral(": added as icon group 1\n"));

        // wrestool finds the group and its images, and the string table as it was.
        const QStringList before = resourceList(fixturePath(program), true), after = resourceList(out, true);
        // Looked up by content and not by index, since the added entries may come between the old
        // ones.
        for (const QString& line : before)
            EXPECT_TRUE(after.contains(line)) << line.toStdString();
        // The new group is expected under language 0 in the bare programs and under 1033 in those
        // with strings. The space at the end makes the number match whole.
        const QString language = QLatin1String(program[0] == 'b' ? "0 " : "1033 ");
        EXPECT_EQ(after.filter(QStringLiteral("--type=14 --name=1 --language=") + language).size(), 1)
            << after.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(after.filter(QStringLiteral("--type=3 --name=")).size(), 3);
        // Three images and the group that lists them make four new entries.
        EXPECT_EQ(after.size(), before.size() + 4); // a group of three images
        EXPECT_EQ(rawResources(fixturePath(program), QStringLiteral("6")), rawResources(out, QStringLiteral("6")));
        const QString extracted = path(QStringLiteral("group-") + QLatin1String(program) + QStringLiteral(".ico"));
        ASSERT_EQ(run(QStringLiteral("wrestool"), {QStringLiteral("-x"), QStringLiteral("-t14"), out,
                                                   QStringLiteral("-o"), extracted})
                      .exitCode,
                  0);
        const Bytes group = readFile(QFileInfo(extracted).fileName());
        ASSERT_GE(group.size(), icon.size());
        EXPECT_EQ(Bytes(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(icon.size())), icon);
        EXPECT_EQ(group.size() - icon.size(), 6u + 14u * 3u);

        // Again, in place: the icon added is replaced, and the program keeps its size.
        const qint64 size = QFileInfo(out).size();
        // Without -o the program is its own output. It now has group 1 from the first run, so the
        // message changes from "added" to "replaced".
        r = cli({QStringLiteral("seticon"), out, QStringLiteral("blue.ico")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, out + QStringLiteral(": replaced icon group 1\n"));
        EXPECT_EQ(QFileInfo(out).size(), size);
        r = cli({QStringLiteral("seticon"), out, QStringLiteral("blue.ico"), QStringLiteral("-q")});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();

        // A group named must be there; the program is left as it was.
        writeFile(QStringLiteral("prog.exe"), fixture(program));
        // prog.exe is a fresh copy of the fixture, still without icons, so the message has no
        // groups to list.
        r = cli({QStringLiteral("seticon"), QStringLiteral("prog.exe"), QStringLiteral("blue.ico"),
                 QStringLiteral("--group"), QStringLiteral("MAIN")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String("no icon group \"MAIN\"; it has no icon groups at all")))
            << r.err.toStdString();
        EXPECT_EQ(readFile(QStringLiteral("prog.exe")), fixture(program));
    }
}

TEST_F(CliSetIcon, InPlaceReplacesTheFileALinkPointsToAndKeepsItsMode)
{
    writeFile(QStringLiteral("red.ico"), fixture("red.ico"));
    // An awkward name: a newline and a byte that is not UTF-8.
    const QByteArray rawName("odd\nname\xff.exe");
    const QString name = vrem::core::decodeFileName(rawName);
    // Built from bytes, because the 0xFF in the name would not survive a trip through QString's
    // usual conversion. The C calls below take it as it is.
    const QByteArray rawPath = QFile::encodeName(m_dir.path()) + '/' + rawName;
    {
        const Bytes program = fixture("many64.exe");
        std::FILE* f = std::fopen(rawPath.constData(), "wb");
        ASSERT_TRUE(f);
        ASSERT_EQ(std::fwrite(program.data(), 1, program.size(), f), program.size());
        std::fclose(f);
    }
    // 0750 differs from the usual modes of a new file, 0644 or 0755, so a replacement that did not
    // copy the mode would show.
    ASSERT_EQ(::chmod(rawPath.constData(), 0750), 0);
    // The link's target is the bare name, which the system resolves against the folder the link is
    // in.
    ASSERT_EQ(::symlink(rawName.constData(), vrem::core::encodeFileName(path(QStringLiteral("link.exe"))).constData()),
              0);

    const CliRun r = cli({QStringLiteral("seticon"), QStringLiteral("link.exe"), QStringLiteral("red.ico")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.exe"))).isSymLink());
    const Bytes changed = readFile(QStringLiteral("link.exe"));
    EXPECT_NE(changed, fixture("many64.exe"));
    struct stat info {};
    // Asks for the target by its own name, not through the link: its size must be that of the
    // changed program, which shows that the new bytes went there.
    ASSERT_EQ(::stat(rawPath.constData(), &info), 0);
    EXPECT_EQ(static_cast<std::size_t>(info.st_size), changed.size());
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    EXPECT_EQ(resourceList(path(QStringLiteral("link.exe")), false).size(),
              resourceList(fixturePath("many64.exe"), false).size());
    // Three entries are expected: red.ico, the program and the link. The standard library's
    // iterator is used because it counts names whatever their bytes.
    std::size_t files = 0; // no temporary file left beside it
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path().toStdString()))
        ++files;
    EXPECT_EQ(files, 3u);
    ::unlink(rawPath.constData()); // a name Qt cannot give back to the system
}

TEST_F(CliSetIcon, SignedProgramsAreNotedOrStripped)
{
    writeFile(QStringLiteral("red.ico"), fixture("red.ico"));
    Bytes signedProgram = fixture("single64.exe");
    // Rounds up to a multiple of eight, where a certificate table has to start: 1001 bytes become
    // (1001 + 7) / 8 * 8 = 1008, and resize fills the gap with zeros.
    const std::size_t at = (signedProgram.size() + 7) / 8 * 8;
    signedProgram.resize(at);
    const Bytes certificate = {16, 0, 0, 0, 0, 2, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    signedProgram.insert(signedProgram.end(), certificate.begin(), certificate.end());
    // The field at 0x3C holds the offset of the PE header.
    const std::size_t pe = vrem::formats::readLe32(signedProgram, 0x3C);
    // Skips the 4-byte signature and 20-byte file header, then the 112 bytes a 64-bit optional
    // header has before its data directories, then four entries of 8 bytes. The fifth is the
    // certificate table. In a 32-bit program the directories start at 96, so this sum suits
    // single64.exe only.
    const std::size_t security = pe + 24 + 112 + 8 * 4;
    // This entry holds a file offset, not an address in memory as the other directories do. It is
    // stored in two halves, low first: 0x12345 goes in as 0x2345 and then 1.
    vrem::formats::storeLe16(signedProgram, security, at & 0xFFFF);
    vrem::formats::storeLe16(signedProgram, security + 2, at >> 16);
    vrem::formats::storeLe16(signedProgram, security + 4, 16);
    writeFile(QStringLiteral("signed.exe"), signedProgram);

    CliRun r = cli({QStringLiteral("seticon"), QStringLiteral("signed.exe"), QStringLiteral("red.ico"),
                    QStringLiteral("-o"), QStringLiteral("kept.exe")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Keeping a signature that is no longer valid is a note on standard error, not a failure: the
    // exit code above is 0.
    EXPECT_TRUE(r.err.contains(QStringLiteral("signature no longer matches"))) << r.err.toStdString();
    const Bytes kept = readFile(QStringLiteral("kept.exe"));
    EXPECT_TRUE(std::equal(certificate.begin(), certificate.end(), kept.end() - 16));

    r = cli({QStringLiteral("seticon"), QStringLiteral("signed.exe"), QStringLiteral("red.ico"), QStringLiteral("-o"),
             QStringLiteral("stripped.exe"), QStringLiteral("--strip-signature")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("signature was removed"))) << r.err.toStdString();
    // Both outputs carry the same new icon, so the 16 bytes of the certificate are all they may
    // differ by in size.
    EXPECT_EQ(readFile(QStringLiteral("stripped.exe")).size() + 16, kept.size());
}

TEST_F(CliSetIcon, RefusesWhatItCannotChangeAndLeavesTheFileAsItWas)
{
    writeFile(QStringLiteral("red.ico"), fixture("red.ico"));
    writeFile(QStringLiteral("prog.exe"), fixture("single32.exe"));
    Bytes cursor = fixture("red.ico");
    // The third byte of an .ico is the low half of its type, 1 for icons and 2 for cursors; the
    // images stay as they were.
    cursor[2] = 2;
    writeFile(QStringLiteral("arrow.cur"), cursor);
    writeFile(QStringLiteral("old.exe"), testsupport::buildNe({{"1", false, fixture("red.ico")}}).bytes);
    writeFile(QStringLiteral("notes.txt"), QByteArray("just text\n"));
    Bytes cut = fixture("single32.exe");
    cut.resize(300);
    writeFile(QStringLiteral("cut.exe"), cut);
    // Opening a pipe for reading waits for a writer, and none comes here, so seticon has to look
    // at the kind of file before it opens it or this case would hang.
    ASSERT_EQ(::mkfifo(path(QStringLiteral("pipe.exe")).toLocal8Bit().constData(), 0600), 0);

    // Exit code 1 stands for files or groups that cannot be used, 2 for a wrong command line. The
    // text is only a part of the expected message.
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{QStringLiteral("old.exe"), QStringLiteral("red.ico")}, 1, "old.exe: The file is a 16-bit Windows program"},
        {{QStringLiteral("notes.txt"), QStringLiteral("red.ico")}, 1, "not a Windows program"},
        {{QStringLiteral("cut.exe"), QStringLiteral("red.ico")}, 1, "cut.exe: The file ends"},
        {{QStringLiteral("pipe.exe"), QStringLiteral("red.ico")}, 1, "not a regular file"},
        {{QStringLiteral("prog.exe"), QStringLiteral("arrow.cur")}, 1, "arrow.cur: The file is a cursor"},
        {{QStringLiteral("prog.exe"), QStringLiteral("notes.txt")}, 1, "notes.txt: The icon cannot be read"},
        {{QStringLiteral("prog.exe"), QStringLiteral("missing.ico")}, 1, "missing.ico: cannot read"},
        {{QStringLiteral("prog.exe"), QStringLiteral("red.ico"), QStringLiteral("--group"), QStringLiteral("MAIN")},
         1, "no icon group \"MAIN\"; its groups are 1"},
        {{QStringLiteral("prog.exe")}, 2, "give the program and the icon"},
        {{QStringLiteral("-"), QStringLiteral("red.ico")}, 2, "needs -o OUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = cli(QStringList{QStringLiteral("seticon")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // Checked once after all the cases, as several of them name prog.exe as the program to change.
    EXPECT_EQ(readFile(QStringLiteral("prog.exe")), fixture("single32.exe"));
    EXPECT_EQ(readFile(QStringLiteral("old.exe")), testsupport::buildNe({{"1", false, fixture("red.ico")}}).bytes);

    // A read-only program is replaced only with --force.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("prog.exe"))).constData(), 0555), 0);
    CliRun r = cli({QStringLiteral("seticon"), QStringLiteral("prog.exe"), QStringLiteral("red.ico")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--force"))) << r.err.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("prog.exe")), fixture("single32.exe"));
    r = cli({QStringLiteral("seticon"), QStringLiteral("prog.exe"), QStringLiteral("red.ico"), QStringLiteral("--force")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_NE(readFile(QStringLiteral("prog.exe")), fixture("single32.exe"));
    // --force gets past the read-only mode but does not lift it: the new file is still not
    // writable by its owner.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("prog.exe"))).permissions() & QFileDevice::WriteOwner, 0);
    ::chmod(QFile::encodeName(path(QStringLiteral("prog.exe"))).constData(), 0644);
}
