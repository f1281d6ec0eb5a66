#pragma once
// The one error value of vrem: what failed (a code), the system's error number where the system
// gave one, and one sentence that can be shown as it stands. Codecs, file reads and writes,
// start-up checks and vrem-cli all hand it back; nothing below the windows shows it or throws.

#include <string>
#include <utility>

#include <QString>

#include "lean/outcome.h"

namespace vrem::core {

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

// A problem found by the Qt-free readers, as an error.
inline Error errorOf(const lean::Problem& problem)
{
    return {problem.code, 0, problem.text};
}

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
