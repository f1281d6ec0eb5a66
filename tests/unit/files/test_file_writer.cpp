// The one write path: a failed write never passes as success and never costs the old file.

#include <cerrno>
#include <cstdint>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_writer.h"
#include "support/file_size_limit.h"

using vrem::core::Error;
using vrem::core::ErrorCode;
using vrem::files::writeFileAtomically;
using vrem::test::FileSizeLimit;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Parentheses are needed here: with braces the two arguments would be read as a list of elements,
// not as a count and a fill value.
Bytes filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

// Gives empty bytes when the file can't be opened, so a missing file and an empty one look alike.
// The tests compare with non-empty bytes, which tells both apart from a good file.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper only, and the calling test goes on. The bytes are
// flushed when the QFile is destroyed on return, so the file is complete for the caller.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every name in the folder but the given ones: what a write left behind.
QStringList leftovers(const QString& folder, const QStringList& expected)
{
    // Names that start with a dot are listed only with QDir::Hidden, and the writer's temporary
    // files have such names.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : expected)
        names.removeAll(e);
    return names;
}

} // namespace

TEST(FileWriter, AWriteCutShortByTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("icon.ico"));
    // 3000 bytes of another letter, so old and new contents differ in both length and value.
    put(target, QByteArray(3000, 'o'));
    // Sizes around the limit: the last byte that fits, one past it, and a 16 KiB save.
    struct Case {
        std::size_t size;
        bool fits;
    };
    for (const Case c : {Case{4096, true}, Case{4097, false}, Case{16384, false}}) {
        SCOPED_TRACE(c.size);
        // Read anew for each case, as the cases build on each other: after the 4096-byte save
        // succeeds, the two failing saves must leave those 4096 bytes in place, not the first
        // 3000.
        const QByteArray before = contents(target);
        Error error;
        {
            // The block ends the limit's lifetime right after the write, so the checks below run
            // without it.
            FileSizeLimit limit(4096);
            error = writeFileAtomically(target, filled(c.size, 'n'));
        }
        if (c.fits) {
            EXPECT_FALSE(error);
            EXPECT_EQ(contents(target), QByteArray(static_cast<qsizetype>(c.size), 'n'));
        } else {
            EXPECT_EQ(error.code, ErrorCode::Io);
            // With 4097 bytes the system can accept the first 4096 and report EFBIG only when the
            // last byte is tried, so a short write must not count as success.
            EXPECT_EQ(error.systemError, EFBIG);
            EXPECT_EQ(error.qtext(), QStringLiteral("File too large"));
            EXPECT_EQ(contents(target), before);
        }
        // Checked after success and failure alike: a refused save must remove its half-written
        // temporary file too.
        EXPECT_EQ(leftovers(dir.path(), {QStringLiteral("icon.ico")}), QStringList());
    }
}

TEST(FileWriter, ReadOnlyTargetsAreRefusedUnlessAskedAndKeepTheirPermissions)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("locked.ico"));
    put(target, "old");
    // Renaming over a file needs write permission on its folder, not on the file. The folder stays
    // writable here, so the refusal has to come from a look at the target's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);

    const Error refused = writeFileAtomically(target, filled(10, 'n'));
    EXPECT_EQ(refused.systemError, EACCES);
    EXPECT_EQ(refused.qtext(), QStringLiteral("Permission denied"));
    EXPECT_EQ(contents(target), QByteArray("old"));

    EXPECT_FALSE(writeFileAtomically(target, filled(10, 'n'), {.replaceReadOnly = true}));
    EXPECT_EQ(contents(target), QByteArray(10, 'n'));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask 07777 also covers the set-id and sticky bits. The replacement must end up read-only
    // again, although it had to be written first.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(leftovers(dir.path(), {QStringLiteral("locked.ico")}), QStringList());
}

