/*
 * Works out which file of a downloaded cursor pack plays which role. One static table holds the
 * names of each role in the order of CursorRole, and the other functions read it.
 * rolesFromInstallInf sorts an inf's lines into sections, collects its strings, then expands the
 * registry lines and maps their paths to roles by position or by registry name. rolesFromFileNames
 * splits the files' names into words and compares those with the table. Both keep the first file
 * found for a role and leave out roles without one.
 */
#include "theme/cursor_roles.h"

#include <algorithm>
#include <utility>

#include <QRegularExpression>

#include "core/memory_budget.h"

namespace vrem::theme {

// An entry's position must equal the number of its CursorRole: roleNames indexes the vector with
// the enum value, and rolesFromInstallInf turns a position in a scheme's list into a role. A role
// added to the enum needs its entry at the same place here.
const std::vector<CursorRoleNames>& cursorRoles()
{
    using R = CursorRole;
    // Built on the first call and kept until the program ends, so references into it can be held.
    static const std::vector<CursorRoleNames> roles = {
        {R::Arrow, "arrow", "Arrow", {"arrow", "normal", "pointer", "default", "select"}, "left_ptr",
         {"default", "arrow", "top_left_arrow", "left_arrow"}},
        {R::Help, "help", "Help", {"help", "question"}, "help",
         {"question_arrow", "whats_this", "left_ptr_help", "5c6cd98b3f3ebcb1f9c7f1c204630408",
          "d9ce0ab605698f320427677b458ad60b"}},
        {R::Working, "working", "AppStarting", {"working", "appstarting", "background", "progress"}, "left_ptr_watch",
         {"progress", "half-busy", "3ecb610c1bf2410f44200f48c40d3599", "00000000000000020006000e7e9ffc3f",
          "08e8e1c95fe2fc01f976f1e063a24ccd"}},
        {R::Busy, "busy", "Wait", {"busy", "wait", "hourglass"}, "watch", {"wait"}},
        {R::Cross, "cross", "Crosshair", {"precision", "crosshair", "cross"}, "crosshair",
         {"cross", "tcross", "cross_reverse", "diamond_cross"}},
        {R::Text, "text", "IBeam", {"text", "beam", "ibeam"}, "xterm", {"text", "ibeam"}},
        {R::Handwriting, "handwriting", "NWPen", {"handwriting", "nwpen", "pen"}, "pencil", {}},
        {R::Unavailable, "unavailable", "No", {"unavailable", "unavailiable", "forbidden", "no", "not"}, "not-allowed",
         {"crossed_circle", "forbidden", "no-drop", "circle", "03b6e0fcb3499374a867c041f52298f0"}},
        {R::Vertical, "vertical", "SizeNS", {"vertical", "sizens", "vert", "ns"}, "sb_v_double_arrow",
         {"ns-resize", "v_double_arrow", "size_ver", "row-resize", "n-resize", "s-resize", "top_side", "bottom_side",
          "double_arrow", "00008160000006810000408080010102"}},
        {R::Horizontal, "horizontal", "SizeWE", {"horizontal", "sizewe", "horz", "horiz", "ew"}, "sb_h_double_arrow",
         {"ew-resize", "h_double_arrow", "size_hor", "col-resize", "e-resize", "w-resize", "left_side", "right_side",
          "028006030e0e7ebffc7f7070c0600140"}},
        {R::Diagonal1, "diagonal1", "SizeNWSE", {"diagonal1", "sizenwse", "dgn1", "diag1", "nwse"}, "bd_double_arrow",
         {"nwse-resize", "size_fdiag", "nw-resize", "se-resize", "top_left_corner", "bottom_right_corner",
          "c7088f0f3e6c8088236ef8e1e3e70000"}},
        {R::Diagonal2, "diagonal2", "SizeNESW", {"diagonal2", "sizenesw", "dgn2", "diag2", "nesw"}, "fd_double_arrow",
         {"nesw-resize", "size_bdiag", "ne-resize", "sw-resize", "top_right_corner", "bottom_left_corner",
          "fcf1c3c7cd4491d801f1e1c78f100000"}},
        {R::Move, "move", "SizeAll", {"move", "sizeall"}, "fleur",
         {"move", "all-scroll", "size_all", "4498f0e0c1937ffe01fd06f973665830", "9081237383d90e509aa00f00170e968f"}},
        {R::Alternate, "alternate", "UpArrow", {"alternate", "uparrow", "up"}, "center_ptr",
         {"up_arrow", "sb_up_arrow"}},
        {R::Link, "link", "Hand", {"link", "hand"}, "hand2",
         {"pointer", "hand1", "hand", "pointing_hand", "e29285e634086352946a0e7090d73106",
          "9d800788f1b08800ae810202380a0822"}},
        {R::Pin, "pin", "Pin", {"pin", "location"}, "pin", {}},
        {R::Person, "person", "Person", {"person"}, "person", {}},
    };
    return roles;
}

const CursorRoleNames& roleNames(CursorRole role)
{
    // The enum counts from 0, so Busy, number 3, finds the fourth entry. The index is not checked:
    // `role` must be one of the enum's values.
    return cursorRoles()[static_cast<std::size_t>(role)];
}

std::optional<CursorRole> roleByName(const QString& name)
{
    // Either name fits, so "busy" and "WAIT" both give Busy. Empty or unknown text matches no
    // entry and ends in nullopt.
    for (const CursorRoleNames& r : cursorRoles())
        if (name.compare(r.name, Qt::CaseInsensitive) == 0 || name.compare(r.registry, Qt::CaseInsensitive) == 0)
            return r.role;
    return std::nullopt;
}

namespace {

// The last part of a Windows path, quotes and spaces trimmed.
QString fileNameOf(QString path)
{
    // Outer spaces go first, or a quote next to them would not be found at the start or end.
    path = path.trimmed();
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('"')))
        path.chop(1);
    // Without a slash both searches give -1, and mid(0) keeps the whole text. In
    // C:\Cursors\busy.ani the larger index is 10, which leaves busy.ani. A path ending in a slash
    // leaves an empty name, which the callers skip.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(slash + 1).trimmed();
}

} // namespace

