#include "core/memory_budget.h"

#include <atomic>
#include <cstdio>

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

std::string describeBytes(std::uint64_t bytes)
{
    static const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    if (unit == 0 || value == static_cast<double>(static_cast<std::uint64_t>(value)))
        std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(value), units[unit]);
    else
        std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

core::Error MemoryBudget::exceeded() const
{
    return {core::ErrorCode::TooLarge, 0,
            "Reading the file takes more memory than the limit of " + describeBytes(m_limit) + "."};
}

core::Error MemoryBudget::exceededWriting() const
{
    return {core::ErrorCode::TooLarge, 0,
            "Writing the file takes more memory than the limit of " + describeBytes(m_limit) + "."};
}

} // namespace vrem::core
