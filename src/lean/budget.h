#pragma once
// What reading one file may cost, without Qt: core::MemoryBudget (core/memory_budget.h) is this
// account with the program's limit and vrem's error values; the Qt-free readers count against it.

#include <cstdint>
#include <string>

#include "lean/outcome.h"

namespace vrem::lean {

inline constexpr std::uint64_t kDefaultMemoryBudget = std::uint64_t{256} << 20;

// "256 MiB", "1.5 GiB", "640 KiB".
std::string describeBytes(std::uint64_t bytes);

class Budget {
public:
    explicit Budget(std::uint64_t limit = kDefaultMemoryBudget) : m_limit(limit) {}

    // Counts bytes about to be allocated; false, counting nothing, when they do not fit.
    bool spend(std::uint64_t bytes)
    {
        if (bytes > m_limit - m_spent)
            return false;
        m_spent += bytes;
        return true;
    }
    std::uint64_t limit() const { return m_limit; }
    std::uint64_t spent() const { return m_spent; }
    // "Reading the file takes more memory than the limit of 256 MiB."
    Problem exceededProblem() const
    {
        return {core::ErrorCode::TooLarge,
                "Reading the file takes more memory than the limit of " + describeBytes(m_limit) + "."};
    }

private:
    std::uint64_t m_limit;
    std::uint64_t m_spent = 0;
};

} // namespace vrem::lean
