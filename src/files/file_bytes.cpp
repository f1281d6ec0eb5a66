/*
 * Reads files and standard input into byte vectors, or maps files read-only, within a byte limit
 * the caller gives. The vector readers differ in how they open their source and then share one
 * loop, readDescriptor, which either cuts at the limit or refuses what exceeds it. The mapping
 * functions give a MappedFile, which owns either a mapping or a vector and shows both as one span;
 * mapFile falls back on readFileBytes where mapping is not possible. Failures come back as
 * core::Error values.
 */
#include "files/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <QFile>

#include "core/file_name.h"
#include "core/paths.h"
#include "formats/xcursor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrem::files {

namespace {

using R = core::Result<std::vector<std::uint8_t>>;

// Read with the system's calls, not QFile: QFile reports its own error kinds, and the editor
// shows the system's error number.
R cannotRead(const QString& path, int number)
{
    // The number is a parameter because errno must be saved before a close() that could overwrite
    // it.
    core::Error error = core::systemFailure(number);
    error.text = "Cannot read " + path.toStdString() + ": " + error.text + ".";
    return R::failure(std::move(error));
}

// Shared by the path lookup and the descriptor reader, so an untouched file compares equal
// whichever way its identity was taken.
FileIdentity identityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// Up to `count` bytes of an open descriptor; with wholeFile, more than that is an error, so a
// pipe or device past the limit is refused rather than cut short.
R readDescriptor(int fd, const QString& name, std::size_t count, bool wholeFile, FileIdentity* identity = nullptr)
{
    // Asked of the descriptor, not the path: the size, type and identity then belong to the file
    // being read even if the path is replaced meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return cannotRead(name, errno);
    if (identity)
        *identity = identityOf(info);
    // Only a regular file's size is known beforehand; other sources are caught by the extra byte
    // in the loop below.
    if (wholeFile && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > count)
        return R::failure(core::ErrorCode::Io, "The file " + name.toStdString() + " is too large.");
    std::vector<std::uint8_t> data;
    if (S_ISREG(info.st_mode))
        data.reserve(std::min<std::size_t>(count, static_cast<std::size_t>(info.st_size)));
    // One byte past the limit tells "exactly full" from "too long": with count 4, a 4-byte source
    // ends at done 4 and passes, while a longer one reaches 5 and is refused. For a head the limit
    // is count itself, so that check cannot fire.
    const std::size_t limit = wholeFile ? count + 1 : count;
    std::size_t done = 0;
    while (done < limit) {
        const std::size_t step = std::min<std::size_t>(limit - done, 64 * 1024);
        data.resize(done + step);
        const ssize_t n = ::read(fd, data.data() + done, step);
        // A signal came before any byte was read; done is unchanged, so the same step is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return cannotRead(name, errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done > count)
        return R::failure(core::ErrorCode::Io, "The file " + name.toStdString() + " is too large.");
    // The last step was sized before its read, so the unfilled tail is cut off.
    data.resize(done);
    return {std::move(data), {}};
}

R readUpTo(const QString& path, std::size_t count, bool wholeFile, FileIdentity* identity = nullptr)
{
    const int fd = ::open(core::encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return cannotRead(path, errno);
    R result = readDescriptor(fd, path, count, wholeFile, identity);
    ::close(fd);
    return result;
}

} // namespace

// Any stat failure gives nothing, a folder that may not be searched as well as a missing file.
std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(core::encodeFileName(path).constData(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

R readFileBytes(const QString& path, std::size_t maxBytes, FileIdentity* identity)
{
    return readUpTo(path, maxBytes, true, identity);
}

R readFileHead(const QString& path, std::size_t count)
{
    return readUpTo(path, count, false);
}

R readRegularFileHead(const QString& path, std::size_t count)
{
    struct stat info {};
    if (::stat(core::encodeFileName(path).constData(), &info) != 0)
        return cannotRead(path, errno);
    if (!S_ISREG(info.st_mode))
        return R::failure(core::ErrorCode::Unsupported, "The file " + path.toStdString() + " is not a regular file.");
    // Should a pipe take the path's place after the stat, O_NONBLOCK makes its reads end at once
    // or fail with EAGAIN instead of waiting.
    const int fd = ::open(core::encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return cannotRead(path, errno);
    R result = readDescriptor(fd, path, count, false);
    ::close(fd);
    return result;
}

bool startsAsXcursor(const QString& path)
{
    const auto head = readRegularFileHead(path, 4);
    return head.ok() && formats::isXcursor(head.value);
}

R readStandardInput(std::size_t maxBytes)
{
    // The descriptor stays open; readDescriptor leaves closing to its callers.
    return readDescriptor(STDIN_FILENO, QStringLiteral("standard input"), maxBytes, true);
}

MappedFile MappedFile::fromBytes(std::vector<std::uint8_t> bytes)
{
    // m_address stays null, so bytes() shows the vector and the destructor unmaps nothing.
    MappedFile file;
    file.m_copy = std::move(bytes);
    return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
{
    *this = std::move(other);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        if (m_address)
            ::munmap(m_address, m_size);
        // The source must give up its address, or both destructors would unmap the same range.
        m_address = std::exchange(other.m_address, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_copy = std::move(other.m_copy);
    }
    return *this;
}

MappedFile::~MappedFile()
{
    if (m_address)
        ::munmap(m_address, m_size);
}

// The span borrows from this object: it ends with the object's destruction or when another is
// assigned to it.
std::span<const std::uint8_t> MappedFile::bytes() const
{
    if (m_address)
        return {static_cast<const std::uint8_t*>(m_address), m_size};
    return m_copy;
}

core::Result<MappedFile> mapFile(const QString& path, std::size_t maxBytes)
{
    using M = core::Result<MappedFile>;
    const int fd = ::open(core::encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return M::failure(cannotRead(path, errno).error);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int number = errno;
        ::close(fd);
        return M::failure(cannotRead(path, number).error);
    }
    MappedFile file;
    // Empty files go to the read below, since mmap refuses a length of zero.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
            ::close(fd);
            return M::failure(core::ErrorCode::Io, "The file " + path.toStdString() + " is too large.");
        }
        const auto size = static_cast<std::size_t>(info.st_size);
        // The mapping stays valid once the descriptor is closed.
        void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (address != MAP_FAILED) {
            file.m_address = address;
            file.m_size = size;
            return {std::move(file), {}};
        }
    } else {
        ::close(fd);
    }
    // Reached by non-regular files, empty ones and those mmap refused; the path is opened afresh
    // and the limit applied again.
    auto read = readFileBytes(path, maxBytes);
    if (!read.ok())
        return M::failure(read.error);
    file.m_copy = std::move(read.value);
    return {std::move(file), {}};
}

core::Result<MappedFile> mapRegularFile(const QString& path, std::size_t maxBytes)
{
    using M = core::Result<MappedFile>;
    // Non-blocking: opening a pipe with no writer would otherwise wait for one.
    const int fd = ::open(core::encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return M::failure(cannotRead(path, errno).error);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int number = errno;
        ::close(fd);
        return M::failure(cannotRead(path, number).error);
    }
    // Checked on the open descriptor, so the file tested is the one mapped.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return M::failure(core::ErrorCode::Unsupported, "The file " + path.toStdString() + " is not a regular file.");
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return M::failure(core::ErrorCode::Io, "The file " + path.toStdString() + " is too large.");
    }
    MappedFile file;
    // An empty file succeeds with an empty span. Unlike in mapFile, a failed mmap is an error
    // here, with no fallback to reading.
    if (info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (address == MAP_FAILED) {
            const int number = errno;
            ::close(fd);
            return M::failure(cannotRead(path, number).error);
        }
        file.m_address = address;
        file.m_size = size;
    }
    ::close(fd);
    return {std::move(file), {}};
}

formats::ProbedSize probeImageSize(const QString& path)
{
    // Read as a head, so a file over kMaxFileBytes can still be probed.
    const auto head = readFileHead(path, formats::kProbeBytes);
    return formats::probeImageSize(head.value, path.toStdString());
}

} // namespace vrem::files
