/*
 * Creates or replaces a file so that its path shows either the old contents or the whole new ones.
 * writeFileAtomically vets the path and the target, clears leftovers in the folder, then takes one
 * of two ways. A missing target is written through openUnnamed and named by nameUnnamed; an
 * existing one, or a folder where openUnnamed fails, gets a hidden temporary file that is renamed
 * into place. When durable is asked for, the data is synced before the name appears and the folder
 * after it. Locks on the temporary files tell live ones from leftovers.
 */
#include "lean/atomic_write.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrem::lean {

namespace {

bool plainPath(const std::string& path);

bool alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

// From the process status rather than by setting the umask, which would race with other
// threads creating files.
unsigned newFileMode()
{
    // Worked out once per process, so a later change of the umask is not seen. A status line of
    // "Umask: 0022" is read as octal and gives 0644.
    static const mode_t mode = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("Umask:", 0) == 0)
                return static_cast<mode_t>(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

int writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Counting a zero-byte write as an error keeps the loop from spinning without progress.
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n); // a short write is retried: the next one says why it stopped
    }
    return 0;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // some file systems cannot sync a folder; the file itself is on disk already
    ::close(fd);
}

namespace {

bool plainPath(const std::string& path)
{
    if (path.empty() || path.back() == '/' || path.find("//") != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

} // namespace

bool isWriterTemporaryName(const std::string& name)
{
    // "." NAME ".vrem-" and six letters or digits, NAME not empty.
    constexpr std::size_t kMark = 6, kTail = 6;
    if (name.size() < 1 + 1 + kMark + kTail || name[0] != '.')
        return false;
    // Measured from the end, as NAME may itself hold dots or the mark: ".a.vrem-Ab3dE9" has 14
    // bytes, so the mark starts at 14 - 6 - 6 = 2.
    const std::size_t mark = name.size() - kTail - kMark;
    if (name.compare(mark, kMark, ".vrem-") != 0)
        return false;
    for (std::size_t i = name.size() - kTail; i < name.size(); ++i)
        if (!alnum(name[i]))
            return false;
    return name.find('\n') == std::string::npos;
}

int openUnnamed(const std::string& folder)
{
    // Naming it goes through /proc/self/fd, which a chroot or a container may lack.
    static const bool procFiles = ::access("/proc/self/fd", X_OK) == 0;
    if (!procFiles)
        return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

int nameUnnamed(int fd, const std::string& target)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // The entry in /proc/self/fd is a symbolic link, so the flag is needed to link the open file
    // rather than the entry. linkat does not replace an existing name and reports EEXIST instead.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    // Taken since it was looked at: named beside it, then renamed over it.
    const std::size_t slash = target.rfind('/');
    // At most 200 bytes of the name are kept: with the dot, the mark and six letters that makes
    // 213, and the result still matches isWriterTemporaryName.
    const std::string stem = target.substr(0, slash + 1) + "." + target.substr(slash + 1, 200) + ".vrem-";
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = stem;
        for (int i = 0; i < 6; ++i)
            temporary += kLetters[random() % (sizeof kLetters - 1)];
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (::rename(temporary.c_str(), target.c_str()) == 0)
            return 0;
        // Saved first, since unlink may overwrite errno.
        const int failed = errno;
        ::unlink(temporary.c_str());
        return failed;
    }
    return EEXIST;
}

void removeStaleTemporaries(const std::string& folder)
{
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    {
        // The folder is marked before the scan and the lock dropped, so another thread may go on
        // while the scan still runs, and a folder that cannot be opened is not tried again.
        const std::lock_guard lock(mutex);
        if (!cleaned.insert(folder).second)
            return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isWriterTemporaryName(name))
            continue;
        const std::string path = folder + "/" + name;
        // Without waiting: a pipe of such a name would otherwise hold the write up for good.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info {};
        // A live writer holds this lock on its temporary file until it closes it, so failing to
        // get it leaves the file alone; the kernel drops the lock of a killed process.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

WriteOutcome writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, bool durable)
{
    if (!plainPath(path))
        return WriteOutcome::Declined;
    std::string target = path;
    if (target.front() != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd) || cwd[0] != '/')
            return WriteOutcome::Declined;
        const std::string here = cwd;
        target = (here == "/" ? "" : here) + "/" + path;
        if (!plainPath(target))
            return WriteOutcome::Declined;
    }
    struct stat existing {};
    // lstat does not follow a link, so a link is seen as itself and fails the regular-file test
    // below.
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return WriteOutcome::Declined;
    // The mode bits are tested as well as access, because access grants root writing to a file
    // with no write bit set.
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return WriteOutcome::Declined;

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = target.substr(slash + 1);
    // The temporary name stays within the system's limit of a name.
    if (name.size() > 200)
        return WriteOutcome::Declined;
    removeStaleTemporaries(folder);
    if (!exists) {
        if (const int fd = openUnnamed(folder); fd >= 0) {
            // When durable, the data is synced before the file is named, so the name does not
            // reach the disk ahead of it. Once a descriptor is had, a failure declines rather than
            // trying the temporary file.
            bool ok = writeAll(fd, bytes) == 0 && (!durable || ::fdatasync(fd) == 0);
            ok = ok && nameUnnamed(fd, target) == 0;
            if (::close(fd) != 0 && ok) {
                ::unlink(target.c_str());
                ok = false;
            }
            if (!ok)
                return WriteOutcome::Declined;
            if (durable)
                syncFolder(folder);
            return WriteOutcome::Written;
        }
    }
    std::string temporary = (folder == "/" ? "" : folder) + "/." + name + ".vrem-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return WriteOutcome::Declined;
    ::flock(fd, LOCK_EX); // held until closed: a later run sees the file is in use
    bool ok = true;
    // mkostemp creates the file for its owner alone, and the rename brings the temporary file's
    // own mode and owner to the target, so they are set beforehand.
    if (exists) {
        ::fchmod(fd, existing.st_mode & 07777);
        if (::geteuid() == 0 && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // the copy stays root's; its contents are still right
        }
    } else {
        ::fchmod(fd, static_cast<mode_t>(newFileMode()));
    }
    ok = writeAll(fd, bytes) == 0;
    if (ok && durable)
        ok = ::fdatasync(fd) == 0;
    // A late write error can surface at close, so this must come before the rename.
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return WriteOutcome::Declined;
    }
    if (durable)
        syncFolder(folder);
    return WriteOutcome::Written;
}

} // namespace vrem::lean
