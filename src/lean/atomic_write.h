#pragma once
// The steps of files::writeFileAtomically without Qt, for vrem-cli's fast path: a new file with
// no name yet, or a hidden, locked temporary file beside an existing target, written whole, forced
// to disk when durable, then named or renamed over the target, the folder forced to disk. It takes only the plain case: anything
// files::writeFileAtomically would refuse or treat specially is declined before a byte is
// written, so that the full program can say why in its own words.

#include <cstdint>
#include <span>
#include <string>

namespace vrem::lean {

enum class WriteOutcome {
    Written,
    Declined, // nothing was written; the target is as it was
};

// `path` as given on the command line (absolute or relative, bytes as the file system has
// them). Declined for: a path with "." or ".." parts, doubled or trailing slashes; a target
// that is a link, a folder, not a regular file or read-only; any failure on the way (the
// temporary file is removed, the target untouched).
WriteOutcome writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, bool durable);

// The steps both writers share.

// The permissions of a new file: 0666 less the umask, read without changing it.
unsigned newFileMode();

// All of `bytes` to `fd`, short writes retried; 0, or the errno of the write that failed.
int writeAll(int fd, std::span<const std::uint8_t> bytes);

// Forces a folder's entries to disk (a rename into it made lasting); some file systems cannot.
void syncFolder(const std::string& folder);

// A new file with no name yet, in `folder` (O_TMPFILE), with a new file's permissions. It is
// named only once whole, so nothing half-written or temporary is ever seen, not even of a killed
// run, and naming it is one change to the folder where a temporary name and a rename are two.
// -1 where the file system cannot; the writers then use a temporary name.
int openUnnamed(const std::string& folder);

// Gives the file of openUnnamed its name; 0 or the errno. A file another program put at
// `target` meanwhile is replaced, as a rename would.
int nameUnnamed(int fd, const std::string& target);

// Whether a name is one of the temporary files the writers make (".NAME.vrem-XXXXXX").
bool isWriterTemporaryName(const std::string& fileName);

// Temporary files of runs that were killed, which nobody holds locked, removed from `folder`;
// once per folder and process.
void removeStaleTemporaries(const std::string& folder);

} // namespace vrem::lean
