/*
 * Steps through an animated cursor on a timer and, while a test runs, makes each frame the
 * application's pointer. AniAnimation emits frameChanged for a step, and CursorTest::showFrame
 * draws that frame in the preview and, if m_running is set, as the pointer. start grabs the mouse
 * so that clicks reach the event filter on the window; end undoes grab, filter and pointer but
 * leaves the animation going.
 */
#include "ani/cursor_test.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

namespace vrem::ui {

AniAnimation::AniAnimation(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // After the last step comes the first: with 3 steps, (2 + 1) % 3 = 0.
    connect(&m_timer, &QTimer::timeout, this,
            [this] { show((m_step + 1) % static_cast<int>(m_cursor.sequence.size())); });
}

void AniAnimation::play(const formats::AnimatedCursor& cursor)
{
    m_cursor = cursor;
    if (m_cursor.sequence.empty() || m_cursor.frames.empty()) {
        stop();
        return;
    }
    show(0);
}

void AniAnimation::stop()
{
    m_timer.stop();
    m_step = -1;
}

void AniAnimation::show(int step)
{
    m_step = step;
    const auto index = static_cast<std::size_t>(step);
    // Rates are in sixtieths of a second; a step of 0 still shows for one.
    const std::uint32_t jiffies = std::max<std::uint32_t>(1, index < m_cursor.rates.size() ? m_cursor.rates[index] : 1);
    emit frameChanged(frame());
    // A single step needs no timer. The product is 64-bit so that a huge rate cannot overflow it,
    // and the wait is capped at one minute; a rate of 6 gives 100 ms.
    if (m_cursor.sequence.size() > 1)
        m_timer.start(static_cast<int>(std::min<std::uint64_t>(jiffies * 1000ull / 60, 60000)));
}

CursorTest::CursorTest(QWidget* window, QLabel* preview) : QObject(window), m_window(window), m_preview(preview)
{
    connect(&m_animation, &AniAnimation::frameChanged, this, &CursorTest::showFrame);
    m_grabWatch.setInterval(100);
    connect(&m_grabWatch, &QTimer::timeout, this, [this] {
        if (QWidget::mouseGrabber() != m_window)
            end();
    });
}

// The window is being destroyed (the test is its child): no pointer may outlive it.
CursorTest::~CursorTest()
{
    end();
}

void CursorTest::start(const formats::AnimatedCursor& cursor)
{
    if (m_running)
        end();
    // Set before play, which emits the first frame at once: showFrame sets the pointer only while
    // this is true.
    m_running = true;
    if (m_window) {
        m_window->installEventFilter(this);
        m_window->grabMouse();
        m_grabWatch.start();
    }
    m_animation.play(cursor);
}

void CursorTest::end()
{
    if (!m_running)
        return;
    m_running = false;
    m_grabWatch.stop();
    // The QPointer is null once the window is gone; the pointer below is taken back either way.
    if (m_window) {
        m_window->releaseMouse();
        m_window->removeEventFilter(this);
    }
    if (m_pointerSet) {
        m_pointerSet = false;
        QApplication::restoreOverrideCursor();
    }
}

void CursorTest::showFrame(int frame)
{
    if (frame < 0)
        return;
    const formats::AniFrame& f = m_animation.cursor().frames[static_cast<std::size_t>(frame)];
    const QPixmap pixmap = QPixmap::fromImage(f.picture.image);
    if (m_preview)
        m_preview->setPixmap(pixmap.scaled(pixmap.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation));
    if (!m_running)
        return;
    const QCursor cursor(pixmap, f.picture.hotspot.x(), f.picture.hotspot.y());
    // Later frames replace the pointer already on the stack, so one restore in end is enough
    // however many frames were shown.
    if (m_pointerSet) {
        QApplication::changeOverrideCursor(cursor);
    } else {
        QApplication::setOverrideCursor(cursor);
        m_pointerSet = true;
    }
}

bool CursorTest::eventFilter(QObject* watched, QEvent* event)
{
    if (m_running && watched == m_window) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            end(); // any click ends the test, before it can press a button
            return true;
        case QEvent::Hide: // Esc, Exit and the close box all hide the window
            end();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vrem::ui
