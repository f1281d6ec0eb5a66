/*
 * Tells a file's kind from its leading bytes, trying one signature after another; the first match
 * wins, and bytes that match none count as a picture.
 */
#include "formats/file_kind.h"

#include <algorithm>

#include "formats/icon_directory.h"
#include "formats/little_endian.h"
#include "lean/icns_core.h"
#include "lean/xcursor_core.h"

namespace vrem::formats {

FileKind sniffFileKind(std::span<const std::uint8_t> bytes)
{
    // The size test guarantees that both 16-bit fields before the count can be read.
    if (bytes.size() >= IconDirectoryHeader::kCountField && readLe16(bytes, IconDirectoryHeader::kReservedField) == 0) {
        const auto type = readLe16(bytes, IconDirectoryHeader::kTypeField);
        if (type == static_cast<int>(IconKind::Icon))
            return FileKind::Icon;
        if (type == static_cast<int>(IconKind::Cursor))
            return FileKind::Cursor;
    }
    // Bytes 4 to 7 hold the RIFF size and are not compared; other RIFF forms, such as WAVE, fall
    // through.
    if (bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
        std::equal(bytes.begin() + 8, bytes.begin() + 12, "ACON"))
        return FileKind::AnimatedCursor;
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z')
        return FileKind::Program;
    if (lean::isXcursor(bytes))
        return FileKind::Xcursor;
    if (lean::isIcns(bytes))
        return FileKind::Icns;
    return FileKind::Picture;
}

} // namespace vrem::formats
