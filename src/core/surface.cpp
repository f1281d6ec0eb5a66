/*
 * Stores a picture as one colour per pixel, row by row, plus an alpha plane that stays empty while
 * the whole picture is opaque. Transparency has two forms: without carried alpha, a pixel of a
 * given colour counts as clear; with it, alpha alone decides, and drawing in the key colour writes
 * alpha 0. Lines, boxes and ellipses end in the same rule of key and pen alpha, while copying a
 * surface sets alpha outright. The conversions at the end move between these forms and QImage.
 */
#include "core/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vrem::core {

// Negative sizes become 0 and give an empty surface. The product is taken in size_t so that large
// sides do not overflow int.
Surface::Surface(int width, int height, Colour background)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_backColor(background),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), background)
{
}

Colour Surface::pixel(int x, int y) const
{
    if (!contains(x, y))
        return kOutside;
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

Colour Surface::pixel(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return kOutside;
    // Floored rather than cast, since a cast would turn -0.5 into 0 and hit the first column. The
    // range is tested while still in double, because converting a value too large for int is
    // undefined.
    const double fx = std::floor(x), fy = std::floor(y);
    if (fx < 0 || fy < 0 || fx >= m_width || fy >= m_height)
        return kOutside;
    return pixel(static_cast<int>(fx), static_cast<int>(fy));
}

// An opaque write to a surface without an alpha plane costs nothing. The first other value creates
// the plane at 255, which is what its absence meant. The index must already be in range.
void Surface::setAlphaAt(std::size_t index, int alpha)
{
    if (m_alpha.empty()) {
        if (alpha == 255)
            return;
        m_alpha.assign(m_pixels.size(), 255);
    }
    m_alpha[index] = static_cast<std::uint8_t>(alpha);
}

void Surface::setPixel(int x, int y, Colour c)
{
    if (!contains(x, y))
        return;
    const std::size_t i = static_cast<std::size_t>(y) * m_width + x;
    m_pixels[i] = c;
    // With carried alpha, painting in the key colour erases, whatever the pen's alpha.
    setAlphaAt(i, m_carriesAlpha && c == m_key ? 0 : m_penAlpha);
}

// The alpha given here is final: neither the key colour nor the pen's alpha changes it.
void Surface::setPixel(int x, int y, Colour c, int alpha)
{
    if (!contains(x, y))
        return;
    const std::size_t i = static_cast<std::size_t>(y) * m_width + x;
    m_pixels[i] = c;
    setAlphaAt(i, std::clamp(alpha, 0, 255));
}

// Alpha stays as it was, so a clear pixel remains clear under its new colour.
void Surface::recolour(int x, int y, Colour c)
{
    if (contains(x, y))
        m_pixels[static_cast<std::size_t>(y) * m_width + x] = c;
}

int Surface::alpha(int x, int y) const
{
    if (m_alpha.empty() || !contains(x, y))
        return 255;
    return m_alpha[static_cast<std::size_t>(y) * m_width + x];
}

void Surface::setPenAlpha(int alpha)
{
    m_penAlpha = std::clamp(alpha, 0, 255);
}

bool Surface::hasSoftPixels() const
{
    return std::any_of(m_alpha.begin(), m_alpha.end(), [](std::uint8_t a) { return a != 255 && a != 0; });
}

// Counts fully clear pixels too, unlike hasSoftPixels().
bool Surface::hasPartialAlpha() const
{
    return std::any_of(m_alpha.begin(), m_alpha.end(), [](std::uint8_t a) { return a != 255; });
}

void Surface::carryAlpha(Colour key)
{
    // Key-coloured pixels are cleared on the first call alone. Once alpha is carried, an opaque
    // pixel may have that colour by right, so a later call just changes the key for drawing to
    // come.
    if (!m_carriesAlpha)
        for (std::size_t i = 0; i < m_pixels.size(); ++i)
            if (m_pixels[i] == key)
                setAlphaAt(i, 0);
    m_carriesAlpha = true;
    m_key = key;
}

bool Surface::isClear(int x, int y, Colour transparent) const
{
    const int a = alpha(x, y);
    return a == 0 || (!m_carriesAlpha && pixel(x, y) == transparent);
}

bool Surface::operator==(const Surface& o) const
{
    if (m_width != o.m_width || m_height != o.m_height || m_pixels != o.m_pixels)
        return false;
    // An absent plane equals one filled with 255, so surfaces that look the same compare equal
    // however they were drawn. Key, pen alpha and background colour take no part.
    if (m_alpha.empty() || o.m_alpha.empty())
        return !hasPartialAlpha() && !o.hasPartialAlpha();
    return m_alpha == o.m_alpha;
}

void Surface::setPixel(double x, double y, Colour c)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const double fx = std::floor(x), fy = std::floor(y);
    if (fx < 0 || fy < 0 || fx >= m_width || fy >= m_height)
        return;
    setPixel(static_cast<int>(fx), static_cast<int>(fy), c);
}

