#pragma once
// File managers and drops hand over file:// URIs as well as paths.

#include <optional>

#include <QString>

namespace vrem::files {

// The local path of a file:// URI: "file:///PATH", "file:/PATH" and "file://localhost/PATH",
// percent-decoded to the bytes of the name, which need not be UTF-8. Nothing when the URI
// names another host (that file is not on this machine) or no path.
std::optional<QString> localPathOfFileUri(const QString& uri);

// Whether the text is a URI of the file scheme rather than a path.
bool isFileUri(const QString& text);

} // namespace vrem::files
