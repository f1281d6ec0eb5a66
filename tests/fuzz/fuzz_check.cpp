// The icon doctor on arbitrary bytes: checking never fails, a mended copy, when there is one,
// has no error left, and an animated cursor's first frame lies inside the file.

#include <algorithm>
#include <cstdint>

#include "document/icon_doctor.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vrem::document::Finding;
    using vrem::document::Profile;
    const auto bytes = vrem::fuzz::bytes(data, size);
    // The profile comes from the last byte, so every one is reached.
    const auto profile = static_cast<Profile>(size ? data[size - 1] % 4 : 0);
    const auto findings = vrem::document::checkIconFile(bytes, profile);
    for (const Finding& f : findings)
        FUZZ_CHECK(!f.what.empty() && !f.code.empty());
    const auto first = vrem::document::firstShownFrame(bytes);
    FUZZ_CHECK(first.empty() || (first.data() >= data && first.data() + first.size() <= data + size));
    const auto mended = vrem::document::fixIconFile(bytes, profile);
    if (mended.ok()) {
        const auto again = vrem::document::checkIconFile(mended.value, profile);
        FUZZ_CHECK(std::none_of(again.begin(), again.end(),
                                [](const Finding& f) { return f.severity == Finding::Severity::Error; }));
    } else {
        FUZZ_CHECK(!mended.error.text.empty());
    }
    return 0;
}
