/*
 * Lets Qt paint the text in black on a transparent image as large as the picture, then gives the
 * text's colour to the picture's pixels where that image came out at least half opaque.
 */
#include "tools/text_tool.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace vrem::tools {

namespace {
constexpr int kDotsPerMeterAt96Dpi = 3780;
} // namespace

void drawText(core::Surface& picture, int left, int top, const core::TextSettings& settings)
{
    if (settings.text.isEmpty() || picture.width() == 0 || picture.height() == 0)
        return;
    QImage glyphs(picture.width(), picture.height(), QImage::Format_ARGB32);
    glyphs.fill(Qt::transparent);
    // The painter turns a font's point size into pixels by the image's own resolution, so 12
    // points come to 16 pixels whatever the screen.
    glyphs.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    glyphs.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    QFont font = settings.font;
    font.setStyleStrategy(QFont::NoAntialias);
    {
        QPainter p(&glyphs);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(QColor(0, 0, 0));
        // drawText places the baseline, hence the ascent added to top.
        p.drawText(QPointF(left, top + QFontMetrics(font, &glyphs).ascent()), settings.text);
    }
    for (int y = 0; y < glyphs.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y));
        for (int x = 0; x < glyphs.width(); ++x)
            if (qAlpha(line[x]) >= 128)
                picture.setPixel(x, y, settings.colour);
    }
}

} // namespace vrem::tools
