#pragma once
// What the icon and cursor codecs hand back: a value, or an error code with a message that the
// editor can show as it stands. Codecs never throw and never show anything themselves.

#include <string>
#include <utility>

namespace vrem::formats {

enum class CodecErrorCode {
    None,
    BadArgument,      // the caller asked for something the format cannot hold
    UnsupportedDepth, // a bit depth the writer does not produce
    NotAnIcon,        // the bytes are not an icon or cursor file
    NoImages,         // a valid directory that lists no images
    Truncated,        // the bytes end before the data they announce
    Corrupt,          // header fields that contradict each other or the file
    Unsupported,      // a well-formed variant this reader does not decode
    Io,               // the file could not be read
    TooLarge,         // reading it would take more memory than the budget allows
    NotAPicture,      // none of the picture readers could read it; the message is theirs
};

struct CodecError {
    CodecErrorCode code = CodecErrorCode::None;
    std::string message; // one sentence, ends with a full stop

    explicit operator bool() const { return code != CodecErrorCode::None; }
};

template <class T>
struct Result {
    T value{};
    CodecError error;

    bool ok() const { return !error; }

    static Result failure(CodecErrorCode code, std::string message)
    {
        Result r;
        r.error = {code, std::move(message)};
        return r;
    }
};

} // namespace vrem::formats