core::Result<std::map<CursorRole, QString>> rolesFromInstallInf(const QString& text, std::uint64_t expansionLimit)
{
    using R = core::Result<std::map<CursorRole, QString>>;
    // Sections by name (without regard to case), each a list of lines.
    std::map<QString, QStringList> sections;
    // Lines before the first header are stored under the empty name, which no later step reads.
    QString current;
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.contains(QLatin1Char(']'))) {
            // Lower case here is what lets the plain comparisons with "strings", "addreg" and
            // ".reg" work below. A section that appears twice gathers its lines in one list.
            current = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed().toLower();
            continue;
        }
        sections[current].append(line);
    }
    std::map<QString, QString> strings;
    // Without a [Strings] section, operator[] adds an empty list and the loop does nothing.
    for (const QString& line : sections[QStringLiteral("strings")]) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // -1 means no equals sign and 0 means no name before it; neither defines a string.
        if (eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // A string defined twice keeps its last value. The name is lowered because expand looks it
        // up that way.
        strings[line.left(eq).trimmed().toLower()] = value;
    }
    static const QRegularExpression var(QStringLiteral("%([^%]*)%"));
    // Every expanded character counts, so that strings made of strings cannot grow past it.
    core::MemoryBudget budget(std::min(expansionLimit, core::memoryBudget()));
    bool exceeded = false;
    auto expand = [&](QString s) {
        // %10% and other unknown names stay; a name may stand for a path with a folder.
        for (int round = 0; round < 4 && !exceeded && s.contains(QLatin1Char('%')); ++round) {
            QString out;
            qsizetype at = 0;
            for (auto it = var.globalMatch(s); it.hasNext();) {
                const auto m = it.next();
                const auto found = strings.find(m.captured(1).toLower());
                const QString& piece = found != strings.end() ? found->second : m.captured(0);
                const qsizetype before = m.capturedStart() - at;
                // Charged before the copy: the text before the match plus its replacement, two
                // bytes a character, so a ten-character value at the very start costs 20. All
                // calls of expand share this budget. The empty string returned on failure is no
                // result, so callers test `exceeded` before they store anything.
                if (!budget.spend(sizeof(QChar) * static_cast<std::uint64_t>(before + piece.size()))) {
                    exceeded = true;
                    return QString();
                }
                out += QStringView(s).mid(at, before);
                out += piece;
                at = m.capturedEnd();
            }
            // Keeps what follows the last match, including a percent sign without a partner.
            out += QStringView(s).mid(at);
            s = std::move(out);
        }
        return s;
    };
    // Splits a registry line's fields at commas outside quotes.
    auto fields = [](const QString& line) {
        QStringList out;
        QString field;
        bool quoted = false;
        for (QChar c : line) {
            // The quote only switches the state here; it is also kept in the field, so the callers
            // strip it.
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            if (c == QLatin1Char(',') && !quoted) {
                out.append(field.trimmed());
                field.clear();
            } else {
                field += c;
            }
        }
        // No comma follows the last field, so it is added here, even when empty.
        out.append(field.trimmed());
        return out;
    };

    std::map<CursorRole, QString> roles;
    const auto tooLarge = [&] {
        return R::failure(core::ErrorCode::TooLarge, "its %strings% expand to more than " +
                                                         core::describeBytes(budget.limit()) +
                                                         ", the limit of an install.inf");
    };
    for (const auto& [name, lines] : sections) {
        // The map hands out sections sorted by name, not in file order. As the first file for a
        // role stays, "addreg" wins over "scheme.reg".
        if (!name.startsWith(QLatin1String("scheme.reg")) && name != QLatin1String("addreg") &&
            !name.endsWith(QLatin1String(".reg")))
            continue;
        for (const QString& line : lines) {
            const QStringList f = fields(line);
            // A registry line runs root, key, value name, flags, value: f[1] is the key, f[2] the
            // value name, and the value starts at f[4]. A shorter line carries no value.
            if (f.size() < 5)
                continue;
            const QString key = expand(f[1]).remove(QLatin1Char('"'));
            if (exceeded)
                return tooLarge();
            // An unquoted list was cut at its commas by `fields`, so everything from f[4] on is
            // joined again; a quoted list is a single field already.
            if (key.endsWith(QLatin1String("Cursors\\Schemes"), Qt::CaseInsensitive)) {
                // One value: every path of the scheme, in the scheme's order, comma-separated.
                QString list = expand(f.mid(4).join(QLatin1Char(',')));
                if (exceeded)
                    return tooLarge();
                list.remove(QLatin1Char('"'));
                const QStringList paths = list.split(QLatin1Char(','));
                // Empty entries keep their place: "a.cur,,b.cur" gives a.cur to Arrow, nothing to
                // Help and b.cur to Working. Entries beyond the table have no role to be cast to.
                for (int i = 0; i < paths.size() && i < static_cast<int>(cursorRoles().size()); ++i)
                    if (const QString file = fileNameOf(paths[i]); !file.isEmpty())
                        roles.try_emplace(static_cast<CursorRole>(i), file);
            } else if (key.endsWith(QLatin1String("Control Panel\\Cursors"), Qt::CaseInsensitive)) {
                // One role a line: its registry name, then the path.
                const auto role = roleByName(expand(f[2]).remove(QLatin1Char('"')).trimmed());
                // An unknown value name gives no role, and its path is then not expanded or
                // charged.
                const QString file = role ? fileNameOf(expand(f.back())) : QString();
                if (exceeded)
                    return tooLarge();
                if (role && !file.isEmpty())
                    roles.try_emplace(*role, file);
            }
        }
    }
    // An inf that names no cursors is a success with an empty map, not an error.
    return {std::move(roles), {}};
}

