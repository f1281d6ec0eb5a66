/*
 * Turns a file URI into the bytes of a local path, taking off the scheme, the query or fragment
 * and the host in that order. Percent-decoding comes last, so that decoded characters are not
 * taken for delimiters.
 */
#include "lean/file_uri.h"

namespace vrem::lean {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    // Both must end together, so a mere prefix does not match.
    return i == a.size() && !b[i];
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

bool isFileUri(const std::string& text)
{
    return text.size() >= 5 && sameIgnoringCase(text.substr(0, 5), "file:");
}

std::optional<std::string> localPathOfFileUri(const std::string& uri)
{
    if (!isFileUri(uri))
        return std::nullopt;
    std::string rest = uri.substr(5);
    // A query or a fragment is no part of the file's name; a name holding '?' or '#' has them
    // percent-encoded.
    if (const std::size_t end = rest.find_first_of("?#"); end != std::string::npos)
        rest.resize(end);
    if (rest.rfind("//", 0) == 0) {
        const std::size_t slash = rest.find('/', 2);
        // For "//localhost/a%20b" the slash is at 11 and the host is the nine bytes from 2,
        // leaving "/a%20b"; "///a" gives an empty host.
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && !sameIgnoringCase(host, "localhost"))
            return std::nullopt;
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/')
        return std::nullopt;
    // Decoded to bytes: "%E9" is the byte a Latin-1 name holds, not the letter.
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands: "/100%" is
        // unchanged, while the "%20" in "/a%20b" becomes 2 * 16 + 0 = 32, a space.
        const int high = rest[i] == '%' && i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[i + 2]) : -1;
        if (low >= 0) {
            path.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    return path;
}

} // namespace vrem::lean
