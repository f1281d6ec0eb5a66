#pragma once
// The pointer test of the animated-cursor windows: the cursor becomes the mouse pointer,
// animated at its own rates and in its own order, everywhere while the window holds the
// mouse; the next click ends it and brings the previous pointer back. Also plays the frames
// in a preview box, so the animation shows without moving the mouse.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "formats/ani_reader.h"

namespace vrem::ui {

// Steps through an animated cursor's sequence at its rates.
class AniAnimation : public QObject {
    Q_OBJECT
public:
    explicit AniAnimation(QObject* parent = nullptr);
    void play(const formats::AnimatedCursor& cursor);
    void stop();
    bool playing() const { return m_timer.isActive(); }
    // The frame shown now (an index into the cursor's frames), -1 when stopped.
    int frame() const { return m_step < 0 ? -1 : m_cursor.sequence[static_cast<std::size_t>(m_step)]; }
    const formats::AnimatedCursor& cursor() const { return m_cursor; }

signals:
    void frameChanged(int frame);

private:
    void show(int step);

    formats::AnimatedCursor m_cursor;
    QTimer m_timer;
    int m_step = -1;
};

// The test ends with any way out of it: a click, the window hidden (Esc, Exit, closed) or
// destroyed, or another widget taking the mouse. Ending releases the mouse and takes back the
// one pointer the test put over the application's, so a pointer set by others stays.
class CursorTest : public QObject {
    Q_OBJECT
public:
    // `window` receives the mouse while the test runs; `preview` (may be null) plays the frames.
    CursorTest(QWidget* window, QLabel* preview);
    ~CursorTest() override;

    void start(const formats::AnimatedCursor& cursor);
    // Ends the test: the previous pointer comes back. The preview keeps playing.
    void end();
    bool running() const { return m_running; }
    const AniAnimation& animation() const { return m_animation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFrame(int frame);

    QPointer<QWidget> m_window;
    QPointer<QLabel> m_preview;
    AniAnimation m_animation;
    QTimer m_grabWatch; // Qt tells no one when another widget takes the mouse
    bool m_running = false;
    bool m_pointerSet = false; // the test's pointer is on the application's stack
};

} // namespace vrem::ui
