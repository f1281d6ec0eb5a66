// X cursor files: every image libXcursor reads, its animation as the viewer plays it, and the
// frames written again and read back unchanged.

#include "formats/xcursor.h"
#include "formats/xcursor_animation.h"
#include "fuzz_check.h"

using namespace vrem;

// Parses the input once, then holds the resulting frames to three sets of checks: their own
// limits, the animation built from them, and a write and second read. Each stage uses the first
// parse's frames, and a failed check aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::bytes(data, size);
    const auto frames = formats::readXcursor(file);
    // A refused input is a normal outcome; the checks below bind only what the reader accepts.
    if (!frames.ok())
        return 0;
    FUZZ_CHECK(!frames.value.empty());
    for (const formats::XcursorFrame& frame : frames.value) {
        FUZZ_CHECK(frame.image.format() == QImage::Format_ARGB32);
        FUZZ_CHECK(frame.image.width() >= 1 && frame.image.width() <= formats::kMaxXcursorSide);
        FUZZ_CHECK(frame.image.height() >= 1 && frame.image.height() <= formats::kMaxXcursorSide);
        FUZZ_CHECK(frame.delayMs >= 0);
    }

    const formats::AnimatedCursor animation = formats::xcursorAnimation(frames.value);
    FUZZ_CHECK(!animation.frames.empty());
    FUZZ_CHECK(animation.sequence.size() == animation.frames.size());
    FUZZ_CHECK(animation.rates.size() == animation.frames.size());
    // A frame may have delayMs 0, yet its rate must still be at least 1.
    for (std::uint32_t rate : animation.rates)
        FUZZ_CHECK(rate >= 1);

    // Written again, the frames read back as they are.
    const auto written = formats::writeXcursor(frames.value);
    // Whatever the reader accepts, the writer must accept too.
    FUZZ_CHECK(written.ok());
    const auto back = formats::readXcursor(written.value);
    FUZZ_CHECK(back.ok());
    // Must precede the loop, which is bounded by back but also indexes frames.
    FUZZ_CHECK(back.value.size() == frames.value.size());
    for (std::size_t i = 0; i < back.value.size(); ++i) {
        const formats::XcursorFrame& a = frames.value[i];
        const formats::XcursorFrame& b = back.value[i];
        FUZZ_CHECK(a.image == b.image);
        FUZZ_CHECK(a.hotspot == b.hotspot);
        FUZZ_CHECK(a.nominalSize == b.nominalSize);
        FUZZ_CHECK(a.delayMs == b.delayMs);
    }
    return 0;
}
