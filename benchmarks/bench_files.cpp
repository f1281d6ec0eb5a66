// Cost of writing a 64 x 64 icon at each depth and of reading it back, and of writing the PNG
// of a 256 x 256 icon image, ours against Qt's writer.
// Run: build/bin/vrem_bench_files

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include "formats/icon_reader.h"
#include "formats/icon_writer.h"
#include "formats/png_image.h"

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

// Soft edges, gradients and a clear background, as a large icon image has.
QImage largeIconImage()
{
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int dx = x - 128, dy = y - 128, r2 = dx * dx + dy * dy;
            const int alpha = r2 < 100 * 100 ? 255 : r2 < 110 * 110 ? 255 - (r2 - 10000) * 255 / 2100 : 0;
            image.setPixel(x, y, qRgba(x, y, (x * y) >> 8, alpha));
        }
    return image;
}

void BM_WritePng(benchmark::State& state)
{
    const QImage image = largeIconImage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = formats::encodePng(image);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WritePngQt(benchmark::State& state)
{
    const QImage image = largeIconImage();
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

} // namespace

BENCHMARK(BM_WritePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WritePngQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIcon)->ArgName("bits")->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadIcon)->ArgName("bits")->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
