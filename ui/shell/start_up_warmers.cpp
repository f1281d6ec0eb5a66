/*
 * Runs each library load on a thread started in the constructor, and joins that thread in the
 * destructor at the latest, so neither load outlives its object.
 */
#include "shell/start_up_warmers.h"

#include <fontconfig/fontconfig.h>

#include <QImageReader>

namespace vrem::ui {

FontConfigWarmer::FontConfigWarmer() : m_thread([] { FcInit(); }) {}

FontConfigWarmer::~FontConfigWarmer()
{
    wait();
}

void FontConfigWarmer::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

ImagePluginWarmer::ImagePluginWarmer() : m_thread([] { QImageReader::supportedImageFormats(); }) {}

ImagePluginWarmer::~ImagePluginWarmer()
{
    m_thread.join();
}

} // namespace vrem::ui
