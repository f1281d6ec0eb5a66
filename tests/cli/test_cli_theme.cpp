// vrem-cli theme with packs and outputs as they come: install.inf files in Windows' encodings or
// built to explode, pack entries that are pipes or devices, outputs holding links, the user's
// own files or an older theme, and names that would write their own lines into index.theme.

#include <algorithm>
#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <sys/stat.h>

#include "cli_fixture.h"
#include "support/crafted_files.h"

using namespace clitest;

namespace {

// Hostile packs end well within this, under this much address space (Qt takes a good part).
constexpr qint64 kTimeLimitMs = kSanitized ? 10000 : 2000;
constexpr std::uint64_t kMemoryLimit = std::uint64_t{768} << 20;

const QByteArray kXcursorMagic("Xcur");

class ThemeCli : public CliTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("pack"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("home"));
    }
    // A small cursor in the pack.
    void addCursor(const QString& name) const { writeFile("pack/" + name, crafted::invertingCursor()); }
    // vrem-cli theme PACK with these arguments, HOME and XDG_DATA_HOME in the temporary folder,
    // ending within the time limit.
    CliRun theme(const QStringList& args, const QString& pack = "pack") const
    {
        QElapsedTimer timer;
        timer.start();
        const CliRun r = cli(QStringList{"theme", pack} + args, {.addressSpace = kSanitized ? 0 : kMemoryLimit},
                             {"HOME=" + path("home"), "XDG_DATA_HOME=" + path("data")});
        EXPECT_LT(timer.elapsed(), kTimeLimitMs) << args.join(' ').toStdString();
        return r;
    }
    QByteArray head(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
    }
    std::string contents(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
};

TEST_F(ThemeCli, AnInstallInfWhoseStringsExplodeIsRefusedAndTheNamesStillServe)
{
    const std::string inf = crafted::installInfExpanding();
    ASSERT_LT(inf.size(), 1000u);
    writeFile("pack/install.inf", QByteArray::fromStdString(inf));
    addCursor("Normal Select.cur");
    const CliRun r = theme({"-o", "out", "--name", "Boom"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("install.inf: note: its %strings% expand to more than 1 MiB")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("max-memory")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("arrow: Normal Select.cur (guessed from its name)")) << r.out.toStdString();
    EXPECT_EQ(head("out/Boom/cursors/left_ptr"), kXcursorMagic);
}

TEST_F(ThemeCli, InstallInfIsReadInEachEncodingWindowsSavesIt)
{
    // The pointer's file has a name no word suggests and a letter outside ASCII: only the
    // install.inf, read in its own encoding, can give it its part.
    addCursor(QString::fromUtf8("fl\xc3\xa8" "che.cur"));
    const QString inf = QString::fromUtf8("[Scheme.Reg]\r\n"
                                          "HKCU,\"Control Panel\\Cursors\",Arrow,0x00020000,\"%10%\\Cursors\\%ptr%\"\r\n"
                                          "[Strings]\r\nptr = \"fl\xc3\xa8" "che.cur\"\r\n");
    auto encoded = [&](QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(inf));
    };
    const struct {
        const char* encoding;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16LE", encoded(QStringConverter::Utf16LE)},
        {"UTF-16BE", encoded(QStringConverter::Utf16BE)},
        {"UTF-8 with a byte order mark", encoded(QStringConverter::Utf8)},
        {"UTF-8", inf.toUtf8()},
        {"Latin-1", inf.toLatin1()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        writeFile("pack/install.inf", c.bytes);
        const CliRun r = theme({"-o", "out", "--name", "Enc"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8("arrow: fl\xc3\xa8" "che.cur (from install.inf)")))
            << r.out.toStdString();
    }
}

TEST_F(ThemeCli, PipesAndDevicesInAPackAreSkippedUnopened)
{
    addCursor("Normal Select.cur");
    writeFile("outside.cur", crafted::invertingCursor());
    ASSERT_EQ(::mkfifo(path("pack/Busy.ani").toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("given.cur").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("pack/Help.cur")));
    ASSERT_TRUE(QFile::link("/dev/stdin", path("pack/Text.cur")));
    ASSERT_TRUE(QFile::link("Busy.ani", path("pack/install.inf")));
    ASSERT_TRUE(QFile::link(path("outside.cur"), path("pack/Link Select.cur"))); // a link to a file is input
    const CliRun r = theme({"-o", "out", "--name", "Pipes", "--map", "cross=" + path("given.cur")});
    EXPECT_EQ(r.exitCode, 1); // the file given with --map is not a file
    for (const char* skipped : {"pack/Busy.ani", "pack/Help.cur", "pack/Text.cur", "pack/install.inf"})
        EXPECT_TRUE(r.err.contains(QString(skipped) + ": note: not a regular file (a pipe, a device or a socket)"))
            << skipped << "\n" << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("given.cur: not a regular file")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("arrow: Normal Select.cur")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("link: Link Select.cur (guessed from its name)")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("missing: help, working, busy, text, handwriting")) << r.out.toStdString();
    EXPECT_EQ(head("out/Pipes/cursors/hand2"), kXcursorMagic);
}

