/*
 * Keeps a lifted picture's pixels as they were and describes its scale, turn, flips and place by a
 * small geometry, from which outline, covered pixels and composed image are worked out on request.
 * begin comes first; press then freezes the geometry, and each drag computes from that frozen
 * start instead of the previous move, so rounding does not pile up. result goes from each image
 * pixel back into the picture, which leaves no holes when the picture is enlarged or turned. The
 * handle functions need only four corners and no transform.
 */
#include "tools/selection_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/resample.h"
#include "tools/floating_picture.h"

namespace vrem::tools {

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Counter-clockwise on the screen, where y grows downwards.
QPointF turned(QPointF v, double degrees)
{
    // Turning (1, 0) by 90 gives (0, -1), which points up on the screen. Negative degrees undo a
    // turn, which drag and result use to get into the picture's own frame.
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    return {v.x() * c + v.y() * s, -v.x() * s + v.y() * c};
}

// Handle i's side of the picture: -1, 0 or 1 across and down.
QPoint handleSide(int i)
{
    // Even indices are corners and odd ones side middles, clockwise from the top left: index 3 is
    // (1, 0), the right side. handlePoints lists its points in the same order, and handleAt steps
    // by two to visit corners only.
    static constexpr int kX[kHandles] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int kY[kHandles] = {-1, -1, -1, 0, 1, 1, 1, 0};
    return {kX[i], kY[i]};
}

bool insidePolygon(const Corners& c, QPointF p)
{
    // Counts the edges crossed by a ray going right from p; an odd number means inside. An edge
    // counts only when its ends lie on different sides of p's row, so a corner shared by two edges
    // is not counted twice and a level edge never reaches the division.
    bool in = false;
    for (int i = 0, j = 3; i < 4; j = i++)
        if ((c[i].y() > p.y()) != (c[j].y() > p.y()) &&
            p.x() < (c[j].x() - c[i].x()) * (p.y() - c[i].y()) / (c[j].y() - c[i].y()) + c[i].x())
            in = !in;
    return in;
}

// A picture's pixel premultiplied, clear outside it and where it is see-through.
struct Premultiplied {
    double r = 0, g = 0, b = 0, a = 0;
};

Premultiplied sampleAt(const core::Surface& s, core::Colour transparent, int x, int y)
{
    // Clear pixels give all zeros, so whatever colour is stored in them cannot bleed into the
    // blend in result.
    if (!s.contains(x, y) || s.isClear(x, y, transparent))
        return {};
    const core::Colour c = s.pixel(x, y);
    const double a = s.alpha(x, y) / 255.0;
    return {core::redOf(c) * a, core::greenOf(c) * a, core::blueOf(c) * a, a};
}

} // namespace

Corners cornersOf(const QRect& pixels)
{
    // QRect::right() is the last column, not the edge after it, so the far edges come from the
    // size: left 10 and width 3 give 13.
    const double l = pixels.left(), t = pixels.top(), r = l + pixels.width(), b = t + pixels.height();
    return {QPointF(l, t), QPointF(r, t), QPointF(r, b), QPointF(l, b)};
}

std::array<QPointF, kHandles> handlePoints(const Corners& c, double reach)
{
    const auto mid = [](QPointF a, QPointF b) { return (a + b) / 2; };
    // A side of no length gives a zero vector instead of a division by zero; its handles are then
    // not pushed out in that direction.
    const auto unit = [](QPointF v) {
        const double n = std::hypot(v.x(), v.y());
        return n > 0 ? v / n : QPointF();
    };
    const QPointF across = unit(c[1] - c[0]), down = unit(c[3] - c[0]);
    std::array<QPointF, kHandles> points = {c[0], mid(c[0], c[1]), c[1], mid(c[1], c[2]),
                                            c[2], mid(c[2], c[3]), c[3], mid(c[3], c[0])};
    for (int i = 0; i < kHandles; ++i) {
        const QPoint side = handleSide(i);
        // A corner moves out along both axes and a side's middle along one. The axes come from the
        // corners themselves, so the handles follow a turned picture.
        points[i] += (across * side.x() + down * side.y()) * reach;
    }
    return points;
}

int handleAt(const Corners& corners, QPointF at, double reach)
{
    // The order of the tests decides overlaps: handles win over the picture, and the picture over
    // the turn zone. Where handles overlap on a small picture, the lowest index wins. The hit
    // squares stay upright even when the picture is turned.
    const auto points = handlePoints(corners, reach);
    for (int i = 0; i < kHandles; ++i)
        if (std::abs(at.x() - points[i].x()) <= reach && std::abs(at.y() - points[i].y()) <= reach)
            return i;
    if (insidePolygon(corners, at))
        return kMoveHandle;
    // Just outside a corner the picture turns.
    for (int i = 0; i < kHandles; i += 2) {
        // Measured from the handle's pushed-out middle: with reach 3 the picture turns within 12
        // pixels of it, except where a handle or the picture has already answered.
        const QPointF d = at - points[i];
        if (std::hypot(d.x(), d.y()) <= 4 * reach)
            return kTurnHandle;
    }
    return -1;
}

