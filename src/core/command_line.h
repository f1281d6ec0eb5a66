#pragma once
// What a start-up (or a second instance) asks the editor to open.

#include <optional>

#include <QString>
#include <QStringList>

namespace vrem::core {

struct StartupRequest {
    QString path;     // the file as found on disk
    QString docPath;  // the document's path: path with its extension replaced by ".ico"
    bool open = true; // opened as a picture; false: its icon is extracted
    QString typed;    // the path as the arguments spell it
    // Whether every component was found on disk; a missing one leaves an empty name in path.
    bool exists = false;
};

// The argument text as the editor reads it: "/open " + path for the association form
// (arguments "/open", path), otherwise the arguments joined and put in double quotes.
QString argumentText(const QStringList& args);

// The start-up steps for a non-empty argument text: strip the quotes (or take the text after
// "/open "), rebuild the path with longFileName (names as spelled win over names that differ
// only in case), derive the ".ico" document path and decide between opening and extracting by
// the extension.
std::optional<StartupRequest> parseArgumentText(const QString& text);

// The arguments of each document a command line asks for, each to be read by argumentText:
// "/open" and its path as one; several plain arguments that are each a file, one per file (a
// file manager hands several); several that only make a file once joined by blanks (a path
// with spaces typed unquoted), as one; otherwise one per argument, each reported if missing.
QList<QStringList> documentArguments(const QStringList& args);

// What the command line asks for besides documents.
enum class InfoOption { None, Help, Version };
InfoOption infoOption(const QStringList& args);
// The text "vrem --help" prints.
QString usageText();

} // namespace vrem::core
