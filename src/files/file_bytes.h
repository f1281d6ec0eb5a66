#pragma once
// Whole files (or their first bytes) as the byte spans the codecs take.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

#include "core/error.h"
#include "formats/probe_image_size.h"

namespace vrem::files {

// Icons, cursors and animated cursors stay far below this; a larger file is refused unread.
inline constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// A file that cannot be read: code Io with the system's error number and words. A file larger
// than maxBytes: code Io with no system error number.
core::Result<std::vector<std::uint8_t>> readFileBytes(const QString& path, std::size_t maxBytes = kMaxFileBytes);

// At most `count` bytes from the start of the file; fewer when the file is shorter.
core::Result<std::vector<std::uint8_t>> readFileHead(const QString& path, std::size_t count);

// The size the file at `path` asks for (formats::probeImageSize on its first bytes); an
// unreadable file probes as an empty one.
formats::ProbedSize probeImageSize(const QString& path);

} // namespace vrem::files
