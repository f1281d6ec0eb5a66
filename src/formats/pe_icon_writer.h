#pragma once
// Putting an icon into a Windows program or library (PE, 32- and 64-bit): one icon group is
// replaced by the images of an .ico file (or added, when there is none) and the resource
// section is written anew. Every other resource stays byte for byte (with its languages and
// order), and so do the code, the other sections and any data after them. The headers' sizes and the checksum are set to match.
//
// Where the new resources go: into the old resource section when they fit there; when they do
// not and it is the last section, it grows; otherwise a new last section takes them and the
// old one is left as it was. Data after the sections (an installer's payload, a symbol table)
// moves behind the grown or new section, and the file offsets that point into it follow.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"

namespace vrem::formats {

struct PutIconOptions {
    // The icon group to replace, as extract names it: a number ("7") or a name ("MAINICON",
    // any case). Empty: the first icon group in directory order, which Windows shows as the
    // program's icon.
    std::string group;
    // Removes an Authenticode signature (its directory entry and its bytes) instead of keeping
    // one that no longer matches.
    bool stripSignature = false;
};

struct PutIconResult {
    std::vector<std::uint8_t> program;
    std::string group; // the group replaced or added, as named in PutIconOptions
    // The program had no icon group and has one now (group 1), in a new resource section when
    // it had no resources either.
    bool added = false;
    // The program was signed and the signature was kept: it no longer matches, and Windows
    // will say so.
    bool signatureBroken = false;
    bool signatureRemoved = false;
};

// The program with the group's images replaced by the icon's, in the icon's order, each group
// entry (with the icon's own description of its image) pointing at a new RT_ICON resource in
// the group's language. Images the old group used that no other group uses are removed; the
// new ones take the lowest free numbers. A group stored in several languages gets the new icon
// in each. A program without an icon group gets one (group 1, see PutIconResult::added); one
// without resources gets a new last section ".rsrc" holding just the icon. Fails, changing
// nothing, when the file is no 32- or 64-bit Windows program (16-bit ones included), its
// headers or resource directory are damaged, it is packed, it has no group of the name given,
// its headers have no room for what must be added, or `icon` is not a valid icon file.
core::Result<PutIconResult> putIconIntoProgram(std::span<const std::uint8_t> program,
                                               std::span<const std::uint8_t> icon,
                                               const PutIconOptions& options = {});

// Why `icon` cannot go into a program (not an icon file, a cursor, an image that cannot be
// read); no error when it can.
core::Error checkIconForProgram(std::span<const std::uint8_t> icon);

// The PE checksum as Windows' CheckSumMappedFile computes it: the 16-bit one's-complement sum
// of the file, the checksum field itself (4 bytes at `checksumField`) left out, plus the length.
std::uint32_t peChecksum(std::span<const std::uint8_t> file, std::size_t checksumField);

} // namespace vrem::formats
