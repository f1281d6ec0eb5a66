#pragma once
// Pictures of the data folder (splash, flags, the application's icons), read at start-up.

#include <QImage>
#include <QString>

namespace vrem::ui {

// The picture of the file, null when unreadable. PNG and BMP files go straight to Qt's built-in
// reader, named from their first bytes: left to guess, Qt loads every image-format plugin and
// the libraries behind them to ask each about the file, the dearest part of start-up.
// Any other format is read the usual way.
QImage readDataImage(const QString& path);

} // namespace vrem::ui