void Surface::drawLine(int x1, int y1, int x2, int y2, Colour c, int width)
{
    const int pen = std::max(1, width);
    // The minus applies before the division, which truncates toward zero: width 3 covers -1 to 1,
    // width 2 covers 0 to 1, width 4 covers -1 to 2. Even pens thus lean right and down.
    const int lo = -(pen - 1) / 2;
    auto stamp = [&](int x, int y) {
        for (int dy = 0; dy < pen; ++dy)
            for (int dx = 0; dx < pen; ++dx)
                setPixel(x + lo + dx, y + lo + dy, c);
    };
    forEachLineCell(x1, y1, x2, y2, stamp);
}

void Surface::drawBox(int x1, int y1, int x2, int y2, Colour c)
{
    drawLine(x1, y1, x2, y1, c);
    drawLine(x1, y2, x2, y2, c);
    drawLine(x1, y1, x1, y2, c);
    drawLine(x2, y1, x2, y2, c);
}

void Surface::fillBox(int x1, int y1, int x2, int y2, Colour c)
{
    // Corners may come in either order. Clipping first keeps the loops within the surface, so the
    // indices below need no further check.
    const int left = std::max(0, std::min(x1, x2)), right = std::min(m_width - 1, std::max(x1, x2));
    const int top = std::max(0, std::min(y1, y2)), bottom = std::min(m_height - 1, std::max(y1, y2));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * m_width + x;
            m_pixels[i] = c;
            setAlphaAt(i, m_carriesAlpha && c == m_key ? 0 : m_penAlpha);
        }
}

void Surface::ellipseRows(double cx, double cy, double rx, double ry, bool filled, Colour c)
{
    auto inside = [&](int i, int j) {
        const double dx = std::abs(i - cx), dy = std::abs(j - cy);
        if (rx <= 0 || ry <= 0) // a degenerate ellipse is a line through the centre
            return (rx <= 0 ? dx < 0.5 : dx <= rx) && (ry <= 0 ? dy < 0.5 : dy <= ry);
        // A quarter pixel of slack rounds the ends: a whole-number semi-axis would otherwise
        // end in a lone tip pixel, and a half-pixel one still stops at its own width.
        const double u = dx / (rx + 0.25), v = dy / (ry + 0.25);
        // With both semi-axes 2, the cell 2 across and 1 down gives 0.79 + 0.20 = 0.99 and is in;
        // without the slack it would give 1.25.
        return u * u + v * v <= 1.0;
    };
    const int x0 = static_cast<int>(std::floor(cx - rx)) - 1, x1 = static_cast<int>(std::ceil(cx + rx)) + 1;
    const int y0 = static_cast<int>(std::floor(cy - ry)) - 1, y1 = static_cast<int>(std::ceil(cy + ry)) + 1;
    for (int j = std::max(y0, -1); j <= std::min(y1, m_height); ++j) {
        for (int i = std::max(x0, -1); i <= std::min(x1, m_width); ++i) {
            if (!inside(i, j))
                continue;
            // Any of the eight neighbours outside: the outline stays closed where it turns.
            bool edge = false;
            for (int dj = -1; dj <= 1 && !edge; ++dj)
                for (int di = -1; di <= 1 && !edge; ++di)
                    edge = !inside(i + di, j + dj);
            if (filled || edge)
                setPixel(i, j, c);
        }
    }
}

void Surface::drawEllipse(double cx, double cy, double radius, Colour c, double aspect, bool filled, Colour fill)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || !std::isfinite(aspect) || radius < 0 ||
        aspect < 0)
        return;
    const double rx = radius, ry = radius * aspect;
    // The fill covers the edge cells as well, so the outline must come second to show in its own
    // colour.
    if (filled)
        ellipseRows(cx, cy, rx, ry, true, fill);
    ellipseRows(cx, cy, rx, ry, false, c);
}

void Surface::drawSurface(const Surface& src, int x, int y, int w, int h)
{
    // If either side is not positive, both are replaced by the source's size.
    if (w <= 0 || h <= 0) {
        w = src.width();
        h = src.height();
    }
    if (src.width() == 0 || src.height() == 0)
        return;
    for (int j = 0; j < h; ++j) {
        // Picks the nearest source cell by truncation: 2 columns stretched to 5 read 0, 0, 0, 1,
        // 1. The result stays below the source's size, and long long keeps the product from
        // overflowing.
        const int sy = static_cast<int>((static_cast<long long>(j) * src.height()) / h);
        for (int i = 0; i < w; ++i) {
            const int sx = static_cast<int>((static_cast<long long>(i) * src.width()) / w);
            // Replaces colour and alpha together without blending, so clear source pixels make
            // holes in what lay below.
            setPixel(x + i, y + j, src.pixel(sx, sy), src.alpha(sx, sy));
        }
    }
}