TEST(FileWriter, ASymlinkIsWrittenThroughAndStaysALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/icon.ico"));
    const QString link = dir.filePath(QStringLiteral("link.ico"));
    put(real, "old");
    ASSERT_TRUE(QFile::link(QStringLiteral("real/icon.ico"), link));

    EXPECT_FALSE(writeFileAtomically(link, filled(5, 'n')));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), QByteArray(5, 'n'));
    EXPECT_EQ(leftovers(dir.filePath(QStringLiteral("real")), {QStringLiteral("icon.ico")}), QStringList());

    // A link to a file not there yet: the file is made where it points, and the link stays.
    const QString dangling = dir.filePath(QStringLiteral("new-link.ico"));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/new.ico"), dangling));
    EXPECT_FALSE(writeFileAtomically(dangling, filled(4, 'd')));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("real/new.ico"))), QByteArray(4, 'd'));
    EXPECT_EQ(leftovers(dir.filePath(QStringLiteral("real")), {QStringLiteral("icon.ico"), QStringLiteral("new.ico")}),
              QStringList());

    // A folder or a missing folder is no file to replace.
    EXPECT_EQ(writeFileAtomically(dir.filePath(QStringLiteral("real")), filled(1, 'n')).systemError, EISDIR);
    EXPECT_EQ(writeFileAtomically(dir.filePath(QStringLiteral("none/icon.ico")), filled(1, 'n')).systemError, ENOENT);
}

TEST(FileWriter, NewFilesFollowTheUmaskAndExistingOnesKeepTheirMode)
{
    QTemporaryDir dir;
    // The umask belongs to the whole process, so it is put back right after the write, before an
    // ASSERT can leave the test. With 027 a new file gets 0666 & ~027, which is 0640.
    const mode_t oldMask = ::umask(027);
    const QString fresh = dir.filePath(QStringLiteral("fresh.ico"));
    const Error error = writeFileAtomically(fresh, filled(1, 'n'));
    ::umask(oldMask);
    ASSERT_FALSE(error);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    // The mask is read once per process, so either the test's mask or the one before it.
    EXPECT_TRUE((st.st_mode & 0777) == (0666 & ~027) || (st.st_mode & 0777) == (0666 & ~oldMask));

    const QString shared = dir.filePath(QStringLiteral("shared.ico"));
    put(shared, "old");
    // Set with chmod because a mask applies only at creation. A common mask of 022 would strip the
    // group's write bit, so finding 0664 afterwards shows that the mode came from the old file.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0664), 0);
    ASSERT_FALSE(writeFileAtomically(shared, filled(1, 'n')));
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

TEST(FileWriter, TemporaryFilesOfAKilledRunGoAtTheNextWriteButOnesInUseStay)
{
    QTemporaryDir dir;
    // A temporary name is a dot, the file's name, ".vrem-" and six characters. The name in notOurs
    // ends in only three, so it has to stay although nobody locks it.
    const QString stale = dir.filePath(QStringLiteral(".out.ico.vrem-Ab12Cd"));
    const QString inUse = dir.filePath(QStringLiteral(".other.ico.vrem-Zz99Yy"));
    const QString notOurs = dir.filePath(QStringLiteral(".out.ico.vrem-old"));
    put(stale, "half");
    put(inUse, "half");
    put(notOurs, "keep");
    const int held = ::open(QFile::encodeName(inUse).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file description, so a second open of the file conflicts
    // with it even within one process. That lets this test play the other run.
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // as the run writing it holds it

    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("out.ico")), filled(3, 'n')));
    ::close(held);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(inUse));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    EXPECT_TRUE(vrem::files::isWriterTemporaryName(QStringLiteral(".a b.ico.vrem-x1Y2z3")));
    EXPECT_FALSE(vrem::files::isWriterTemporaryName(QStringLiteral("a.ico.vrem-x1Y2z3")));
}

// A batch puts its files in place together: none is at its target before the batch syncs, each
// is there with its bytes after, and nothing temporary is left, also of a batch never finished.
TEST(WriteBatch, FilesArriveTogetherAndNothingTemporaryStays)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    put(folder.filePath("b.ico"), "the old b");
    {
        vrem::files::WriteBatch batch(3);
        EXPECT_FALSE(batch.write(folder.filePath("a.ico"), filled(10, 1)));
        EXPECT_FALSE(batch.write(folder.filePath("b.ico"), filled(20, 2)));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("a.ico")));
        EXPECT_EQ(contents(folder.filePath("b.ico")), "the old b");
        // The new file has no name at all until then; the one replacing b waits beside it.
        const QStringList waiting = folder.entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(waiting.size(), 2) << waiting.join(' ').toStdString();
        EXPECT_TRUE(vrem::files::isWriterTemporaryName(waiting[0])) << waiting[0].toStdString();
        EXPECT_EQ(waiting[1], "b.ico");
        EXPECT_FALSE(batch.write(folder.filePath("c.ico"), filled(30, 3))); // the third syncs all three
        EXPECT_EQ(contents(folder.filePath("a.ico")), QByteArray(10, 1));
        EXPECT_EQ(contents(folder.filePath("b.ico")), QByteArray(20, 2));
        EXPECT_FALSE(batch.write(folder.filePath("d.ico"), filled(40, 4)));
        // A failure found while writing is given at once.
        const Error error = batch.write(folder.filePath("missing/e.ico"), filled(5, 5));
        EXPECT_EQ(error.systemError, ENOENT);
        EXPECT_TRUE(batch.finish().empty());
        EXPECT_EQ(contents(folder.filePath("d.ico")), QByteArray(40, 4));

        EXPECT_FALSE(batch.write(folder.filePath("never.ico"), filled(7, 7)));
    } // destroyed unfinished
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("never.ico")));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.ico", "b.ico", "c.ico", "d.ico"}));
}

