/*
 * Draws a set of images over several backgrounds side by side. The outer widget only forwards
 * calls to an inner one, which sits in a scroll area and does the layout and painting. One layout
 * pass computes the row tops, the band width and the logical size, and both painting and imageArea
 * read those results, so a change in image count, image size or screen scale must go through that
 * pass first. Replacing an image with one of equal size skips it and repaints just the places
 * where that image shows.
 */
#include "family/background_previews.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrem::ui {

namespace {
constexpr int kGap = 8; // screen pixels around and between the images
} // namespace

// Lays the bands out in device pixels and paints with the painter scaled back to them, so an
// image pixel lands on exactly one device pixel whatever the screen's scale.
class PreviewBands : public QWidget {
public:
    explicit PreviewBands(QWidget* parent) : QWidget(parent)
    {
        // Qt no longer clears the widget before painting, so paintEvent must fill every pixel
        // itself or old content would show through.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

    void setImages(const std::vector<QImage>& images)
    {
        m_images.clear();
        m_images.reserve(images.size());
        for (const QImage& image : images)
            m_images.push_back(prepared(image));
        layOut();
    }

    void updateImage(int index, const QImage& image)
    {
        if (index < 0 || index >= count())
            return;
        QImage& slot = m_images[static_cast<size_t>(index)];
        // Compared before the slot is overwritten; afterwards the old size is gone.
        const bool resized = slot.size() != image.size();
        slot = prepared(image);
        if (resized) {
            layOut();
            return;
        }
        for (int band = 0; band < BackgroundPreviews::kBandCount; ++band)
            update(toLogical(imageArea(band, index)));
    }

    int count() const { return static_cast<int>(m_images.size()); }

    // Centres the image in the column of the widest one. With a gap of 8 and a widest image of 48
    // a band is 64 wide, so a 16-pixel image in band 1 starts at 64 + 8 + 16 = 88. An index or
    // band out of range gives an empty rectangle.
    QRect imageArea(int band, int index) const
    {
        if (index < 0 || index >= count() || band < 0 || band >= BackgroundPreviews::kBandCount)
            return {};
        const QImage& img = m_images[static_cast<size_t>(index)];
        const int left = band * m_bandWidth + m_gap + (m_widest - img.width()) / 2;
        return QRect(left, m_top[static_cast<size_t>(index)], img.width(), img.height());
    }

    QSize sizeHint() const override { return m_logicalSize; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Moving to a screen with another scale changes the gap and the logical size, so the
        // layout is redone before anything is drawn from it.
        if (m_laidOutDpr != devicePixelRatioF())
            layOut();
        QPainter p(this);
        const qreal dpr = devicePixelRatioF();
        p.scale(1 / dpr, 1 / dpr);
        const int h = static_cast<int>(std::ceil(height() * dpr));
        for (int band = 0; band < BackgroundPreviews::kBandCount; ++band) {
            // The last band runs to the widget's right edge, rounded up, because the scroll area
            // may stretch the widget beyond the three bands.
            const int right = band == BackgroundPreviews::kBandCount - 1 ? static_cast<int>(std::ceil(width() * dpr))
                                                                         : (band + 1) * m_bandWidth;
            p.fillRect(QRect(band * m_bandWidth, 0, right - band * m_bandWidth, h),
                       QColor::fromRgb(BackgroundPreviews::kBackgrounds[band]));
            for (int i = 0; i < count(); ++i)
                p.drawImage(imageArea(band, i).topLeft(), m_images[static_cast<size_t>(i)]);
        }
    }

private:
    static QImage prepared(const QImage& image)
    {
        QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(1); // drawn in device pixels
        return img;
    }

    // Rounds outwards so that a fractional scale never leaves a stale edge. At 1.5, device columns
    // 10 to 20 become logical 6 to 14.
    QRect toLogical(const QRect& device) const
    {
        const qreal dpr = devicePixelRatioF();
        const int left = static_cast<int>(std::floor(device.left() / dpr));
        const int top = static_cast<int>(std::floor(device.top() / dpr));
        const int right = static_cast<int>(std::ceil((device.right() + 1) / dpr));
        const int bottom = static_cast<int>(std::ceil((device.bottom() + 1) / dpr));
        return QRect(QPoint(left, top), QPoint(right, bottom)); // one pixel spare for rounding
    }

    void layOut()
    {
        const qreal dpr = devicePixelRatioF();
        m_laidOutDpr = dpr;
        m_gap = static_cast<int>(std::lround(kGap * dpr));
        m_top.clear();
        m_widest = 0;
        // Images 16 and 32 high with a gap of 8 get their tops at 8 and 32, and y ends at 72, the
        // bottom gap included.
        int y = m_gap;
        for (const QImage& img : m_images) {
            m_top.push_back(y);
            y += img.height() + m_gap;
            m_widest = std::max(m_widest, img.width());
        }
        m_bandWidth = m_widest + 2 * m_gap;
        // Without images y is a single gap, so the height falls back to two gaps.
        const QSize device(BackgroundPreviews::kBandCount * m_bandWidth, std::max(y, 2 * m_gap));
        m_logicalSize = QSize(static_cast<int>(std::ceil(device.width() / dpr)),
                              static_cast<int>(std::ceil(device.height() / dpr)));
        // The scroll area resizes this widget to its viewport but not below this minimum, which is
        // what makes the scroll bars appear.
        setMinimumSize(m_logicalSize);
        updateGeometry();
        update();
    }

    std::vector<QImage> m_images;
    std::vector<int> m_top; // each image's top edge in device pixels
    int m_widest = 0;
    int m_gap = kGap;
    int m_bandWidth = 2 * kGap;
    qreal m_laidOutDpr = 0;
    QSize m_logicalSize;
};

BackgroundPreviews::BackgroundPreviews(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackgroundPreviews"));
    setFocusPolicy(Qt::NoFocus);
    m_bands = new PreviewBands(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_bands);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    // Runs the layout once with no images, so the size hint is valid before the first real call.
    m_bands->setImages({});
}

void BackgroundPreviews::setImages(const std::vector<QImage>& images)
{
    m_bands->setImages(images);
    // This widget's size hint is taken from the bands, so the layout around it has to be told that
    // it changed.
    updateGeometry();
}

void BackgroundPreviews::updateImage(int index, const QImage& image)
{
    m_bands->updateImage(index, image);
}

int BackgroundPreviews::count() const
{
    return m_bands->count();
}

QWidget* BackgroundPreviews::bandsWidget() const
{
    return m_bands;
}

QRect BackgroundPreviews::imageArea(int band, int index) const
{
    return m_bands->imageArea(band, index);
}

QSize BackgroundPreviews::sizeHint() const
{
    return m_bands->sizeHint();
}

} // namespace vrem::ui
