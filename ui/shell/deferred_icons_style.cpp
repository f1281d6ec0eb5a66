#include "shell/deferred_icons_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>

namespace vrem::ui {

namespace {

// The style's picture, asked of it when first drawn or measured.
class StandardIconOnDemand : public QIconEngine {
public:
    StandardIconOnDemand(const QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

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
    // The overflow pictures always exist; asking would read them.
    bool isNull() override { return m_loaded && m_icon.isNull(); }
    QString key() const override { return QStringLiteral("StandardIconOnDemand"); }
    QIconEngine* clone() const override { return new StandardIconOnDemand(*this); }

private:
    QIcon& icon()
    {
        if (!m_loaded) {
            if (m_style)
                m_icon = m_style->standardIcon(m_which);
            m_loaded = true;
        }
        return m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace

DeferredIconsStyle::DeferredIconsStyle(QStyle* base) : QProxyStyle(base) {}

void DeferredIconsStyle::install()
{
    QStyle* current = QApplication::style();
    current->setParent(nullptr); // else QApplication deletes it with the change
    QApplication::setStyle(new DeferredIconsStyle(current));
}

QIcon DeferredIconsStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const
{
    // Only these, asked without options: their pictures depend on nothing but the layout
    // direction, which the style reads from the application when it is not told.
    const bool overflow = standardIcon == SP_ToolBarHorizontalExtensionButton ||
                          standardIcon == SP_ToolBarVerticalExtensionButton;
    if (overflow && !option)
        return QIcon(new StandardIconOnDemand(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace vrem::ui
