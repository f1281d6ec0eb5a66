#pragma once
// One editor per desktop session: the first start listens on a local socket in the user's
// private runtime folder, one per display; a later start on the same display hands its
// arguments to it and ends without showing anything. Another display or session gets its own.

#include <QObject>
#include <QStringList>

class QSocketNotifier;

namespace vrem::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override; // a listening editor takes its socket away

    // True when another editor took the arguments; this one should then end.
    bool handOff(const QStringList& args);
    // Starts listening; the first editor calls this once it decided to run.
    bool listen();

    // The socket for this process's session: $XDG_RUNTIME_DIR (else a private folder of the
    // user's under the temporary folder) and the display ($WAYLAND_DISPLAY, else $DISPLAY).
    // Empty when no private folder can be had: every start then runs its own editor.
    static QString defaultKey();
    // The socket's path in `runtimeDir` for `display`.
    static QString keyFor(const QString& runtimeDir, const QString& display);

signals:
    void argumentsReceived(const QStringList& args);

private:
    void acceptHandOffs();

    QString m_key;
    QSocketNotifier* m_listening = nullptr;
};

} // namespace vrem::ui
