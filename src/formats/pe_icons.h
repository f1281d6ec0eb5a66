#pragma once
// The icons and cursors of Windows programs and libraries (.exe, .dll, .ocx, .cpl, .scr, .icl,
// .mui), 32- and 16-bit: each group rebuilt as an .ico or .cur file, and the one picture the
// editor takes as the file's icon.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/colour.h"
#include "core/surface.h"
#include "core/error.h"
#include "formats/icon_reader.h"

namespace vrem::formats {

struct IconGroup {
    IconKind kind = IconKind::Icon;
    std::string name;               // as the resource table gives it: "1", "MAINICON"
    std::vector<std::uint8_t> file; // a complete .ico (.cur for cursors) of the group's images, in group order
};

// Every icon group, then every cursor group, of a 32-bit (PE) or 16-bit (NE) program or
// library, each kind in the order its resource table stores them (in PE files named groups
// first, then the numbers). A group stored in several languages gives a group for each, the
// first named as stored and each further one NAME@LANGUAGE ("MAINICON@1031"), right after
// it. Each image comes from its RT_ICON or RT_CURSOR resource in the group's language, else
// in its first; an image whose resource is missing or unreadable is left out, and so is a
// group left with none. Fails when the file is no program or is damaged (see
// readPeResources, readNeResources), when it holds no icon or cursor group (NoImages, naming
// the kinds of resource it does hold), or when no group has a readable image (Corrupt).
core::Result<std::vector<IconGroup>> readProgramIconGroups(std::span<const std::uint8_t> file);

// The file's icon as a 32 x 32 picture: the deepest 32 x 32 image of the first icon group, or
// else its image closest in size, scaled. When no image of the first group can be decoded, the
// next group is tried. Transparent pixels become `transparent`.
core::Result<core::Surface> extractProgramIcon(std::span<const std::uint8_t> file, core::Colour transparent);

// A picture resized by area averaging: each target pixel takes the mean colour of the opaque
// source area it covers, or `transparent` when more than half of that area is transparent.
// Whole-number enlargements repeat pixels exactly, so small icons stay crisp.
core::Surface scaleIconPicture(const core::Surface& picture, int width, int height, core::Colour transparent);

} // namespace vrem::formats
