#include "files/file_writer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/file_name.h"
#include "lean/atomic_write.h"

#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrem::files {

namespace {

// ".NAME.vrem-XXXXXX": hidden, and recognisable as ours when a killed run left one behind
// (lean::isWriterTemporaryName).
const QString kTemporaryMark = QStringLiteral(".vrem-");

mode_t newFileMode()
{
    return static_cast<mode_t>(lean::newFileMode());
}

// The file a path names once symlinks are followed; the path itself when it is none. `found`
// is what is there, if anything (a link too deep to follow: the link).
QByteArray resolveTarget(const QByteArray& path, std::optional<struct stat>& found)
{
    QByteArray current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        found.reset();
        if (::lstat(current.constData(), &link) != 0)
            return current;
        found = link;
        if (!S_ISLNK(link.st_mode))
            return current;
        // Read as bytes: a link or its target may be named in no valid UTF-8.
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (length <= 0 || length >= target.size())
            return current;
        target.truncate(length);
        if (!target.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            target.prepend(slash < 0 ? QByteArray() : current.left(slash + 1));
        }
        current = target;
    }
    return current;
}

bool isReadOnly(const struct stat& st, const QByteArray& path)
{
    // access() says yes to root for any file; the permission bits still say read-only.
    return (st.st_mode & 0222) == 0 || ::access(path.constData(), W_OK) != 0;
}

// Temporary files of runs that were killed: nobody holds their lock any more. Looked for once
// per folder and process.
void removeStaleTemporaries(const QString& folder)
{
    lean::removeStaleTemporaries(core::encodeFileName(folder).toStdString());
}

core::Error writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    const int failed = lean::writeAll(fd, bytes);
    return failed ? core::systemFailure(failed) : core::Error{};
}

void syncFolder(const QByteArray& folder)
{
    lean::syncFolder(folder.toStdString());
}

} // namespace

bool isWriterTemporaryName(const QString& fileName)
{
    return lean::isWriterTemporaryName(core::encodeFileName(fileName).toStdString());
}

