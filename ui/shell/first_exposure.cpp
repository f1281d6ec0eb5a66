#include "shell/first_exposure.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vrem::ui {

namespace {

class FirstExposure : public QObject {
public:
    FirstExposure(QWidget* window, std::function<void()> then, int latestMs)
        : QObject(window), m_then(std::move(then))
    {
        window->winId(); // the native window, whose exposure is watched
        window->windowHandle()->installEventFilter(this);
        QTimer::singleShot(latestMs, this, [this] { run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window draws itself while this event is handled; what comes next waits for that.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, [this] { run(); });
        return false;
    }

private:
    void run()
    {
        if (!m_then)
            return;
        const auto then = std::move(m_then);
        m_then = nullptr;
        deleteLater();
        then();
    }

    std::function<void()> m_then;
};

} // namespace

void whenFirstExposed(QWidget* window, std::function<void()> then, int latestMs)
{
    new FirstExposure(window, std::move(then), latestMs);
}

} // namespace vrem::ui
