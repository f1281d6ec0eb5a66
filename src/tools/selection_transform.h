#pragma once
// A lifted selection being scaled, turned, flipped and moved before it goes back into the image.
// Positions are image pixels as real numbers: pixel (c, r) covers [c, c + 1) x [r, r + 1). The
// picture keeps its pixels untouched until the result is asked for, so any number of changes
// resample it once.

#include <array>
#include <optional>

#include <QPointF>
#include <QRect>

#include "core/surface.h"

namespace vrem::tools {

enum class Resampling { Smooth, Nearest };

struct TransformGeometry {
    QPointF centre;       // where the middle of the picture lies
    double scaleX = 1.0;  // width and height as parts of the picture's own (positive)
    double scaleY = 1.0;
    double degrees = 0.0; // counter-clockwise on the screen, as Rotate +90 turns
    bool flipX = false;   // mirrored left to right, then top to bottom, before the turn
    bool flipY = false;
};

// Corners in the order top left, top right, bottom right, bottom left of the unturned picture.
using Corners = std::array<QPointF, 4>;

// The eight handles: the corners and the middles of the sides, from the top left clockwise.
inline constexpr int kHandles = 8;
// What a press at a point takes: a handle 0..7, the turn just outside a corner, the picture itself.
inline constexpr int kTurnHandle = 8;
inline constexpr int kMoveHandle = 9;

// Each handle sits just outside the outline, `reach` (half its side) out from it, so that it
// hides none of the picture's pixels.
std::array<QPointF, kHandles> handlePoints(const Corners& corners, double reach);
// -1: nothing. `reach` is the handle's half size in image pixels.
int handleAt(const Corners& corners, QPointF at, double reach);
// The corners of a rectangle of whole pixels.
Corners cornersOf(const QRect& pixels);

class SelectionTransform {
public:
    // `picture` was lifted from `place`; `base` is the image without it, `before` the image as
    // it was before the lift. Pixels of `transparent` in the picture are see-through.
    void begin(const core::Surface& picture, core::Colour transparent, const QRect& place, const core::Surface& base,
               const core::Surface& before);
    void end();
    bool active() const { return m_active; }

    TransformGeometry geometry;
    const core::Surface& picture() const { return m_picture; }
    const core::Surface& before() const { return m_before; }
    QRect place() const { return m_place; }

    Corners corners() const;
    // The whole pixels the turned picture touches (possibly beyond the image).
    QRect bounds() const;
    // The image with the transformed picture laid over where it lies now. Uncovered pixels
    // keep the base's; in an image without alpha a smooth result is cut at half opacity.
    core::Surface result(Resampling resampling) const;

    // A drag of handle `handle` (0..9) pressed at `at`.
    void press(int handle, QPointF at);
    // `keepShape`: corners keep the picture's proportions, the turn goes in steps of 15 degrees.
    void drag(QPointF at, bool keepShape);
    void release() { m_handle = -1; }
    bool dragging() const { return m_handle >= 0; }

private:
    bool m_active = false;
    core::Surface m_picture;
    core::Colour m_transparent = 0;
    QRect m_place;
    core::Surface m_base;
    core::Surface m_before;
    int m_handle = -1;
    QPointF m_pressAt;
    TransformGeometry m_start;
};

} // namespace vrem::tools
