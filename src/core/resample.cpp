#include "core/resample.h"

#include <utility>

namespace vrem::core {

namespace {

qint64 area(QSize s)
{
    return static_cast<qint64>(s.width()) * s.height();
}

bool wide(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied ||
           format == QImage::Format_RGB32;
}

// Half the size, each pixel the mean of four, premultiplied (`from` straight or premultiplied).
QImage halved(const QImage& from)
{
    const bool straight = from.format() != QImage::Format_ARGB32_Premultiplied;
    QImage out(from.width() / 2, from.height() / 2, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(from.constScanLine(2 * y));
        const auto* b = reinterpret_cast<const QRgb*>(from.constScanLine(2 * y + 1));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb four[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
            int sum[4] = {};
            for (QRgb p : four) {
                if (straight)
                    p = qPremultiply(p);
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
                sum[3] += qAlpha(p);
            }
            line[x] = qRgba((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4, (sum[3] + 2) / 4);
        }
    }
    return out;
}

// A photograph many times the size of an icon is halved first, each pass a quarter of the one
// before, so no more than the picture and one smaller copy are held; the last step is Qt's.
constexpr qint64 kHalvingArea = 2048 * 2048;

} // namespace

QImage resampledImage(const QImage& picture, QSize size, Enlarging enlarging)
{
    if (picture.size() == size)
        return picture;
    const bool enlargement = size.width() >= picture.width() && size.height() >= picture.height();
    // Repeated pixels mix no colours: they are copied exactly, alpha and all.
    if (enlargement && enlarging == Enlarging::Crisp)
        return picture.convertToFormat(QImage::Format_ARGB32)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The halving reads 32-bit pixels.
    const QImage source = wide(picture.format()) ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    QImage pre;
    while ((pre.isNull() ? area(source.size()) : area(pre.size())) > kHalvingArea) {
        const QImage& from = pre.isNull() ? source : pre;
        if (from.width() < 4 * size.width() || from.height() < 4 * size.height())
            break;
        QImage half = halved(from);
        if (half.isNull())
            break;
        pre = std::move(half);
    }
    // Premultiplied, so the colour of clear pixels does not bleed into the edges.
    if (pre.isNull())
        pre = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return pre.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
}

} // namespace vrem::core
