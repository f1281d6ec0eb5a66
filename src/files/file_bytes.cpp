#include "files/file_bytes.h"

#include <algorithm>
#include <cerrno>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrem::files {

namespace {

using R = core::Result<std::vector<std::uint8_t>>;

// Read with the system's calls, not QFile: QFile reports its own error kinds, and the editor
// shows the system's error number.
R cannotRead(const QString& path, int number)
{
    core::Error error = core::systemFailure(number);
    error.text = "Cannot read " + path.toStdString() + ": " + error.text + ".";
    return R::failure(std::move(error));
}

R readUpTo(const QString& path, std::size_t count, bool wholeFile)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return cannotRead(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int number = errno;
        ::close(fd);
        return cannotRead(path, number);
    }
    if (wholeFile && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > count) {
        ::close(fd);
        return R::failure(core::ErrorCode::Io, "The file " + path.toStdString() + " is too large.");
    }
    std::vector<std::uint8_t> data;
    if (S_ISREG(info.st_mode))
        data.reserve(std::min<std::size_t>(count, static_cast<std::size_t>(info.st_size)));
    std::size_t done = 0;
    while (done < count) {
        const std::size_t step = std::min<std::size_t>(count - done, 64 * 1024);
        data.resize(done + step);
        const ssize_t n = ::read(fd, data.data() + done, step);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int number = errno;
            ::close(fd);
            return cannotRead(path, number);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(done);
    return {std::move(data), {}};
}

} // namespace

R readFileBytes(const QString& path, std::size_t maxBytes)
{
    return readUpTo(path, maxBytes, true);
}

R readFileHead(const QString& path, std::size_t count)
{
    return readUpTo(path, count, false);
}

formats::ProbedSize probeImageSize(const QString& path)
{
    const auto head = readFileHead(path, formats::kProbeBytes);
    return formats::probeImageSize(head.value, path.toStdString());
}

} // namespace vrem::files
