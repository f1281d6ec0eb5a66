#pragma once
// Writing an output file through the editor's one write path: a temporary file beside it,
// checked, forced to disk and renamed over it, so a failed or interrupted run never leaves a
// half-written or lost file. A read-only file is replaced only with --force; a symlink is
// written through to the file it points to.

#include <cstdint>
#include <span>

#include <QString>

namespace vrem::cli {

// --force: read-only files are replaced too.
void setReplaceReadOnly(bool replace);

// An empty string when written, else the reason ("No space left on device").
QString writeOutputFile(const QString& path, std::span<const std::uint8_t> bytes);

} // namespace vrem::cli
