/*
 * Size is tested before colour depth, so a screen failing both is told about its size; a default
 * Error means it passed.
 */
#include "core/startup_checks.h"

#include "core/app_paths.h"

namespace vrem::core {

Error checkScreen(int width, int height, int depth)
{
    const std::string app = kAppName;
    if (width < 640 || height < 480)
        return {ErrorCode::UnsuitableScreen, 0,
                app + " requires a screen resolution of at least 640 x 480 pixels." +
                    "\r\n\r\nPlease adjust your screen resolution and try again."};
    // Exactly 8 bits per pixel still fails; 9 or more pass.
    if (depth <= 8)
        return {ErrorCode::UnsuitableScreen, 0,
                app + " requires at least high color mode." + "\r\n\r\nPlease adjust your color mode and try again."};
    return {};
}

QString startupErrorTitle()
{
    return QString::fromLatin1(kAppName) + QStringLiteral(" - Error");
}

} // namespace vrem::core