void SelectionTransform::begin(const core::Surface& picture, core::Colour transparent, const QRect& place,
                               const core::Surface& base, const core::Surface& before)
{
    m_active = true;
    m_picture = picture;
    m_transparent = transparent;
    m_place = place;
    m_base = base;
    m_before = before;
    // Drops a drag left over from an earlier picture. The geometry then starts at scale 1 without
    // turn or flips; its centre may fall on a half, as with left 10 and width 5, which give 12.5.
    m_handle = -1;
    geometry = TransformGeometry{};
    geometry.centre = QPointF(place.left() + place.width() / 2.0, place.top() + place.height() / 2.0);
}

void SelectionTransform::end()
{
    // Clearing the handle turns later drag calls into no-ops, and the three surfaces are released.
    // The geometry keeps its last values until the next begin.
    m_active = false;
    m_handle = -1;
    m_picture = m_base = m_before = core::Surface();
}

Corners SelectionTransform::corners() const
{
    // Flips are left out because mirroring about the middle does not change the outline.
    const double hw = m_picture.width() * geometry.scaleX / 2, hh = m_picture.height() * geometry.scaleY / 2;
    Corners c = {QPointF(-hw, -hh), QPointF(hw, -hh), QPointF(hw, hh), QPointF(-hw, hh)};
    for (QPointF& p : c)
        p = geometry.centre + turned(p, geometry.degrees);
    return c;
}

QRect SelectionTransform::bounds() const
{
    const Corners c = corners();
    double l = c[0].x(), r = l, t = c[0].y(), b = t;
    for (const QPointF& p : c) {
        l = std::min(l, p.x()), r = std::max(r, p.x());
        t = std::min(t, p.y()), b = std::max(b, p.y());
    }
    // A pixel belongs to the picture when its centre does.
    const int left = static_cast<int>(std::ceil(l - 0.5)), top = static_cast<int>(std::ceil(t - 0.5));
    // Edges 10 and 13 give columns 10 to 12. A sliver between two centres, such as 10.6 to 11.4,
    // gives 11 to 10, an empty width that result's loops pass over.
    const int right = static_cast<int>(std::floor(r - 0.5)), bottom = static_cast<int>(std::floor(b - 0.5));
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

core::Surface SelectionTransform::result(Resampling resampling) const
{
    // Works on a copy, so the base stays without the picture and result can be asked for again
    // after every change.
    core::Surface out = m_base;
    const int w = m_picture.width(), h = m_picture.height();
    if (!m_active || w == 0 || h == 0)
        return out;
    // A flip is a negative scale here: dividing by it below mirrors the lookup about the picture's
    // middle.
    const double sx = geometry.scaleX * (geometry.flipX ? -1 : 1), sy = geometry.scaleY * (geometry.flipY ? -1 : 1);
    // A smooth reduction first takes the picture to about its new size, premultiplied, so that
    // the turn below reads neighbours that hold every pixel's share.
    core::Surface source = m_picture;
    core::Colour sourceKey = m_transparent;
    if (resampling == Resampling::Smooth && (geometry.scaleX < 1 || geometry.scaleY < 1)) {
        // Only an axis scaled below 1 is reduced; an enlarged one keeps its size and is left to
        // the bilinear step. A width of 200 at scale 0.3 becomes 60, and no side falls below one
        // pixel.
        const QSize to(std::max(1, static_cast<int>(std::lround(w * std::min(1.0, geometry.scaleX)))),
                       std::max(1, static_cast<int>(std::lround(h * std::min(1.0, geometry.scaleY)))));
        const QImage reduced =
            core::resampledImage(m_picture.toImageKeyed(m_transparent), to, core::Enlarging::Smooth);
        source = core::Surface::fromImageWithAlpha(reduced, m_transparent);
    }
    // Taken from the real sizes, not the scale, because the reduced size was rounded: width 5 at
    // scale 0.5 becomes 3, so fx is 0.6 and the source's full width is still used.
    const double fx = static_cast<double>(source.width()) / w, fy = static_cast<double>(source.height()) / h;
    const QRect area = bounds().intersected(QRect(0, 0, out.width(), out.height()));
    const bool keyed = !out.carriesAlpha();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // Undoes the geometry in reverse order for the pixel's centre: move, turn back,
            // unscale, then count from the top left. With width 4, scale 2 and centre 12, columns
            // 8 and 9 give u = 0.25 and 0.75, both in picture column 0.
            const QPointF local = turned(QPointF(x + 0.5, y + 0.5) - geometry.centre, -geometry.degrees);
            const double u = local.x() / sx + w / 2.0, v = local.y() / sy + h / 2.0;
            if (u < 0 || v < 0 || u >= w || v >= h)
                continue;
            if (resampling == Resampling::Nearest) {
                // u and v are not negative here, so the cast rounds down.
                const int su = std::min(w - 1, static_cast<int>(u)), sv = std::min(h - 1, static_cast<int>(v));
                if (!m_picture.isClear(su, sv, m_transparent))
                    layOver(out, m_transparent, x, y, m_picture.pixel(su, sv), m_picture.alpha(su, sv));
                continue;
            }
            // Bilinear between the four pixels around (u, v) of the source.
            const double su = u * fx - 0.5, sv = v * fy - 0.5;
            // Pixel centres lie at halves: with fx 1, u = 2.0 gives su = 1.5, an equal mix of
            // columns 1 and 2. su can fall to -0.5 at the left edge, where a plain cast would give
            // 0 instead of -1.
            const int x0 = static_cast<int>(std::floor(su)), y0 = static_cast<int>(std::floor(sv));
            const double ax = su - x0, ay = sv - y0;
            Premultiplied sum;
            for (int k = 0; k < 4; ++k) {
                const int dx = k & 1, dy = k >> 1;
                // The low bit of k picks the column and the high bit the row; the four weights add
                // up to 1.
                const double weight = (dx ? ax : 1 - ax) * (dy ? ay : 1 - ay);
                // Past the picture's edge the nearest pixel stands in: only its own edge is soft.
                const int px = std::clamp(x0 + dx, 0, source.width() - 1), py = std::clamp(y0 + dy, 0, source.height() - 1);
                const Premultiplied p = sampleAt(source, sourceKey, px, py);
                sum.r += p.r * weight, sum.g += p.g * weight, sum.b += p.b * weight, sum.a += p.a * weight;
            }
            const int alpha = static_cast<int>(std::lround(sum.a * 255));
            // Leaving at zero also protects the division by sum.a below. A keyed image cannot hold
            // partial opacity, so a pixel there is either laid down in full or skipped.
            if (alpha <= 0 || (keyed && alpha < core::kOpaqueAlpha))
                continue;
            // Dividing by the summed opacity undoes the premultiplying. An opaque 200 mixed half
            // and half with a clear pixel sums to 100 at opacity 0.5, which gives 200 again, not a
            // darkened edge.
            const auto channel = [&](double c) { return std::clamp(static_cast<int>(std::lround(c / sum.a)), 0, 255); };
            const core::Colour c = core::RGB(channel(sum.r), channel(sum.g), channel(sum.b));
            layOver(out, m_transparent, x, y, c, keyed ? 255 : alpha);
        }
    return out;
}

