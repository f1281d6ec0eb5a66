#pragma once
// What the icon doctor finds in an Apple icon (.icns), and the mended copy: see icon_doctor.h.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "document/icon_doctor.h"

namespace vrem::document {

// Every phrase an Apple icon's finding can have, for the language files ("AppleIcons" section).
const std::vector<std::string>& icnsFindingPhrases();

// Chunks that run outside the file, images that cannot be decoded (JPEG 2000 ones are a
// warning: macOS reads them), a header length or table of contents that disagrees with the
// chunks, a kind listed twice, 24-bit images without a mask.
std::vector<Finding> checkIcnsFile(std::span<const std::uint8_t> bytes);

// The file written again: a new table of contents and header length, undecodable images and
// second chunks of a kind dropped, every other image and chunk (JPEG 2000 ones included) kept
// byte for byte.
core::Result<std::vector<std::uint8_t>> fixIcnsFile(std::span<const std::uint8_t> bytes);

} // namespace vrem::document