namespace {

// A temporary file beside its target, written, locked and still open; or, for a new target, a
// file with no name yet (no path).
struct Temporary {
    int fd = -1;
    QByteArray path;
    QByteArray target;
    QByteArray folder;
    bool durable = true;
    std::optional<FileIdentity> unchangedSince;
    std::function<void()> beforeRename;
    // Already forced to disk, with this result (a batch flushes its files together).
    bool flushed = false;
    core::Error flushError;
};

// Forces a file's data to disk: its bytes and what finding them takes (its size), not its
// times. The rename is made lasting by the folder's own sync.
core::Error flush(int fd)
{
    return ::fdatasync(fd) == 0 ? core::Error{} : core::systemFailure(errno);
}

core::Result<Temporary> writeTemporary(const QString& path, std::span<const std::uint8_t> bytes, WriteOptions options)
{
    using R = core::Result<Temporary>;
    if (path.isEmpty())
        return R::failure(core::systemFailure(ENOENT));
    // Made absolute as text: QFileInfo would turn bytes that are not UTF-8 into U+FFFD.
    const QString absolute =
        QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    std::optional<struct stat> found;
    const QByteArray target = resolveTarget(core::encodeFileName(absolute), found);
    struct stat existing {};
    bool exists = false;
    if (found && !S_ISLNK(found->st_mode)) {
        existing = *found;
        exists = true;
    } else if (found) {
        exists = ::stat(target.constData(), &existing) == 0; // a link that could not be followed
    }
    if (exists && S_ISDIR(existing.st_mode))
        return R::failure(core::systemFailure(EISDIR));
    if (exists && !S_ISREG(existing.st_mode)) {
        core::Error error = core::systemFailure(EINVAL);
        error.text = "Not a regular file (a device, a pipe or a socket is never replaced by a file)";
        return R::failure(std::move(error));
    }
    if (exists && !options.replaceReadOnly && isReadOnly(existing, target))
        return R::failure(core::systemFailure(EACCES));

    const QString targetPath = core::decodeFileName(target);
    const qsizetype slash = targetPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : targetPath.left(slash);
    const QString targetName = targetPath.mid(slash + 1);
    removeStaleTemporaries(folder);
    const auto started = [&](int fd, QByteArray temporary) -> R {
        if (const core::Error error = writeAll(fd, bytes)) {
            ::close(fd);
            if (!temporary.isEmpty())
                ::unlink(temporary.constData());
            return R::failure(error);
        }
        // The disk starts on this file now, while the next is made; the sync before the rename
        // then mostly waits for what is already under way. Only our own file is written out.
        if (options.durable)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        return {{fd, std::move(temporary), target, core::encodeFileName(folder), options.durable,
                 options.unchangedSince, std::move(options.beforeRename), false, {}},
                {}};
    };
    // A file read and rewritten is checked against its old self at the rename; one gone since
    // takes the named way, so that the check still runs.
    if (!exists && !options.unchangedSince) {
        if (const int fd = lean::openUnnamed(core::encodeFileName(folder).toStdString()); fd >= 0) {
            if (options.newFilePermissions)
                ::fchmod(fd, static_cast<mode_t>(*options.newFilePermissions & 0777));
            return started(fd, {});
        }
    }
    // The name is shortened so that the temporary name stays within the system's limit.
    QByteArray temporary = core::encodeFileName(folder + QStringLiteral("/.") + targetName.left(200) +
                                             kTemporaryMark + QStringLiteral("XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return R::failure(core::systemFailure(errno));
    ::flock(fd, LOCK_EX); // held until closed: a later run sees the file is in use
    if (exists) {
        ::fchmod(fd, existing.st_mode & 07777);
        if (::geteuid() == 0 && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // the copy stays root's; its contents are still right
        }
    } else {
        ::fchmod(fd, options.newFilePermissions ? static_cast<mode_t>(*options.newFilePermissions & 0777)
                                                : newFileMode());
    }
    return started(fd, std::move(temporary));
}

// Forces the file to disk, closes it and renames it over its target (names it, when it has no
// name yet); removes it on failure.
core::Error commitTemporary(const Temporary& file)
{
    core::Error error = !file.durable ? core::Error{} : file.flushed ? file.flushError : flush(file.fd);
    if (file.path.isEmpty()) {
        if (!error && file.beforeRename)
            file.beforeRename();
        const int failed = error ? 0 : lean::nameUnnamed(file.fd, file.target.toStdString());
        if (failed)
            error = core::systemFailure(failed);
        if (::close(file.fd) != 0 && !error) {
            error = core::systemFailure(errno);
            ::unlink(file.target.constData());
        }
        return error;
    }
    if (::close(file.fd) != 0 && !error)
        error = core::systemFailure(errno);
    if (!error && file.beforeRename)
        file.beforeRename();
    // As late as can be: the sync above may have taken a while.
    if (!error && file.unchangedSince && fileIdentity(core::decodeFileName(file.target)) != file.unchangedSince)
        error = {core::ErrorCode::Io, 0, "changed by another program since it was read; left as it is"};
    if (!error && ::rename(file.path.constData(), file.target.constData()) != 0)
        error = core::systemFailure(errno);
    if (error)
        ::unlink(file.path.constData());
    return error;
}

} // namespace

core::Error writeStandardOutput(std::span<const std::uint8_t> bytes)
{
    // Text printed before goes first; a closed pipe fails the write (SIGPIPE is ignored).
    if (std::fflush(stdout) != 0)
        return core::systemFailure(errno);
    return writeAll(STDOUT_FILENO, bytes);
}

core::Error writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes, WriteOptions options)
{
    const auto file = writeTemporary(path, bytes, options);
    if (!file.ok())
        return file.error;
    if (const core::Error error = commitTemporary(file.value))
        return error;
    if (options.durable)
        syncFolder(file.value.folder);
    return {};
}

// Enough to keep a disk's queue full; more only wait in it.
constexpr std::size_t kFlushThreads = 16;

struct WriteBatch::Pending {
    QString path;
    Temporary file;
};

WriteBatch::WriteBatch(std::size_t filesPerSync) : m_filesPerSync(filesPerSync == 0 ? 1 : filesPerSync) {}

WriteBatch::~WriteBatch()
{
    for (const Pending& p : m_pending) {
        ::close(p.file.fd);
        if (!p.file.path.isEmpty())
            ::unlink(p.file.path.constData());
    }
}

core::Error WriteBatch::write(const QString& path, std::span<const std::uint8_t> bytes, WriteOptions options)
{
    auto file = writeTemporary(path, bytes, options);
    if (!file.ok())
        return file.error;
    std::vector<Pending> ready;
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back({path, std::move(file.value)});
        if (m_pending.size() >= m_filesPerSync)
            ready.swap(m_pending);
    }
    // Other threads go on writing while this one waits for the disk.
    commit(ready);
    return {};
}

std::vector<std::pair<QString, core::Error>> WriteBatch::finish()
{
    std::vector<Pending> ready;
    {
        const std::lock_guard lock(m_mutex);
        ready.swap(m_pending);
    }
    commit(ready);
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_failures, {});
}

void WriteBatch::commit(std::vector<Pending>& ready)
{
    if (ready.empty())
        return;
    // Every file's data is forced to disk at once, from several threads: the file system commits
    // them together in few journal writes, and nothing but our own files is written out (a
    // sync of the whole file system would also wait for every other program's unsaved data).
    const std::size_t threads = std::min<std::size_t>(ready.size(), kFlushThreads);
    std::atomic<std::size_t> next{0};
    const auto flushSome = [&] {
        for (std::size_t i = next++; i < ready.size(); i = next++) {
            Temporary& file = ready[i].file;
            if (file.durable)
                file.flushError = flush(file.fd);
            file.flushed = true;
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(flushSome);
    flushSome();
    for (std::thread& helper : helpers)
        helper.join();

    std::set<QByteArray> folders;
    std::vector<std::pair<QString, core::Error>> failures;
    for (const Pending& p : ready) {
        if (const core::Error error = commitTemporary(p.file))
            failures.emplace_back(p.path, error);
        else if (p.file.durable)
            folders.insert(p.file.folder);
    }
    for (const QByteArray& folder : folders)
        syncFolder(folder);
    if (!failures.empty()) {
        const std::lock_guard lock(m_mutex);
        m_failures.insert(m_failures.end(), failures.begin(), failures.end());
    }
}

} // namespace vrem::files
