/*
 * Worker threads draw input indexes from one shared atomic counter, so a slow input holds up only
 * its own thread and each index is handed out once. Every job runs inside runGuarded, which turns
 * running out of memory into a reported failure of that input while the others go on.
 */
#include "batch.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "cli_common.h"

namespace vrem::cli {

bool runGuarded(const QString& what, const std::function<bool()>& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        reporter().error(what, QStringLiteral("there is not enough memory to read the file; --max-memory sets "
                                              "what one file may take"));
        return false;
    }
}

std::size_t runBatch(const QStringList& inputs, int threads, const std::function<bool(std::size_t)>& job)
{
    const std::size_t total = static_cast<std::size_t>(inputs.size());
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // No more threads than inputs. An empty list gives 0 workers, and work() then returns at once.
    const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(threads), total);

    std::atomic<std::size_t> next{0}, done{0}, failed{0};
    auto work = [&] {
        for (std::size_t i = next++; i < total; i = next++) {
            if (!runGuarded(inputs[static_cast<qsizetype>(i)], [&] { return job(i); }))
                ++failed;
            reporter().progress(++done, total, inputs[static_cast<qsizetype>(i)]);
        }
    };
    if (workers <= 1) {
        work();
    } else {
        // jthread joins when destroyed, so the end of this block waits for all workers before the
        // failures are read.
        std::vector<std::jthread> pool;
        for (std::size_t t = 0; t < workers; ++t)
            pool.emplace_back(work);
    }
    reporter().endProgress();
    return failed;
}

} // namespace vrem::cli
