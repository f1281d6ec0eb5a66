#pragma once
// A picture made when it is first drawn or measured, not when it is handed to a widget: QIcon
// reads its file (or the style its picture) at once, and the window's first appearance would
// wait for every one of them.

#include <functional>

#include <QIcon>
#include <QIconEngine>

namespace vrem::ui {

class IconOnDemand : public QIconEngine {
public:
    explicit IconOnDemand(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asked while the window is laid out, before anything is drawn: the picture is known to
    // exist, so the answer waits for the picture itself.
    bool isNull() override { return m_loaded && m_icon.isNull(); }
    QString key() const override { return QStringLiteral("IconOnDemand"); }
    QIconEngine* clone() const override { return new IconOnDemand(*this); }

private:
    QIcon& icon()
    {
        if (!m_loaded) {
            if (m_make)
                m_icon = m_make();
            m_loaded = true;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace vrem::ui