void SelectionTransform::press(int handle, QPointF at)
{
    m_handle = handle;
    m_pressAt = at;
    m_start = geometry;
}

void SelectionTransform::drag(QPointF at, bool keepShape)
{
    if (m_handle < 0)
        return;
    const TransformGeometry& g0 = m_start;
    if (m_handle == kMoveHandle) {
        const QPointF d = at - m_pressAt;
        // Moves go in whole pixels, so a drag by (2.6, -0.4) shifts by (3, 0). A picture lying on
        // the pixel grid stays on it and is not blurred by moving.
        geometry.centre = g0.centre + QPointF(std::round(d.x()), std::round(d.y()));
        return;
    }
    if (m_handle == kTurnHandle) {
        const QPointF a = m_pressAt - g0.centre, b = at - g0.centre;
        // atan2 grows clockwise where y points down, while degrees count the other way, hence the
        // minus.
        double degrees = g0.degrees - (std::atan2(b.y(), b.x()) - std::atan2(a.y(), a.x())) * 180.0 / std::numbers::pi;
        // Brings the angle into -180 to 180, so 350 becomes -10. The steps of 15 apply to the
        // resulting angle, not to the change: 37 becomes 30.
        degrees = std::remainder(degrees, 360.0);
        if (keepShape)
            degrees = 15.0 * std::round(degrees / 15.0);
        geometry.degrees = degrees;
        return;
    }
    const QPoint side = handleSide(m_handle);
    const double w0 = m_picture.width() * g0.scaleX, h0 = m_picture.height() * g0.scaleY;
    // In the picture's own unturned frame, the opposite side stays where it is.
    const QPointF q = turned(at - m_pressAt, -g0.degrees) + QPointF(side.x() * w0 / 2, side.y() * h0 / 2);
    // Adding the start's half size measures from the fixed opposite side: width 10 with the right
    // handle pulled 3 outwards gives 8 + 5 = 13. The minimum of one pixel keeps the scale
    // positive, so a drag cannot mirror the picture.
    double w = side.x() ? std::max(1.0, side.x() * q.x() + w0 / 2) : w0;
    double h = side.y() ? std::max(1.0, side.y() * q.y() + h0 / 2) : h0;
    if (keepShape && side.x() && side.y()) {
        // The larger growth wins: 10 x 20 dragged to 15 x 22 has factors 1.5 and 1.1 and becomes
        // 15 x 30. Neither side can drop below one pixel this way.
        const double f = std::max(w / w0, h / h0);
        w = w0 * f, h = h0 * f;
    }
    geometry.scaleX = w / m_picture.width();
    geometry.scaleY = h / m_picture.height();
    // Half the growth goes to the centre: from 10 to 13 it moves by 1.5, and the left side stays
    // at 1.5 - 6.5 = -5. The shift is in the unturned frame, so it is turned before it is added.
    const QPointF middle(side.x() * (w - w0) / 2, side.y() * (h - h0) / 2);
    geometry.centre = g0.centre + turned(middle, g0.degrees);
}

} // namespace vrem::tools
