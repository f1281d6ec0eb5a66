#pragma once
// Writing an output file through the editor's one write path: a temporary file beside it,
// checked, forced to disk and renamed over it, so a failed or interrupted run never leaves a
// half-written or lost file. A read-only file is replaced only with --force; a symlink is
// written through to the file it points to.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <QString>
#include <QStringList>

#include "files/file_bytes.h"

namespace vrem::cli {

// --force: read-only files are replaced too.
void setReplaceReadOnly(bool replace);

// "-" is standard output, written whole at once. An empty string when written, else the
// reason ("No space left on device"). Within a batch the file is put in place when the batch
// finishes. With `unchangedSince` (a file rewritten in place), a file another program changed
// since it was read is left as it is and not written. A new file takes `newFilePermissions`
// when given (a copy of a program stays executable).
QString writeOutputFile(const QString& path, std::span<const std::uint8_t> bytes,
                        std::optional<files::FileIdentity> unchangedSince = std::nullopt,
                        std::optional<unsigned> newFilePermissions = std::nullopt);

// Outputs of many inputs (a folder output) are forced to disk together, not one by one
// (files::WriteBatch), from beginOutputBatch until finishOutputBatch, which puts the last of
// them in place, reports each that failed then and gives how many did (their paths go to
// `failed` when given).
void beginOutputBatch();
std::size_t finishOutputBatch(QStringList* failed = nullptr);

} // namespace vrem::cli