TEST_F(ThemeCli, NothingIsWrittenThroughALinkInTheOutput)
{
    addCursor("Normal Select.cur");
    addCursor("Link Select.cur");
    // A theme unpacked from an archive: its files are links to the user's files.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("out/Tiny/cursors"));
    for (const char* victim : {"victim", "victim2", "victim3"})
        writeFile(victim, QByteArray("the user's ") + victim);
    ASSERT_TRUE(QFile::link(path("victim"), path("out/Tiny/cursors/left_ptr")));
    ASSERT_TRUE(QFile::link(path("victim2"), path("out/Tiny/cursors/default"))); // an alias
    ASSERT_TRUE(QFile::link(path("victim3"), path("out/Tiny/index.theme")));
    // The user's own file under a name the theme writes, and another of a name it never uses.
    writeFile("out/Tiny/cursors/hand2", QByteArray("my notes"));
    writeFile("out/Tiny/cursors/arrow", QByteArray("my arrow")); // where an alias goes
    writeFile("out/Tiny/cursors/notes.txt", QByteArray("more notes"));
    // A pipe named as a killed run's temporary file, which the writer clears away.
    ASSERT_EQ(::mkfifo(path("out/Tiny/cursors/.left_ptr.vrem-AAAAAA").toLocal8Bit().constData(), 0600), 0);

    const CliRun r = theme({"-o", "out", "--name", "Tiny"});
    EXPECT_EQ(r.exitCode, 1);
    for (const char* victim : {"victim", "victim2", "victim3"})
        EXPECT_EQ(contents(victim), std::string("the user's ") + victim);
    EXPECT_FALSE(QFileInfo(path("out/Tiny/cursors/left_ptr")).isSymLink());
    EXPECT_EQ(head("out/Tiny/cursors/left_ptr"), kXcursorMagic);
    EXPECT_EQ(QFile::symLinkTarget(path("out/Tiny/cursors/default")), path("out/Tiny/cursors/left_ptr"));
    EXPECT_FALSE(QFileInfo(path("out/Tiny/index.theme")).isSymLink());
    EXPECT_EQ(contents("out/Tiny/index.theme").rfind("[Icon Theme]\nName=Tiny\n", 0), 0u);
    EXPECT_TRUE(r.err.contains("cursors/hand2: is not an X cursor, so not the theme's: left as it is"))
        << r.err.toStdString();
    EXPECT_EQ(contents("out/Tiny/cursors/hand2"), "my notes");
    EXPECT_TRUE(r.err.contains("cursors/arrow: is not an X cursor")) << r.err.toStdString();
    EXPECT_EQ(contents("out/Tiny/cursors/arrow"), "my arrow");
    EXPECT_EQ(contents("out/Tiny/cursors/notes.txt"), "more notes");

    // Run again once the user moved the files away: the theme is whole.
    ASSERT_TRUE(QFile::remove(path("out/Tiny/cursors/hand2")));
    ASSERT_TRUE(QFile::remove(path("out/Tiny/cursors/arrow")));
    EXPECT_EQ(theme({"-o", "out", "--name", "Tiny"}).exitCode, 0);
    EXPECT_EQ(head("out/Tiny/cursors/hand2"), kXcursorMagic);
}

TEST_F(ThemeCli, AThemeFolderThatIsALinkIsRefused)
{
    addCursor("Normal Select.cur");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("elsewhere"));
    const struct {
        const char* out;
        const char* link;
    } cases[] = {{"out1", "out1/Tiny"}, {"out2", "out2/Tiny/cursors"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(c.link)).path()));
        ASSERT_TRUE(QFile::link(path("elsewhere"), path(c.link)));
        const CliRun r = theme({"-o", c.out, "--name", "Tiny"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString(c.link) + ": is a link (to " + path("elsewhere") +
                                   "); no theme is written through a link"))
            << r.err.toStdString();
        EXPECT_TRUE(QDir(path("elsewhere")).isEmpty());
    }
}