// A file rewritten from what was read of it is not put over a version another program wrote
// meanwhile: that version stays, and nothing of ours is left beside it.
TEST(FileWriter, ATargetChangedSinceItWasReadIsLeftAsItIs)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("icon.ico"));
    const QByteArray name = QFile::encodeName(target);
    const auto putOld = [&] {
        put(target, "ours");
        ASSERT_EQ(::chmod(name.constData(), 0640), 0);
        // An old time, so that a rewrite within the same clock tick still shows.
        const struct timespec old[2] = {{1600000000, 0}, {1600000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), old, 0), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> otherProgram;
        QByteArray left; // the target afterwards; empty: none
    };
    const Case cases[] = {
        {"renamed over", [&] {
             put(target + ".new", "them");
             ::rename(QFile::encodeName(target + ".new").constData(), name.constData());
         }, "them"},
        {"rewritten, same size", [&] { put(target, "them"); }, "them"},
        {"grown, old time kept", [&] {
             QFile f(target);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("!");
             f.close();
             const struct timespec old[2] = {{1600000000, 0}, {1600000000, 0}};
             ::utimensat(AT_FDCWD, name.constData(), old, 0);
         }, "ours!"},
        {"removed", [&] { QFile::remove(target); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putOld();
        vrem::files::FileIdentity read;
        ASSERT_TRUE(vrem::files::readFileBytes(target, 100, &read).ok());
        vrem::files::WriteOptions options;
        options.unchangedSince = read;
        options.beforeRename = c.otherProgram;
        const Error error = writeFileAtomically(target, filled(8, 'n'), options);
        EXPECT_EQ(error.code, ErrorCode::Io);
        EXPECT_NE(error.text.find("changed by another program"), std::string::npos) << error.text;
        EXPECT_EQ(contents(target), c.left);
        EXPECT_EQ(leftovers(dir.path(), {QStringLiteral("icon.ico")}), QStringList());

        // A batch checks the same, when it puts its files in place.
        putOld();
        ASSERT_TRUE(vrem::files::readFileBytes(target, 100, &read).ok());
        options.unchangedSince = read;
        vrem::files::WriteBatch batch;
        EXPECT_FALSE(batch.write(target, filled(8, 'n'), options));
        const auto failures = batch.finish();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].second.code, ErrorCode::Io);
        EXPECT_EQ(contents(target), c.left);
        EXPECT_EQ(leftovers(dir.path(), {QStringLiteral("icon.ico")}), QStringList());
    }

    // Unchanged: replaced as ever, keeping its mode.
    putOld();
    vrem::files::FileIdentity read;
    ASSERT_TRUE(vrem::files::readFileBytes(target, 100, &read).ok());
    EXPECT_FALSE(writeFileAtomically(target, filled(8, 'n'), {.unchangedSince = read}));
    EXPECT_EQ(contents(target), QByteArray(8, 'n'));
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A new file's name taken by another program while it was written: the name gets our file, as a
// rename over it would, with the permissions asked for and nothing left beside it.
TEST(FileWriter, ANewFileWhoseNameIsTakenMeanwhileStillArrives)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("tool.exe"));
    vrem::files::WriteOptions options;
    options.newFilePermissions = 0750;
    options.beforeRename = [&] { put(target, "theirs"); };
    EXPECT_FALSE(writeFileAtomically(target, filled(6, 'n'), options));
    EXPECT_EQ(contents(target), QByteArray(6, 'n'));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_EQ(leftovers(dir.path(), {QStringLiteral("tool.exe")}), QStringList());
}
