// Starts a program and prints how many milliseconds pass until the X server maps a top-level
// window of it whose title contains a given text. Used by benchmarks/startup.sh.
//
//   vrem_startup_watch [--timeout SECONDS] TITLE -- PROGRAM [ARGS...]
//
// The watcher listens for MapNotify on the root window's children, so it costs nothing while it
// waits: no polling, no extra processes. The program is ended (SIGTERM) once the window is there.
// Exit code 0 on success, 1 when the window did not come in time or the program ended first.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

double nowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window may be gone before its title is read
}

std::string property(Display* display, Window window, Atom name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

bool titleMatches(Display* display, Window window, const std::string& title)
{
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    return property(display, window, netName).find(title) != std::string::npos ||
           property(display, window, XA_WM_NAME).find(title) != std::string::npos;
}

// The X server may still be starting (xvfb-run returns before it answers): retry for a while.
Display* openDisplay(double timeoutMs)
{
    const double end = nowMs() + timeoutMs;
    for (;;) {
        if (Display* d = XOpenDisplay(nullptr))
            return d;
        if (nowMs() > end)
            return nullptr;
        usleep(20000);
    }
}

int usage()
{
    std::fprintf(stderr, "usage: vrem_startup_watch [--timeout SECONDS] TITLE -- PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    double timeoutMs = 20000;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--timeout") == 0) {
        timeoutMs = std::atof(argv[i + 1]) * 1000;
        i += 2;
    }
    if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0)
        return usage();
    const std::string title = argv[i];
    char** command = argv + i + 2;

    Display* display = openDisplay(10000);
    if (!display) {
        std::fprintf(stderr, "vrem_startup_watch: could not connect to the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False); // listening before the program starts, so no map is missed

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }

    // Windows mapped before their title matched: a later title change may still make them count.
    std::set<Window> mappedUntitled;
    double found = -1;
    const int fd = ConnectionNumber(display);
    while (found < 0) {
        while (found < 0 && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            const double at = nowMs();
            if (event.type == MapNotify && event.xmap.event == root) {
                const Window w = event.xmap.window;
                if (titleMatches(display, w, title)) {
                    found = at;
                } else {
                    mappedUntitled.insert(w);
                    XSelectInput(display, w, PropertyChangeMask);
                }
            } else if (event.type == PropertyNotify && mappedUntitled.count(event.xproperty.window)) {
                if (titleMatches(display, event.xproperty.window, title))
                    found = at;
            } else if (event.type == UnmapNotify || event.type == DestroyNotify) {
                mappedUntitled.erase(event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window);
            }
        }
        if (found >= 0)
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "vrem_startup_watch: %s ended before its window was shown\n", command[0]);
            return 1;
        }
        const double left = start + timeoutMs - nowMs();
        if (left <= 0) {
            std::fprintf(stderr, "vrem_startup_watch: no window titled \"%s\" after %.0f s\n", title.c_str(),
                         timeoutMs / 1000);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        // Wake for the next event, or now and then to notice the program ending.
        pollfd pfd {fd, POLLIN, 0};
        poll(&pfd, 1, left < 50 ? static_cast<int>(left) + 1 : 50);
    }

    std::printf("%.1f\n", found - start);
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
