#pragma once
// Effects made from the picture's opacity: a drop shadow and an outline or glow. Each builds a
// one-colour layer from the shape (every pixel that is not clear, weighted by its opacity),
// and lays it under the picture: the picture stays on top, so opaque pixels never change.
// They work on `area` (image pixels; no value means the whole image), clipped to the picture:
// only pixels of the area shape the layer and only they are written. The caller records the
// history snapshot and repaints.
//
// A surface that carries alpha takes the layer's soft edge as partial opacity. A surface
// without alpha keeps only opaque pixels and the transparent colour, as its file will: a pixel
// the layer makes at least kOpaqueAlpha opaque takes the blended colour, opaque; a lighter one
// stays as it was. The transparent colour itself never makes a shadow or an outline.

#include <optional>

#include <QRect>

#include "core/prompts.h"
#include "core/surface.h"

namespace vrem::effects {

// The shape moved by the offset, blurred (a Gaussian of standard deviation blur / sqrt(3), by
// three box passes), tinted and laid under the picture.
void dropShadow(core::Surface& picture, core::Colour transparent, const core::DropShadowSettings& shadow,
                std::optional<QRect> area = std::nullopt);

// The shape grown by `width` pixels in every direction (a round pen), then, with a softness,
// blurred as the shadow is by that many pixels; tinted and laid under the picture.
void outlineGlow(core::Surface& picture, core::Colour transparent, const core::GlowSettings& glow,
                 std::optional<QRect> area = std::nullopt);

} // namespace vrem::effects
