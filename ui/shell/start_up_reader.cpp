#include "shell/start_up_reader.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>

#include <fontconfig/fontconfig.h>

#include <QDir>
#include <QFileInfo>

#include "core/app_paths.h"
#include "files/file_bytes.h"
#include "formats/png_image.h"
#include "lean/png_read.h"
#include "skin/data_image.h"

namespace vrem::ui {

namespace {

constexpr auto kSplashFile = "editor.spl";

// The folder QApplication::applicationDirPath() names, found without QApplication.
QString executableDir()
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

// A picture without a see-through pixel as one without alpha: the splash then needs no
// translucent window, which the X server makes and fills at a cost, and shows the same.
QImage withoutUnusedAlpha(QImage image)
{
    if (image.format() != QImage::Format_ARGB32)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        if (!std::all_of(row, row + image.width(), [](std::uint32_t p) { return p >> 24 == 0xFF; }))
            return image;
    }
    return std::move(image).convertToFormat(QImage::Format_RGB32);
}

// The splash decoded by the reader without Qt, which reads exactly as Qt does what it takes;
// null when it declines the file (the main thread then reads it the usual way).
QImage decodeSplash(const QString& dataDir)
{
    const auto bytes = files::readRegularFileHead(QDir(dataDir).filePath(QString::fromLatin1(kSplashFile)),
                                                  files::kMaxFileBytes);
    if (!bytes.ok() || !formats::isPng(bytes.value))
        return {};
    const auto pixels = lean::readPngExactly(bytes.value);
    if (!pixels || pixels->empty())
        return {};
    QImage image(pixels->width, pixels->height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < pixels->height; ++y)
        std::copy_n(pixels->row(y), pixels->width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    return withoutUnusedAlpha(std::move(image));
}

} // namespace

StartUpReader::StartUpReader() : m_splash(m_splashPromise.get_future())
{
    m_thread = std::thread([this] {
        // As work that never waits: it keeps its share of the processor, but the display server
        // and the main thread, which answer each other while QApplication connects, are not
        // held up behind it.
        sched_param batch{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
        Splash splash;
        const QString exeDir = executableDir();
        if (!exeDir.isEmpty()) {
            splash.dataDir = core::findDataDir(exeDir);
            splash.image = decodeSplash(splash.dataDir);
        }
        m_splashPromise.set_value(std::move(splash));
        FcInit();
    });
}

StartUpReader::~StartUpReader()
{
    const bool used = m_fontsWanted;
    waitForFonts();
    // A start that ended before its first window (a second start handing its files over) leaves
    // nothing of the configuration behind: the editor's windows, when there were some, had Qt
    // do that as it went.
    if (!used)
        FcFini();
}

QImage StartUpReader::splash(const QString& dataDir)
{
    Splash read = m_splash.valid() ? m_splash.get() : Splash{};
    if (read.dataDir == dataDir && !read.image.isNull())
        return std::move(read.image);
    return withoutUnusedAlpha(readDataImage(QDir(dataDir).filePath(QString::fromLatin1(kSplashFile))));
}

void StartUpReader::waitForFonts()
{
    m_fontsWanted = true;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace vrem::ui
