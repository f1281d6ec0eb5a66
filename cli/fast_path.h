#pragma once
// vrem-cli's fast path: the few runs a file manager or a script makes most, done without
// loading Qt or the commands module. It does a run only when it can do it exactly as the
// commands would; anything else (an option it does not know, a file it cannot read, any error)
// it leaves untouched, before writing anything, so the commands give their own answer.

#include <optional>

namespace vrem::cli {

// The exit code of a run it did; nothing when the commands must do it.
//   thumbnail -s SIZE FILE OUTPUT             (an icon, cursor, animated cursor, X cursor or
//                                             Apple icon; paths, or file:// URIs of this machine)
//   convert INPUT.png -o OUTPUT.ico|.cur      (one 8-bit PNG of at most 256 pixels a side)
std::optional<int> runFastPath(int argc, char* argv[]);

} // namespace vrem::cli
