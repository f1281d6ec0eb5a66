#pragma once
// Path helpers for titles and the command line. Paths use "/".

#include <QString>

namespace vrem::core {

// The file-name part of a path: everything after the last "/"; empty when there is none.
QString fileNamePart(const QString& path);

// Rebuilds a path component by component with the names as the file system spells them: a
// component that exists as spelled is kept, else it takes the name on disk that matches it
// without regard to case. A component that does not exist contributes an empty name, and so
// does every component after it. A relative path is taken from the current folder.
QString longFileName(const QString& path);

// Whether something is at `path` (a link counts when its target exists), by its exact bytes.
bool pathExists(const QString& path);

} // namespace vrem::core
