// Windows programs and libraries, 32-bit (PE) and 16-bit (NE): their resource kinds, their icon
// and cursor groups (each a readable icon file), the icon the editor extracts, and a new icon
// put into them (which must read back as put in, with a checksum that matches).

#include "formats/little_endian.h"
#include "formats/ne_resources.h"
#include "formats/pe_icon_writer.h"
#include "formats/pe_icons.h"
#include "formats/pe_resources.h"
#include "fuzz_check.h"

using namespace vrem;

namespace {

// A 1 x 1 icon at 32 bits: header, one entry, the bitmap header, one pixel and one mask row.
std::vector<std::uint8_t> tinyIcon()
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : {0u, 1u, 1u})
        formats::appendLe16(out, v);
    out.insert(out.end(), {1, 1, 0, 0});
    formats::appendLe16(out, 1);
    formats::appendLe16(out, 32);
    formats::appendLe32(out, 48);
    formats::appendLe32(out, 22);
    for (std::uint32_t v : {40u, 1u, 2u})
        formats::appendLe32(out, v);
    formats::appendLe16(out, 1);
    formats::appendLe16(out, 32);
    out.resize(out.size() + 24 + 8, 0); // the rest of the header, the pixel, the mask
    out[22 + 40 + 3] = 0xFF;             // the pixel opaque
    return out;
}

void putIcon(std::span<const std::uint8_t> file)
{
    static const std::vector<std::uint8_t> icon = tinyIcon();
    const auto put = formats::putIconIntoProgram(file, icon);
    if (!put.ok())
        return;
    const auto& out = put.value.program;
    const std::size_t checksum = formats::readLe32(out, 0x3C) + 24 + 64;
    FUZZ_CHECK(formats::readLe32(out, checksum) == formats::peChecksum(out, checksum));
    const auto groups = formats::readProgramIconGroups(out);
    FUZZ_CHECK(groups.ok());
    bool found = false;
    for (const formats::IconGroup& group : groups.value)
        found = found || (group.name == put.value.group && group.file == icon);
    FUZZ_CHECK(found);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::bytes(data, size);
    formats::readPeResourceTypes(file);
    formats::readNeResourceTypes(file);
    putIcon(file);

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
