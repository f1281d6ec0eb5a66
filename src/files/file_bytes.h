#pragma once
// Whole files (or their first bytes) as the byte spans the codecs take.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QString>

#include "core/error.h"
#include "formats/probe_image_size.h"

namespace vrem::files {

// Icons, cursors and animated cursors stay far below this; a larger file is refused unread.
inline constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// Which file a path named and the state it was in: another program that rewrites it, or puts
// another file in its place, changes one of these.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The file a path names now, symlinks followed; nothing when there is none.
std::optional<FileIdentity> fileIdentity(const QString& path);

// A file that cannot be read: code Io with the system's error number and words. A file larger
// than maxBytes: code Io with no system error number. `identity`, when given, gets the file as it
// was when it was opened, before the first byte was read.
core::Result<std::vector<std::uint8_t>> readFileBytes(const QString& path, std::size_t maxBytes = kMaxFileBytes,
                                                      FileIdentity* identity = nullptr);

// At most `count` bytes from the start of the file; fewer when the file is shorter.
core::Result<std::vector<std::uint8_t>> readFileHead(const QString& path, std::size_t count);
// The same of a regular file only: a pipe, a device or a socket is refused unopened (or opened
// without waiting, when it was swapped in meanwhile), so a look at what a file holds never hangs.
core::Result<std::vector<std::uint8_t>> readRegularFileHead(const QString& path, std::size_t count);

// Whether the regular file at `path` starts as an X cursor does; such files have no extension.
bool startsAsXcursor(const QString& path);

// All of standard input, read to its end, failing as readFileBytes does past maxBytes. It can
// be read once: callers keep what it gave.
core::Result<std::vector<std::uint8_t>> readStandardInput(std::size_t maxBytes = kMaxFileBytes);

// A file's bytes mapped read-only: only the pages a reader touches are loaded, so a large
// program costs the memory of its headers and resources, not of the whole file. Files that
// cannot be mapped (pipes, empty files) are read into memory instead.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const std::uint8_t> bytes() const;
    // Bytes already read (standard input), held as a mapped file's would be.
    static MappedFile fromBytes(std::vector<std::uint8_t> bytes);

private:
    friend core::Result<MappedFile> mapFile(const QString& path, std::size_t maxBytes);
    friend core::Result<MappedFile> mapRegularFile(const QString& path, std::size_t maxBytes);
    void* m_address = nullptr;
    std::size_t m_size = 0;
    std::vector<std::uint8_t> m_copy;
};

// Fails as readFileBytes does.
core::Result<MappedFile> mapFile(const QString& path, std::size_t maxBytes = kMaxFileBytes);

// The same for callers that must never wait on a pipe or a device (a file manager's
// thumbnailer): anything but a regular file is refused unread, code Unsupported.
core::Result<MappedFile> mapRegularFile(const QString& path, std::size_t maxBytes = kMaxFileBytes);

// The size the file at `path` asks for (formats::probeImageSize on its first bytes); an
// unreadable file probes as an empty one.
formats::ProbedSize probeImageSize(const QString& path);

} // namespace vrem::files
