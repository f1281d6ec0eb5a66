// The menu bar's overflow button gets its picture from the style when first drawn: the same
// picture the style itself gives, and other pictures are the style's as they were.

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>

#include <gtest/gtest.h>

#include "shell/deferred_icons_style.h"

using namespace vrem;

TEST(DeferredIconsStyle, OverflowPicturesAreTheStylesWhenDrawn)
{
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    ui::DeferredIconsStyle deferred(QStyleFactory::create(QStringLiteral("Fusion")));
    QMenuBar bar;
    bar.setStyle(&deferred);
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_TitleBarCloseButton, QStyle::SP_MessageBoxWarning}) {
        SCOPED_TRACE(which);
        const QIcon expected = plain->standardIcon(which);
        const QIcon shown = deferred.standardIcon(which);
        ASSERT_FALSE(shown.isNull());
        for (int side : {8, 16, 32})
            EXPECT_EQ(shown.pixmap(side, side).toImage(), expected.pixmap(side, side).toImage()) << side;
        EXPECT_EQ(shown.actualSize(QSize(16, 16)), expected.actualSize(QSize(16, 16)));
    }
    // The menu bar's own button, made with the bar, draws the same picture.
    auto* button = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->icon().pixmap(16, 16).toImage(),
              plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 16).toImage());
}
