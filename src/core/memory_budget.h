#pragma once
// What reading one file may cost. A small hostile file can claim thousands of large images;
// every decoded picture and every copy of image bytes is counted against a budget before it
// is allocated, and past it the file is refused with a clear reason instead of exhausting
// memory.

#include <cstdint>
#include <string>

#include "core/error.h"
#include "lean/budget.h"

namespace vrem::core {

inline constexpr std::uint64_t kDefaultMemoryBudget = lean::kDefaultMemoryBudget;

// What the editor and vrem-cli say when memory ran out all the same.
inline constexpr const char* kOutOfMemory = lean::kOutOfMemory;

// The budget of each file read from now on, for the whole program (vrem-cli --max-memory).
std::uint64_t memoryBudget();
void setMemoryBudget(std::uint64_t bytes);

// "256 MiB", "1.5 GiB", "640 KiB".
using lean::describeBytes;

// Bytes of a decoded width x height picture at 4 bytes a pixel.
inline std::uint64_t pictureBytes(int width, int height)
{
    return std::uint64_t{4} * static_cast<std::uint64_t>(width > 0 ? width : 0) *
           static_cast<std::uint64_t>(height > 0 ? height : 0);
}

// One file's account, at the program's limit unless given another.
class MemoryBudget : public lean::Budget {
public:
    MemoryBudget() : lean::Budget(memoryBudget()) {}
    explicit MemoryBudget(std::uint64_t limit) : lean::Budget(limit) {}

    // "Reading the file takes more memory than the limit of 256 MiB."
    core::Error exceeded() const { return errorOf(exceededProblem()); }
    // "Writing the file takes more memory than the limit of 256 MiB."
    core::Error exceededWriting() const;
};

} // namespace vrem::core
