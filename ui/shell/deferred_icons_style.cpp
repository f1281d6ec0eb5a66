#include "shell/deferred_icons_style.h"

#include <QApplication>
#include <QPointer>

#include "shell/icon_on_demand.h"

namespace vrem::ui {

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
        return QIcon(new IconOnDemand([style = QPointer<const QStyle>(baseStyle()), standardIcon] {
            return style ? style->standardIcon(standardIcon) : QIcon();
        }));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace vrem::ui
