#pragma once
// A downloaded cursor pack read as it may be: a folder from an archive, where an entry can be a
// link to anything. Only regular files are read (a link to one, inside the folder or not, is
// input like any other); pipes, devices and sockets are skipped unopened, so that nothing waits
// on a pipe or reads /dev/zero, and a hostile install.inf costs no more than its limit.

#include <functional>
#include <map>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/error.h"
#include "theme/cursor_roles.h"

namespace vrem::theme {

// An install.inf is a few kilobytes; a larger one is not read.
inline constexpr std::size_t kMaxInstallInfBytes = 1u << 20;

enum class RoleSource { InstallInf, Guessed, Given };

struct PackFile {
    QString path;
    RoleSource source;
};

struct CursorPack {
    std::map<CursorRole, PackFile> roles;
    // What was left out and why, each about its file: entries that are not regular files,
    // install.inf files that could not be used.
    std::vector<core::Error> skipped;
};

// The roles of the pack in `folder`: its install.inf files first (in name order), then the
// names of the cursor files no install.inf gave a role (`isCursorName` tells which names are
// cursor files).
CursorPack readCursorPack(const QString& folder, const std::function<bool(const QString&)>& isCursorName);

// No error when `path` is a regular file or a link to one; else why it is not read (code
// Unsupported for pipes, devices and sockets). Looks at the file without opening it.
core::Error checkRegularFile(const QString& path);

} // namespace vrem::theme
