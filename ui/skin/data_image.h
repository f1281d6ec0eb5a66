#pragma once
// Pictures of the data folder (splash, flags, the application's icons), read at start-up.

#include <QImage>
#include <QString>

namespace vrem::ui {

// The picture of the file as Format_ARGB32, null when unreadable. It is read as every picture
// is (files::readPictureFile): the common kinds by the one reader for their first bytes, since
// left to guess, Qt loads every image-format plugin and the libraries behind them, the dearest
// part of start-up.
QImage readDataImage(const QString& path);

} // namespace vrem::ui