void Surface::clear()
{
    std::fill(m_pixels.begin(), m_pixels.end(), m_backColor);
    // Dropping the plane makes the surface opaque again; it returns as all clear when the
    // background is the key colour.
    m_alpha.clear();
    if (m_carriesAlpha && m_backColor == m_key)
        m_alpha.assign(m_pixels.size(), 0);
}

// Changing the background wipes the drawing too.
void Surface::setBackColor(Colour c)
{
    m_backColor = c;
    clear();
}

Surface Surface::blank(int width, int height, Colour background) const
{
    Surface out(width, height, background);
    out.m_penAlpha = m_penAlpha;
    // With carried alpha the new surface starts fully clear, even if the background is not the key
    // colour.
    if (m_carriesAlpha) {
        out.m_carriesAlpha = true;
        out.m_key = m_key;
        out.m_alpha.assign(out.m_pixels.size(), 0);
    }
    return out;
}

Surface Surface::stretched(int width, int height) const
{
    Surface out = blank(width, height, m_backColor);
    out.drawSurface(*this, 0, 0, width, height);
    return out;
}

QImage Surface::toImage() const
{
    QImage img(m_width, m_height, QImage::Format_RGB32);
    for (int y = 0; y < m_height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < m_width; ++x)
            line[x] = toQRgb(m_pixels[static_cast<std::size_t>(y) * m_width + x]);
    }
    return img;
}

QImage Surface::toImageKeyed(Colour transparent) const
{
    QImage img(m_width, m_height, QImage::Format_ARGB32);
    for (int y = 0; y < m_height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < m_width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * m_width + x;
            const Colour c = m_pixels[i];
            const int a = m_alpha.empty() ? 255 : m_alpha[i];
            // Clear pixels are written as zero, so their hidden colour does not reach the image.
            const bool clear = a == 0 || (!m_carriesAlpha && c == transparent);
            line[x] = clear ? qRgba(0, 0, 0, 0) : qRgba(redOf(c), greenOf(c), blueOf(c), a);
        }
    }
    return img;
}

// Alpha below kOpaqueAlpha becomes the transparent colour and the rest becomes opaque. Carrying is
// then switched off, so that isClear() goes by colour again.
Surface Surface::keyedAtHalf(Colour transparent) const
{
    Surface out = *this;
    if (!m_alpha.empty()) {
        for (std::size_t i = 0; i < m_pixels.size(); ++i)
            if (m_alpha[i] < kOpaqueAlpha)
                out.m_pixels[i] = transparent;
        out.m_alpha.clear();
    }
    out.m_carriesAlpha = false;
    return out;
}

Surface Surface::fromImageKeyed(const QImage& image, Colour transparent)
{
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    // Pixels skipped below keep this fill and so count as clear by colour. If those kept are all
    // opaque, no alpha plane is created.
    Surface s(src.width(), src.height(), transparent);
    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            if (const int a = qAlpha(line[x]); a > 0 && fromQRgb(line[x]) != transparent) {
                // A pixel of the transparent colour is transparent whatever its opacity, so
                // it keeps none: the same picture always gives the same document.
                const std::size_t i = static_cast<std::size_t>(y) * s.m_width + x;
                s.m_pixels[i] = fromQRgb(line[x]);
                s.setAlphaAt(i, a);
            }
    }
    return s;
}

Surface Surface::fromImageWithAlpha(const QImage& image, Colour transparent)
{
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    Surface s(src.width(), src.height(), transparent);
    s.m_carriesAlpha = true;
    s.m_key = transparent;
    if (s.m_pixels.empty())
        return s;
    // Transparency lies in the alpha here, so an opaque pixel of the transparent colour stays
    // visible, unlike in fromImageKeyed(). The plane must exist before the loop writes to it
    // directly.
    s.m_alpha.assign(s.m_pixels.size(), 0);
    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            if (const int a = qAlpha(line[x]); a > 0) {
                const std::size_t i = static_cast<std::size_t>(y) * s.m_width + x;
                s.m_pixels[i] = fromQRgb(line[x]);
                s.m_alpha[i] = static_cast<std::uint8_t>(a);
            }
    }
    return s;
}

Surface Surface::fromImage(const QImage& image, Colour background)
{
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    Surface s(src.width(), src.height(), background);
    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            s.m_pixels[static_cast<std::size_t>(y) * s.m_width + x] = fromQRgb(line[x]);
    }
    return s;
}

// Cuts at the same threshold as keyedAtHalf(), but on an image: pixels that pass keep their colour
// at full opacity, the others become zero.
QImage withDocumentAlpha(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qAlpha(line[x]) >= kOpaqueAlpha ? (line[x] | 0xFF000000u) : qRgba(0, 0, 0, 0);
    }
    return out;
}

} // namespace vrem::core
