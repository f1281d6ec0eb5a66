#pragma once
// One picture made into the small sizes of an application's icon set. Everything is done in
// premultiplied ARGB, so the colour of clear pixels (often black) never darkens the soft
// edges, and the small sizes of a much larger picture are sharpened a little, since a plain
// reduction of a detailed drawing looks blurred at 16 or 32 pixels.

#include <QImage>

namespace vrem::effects {

// Sizes up to this side are sharpened when the picture is at least kSharpenRatio times larger.
inline constexpr int kSharpenMaxSide = 48;
inline constexpr int kSharpenRatio = 4;

// The picture fitted into `side` x `side` (proportions kept, centred on clear pixels), as
// Format_ARGB32, straight alpha: smooth and premultiplied both ways, then an unsharp mask
// where the rule above says so.
QImage downscaledIcon(const QImage& picture, int side);

// An unsharp mask over a Format_ARGB32_Premultiplied image, in place: each channel moved away
// from its 3 x 3 blur by `amount` (0.5: half the difference), alpha included, colours kept
// within their alpha so the result is a valid premultiplied image.
void sharpenPremultiplied(QImage& image, float amount);

} // namespace vrem::effects
