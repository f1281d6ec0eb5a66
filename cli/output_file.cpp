#include "output_file.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrem::cli {

namespace {

mode_t g_fileMode = 0644;

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

} // namespace

void rememberFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    g_fileMode = 0666 & ~mask;
}

QString writeOutputFile(const QString& path, std::span<const std::uint8_t> bytes)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("is a folder");
    const QByteArray temp =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    QByteArray name = temp;
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return systemError(errno);
    // An existing file keeps its permissions; a new one gets the usual ones.
    struct stat existing {};
    const QByteArray final = QFile::encodeName(target.absoluteFilePath());
    ::fchmod(fd, ::stat(final.constData(), &existing) == 0 ? (existing.st_mode & 07777) : g_fileMode);
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(name.constData(), final.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(name.constData());
        return systemError(error);
    }
    return {};
}

} // namespace vrem::cli
