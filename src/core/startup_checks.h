#pragma once
// The screen checks of start-up. Their texts are fixed English: they may be shown before any
// language is usable.

#include <optional>

#include <QString>

namespace vrem::core {

struct StartupError {
    QString text;
    QString title;
};

// The first failed check for a screen of width x height pixels at `depth` bits per pixel.
std::optional<StartupError> checkScreen(int width, int height, int depth);

} // namespace vrem::core