std::map<CursorRole, QString> rolesFromFileNames(const QStringList& fileNames)
{
    // Specific roles are tried before the ones whose words are common: "Working in background"
    // is not the busy cursor, "Handwriting" not the link.
    using R = CursorRole;
    // Each role stands here once, and the first that fits wins. "Link Select.cur" has a word of
    // Link and one of Arrow ("select"); Link comes earlier, so it gets the file.
    static const R order[] = {R::Working,  R::Busy,      R::Help,      R::Handwriting, R::Unavailable, R::Vertical,
                              R::Horizontal, R::Diagonal1, R::Diagonal2, R::Move,       R::Alternate,   R::Link,
                              R::Pin,      R::Person,    R::Cross,     R::Text,        R::Arrow};
    static const QRegularExpression split(QStringLiteral("[^a-z0-9]+"));
    std::map<CursorRole, QString> roles;
    for (const QString& fileName : fileNames) {
        QString base = fileName;
        // A dot at the very start is not taken for an extension, or the name would become empty.
        if (const qsizetype dot = base.lastIndexOf(QLatin1Char('.')); dot > 0)
            base.truncate(dot);
        // Lowered before the split, because the pattern treats capitals as separators.
        const QStringList tokens = base.toLower().split(split, Qt::SkipEmptyParts);
        // Words of five letters or more may sit inside a token, so "aeroarrow" fits "arrow".
        // Shorter ones must be the whole token: otherwise "normal" would contain "no" and go to
        // Unavailable, which is tried before Arrow.
        auto fits = [&](const QString& word) {
            for (const QString& t : tokens)
                if (t == word || (word.size() >= 5 && t.contains(word)))
                    return true;
            return false;
        };
        // "Diagonal Resize 1", as Windows names its own files.
        if (tokens.contains(QStringLiteral("diagonal")) || tokens.contains(QStringLiteral("diag"))) {
            // The number must be a token of its own. Without one the file goes on to the word
            // search, where a joined "diagonal1" is found.
            if (tokens.contains(QStringLiteral("1")) || tokens.contains(QStringLiteral("2"))) {
                roles.try_emplace(tokens.contains(QStringLiteral("1")) ? R::Diagonal1 : R::Diagonal2, fileName);
                continue;
            }
        }
        for (R role : order) {
            const QStringList& words = roleNames(role).words;
            if (std::any_of(words.begin(), words.end(), fits)) {
                // The search stops here even if the role already has a file: a second file for it
                // is dropped, not offered to a later role.
                roles.try_emplace(role, fileName);
                break;
            }
        }
    }
    return roles;
}

} // namespace vrem::theme
