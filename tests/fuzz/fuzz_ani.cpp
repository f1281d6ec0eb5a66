// Animated cursors: every chunk, every frame; what a player indexes must lie inside the file's frames.

#include "formats/ani_reader.h"
#include "fuzz_check.h"

using namespace vrem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto ani = formats::readAnimatedCursor(fuzz::bytes(data, size));
    if (!ani.ok())
        return 0;
    const auto& a = ani.value;
    FUZZ_CHECK(a.frames.size() == a.header.frameCount);
    FUZZ_CHECK(!a.sequence.empty());
    FUZZ_CHECK(a.sequence.size() == a.rates.size());
    for (int frame : a.sequence)
        FUZZ_CHECK(frame >= 0 && static_cast<std::size_t>(frame) < a.frames.size());
    for (const auto& frame : a.frames)
        FUZZ_CHECK(!frame.picture.image.isNull());
    return 0;
}
