#include "shell/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

// Plain Unix sockets rather than QLocalSocket: Qt Network and the libraries it loads (Kerberos,
// proxies) would cost every start more than the rest of this file does.

namespace vrem::ui {

namespace {

// A socket watched by the event loop, closed with its watcher.
class OwnedSocket : public QSocketNotifier {
public:
    OwnedSocket(int fd, QObject* parent) : QSocketNotifier(fd, QSocketNotifier::Read, parent) {}
    ~OwnedSocket() override { ::close(static_cast<int>(socket())); }
};

// A folder only this user can enter: owned by them, no access for others, not a link.
bool isPrivateFolder(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString runtimeFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(xdg))
        return xdg;
    // Without a runtime folder: the user's own folder under the temporary folder, made private.
    const QString own = QDir::tempPath() + QStringLiteral("/vrem-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

// The socket's address; false when the path does not fit in one.
bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    if (bytes.isEmpty() || static_cast<size_t>(bytes.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

void setSendTimeout(int fd, int milliseconds)
{
    const timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance()
{
    if (m_listening)
        ::unlink(QFile::encodeName(m_key).constData());
}

QString SingleInstance::keyFor(const QString& runtimeDir, const QString& display)
{
    QString name;
    for (const QChar c : display.isEmpty() ? QStringLiteral("none") : display)
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-')
                    ? c
                    : QLatin1Char('_');
    // A socket path has about 107 bytes; a long display name goes in as its hash.
    if (runtimeDir.size() + name.size() > 90)
        name = QString::number(qHash(display), 16);
    return runtimeDir + QStringLiteral("/vrem-editor-") + name;
}

QString SingleInstance::defaultKey()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    return keyFor(folder, display);
}

bool SingleInstance::handOff(const QStringList& args)
{
    sockaddr_un address;
    if (m_key.isEmpty() || !socketAddress(m_key, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A running editor takes the connection at once; a socket left by a crashed one refuses it.
    setSendTimeout(fd, 500);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << args;
    setSendTimeout(fd, 1000);
    for (qsizetype sent = 0; sent < data.size();) {
        const ssize_t n = ::send(fd, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += n;
    }
    ::close(fd); // the end of the data: the running editor reads the arguments then
    return true;
}

bool SingleInstance::listen()
{
    sockaddr_un address;
    if (m_key.isEmpty() || m_listening || !socketAddress(m_key, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto bind = [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    // A socket left behind by an editor that crashed: nobody answered handOff, so reuse it.
    bool bound = bind();
    if (!bound && errno == EADDRINUSE && ::unlink(address.sun_path) == 0)
        bound = bind();
    // Only this user may hand arguments over.
    if (!bound || ::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        if (bound)
            ::unlink(address.sun_path);
        ::close(fd);
        return false;
    }
    m_listening = new OwnedSocket(fd, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptHandOffs);
    return true;
}

void SingleInstance::acceptHandOffs()
{
    for (;;) {
        const int fd = ::accept4(static_cast<int>(m_listening->socket()), nullptr, nullptr,
                                 SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return; // none waiting
        // The other editor writes its arguments and closes; they are read once all are in.
        auto* connection = new OwnedSocket(fd, this);
        auto received = std::make_shared<QByteArray>();
        connect(connection, &QSocketNotifier::activated, this, [this, connection, fd, received] {
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    received->append(buffer, n);
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    return; // more to come
                break;      // closed by the other side, or broken
            }
            connection->setEnabled(false);
            connection->deleteLater();
            QDataStream in(*received);
            QStringList args;
            in >> args;
            if (in.status() == QDataStream::Ok)
                emit argumentsReceived(args);
        });
    }
}

} // namespace vrem::ui
