#pragma once
// Start-up work that needs neither the display nor a widget, done on the second core while the
// first connects to the display: the splash picture is read and decoded, then the font
// configuration is loaded (its rules and the list of installed fonts), which the window's first
// text otherwise waits for. What it reads is what start-up would read for itself a moment later,
// so the editor looks and works the same whichever finishes first.

#include <future>
#include <thread>

#include <QImage>
#include <QString>

namespace vrem::ui {

class StartUpReader {
public:
    // Starts at once; made first thing in main(), before QApplication, which never touches
    // either file.
    StartUpReader();
    ~StartUpReader();
    StartUpReader(const StartUpReader&) = delete;
    StartUpReader& operator=(const StartUpReader&) = delete;

    // The splash picture of the data folder `dataDir`, as readDataImage gives it; read here
    // instead when the second core found another folder or could not decode the file exactly.
    QImage splash(const QString& dataDir);

    // Returns once the font configuration is loaded: called before the first control with text
    // is made, so it is never loaded twice side by side.
    void waitForFonts();

private:
    struct Splash {
        QString dataDir;
        QImage image;
    };
    std::promise<Splash> m_splashPromise;
    std::future<Splash> m_splash;
    bool m_fontsWanted = false; // by a window: Qt reads and frees them from then on
    std::thread m_thread;
};

} // namespace vrem::ui
