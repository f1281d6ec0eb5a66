#pragma once
// What every fuzz target shares: a broken promise of a reader ends the run at once, so the
// fuzzer keeps the input that showed it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#define FUZZ_CHECK(cond)                                                                            \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);           \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)

namespace vrem::fuzz {

inline std::span<const std::uint8_t> bytes(const std::uint8_t* data, std::size_t size)
{
    return {data, size};
}

} // namespace vrem::fuzz
