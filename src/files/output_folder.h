#pragma once
// Folders a command writes a set of files into (an application's icon set), which may hold an
// earlier set or the user's own files. Nothing is written through a link inside it: its own
// folders must be real folders, and a link at one of its file names is replaced by the file.
// Only files of the kind written there are replaced; anything else is left as it is and said.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <QString>

#include "core/error.h"

namespace vrem::files {

// `path` and the folders above it, made where missing. This is the folder the user named, so a
// link to a folder is followed; a file or anything else there is an error.
core::Error makeFolderPath(const QString& path);

// A folder of the set at `path`, made if missing; never a link to one elsewhere, never a file.
core::Error makeOwnFolder(const QString& path);

// Readies `path` for a file that writeFileAtomically then writes: a link there is removed (so
// that the write does not follow it); a regular file whose first bytes `isOwnKind` takes stays
// to be replaced. Anything else (another kind of file, a folder, a pipe, a device) is an error
// naming `kind` ("an icon"), left as it is.
core::Error makeRoomForFile(const QString& path, const std::function<bool(std::span<const std::uint8_t>)>& isOwnKind,
                            const std::string& kind);

} // namespace vrem::files
