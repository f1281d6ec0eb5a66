#pragma once
// The text tool writes one line of text into image at the font's real pixel size.

#include "core/prompts.h"
#include "core/surface.h"

namespace vrem::tools {

// Prints the text with its top-left corner at pixel (left, top), at 96 pixels per inch,
// without antialiasing and with a transparent background: only the glyphs' pixels change,
// and the image's edges cut the text.
void drawText(core::Surface& picture, int left, int top, const core::TextSettings& settings);

} // namespace vrem::tools
