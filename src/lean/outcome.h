#pragma once
// The result of the Qt-free readers and writers: a value, or what went wrong in one sentence.
// The rest of vrem turns a Problem into its core::Error (core::errorOf).

#include <string>
#include <utility>

#include "lean/error_code.h"

namespace vrem::lean {

struct Problem {
    core::ErrorCode code = core::ErrorCode::None;
    std::string text;

    explicit operator bool() const { return code != core::ErrorCode::None; }
};

template <class T>
struct Outcome {
    T value{};
    Problem problem;

    bool ok() const { return !problem; }

    static Outcome failure(core::ErrorCode code, std::string text) { return failure(Problem{code, std::move(text)}); }
    static Outcome failure(Problem problem)
    {
        Outcome r;
        r.problem = std::move(problem);
        return r;
    }
};

// What vrem says when memory ran out all the same.
inline constexpr const char* kOutOfMemory = "There is not enough memory to read the file.";

} // namespace vrem::lean
