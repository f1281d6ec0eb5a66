/*
 * Prepares the places a set of files is written to, by trying the system call first and looking at
 * what is in the way only when it fails. The outer folder comes from makeFolderPath, folders
 * inside it from makeOwnFolder, and each file name is cleared by makeRoomForFile before the write.
 * The three share no state: an empty core::Error means go on, and other results carry the path
 * they concern.
 */
#include "files/output_folder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_name.h"

namespace vrem::files {

namespace {

core::Error failure(const QString& path, std::string text)
{
    return core::aboutFile({core::ErrorCode::Io, 0, std::move(text)}, path);
}

core::Error systemFailure(const QString& path, const std::string& doing, int number)
{
    core::Error error = core::systemFailure(number);
    error.text = doing + ": " + error.text;
    return core::aboutFile(std::move(error), path);
}

bool isFolder(const QByteArray& path, bool followLink)
{
    // stat looks at a link's target, lstat at the link itself, so a link to a folder counts as a
    // folder only with followLink.
    struct stat info {};
    return (followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) == 0 &&
           S_ISDIR(info.st_mode);
}

} // namespace

core::Error makeFolderPath(const QString& path)
{
    const QByteArray encoded = core::encodeFileName(path);
    if (encoded.isEmpty())
        return failure(path, "no folder named");
    // Each component in turn, so that names which are not UTF-8 are made as they are.
    for (qsizetype end = encoded.indexOf('/', 1);; end = encoded.indexOf('/', end + 1)) {
        // The search starts at index 1, so a leading slash is not a component: "/a/b" gives "/a",
        // then "/a/b". In "a//b" the part "a/" is skipped by the endsWith test.
        const QByteArray part = end < 0 ? encoded : encoded.left(end);
        if (!part.isEmpty() && !part.endsWith('/') && ::mkdir(part.constData(), 0777) != 0) {
            // Kept at once, because the stat in isFolder may overwrite errno.
            const int number = errno;
            // Any mkdir failure is forgiven when the folder is there, not only EEXIST; a parent on
            // a read-only file system may report another error.
            if (!isFolder(part, true)) {
                if (number != EEXIST)
                    return systemFailure(core::decodeFileName(part), "cannot make the folder", number);
                return failure(core::decodeFileName(part), "is in the way of the output folder and not a folder; "
                                                           "left as it is");
            }
        }
        if (end < 0)
            return {};
    }
}

core::Error makeOwnFolder(const QString& path)
{
    const QByteArray encoded = core::encodeFileName(path);
    // mkdir does not follow a link in the last component, even a dangling one: it fails with
    // EEXIST and lstat below tells what is there.
    if (::mkdir(encoded.constData(), 0777) == 0)
        return {};
    if (errno != EEXIST)
        return systemFailure(path, "cannot make the folder", errno);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0)
        return systemFailure(path, "cannot make the folder", errno);
    if (S_ISLNK(info.st_mode))
        return failure(path, "is a link; nothing is written through a link inside the output folder: remove it, "
                             "or choose another folder");
    if (!S_ISDIR(info.st_mode))
        return failure(path, "is in the way of a folder of the set and not a folder; left as it is");
    return {};
}

core::Error makeRoomForFile(const QString& path, const std::function<bool(std::span<const std::uint8_t>)>& isOwnKind,
                            const std::string& kind)
{
    const QByteArray encoded = core::encodeFileName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0)
        return errno == ENOENT ? core::Error{} : systemFailure(path, "cannot look at it", errno);
    if (S_ISLNK(info.st_mode)) {
        // unlink removes the link and leaves its target alone. ENOENT means it has already gone,
        // which serves as well.
        if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
            return systemFailure(path, "cannot remove the link", errno);
        return {};
    }
    if (S_ISDIR(info.st_mode))
        return failure(path, "is a folder, in the way of the file; left as it is");
    if (!S_ISREG(info.st_mode))
        return failure(path, "is not a regular file (a pipe, a device or a socket), in the way of the file; left as "
                             "it is");
    // Opened without following a link or waiting on a pipe swapped in since it was looked at.
    std::uint8_t head[64] = {};
    // Stays -1 when the open fails or the opened file is not a regular one, so both end in the
    // refusal below.
    ssize_t got = -1;
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
            got = ::read(fd, head, sizeof head);
        ::close(fd);
    }
    // An empty file (got 0) is refused without asking isOwnKind, which otherwise sees only the
    // bytes read, 64 at most.
    if (got <= 0 || !isOwnKind(std::span<const std::uint8_t>(head, static_cast<std::size_t>(got))))
        return failure(path, "is not " + kind + ", so not one written here before: left as it is (move it away and "
                                            "run again to put the new file there)");
    return {};
}

} // namespace vrem::files
