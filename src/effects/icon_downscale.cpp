/*
 * Fits a picture into a square icon by smooth resampling, then sharpens small results taken from
 * much larger pictures and centres them on clear pixels. downscaledIcon converts to premultiplied
 * ARGB before it calls sharpenPremultiplied, which works in place and leaves other formats
 * untouched. Straight alpha returns only in the last step, after the paste into the square.
 */
#include "effects/icon_downscale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>

#include "core/resample.h"

namespace vrem::effects {

namespace {

// Half the difference: crisper edges without a visible halo at 16 pixels.
constexpr float kSharpenAmount = 0.5f;

} // namespace

void sharpenPremultiplied(QImage& image, float amount)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull())
        return;
    const int w = image.width(), h = image.height();
    // The blur reads the original, so it is taken from a copy of the pixels.
    std::vector<QRgb> source(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::copy(line, line + w, source.begin() + static_cast<std::ptrdiff_t>(y) * w);
    }
    // Neighbours past an edge repeat the edge pixel, so the weights add up to 16 everywhere and a
    // flat area keeps its value right up to the border.
    auto at = [&](int x, int y) {
        return source[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    };
    static constexpr int kWeights[3] = {1, 2, 1};
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int blur[4] = {};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb p = at(x + dx, y + dy);
                    const int weight = kWeights[dy + 1] * kWeights[dx + 1];
                    blur[0] += weight * qRed(p);
                    blur[1] += weight * qGreen(p);
                    blur[2] += weight * qBlue(p);
                    blur[3] += weight * qAlpha(p);
                }
            const QRgb p = at(x, y);
            const int own[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            int out[4];
            // With amount 0.5, an own value of 200 and a weighted sum of 2880 (mean 180) give 200
            // + 0.5 * 20 = 210.
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<int>(std::lround(own[c] + amount * (own[c] - blur[c] / 16.0f)));
            // Alpha is settled first because it is the upper limit for the three premultiplied
            // colours.
            const int alpha = std::clamp(out[3], 0, 255);
            line[x] = qRgba(std::clamp(out[0], 0, alpha), std::clamp(out[1], 0, alpha), std::clamp(out[2], 0, alpha),
                            alpha);
        }
    }
}

QImage downscaledIcon(const QImage& picture, int side)
{
    if (picture.isNull() || side <= 0)
        return {};
    // A 1000 x 10 picture at side 16 would get height 0; expandedTo makes it 16 x 1.
    const QSize fitted = picture.size().scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage scaled = core::resampledImage(picture, fitted, core::Enlarging::Smooth)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int longer = std::max(picture.width(), picture.height());
    // Side 48 is sharpened from a longer edge of 192 pixels, side 16 from 64.
    if (side <= kSharpenMaxSide && longer >= kSharpenRatio * side)
        sharpenPremultiplied(scaled, kSharpenAmount);
    if (fitted != QSize(side, side)) {
        QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        QPainter painter(&square);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, scaled);
        // The painter must let go of the square before it is moved from.
        painter.end();
        scaled = std::move(square);
    }
    return std::move(scaled).convertToFormat(QImage::Format_ARGB32);
}

} // namespace vrem::effects
