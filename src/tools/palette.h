#pragma once
// The colour palette's rules: what More Colors gives and how the transparent colour is told.

#include <QString>

#include "core/colour.h"

namespace vrem::tools {

// A chosen colour equal to the transparent colour would paint transparent pixels by accident;
// it becomes the nearly identical opaque grey 196, 196, 196 instead.
core::Colour moreColorsResult(core::Colour chosen, core::Colour transparent);

// "<msg0> - RGB (r, g, b)"
QString transparentLabelText(const QString& msg0, core::Colour transparent);

} // namespace vrem::tools
