#pragma once
// The icons of Windows programs and libraries (.exe, .dll, .ocx, .cpl, .scr, .icl, .mui): each
// icon group rebuilt as an .ico file, and the one picture the editor takes as the file's icon.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/colour.h"
#include "core/surface.h"
#include "files/codec_result.h"

namespace vrem::files {

struct IconGroup {
    std::string name;              // as the resource directory gives it: "1", "MAINICON"
    std::vector<std::uint8_t> ico; // a complete .ico file of the group's images, in group order
};

// Every icon group in the order the resource directory stores them (named groups first, then
// the numbers). Each image comes from the first language of its RT_ICON resource; an image
// whose resource is missing or unreadable is left out, and so is a group left with none.
// Fails when the file is no PE file or is damaged (see readPeResources), when it holds no icon
// group (NoImages), or when no group has a readable image (Corrupt).
Result<std::vector<IconGroup>> readPeIconGroups(std::span<const std::uint8_t> file);

// The file's icon as a 32 x 32 picture: the deepest 32 x 32 image of the first icon group, or
// else its image closest in size, scaled. When no image of the first group can be decoded, the
// next group is tried. Transparent pixels become `transparent`.
Result<core::Surface> extractProgramIcon(std::span<const std::uint8_t> file, core::Colour transparent);

// A picture resized by area averaging: each target pixel takes the mean colour of the opaque
// source area it covers, or `transparent` when more than half of that area is transparent.
// Whole-number enlargements repeat pixels exactly, so small icons stay crisp.
core::Surface scaleIconPicture(const core::Surface& picture, int width, int height, core::Colour transparent);

} // namespace vrem::files
