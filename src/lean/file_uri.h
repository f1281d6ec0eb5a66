#pragma once
// The local path of a file:// URI without Qt: files::localPathOfFileUri's core, which vrem-cli's
// fast path uses as it is for the URIs file managers hand over.

#include <optional>
#include <string>

namespace vrem::lean {

// Whether the text starts with the file scheme ("file:", any case).
bool isFileUri(const std::string& text);

// "file:///PATH", "file:/PATH" and "file://localhost/PATH", percent-decoded to the bytes of the
// name; a query or fragment dropped. Nothing for another host or no path.
std::optional<std::string> localPathOfFileUri(const std::string& uri);

} // namespace vrem::lean
