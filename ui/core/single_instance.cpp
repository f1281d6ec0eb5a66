#include "core/single_instance.h"

#include <QDataStream>
#include <QLocalSocket>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace vrem::ui {

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

namespace {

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

} // namespace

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
    if (m_key.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(500))
        return false;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << args;
    socket.write(data);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    if (m_key.isEmpty())
        return false;
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_key)) {
        // A socket left behind by an editor that crashed: nobody answered handOff, so reuse it.
        QLocalServer::removeServer(m_key);
        if (!m_server.listen(m_key))
            return false;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
                QDataStream in(socket->readAll());
                QStringList args;
                in >> args;
                if (in.status() == QDataStream::Ok)
                    emit argumentsReceived(args);
                socket->deleteLater();
            });
        }
    });
    return true;
}

} // namespace vrem::ui
