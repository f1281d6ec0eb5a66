// Windows programs and libraries, 32-bit (PE) and 16-bit (NE): their resource kinds, their icon
// and cursor groups (each a readable icon file) and the icon the editor extracts.

#include "formats/ne_resources.h"
#include "formats/pe_icons.h"
#include "formats/pe_resources.h"
#include "fuzz_check.h"

using namespace vrem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::bytes(data, size);
    formats::readPeResourceTypes(file);
    formats::readNeResourceTypes(file);

    const auto groups = formats::readProgramIconGroups(file);
    if (!groups.ok())
        return 0;
    FUZZ_CHECK(!groups.value.empty());
    for (const formats::IconGroup& group : groups.value) {
        const auto dir = formats::readIconDirectory(group.file);
        FUZZ_CHECK(dir.ok());
        FUZZ_CHECK(dir.value.kind == group.kind);
    }
    const auto icon = formats::extractProgramIcon(file, core::RGB(197, 197, 197));
    if (icon.ok())
        FUZZ_CHECK(icon.value.width() == 32 && icon.value.height() == 32);
    return 0;
}
