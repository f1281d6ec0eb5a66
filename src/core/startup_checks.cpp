#include "core/startup_checks.h"

#include "core/app_paths.h"

namespace vrem::core {

std::optional<StartupError> checkScreen(int width, int height, int depth)
{
    const QString app = QString::fromLatin1(kAppName);
    const QString title = app + QStringLiteral(" - Error");
    if (width < 640 || height < 480)
        return StartupError{app + QStringLiteral(" requires a screen resolution of at least 640 x 480 pixels.") +
                                QStringLiteral("\r\n\r\nPlease adjust your screen resolution and try again."),
                            title};
    if (depth <= 8)
        return StartupError{app + QStringLiteral(" requires at least high color mode.") +
                                QStringLiteral("\r\n\r\nPlease adjust your color mode and try again."),
                            title};
    return std::nullopt;
}

} // namespace vrem::core
