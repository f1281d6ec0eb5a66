#pragma once
// Running one job per input on several threads, with the progress line.

#include <cstddef>
#include <functional>

#include <QStringList>

namespace vrem::cli {

// Runs work; when memory runs out, reports it for `what` (an input) and gives false.
bool runGuarded(const QString& what, const std::function<bool()>& work);

// Calls job(i) for every input i, on `threads` threads (0: one per core), and shows progress on
// a terminal. A job reports its own errors and returns false for a failure. Returns the number
// of failed jobs.
std::size_t runBatch(const QStringList& inputs, int threads, const std::function<bool(std::size_t)>& job);

} // namespace vrem::cli
