#pragma once
// The screen checks of start-up. Their texts are fixed English: they may be shown before any
// language is usable.

#include <QString>

#include "core/error.h"

namespace vrem::core {

// The first failed check for a screen of width x height pixels at `depth` bits per pixel
// (code UnsuitableScreen); no error when the screen will do.
Error checkScreen(int width, int height, int depth);

// The title of the message that shows a failed check.
QString startupErrorTitle();

} // namespace vrem::core
