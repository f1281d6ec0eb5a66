#pragma once
// Start-up work that needs neither the display nor a window, done on the second core while the
// first connects to the display, shows the splash and builds the main window. What they load is
// what the window would load for itself a moment later, so the window looks and works the same
// whether or not they finished first.

#include <thread>

namespace vrem::ui {

// Reads the font configuration (its rules and the list of installed fonts), which the window's
// first text otherwise waits for. Made before QApplication, which never touches it.
class FontConfigWarmer {
public:
    FontConfigWarmer();
    ~FontConfigWarmer();
    FontConfigWarmer(const FontConfigWarmer&) = delete;
    FontConfigWarmer& operator=(const FontConfigWarmer&) = delete;

    // Returns once the configuration is read; called before the first control with text is made,
    // so the window never reads it a second time beside this one.
    void wait();

private:
    std::thread m_thread;
};

// Loads Qt's image format plugins: the menu bar and the dock's buttons read Qt's own pictures
// as they are made, and Qt asks every plugin whether it reads them. Made once QApplication
// exists and after the splash is read (both wait for the plugin list while this holds it);
// destroyed before QApplication.
class ImagePluginWarmer {
public:
    ImagePluginWarmer();
    ~ImagePluginWarmer();
    ImagePluginWarmer(const ImagePluginWarmer&) = delete;
    ImagePluginWarmer& operator=(const ImagePluginWarmer&) = delete;

private:
    std::thread m_thread;
};

} // namespace vrem::ui
