#pragma once
// The application's style, with the pictures of the menu bar's and tool bars' overflow buttons
// read when first drawn. Qt makes them with every menu bar, from PNG files of its own, and to
// read a PNG named by file Qt first asks every image plugin whether it knows the kind, which
// loads all of them and their libraries while the window is being built. The overflow button
// shows only when the menus do not fit, so most runs never read them at all.

#include <QProxyStyle>

namespace vrem::ui {

class DeferredIconsStyle : public QProxyStyle {
public:
    explicit DeferredIconsStyle(QStyle* base); // takes it over

    // Made the application's style over the one it has: the desktop's, or the one asked for with
    // -style or QT_STYLE_OVERRIDE.
    static void install();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace vrem::ui
