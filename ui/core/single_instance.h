#pragma once
// One editor per user: the first start listens on a per-user local socket; a later start
// hands its arguments to it and ends without showing anything.

#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace vrem::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    // True when another editor took the arguments; this one should then end.
    bool handOff(const QStringList& args);
    // Starts listening; the first editor calls this once it decided to run.
    bool listen();

    static QString defaultKey();

signals:
    void argumentsReceived(const QStringList& args);

private:
    QString m_key;
    QLocalServer m_server;
};

} // namespace vrem::ui
