/*
 * Holds the program-wide limit in one atomic; a MemoryBudget made without a limit reads it at
 * construction, so later changes leave that account alone.
 */
#include "core/memory_budget.h"

#include <atomic>

namespace vrem::core {

namespace {

std::atomic<std::uint64_t> g_budget{kDefaultMemoryBudget};

} // namespace

std::uint64_t memoryBudget()
{
    return g_budget;
}

void setMemoryBudget(std::uint64_t bytes)
{
    g_budget = bytes;
}

core::Error MemoryBudget::exceededWriting() const
{
    return {core::ErrorCode::TooLarge, 0,
            "Writing the file takes more memory than the limit of " + describeBytes(limit()) + "."};
}

} // namespace vrem::core
