#include "core/single_instance.h"

#include <QDataStream>
#include <QLocalSocket>

#include <unistd.h>

namespace vrem::ui {

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

QString SingleInstance::defaultKey()
{
    // Set by tests that hand a file from a second editor to their own window.
    const QString chosen = qEnvironmentVariable("VREM_INSTANCE_KEY");
    if (!chosen.isEmpty())
        return chosen;
    return QStringLiteral("vrem-editor-%1").arg(::getuid());
}

bool SingleInstance::handOff(const QStringList& args)
{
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
