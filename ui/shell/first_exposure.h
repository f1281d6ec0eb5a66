#pragma once
// Something to do once a window is on screen and drawn, from the event loop: the splash closes
// and the application icon is set then, without start-up waiting for the window in a loop of
// its own.

#include <functional>

class QWidget;

namespace vrem::ui {

// Runs `then` once, after `window` is first exposed and its first picture has gone to the screen,
// or after `latestMs` when the window never shows (hidden or minimised at once).
void whenFirstExposed(QWidget* window, std::function<void()> then, int latestMs = 1000);

} // namespace vrem::ui
