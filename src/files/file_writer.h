#pragma once
// The one way vrem writes a file: into a hidden temporary file beside the target (a new target:
// a file with no name yet), every write and the flush checked, forced to disk, then renamed over
// the target (or named) and the folder forced to disk too. On any failure the temporary file is
// removed, the old file stays as it was and the system's reason is given ("No space left on
// device", "File too large").

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <QString>

#include "core/error.h"
#include "core/surface.h"
#include "files/file_bytes.h"

namespace vrem::files {

struct WriteOptions {
    // A read-only target is refused ("Permission denied") unless this is set.
    bool replaceReadOnly = false;
    // Forced to disk before it replaces the target. Off only for files that are made again at
    // will and read at once (a file manager's thumbnail); the rename keeps them whole all the same.
    bool durable = true;
    // A file rewritten from what was read of it (mended in place): the target as it was read.
    // When another program has changed or replaced it since, its version is kept, nothing is
    // renamed over it and the write fails. Checked just before the rename.
    std::optional<FileIdentity> unchangedSince;
    // A new file's permission bits (0777 at most) in place of the usual ones: a copy of a
    // program stays executable. An existing file keeps its own.
    std::optional<unsigned> newFilePermissions;
    // Run just before that check and the rename; tests play the other program here.
    std::function<void()> beforeRename;
};

// A symlink is followed: the file it points to is replaced and the link stays. An existing
// file keeps its permissions; a new one gets the usual ones (0666 less the umask).
// The error is code Io with the errno and the system's words; no error: written. A target that
// changed since `unchangedSince`: code Io, no errno, "changed by another program ...".
core::Error writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes, WriteOptions options = {});

// The whole of bytes to standard output, every write checked ("-" as an output).
core::Error writeStandardOutput(std::span<const std::uint8_t> bytes);

// Many files written the same way, for batches: each is written to its temporary file at once
// (the disk starts on it then), and they are forced to disk together, `filesPerSync` at a time
// from several threads, then renamed into place, each folder synced once. Thousands of small files would otherwise spend most of their
// time waiting for the disk. Until then a file is not at its target; a file not yet in place
// when the batch is destroyed is removed. Safe to use from several threads.
class WriteBatch {
public:
    explicit WriteBatch(std::size_t filesPerSync = 256);
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    ~WriteBatch();

    // Errors found while writing the temporary file (a full disk, a read-only target).
    core::Error write(const QString& path, std::span<const std::uint8_t> bytes, WriteOptions options = {});
    // Puts every file written so far in place; the paths that failed then, with their errors,
    // including those of earlier syncs.
    std::vector<std::pair<QString, core::Error>> finish();

private:
    struct Pending;
    void commit(std::vector<Pending>& ready);

    std::size_t m_filesPerSync;
    std::mutex m_mutex;
    std::vector<Pending> m_pending;
    std::vector<std::pair<QString, core::Error>> m_failures;
};

// Whether a name is one of the temporary files writeFileAtomically makes.
bool isWriterTemporaryName(const QString& fileName);

} // namespace vrem::files
