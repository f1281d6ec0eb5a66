#pragma once
// The four one-click colour filters (Inverse, Gray Level, Sharp, Blurs) and XR, the clamp that
// brings sharpened channels back into 0..255. They work on the actual-size picture in image
// pixels, over the whole image or over one area; the caller records the history snapshot and
// repaints.

#include <optional>

#include <QRect>

#include "core/colour.h"
#include "core/surface.h"

namespace vrem::effects {

// Channels in, one colour out. Values within 0..255 pass unchanged; otherwise the three are
// lifted so the smallest is 0 (when it is negative) and then scaled so the largest is 255,
// rounded half to even.
core::Colour XR(int red, int green, int blue);

// The pixels a filter works on while the selection outline is shown, from the outline's left,
// top, width and height in canvas units and the zoom factors. The finished outline lies one
// canvas unit outside the selected cells. Columns and rows are the quotients rounded to the
// nearest (halves to even), so a selection that was clamped to the canvas's last unit still
// ends on the image's last column or row. May be empty.
QRect selectionArea(double left, double top, double width, double height, int pixelSizeX, int pixelSizeY);

// Every filter works on `area` (image pixels; no value means the whole image), clipped to the
// picture. Pixels are visited column by column, each column top to bottom.

// Each pixel becomes RGB(255 - red, 255 - green, 255 - blue); pixels of `transparent` stay as
// they are. An inverse that happens to equal `transparent` is not guarded against.
void Inverse(core::Surface& picture, core::Colour transparent, std::optional<QRect> area = std::nullopt);

// Each pixel becomes the gray of its truncated channel mean. Transparent pixels get no special
// care: a transparent colour that is not gray turns into an ordinary gray.
void grayLevel(core::Surface& picture, std::optional<QRect> area = std::nullopt);

// Sharp and Blur tile the area with 2 x 2 blocks from its first column and row. Every block
// reads the unchanged picture. With an odd width or height the last blocks reach one column or
// row past the area: inside the picture that pixel is changed like the others; outside it
// counts as an opaque red -1, green 0, blue 0 in the block mean and is never written.
// A block of opaque pixels is filtered on its colours alone. A block with see-through pixels
// (partial opacity or the transparent colour, which counts as clear) is filtered on colours
// weighted by their opacity, with the same shares: each pixel's opacity is the shares' mix of
// the opacities, its colour the opacity-weighted mix over that opacity, and a pixel that ends
// clear becomes `transparent`. So a clear pixel lends no colour and a soft edge stays soft.

// Each pixel moves away from its block's mean: XR(2 * own - mean) per channel. A block holding
// a clear pixel is left unchanged.
void Sharp(core::Surface& picture, core::Colour transparent, std::optional<QRect> area = std::nullopt);

// Each pixel moves halfway to its block's mean. A block of clear pixels stays clear.
void Blur(core::Surface& picture, core::Colour transparent, std::optional<QRect> area = std::nullopt);

} // namespace vrem::effects
