// vrem-cli in shell pipelines: "-" for standard input and output, failed writes to standard
// output, -q and -v, and file names that are not UTF-8.

#include <QDir>
#include <QFile>
#include <QProcess>

#include "cli_fixture.h"

using namespace clitest;

namespace {

struct ShellRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

class CliShellTest : public CliTest {
protected:
    void SetUp() override { savePng("in.png", quadrants(32, 32)); }

    // A bash script run in the temporary folder, vrem-cli as "$V": raw bytes in names and
    // redirections the way a shell user writes them.
    ShellRun shell(const QString& script) const
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.setProcessEnvironment([] {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("V"), QStringLiteral(VREM_CLI_PATH));
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
            return env;
        }());
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
        ShellRun r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            ADD_FAILURE() << "did not finish: " << script.toStdString();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

bool isPng(const Bytes& bytes)
{
    return bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

} // namespace

TEST_F(CliShellTest, DashReadsStandardInputAndWritesStandardOutput)
{
    ASSERT_EQ(cli({"convert", "in.png", "-o", "direct.ico"}).exitCode, 0);
    const Bytes direct = readFile("direct.ico");

    // Input from a pipe, its kind told by its content.
    auto r = shell("cat in.png | \"$V\" convert - -o piped.ico");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile("piped.ico"), direct);
    // As icotool and ImageMagick are called: --format names standard input's type.
    r = shell("\"$V\" convert - --format png -o named.ico < in.png");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile("named.ico"), direct);

    r = shell("\"$V\" convert in.png --format ico -o - > out.ico");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile("out.ico"), direct);
    EXPECT_FALSE(QFile::exists(path("-")));

    r = shell("\"$V\" info - < direct.ico");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("-: index=1 width=32 height=32")) << r.out.toStdString();

    for (const QString& script : {QStringLiteral("\"$V\" render direct.ico -o - > out.png"),
                                  QStringLiteral("\"$V\" thumbnail -s 32 direct.ico - > out.png"),
                                  QStringLiteral("\"$V\" render - -o - < direct.ico > out.png")}) {
        QFile::remove(path("out.png"));
        r = shell(script);
        EXPECT_EQ(r.exitCode, 0) << script.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(isPng(readFile("out.png"))) << script.toStdString();
    }

    // The mended copy goes to standard output alone; the findings go to stderr.
    ASSERT_EQ(cli({"check", "--fix", "-o", "fixed.ico", "direct.ico"}).exitCode, 0);
    r = shell("\"$V\" check --fix -o - direct.ico");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), readFile("fixed.ico"));

    // A file named "-" is still reachable.
    QFile::copy(path("in.png"), path("-"));
    EXPECT_EQ(cli({"convert", "./-", "-o", "dash.ico"}).exitCode, 0);
    EXPECT_EQ(readFile("dash.ico"), direct);
}

TEST_F(CliShellTest, DashIsRefusedWhereItNamesNothing)
{
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{"convert", "in.png", "-o", "-"}, "needs --format"},
        {{"convert", "in.png", "-", "-o", "folder/"}, "not a batch"},
        {{"extract", "-", "-o", "folder"}, "not a batch"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("-")));
    }
}

TEST_F(CliShellTest, StandardInputPastTheLimitIsRefused)
{
    const auto r = shell("head -c 300M /dev/zero | \"$V\" info -");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("too large"))) << r.err.toStdString();
}

TEST_F(CliShellTest, FailedWritesToStandardOutputFail)
{
    ASSERT_EQ(cli({"convert", "in.png", "-o", "in.ico"}).exitCode, 0);
    for (const QString& command : {QStringLiteral("info in.ico"), QStringLiteral("render in.ico -o -"),
                                   QStringLiteral("formats")}) {
        const auto r = shell("\"$V\" " + command + " > /dev/full");
        EXPECT_EQ(r.exitCode, 1) << command.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("No space left on device"))) << r.err.toStdString();
    }
    // A reader gone before the file is written: an error, never a silent success.
    const auto r = shell("(sleep 0.3; exec \"$V\" convert in.png --format ico -o -) | true; "
                         "exit ${PIPESTATUS[0]}");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("Broken pipe"))) << r.err.toStdString();
}

TEST_F(CliShellTest, QuietAndVerbose)
{
    // -v: a line for each file written, on stderr when stdout carries the file.
    CliRun r = cli({"convert", "in.png", "-o", "one.ico", "-v"});
    EXPECT_EQ(r.out, "wrote one.ico\n");
    r = cli({"convert", "in.png", "one.ico", "-o", "out/", "--format", "png", "--verbose"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("wrote out/in.png\n") && r.out.contains("wrote out/one.png\n")) << r.out.toStdString();
    const auto s = shell("\"$V\" render one.ico -o - -v > x.png");
    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(s.err.contains(QLatin1String("wrote standard output"))) << s.err.toStdString();

    // -q: a note (a program without icons) and theme's summary are left out; errors stay.
    writeFile("plain.dll", buildPe({}));
    r = cli({"extract", "plain.dll", "-o", "icons", "-q"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    QDir().mkpath(path("pack"));
    ASSERT_EQ(cli({"convert", "in.png", "-o", "pack/arrow.cur"}).exitCode, 0);
    r = cli({"theme", "pack", "-o", "theme", "-q"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
    r = cli({"info", "missing.ico", "-q"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("No such file"))) << r.err.toStdString();
    EXPECT_EQ(cli({"info", "missing.ico", "-q", "-v"}).exitCode, 2);
}

TEST_F(CliShellTest, NamesThatAreNotUtf8)
{
    // "café" as a Latin-1 system wrote it: the byte 0xE9 alone.
    const auto r = shell(R"(N=$(printf 'caf\351'); cp in.png "$N.png" &&
        "$V" convert "$N.png" -o "$N.ico" &&
        "$V" info "$N.ico" &&
        "$V" render "$N.ico" -o "$N-1.png" &&
        "$V" convert "$N.png" -o out/ &&
        test -f "$N.ico" && test -f "$N-1.png" && test -f "out/$N.ico" &&
        mkdir pack && cp "$N.ico" "pack/$N.cur" && cp "$N.ico" pack/arrow.cur &&
        "$V" theme pack -o theme --map "help=$N.cur" && test -f theme/pack/cursors/help &&
        "$V" info "$N.missing")");
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("caf\xEF\xBF\xBD.ico: index=1")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("help: caf\xEF\xBF\xBD.cur")) << r.out.toStdString();
    // The pack's file is listed and read, not skipped as unreadable.
    EXPECT_FALSE(r.err.contains(QLatin1String("cannot be read"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("caf\uFFFD.missing: cannot read: No such file"))) << r.err.toStdString();
    shell("rm -rf ./*"); // QTemporaryDir cannot remove such names
}
