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
// "/open " in proper case), rebuild the path with longFileName, derive the ".ico" document
// path and decide between opening and extracting by the extension.
std::optional<StartupRequest> parseArgumentText(const QString& text);

// "first letter of each word upper case, the rest lower case"; words are separated by blanks.
QString properCase(const QString& s);

} // namespace vrem::core
