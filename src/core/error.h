#pragma once
// The one error value of vrem: what failed (a code), the system's error number where the system
// gave one, and one sentence that can be shown as it stands. Codecs, file reads and writes,
// start-up checks and vrem-cli all hand it back; nothing below the windows shows it or throws.

#include <string>
#include <utility>

#include <QString>

namespace vrem::core {

// The numbers are shown to the user ("Error # 8 - ...") where there is no system error number,
// so existing codes keep their values.
enum class ErrorCode {
    None,
    BadArgument,      // the caller asked for something the format cannot hold
    UnsupportedDepth, // a bit depth the writer does not produce
    NotAnIcon,        // the bytes are not an icon or cursor file
    NoImages,         // a valid directory that lists no images
    Truncated,        // the bytes end before the data they announce
    Corrupt,          // header fields that contradict each other or the file
    Unsupported,      // a well-formed variant this reader does not decode
    Io,               // a file could not be read or written; systemError says why where known
    TooLarge,         // reading it would take more memory than the budget allows
    NotAPicture,      // none of the picture readers could read it; the text is theirs
    UnsuitableScreen, // the screen is too small or has too few colours for the editor
};

struct Error {
    ErrorCode code = ErrorCode::None;
    int systemError = 0; // errno where the system gave one, else 0
    std::string text;    // one sentence (UTF-8); the codecs' end with a full stop
    // What the error is about when the text does not say it: a file's path, a setting's file.
    // Reports put it in front: "CONTEXT: text".
    QString context{};

    explicit operator bool() const { return code != ErrorCode::None; }
    QString qtext() const { return QString::fromStdString(text); }
};

// The same error about `context`.
Error aboutFile(Error error, const QString& context);

// A failed system call: code Io, the errno and the system's words for it.
Error systemFailure(int errnoValue);

template <class T>
struct Result {
    T value{};
    Error error;

    bool ok() const { return !error; }

    static Result failure(ErrorCode code, std::string text, int systemError = 0)
    {
        Result r;
        r.error = {code, systemError, std::move(text)};
        return r;
    }
    static Result failure(Error error)
    {
        Result r;
        r.error = std::move(error);
        return r;
    }
};

// The editor's form of an error: "Error # " + number + " - " + text, the number being the
// system's error number where there is one, else the code's; with a context, "CONTEXT: text".
QString errorMessage(const Error& error);

} // namespace vrem::core
