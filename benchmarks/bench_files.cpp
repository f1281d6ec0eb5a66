// Cost of writing a 64 x 64 icon at each depth and of reading it back.
// Run: build/bin/vrem_bench_files

#include <benchmark/benchmark.h>

#include "formats/icon_reader.h"
#include "formats/icon_writer.h"

using namespace vrem;

namespace {

constexpr core::Colour kClear = core::RGB(197, 197, 197);

// Many colours, so the 8-bit table search is not answered from a handful of cached colours.
core::Surface busyPicture()
{
    core::Surface s(64, 64, kClear);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            s.setPixel(x, y, (x + y) % 7 == 0 ? kClear : core::RGB(x * 4, y * 4, (x ^ y) * 4));
    return s;
}

void BM_WriteIcon(benchmark::State& state)
{
    const core::Surface picture = busyPicture();
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto bytes = formats::encodeIcon(picture, kClear, depth);
        benchmark::DoNotOptimize(bytes.value.data());
    }
}

void BM_ReadIcon(benchmark::State& state)
{
    const auto bytes = formats::encodeIcon(busyPicture(), kClear, static_cast<int>(state.range(0))).value;
    for (auto _ : state) {
        auto picture = core::Surface::fromImageKeyed(formats::readIconPicture(bytes).value.image, kClear);
        benchmark::DoNotOptimize(picture.pixels().data());
    }
}

} // namespace

BENCHMARK(BM_WriteIcon)->ArgName("bits")->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadIcon)->ArgName("bits")->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
