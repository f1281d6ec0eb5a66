// The edit history under a long session: 1,000 strokes of a few pixels each, a snapshot after
// every one, at the default budget. Counters: the memory the history holds at the end, the
// steps it keeps and the time a stroke's snapshot takes. The family runs show its other images'
// pixels counted once: `whole_family` is what the steps would hold if every snapshot paid for
// every image.
// Run: build/bin/vrem_bench_history

#include <benchmark/benchmark.h>

#include <memory>

#include "core/family_edits.h"
#include "history/history.h"

using namespace vrem;

namespace {

constexpr int kStrokes = 1000;

void strokeAndSnapshot(core::Document& doc, history::History& h, int n)
{
    const int w = doc.imageWidth, ht = doc.imageHeight;
    for (int i = 0; i < 4; ++i)
        doc.image.setPixel((n * 7 + i) % w, (n * 13 + i * 3) % ht, core::RGB(n % 256, i * 60, 255 - n % 256));
    h.addSnapshot(doc);
}

void runStrokes(benchmark::State& state, const core::Document& start, std::size_t familyBytes)
{
    std::size_t bytes = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        core::Document doc = start;
        auto h = std::make_unique<history::History>();
        h->addSnapshot(doc);
        state.ResumeTiming();
        for (int n = 1; n <= kStrokes; ++n)
            strokeAndSnapshot(doc, *h, n);
        state.PauseTiming();
        bytes = h->bytesHeld();
        steps = h->undoStack.size() + h->redoStack.size();
        h.reset();
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["bytes_held"] = Counter(double(bytes), Counter::kDefaults, Counter::kIs1024);
    state.counters["steps"] = double(steps);
    state.counters["per_stroke"] = Counter(kStrokes, Counter::kIsIterationInvariantRate | Counter::kInvert);
    if (familyBytes)
        state.counters["whole_family"] = Counter(double(steps * familyBytes), Counter::kDefaults, Counter::kIs1024);
}

// A clear picture with an opacity plane, as an image read from a file with alpha has, when
// `alpha`; else an opaque one, which keeps none.
core::Surface startPicture(int side, bool alpha)
{
    core::Surface pixels(side, side, core::kStartTransparent);
    pixels.fillBox(0, 0, side / 2, side / 2, core::RGB(0, 0, 200));
    if (alpha)
        pixels.carryAlpha(core::kStartTransparent);
    return pixels;
}

void BM_Strokes(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    core::Document doc;
    doc.setSize(side, side);
    doc.applyPendingSize();
    doc.image = startPicture(side, state.range(1) != 0);
    runStrokes(state, doc, 0);
}

// Sides 16 to 256 with alpha, strokes on the image of side state.range(0).
void BM_FamilyStrokes(benchmark::State& state)
{
    const int sides[] = {16, 24, 32, 48, 64, 128, 256};
    const int drawnOn = static_cast<int>(state.range(0));
    std::vector<core::FamilyImage> images;
    int current = 0;
    std::size_t familyBytes = 0;
    for (int side : sides) {
        if (side == drawnOn)
            current = static_cast<int>(images.size());
        core::FamilyImage image = core::newFamilyImage(QSize(side, side), core::kStartTransparent);
        image.setPicture(startPicture(side, true));
        familyBytes += image.picture().bytes();
        images.push_back(image);
    }
    core::Document doc;
    doc.setImages(images, current);
    runStrokes(state, doc, familyBytes);
}

} // namespace

BENCHMARK(BM_Strokes)->ArgNames({"side", "alpha"})->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyStrokes)->ArgName("drawn_on")->Arg(256)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
