#pragma once
// The parts a Windows cursor scheme gives cursors (the arrow, help, busy, text and so on), the
// X cursor names each becomes in a cursor theme, and how a downloaded pack says which file plays
// which part: its install.inf, or else the files' names.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/error.h"

namespace vrem::theme {

// In the order Windows lists a scheme's cursors.
enum class CursorRole {
    Arrow,
    Help,
    Working, // busy in the background: the arrow with an hourglass
    Busy,
    Cross,
    Text,
    Handwriting,
    Unavailable,
    Vertical,
    Horizontal,
    Diagonal1, // top left to bottom right
    Diagonal2, // top right to bottom left
    Move,
    Alternate,
    Link,
    Pin,
    Person,
};

struct CursorRoleNames {
    CursorRole role;
    QString name;        // the role's own name, as --map takes it: "arrow"
    QString registry;    // the value name under HKCU\Control Panel\Cursors: "Arrow"
    QStringList words;   // words of file names that usually mean the role, most telling first
    QString xName;       // the theme's file for the role: "left_ptr"
    QStringList aliases; // other names programs ask for, linked to xName
};

// Every role, in the scheme's order.
const std::vector<CursorRoleNames>& cursorRoles();
const CursorRoleNames& roleNames(CursorRole role);
// By the role's name or its registry name, without regard to case.
std::optional<CursorRole> roleByName(const QString& name);

// What the %strings% of one install.inf may expand to at most, all lines together: real ones
// expand to a few hundred bytes, while strings made of strings grow without end.
inline constexpr std::uint64_t kMaxInstallInfExpansion = std::uint64_t{1} << 20;

// The file of each role an install.inf names: a scheme line (a comma-separated list of paths in
// the scheme's order) or one line per role under "Control Panel\Cursors", with %strings%
// expanded from [Strings]. File names only, without their folders. Strings that expand past
// `expansionLimit` (or the memory budget, if lower) fail the whole file, code TooLarge.
core::Result<std::map<CursorRole, QString>> rolesFromInstallInf(const QString& text,
                                                                std::uint64_t expansionLimit = kMaxInstallInfExpansion);

// The role each file's name suggests ("Working In Background.ani" is Working), each role taken
// by the first file that suggests it; files no word fits are left out.
std::map<CursorRole, QString> rolesFromFileNames(const QStringList& fileNames);

} // namespace vrem::theme
