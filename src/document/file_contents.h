#pragma once
// What an icon, cursor, animated cursor, X cursor or program holds, image by image, and one of its
// images: vrem-cli info lists the first and render writes the second.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QStringList>

#include "document/file_formats.h"
#include "document/picture_input.h"

namespace vrem::document {

// One line per image ("index=1 width=32 height=32 depth=8 format=bmp hotspot=3,4"; an animated
// cursor's "frame=1 index=1 ... rate=6" and, when it replays frames out of order, its steps; a
// program's "icon=NAME index=N ..."). Fails with a reason when the file cannot be read or is
// none of these kinds, before any line is given. Each line goes to `line` as it is made: an
// animated cursor may list millions of steps.
core::Error describeImages(std::span<const std::uint8_t> file, const std::function<void(const QString&)>& line);

// The icon and cursor files of a program or library, as its resource table names its groups.
struct ProgramIconFile {
    Format format; // Icon or Cursor
    QString name;  // "1", "MAINICON"
    Bytes bytes;   // the group as a whole .ico or .cur file
};
core::Result<std::vector<ProgramIconFile>> programIconFiles(std::span<const std::uint8_t> program);

// Image `index` (from 1) as a PNG file: an animated cursor's frame, an X cursor's, a picture's
// or an icon's image (a program's numbered through its groups); without an index the first
// frame, or the largest readable image of an icon, the deepest among equals. `path` is the
// file's, for pictures read by name.
core::Result<Bytes> renderImage(const QString& path, std::span<const std::uint8_t> file, std::optional<int> index);

} // namespace vrem::document