TEST_F(ThemeCli, ANameWithAControlCharacterIsRefused)
{
    addCursor("Normal Select.cur");
    CliRun r = theme({"-o", "out", "--name", "Evil\nInherits=other"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("bad theme name \"Evil?Inherits=other\"")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out")));

    // A pack folder of such a name needs a name given.
    ASSERT_TRUE(QDir(m_dir.path()).rename("pack", "pack\nInherits=other"));
    r = theme({"-o", "out"}, "pack\nInherits=other");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("cannot name a theme; give one with --name")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
    r = theme({"-o", "out", "--name", "Fine"}, "pack\nInherits=other");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::string index = contents("out/Fine/index.theme");
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 3) << index;
}

TEST_F(ThemeCli, InstallSaysWhatInIconsHidesTheTheme)
{
    addCursor("Normal Select.cur");
    ASSERT_TRUE(QDir().mkpath(path("home/.icons")));
    ASSERT_TRUE(QDir().mkpath(path("older")));
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* says;
    } cases[] = {
        {"a folder", [](const QString& p) { return QDir().mkpath(p + "/cursors"); },
         "a folder of that name is there (an older theme?), and X programs may load it instead of this one: move it "
         "away"},
        {"a file", [](const QString& p) { QFile f(p); return f.open(QIODevice::WriteOnly); },
         "a file of that name is there"},
        {"a link elsewhere", [this](const QString& p) { return QFile::link(path("older"), p); },
         "links to "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString icons = path("home/.icons/Tiny");
        ASSERT_TRUE(c.make(icons));
        const CliRun r = theme({"--install", "--name", "Tiny"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(icons + ": " + c.says)) << r.err.toStdString();
        EXPECT_EQ(head("data/icons/Tiny/cursors/left_ptr"), kXcursorMagic); // made all the same
        ASSERT_TRUE(QFileInfo(icons).isDir() && !QFileInfo(icons).isSymLink() ? QDir(icons).removeRecursively()
                                                                               : QFile::remove(icons));
    }
    // With the way clear the theme is linked, and a second install finds its own link.
    for (int run = 0; run < 2; ++run) {
        const CliRun r = theme({"--install", "--name", "Tiny"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(QFileInfo(path("home/.icons/Tiny")).symLinkTarget(), path("data/icons/Tiny"));
}

TEST_F(ThemeCli, AReinstallDropsTheEarlierPacksCursorsOnly)
{
    addCursor("Normal Select.cur");
    addCursor("Link Select.cur");
    addCursor("Busy.cur");
    ASSERT_EQ(theme({"--install", "--name", "Tiny"}).exitCode, 0);
    const QString cursors = "data/icons/Tiny/cursors/";
    ASSERT_EQ(head(cursors + "watch"), kXcursorMagic);
    ASSERT_TRUE(QFileInfo(path(cursors + "pointer")).isSymLink());
    // The user's files beside the theme: one of a name of no role, one of a role's name.
    writeFile(cursors + "notes.txt", QByteArray("mine"));
    writeFile(cursors + "crosshair", QByteArray("mine too"));

    // The new pack has the arrow only.
    ASSERT_TRUE(QFile::remove(path("pack/Link Select.cur")));
    ASSERT_TRUE(QFile::remove(path("pack/Busy.cur")));
    const CliRun r = theme({"--install", "--name", "Tiny"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* gone : {"hand2", "pointer", "hand", "watch", "wait"})
        EXPECT_FALSE(QFileInfo(path(cursors + gone)).exists() || QFileInfo(path(cursors + gone)).isSymLink()) << gone;
    EXPECT_TRUE(r.out.contains("removed from an earlier run: watch, wait, hand2, pointer")) << r.out.toStdString();
    EXPECT_EQ(head(cursors + "left_ptr"), kXcursorMagic);
    EXPECT_TRUE(QFileInfo(path(cursors + "default")).isSymLink());
    EXPECT_EQ(contents(cursors + "notes.txt"), "mine");
    EXPECT_EQ(contents(cursors + "crosshair"), "mine too");
    EXPECT_TRUE(r.err.contains("cursors/crosshair: note: has a name of the theme but is no X cursor or link"))
        << r.err.toStdString();
}

} // namespace
