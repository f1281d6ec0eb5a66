#pragma once
// Every image of the family at its real size, one image pixel on one device pixel, drawn with
// its alpha over a light, a mid-grey and a dark background at once, so soft edges can be judged
// on any desktop. Three bands side by side, one per background, each holding the images one
// above the other; the view scrolls when the family is larger than the space it is given.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <vector>

class QScrollArea;

namespace vrem::ui {

class PreviewBands;

class BackgroundPreviews : public QWidget {
    Q_OBJECT
public:
    // The bands' backgrounds, left to right.
    static constexpr QRgb kBackgrounds[] = {0xFFF5F5F5, 0xFF808080, 0xFF202020};
    static constexpr int kBandCount = 3;

    explicit BackgroundPreviews(QWidget* parent = nullptr);

    // Replaces the family; lays the bands out again.
    void setImages(const std::vector<QImage>& images);
    // New pixels for one image: repaints its three places only, unless its size changed.
    void updateImage(int index, const QImage& image);

    int count() const;
    // The widget the bands are painted on, and where an image lies in it, in device pixels
    // (as in its grab()).
    QWidget* bandsWidget() const;
    QRect imageArea(int band, int index) const;

    QSize sizeHint() const override;

private:
    PreviewBands* m_bands = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace vrem::ui
