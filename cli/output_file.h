#pragma once
// Writing an output file: into a temporary file beside it, renamed over it when complete, so
// a failed or interrupted run never leaves a half-written or lost file. Unlike the editor's
// save, nothing is forced to disk file by file: for thousands of small files that wait would
// cost more than the work itself (the batch tools this replaces do not wait either).

#include <cstdint>
#include <span>

#include <QString>

namespace vrem::cli {

// Call once before any thread starts: the permissions new files get.
void rememberFileMode();

// An empty string when written, else the reason ("Permission denied").
QString writeOutputFile(const QString& path, std::span<const std::uint8_t> bytes);

} // namespace vrem::cli
