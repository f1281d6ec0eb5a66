#pragma once
// The one way vrem writes a file: into a hidden temporary file beside the target, every write
// and the flush checked, forced to disk, then renamed over the target and the folder forced to
// disk too. On any failure the temporary file is removed, the old file stays as it was and the
// system's reason is given ("No space left on device", "File too large").

#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "core/error.h"
#include "core/surface.h"

namespace vrem::files {

struct WriteOptions {
    // A read-only target is refused ("Permission denied") unless this is set.
    bool replaceReadOnly = false;
};

// A symlink is followed: the file it points to is replaced and the link stays. An existing
// file keeps its permissions; a new one gets the usual ones (0666 less the umask).
// The error is code Io with the errno and the system's words; no error: written.
core::Error writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes, WriteOptions options = {});

// Whether a name is one of the temporary files writeFileAtomically makes.
bool isWriterTemporaryName(const QString& fileName);

// An uncompressed 24-bit bitmap (.bmp) of the picture, rows bottom-up padded to 4 bytes.
std::vector<std::uint8_t> encodeBitmap24(const core::Surface& picture);

} // namespace vrem::files
