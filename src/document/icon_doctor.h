#pragma once
// What is wrong with an icon, cursor or animated cursor file, and a mended copy of it. The
// readers open many broken files quietly; other programs do not, so this names each fault (an
// error: other readers fail or show it wrong; a warning: some systems will; a note: style) and
// rebuilds the file without them. Display-free: bytes in, findings or bytes out.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"

namespace vrem::document {

struct Finding {
    enum class Severity { Error, Warning, Note };
    Severity severity = Severity::Error;
    std::string what;  // one phrase, no full stop: "the directory says 32 x 32 but the image is 16 x 16"
    std::string where; // "entry 2", "frame 3, entry 1", "chunk \"seq \""; empty for the whole file
    std::string code;  // a short stable id for tools: "directory-size-mismatch"
    // The language key of the wording: the code, or the code and a suffix where one code has
    // several wordings. The numbers and quoted names of `what` fill its places in order.
    std::string phrase;
};

// Every phrase a finding can have, for the language files.
const std::vector<std::string>& findingPhrases();

// Which sizes an icon should hold: an application icon 16, 32, 48 and 256; a favicon 16, 32
// and 48; a cursor any. Auto takes the application's for .ico files and the cursor's for .cur
// and .ani files.
enum class Profile { Auto, App, Favicon, Cursor };

const char* severityName(Finding::Severity severity); // "error", "warning", "note"

// Every fault found, errors first, then warnings, then notes; empty for a sound file. Bytes that are no
// icon, cursor or animated cursor give one error.
std::vector<Finding> checkIconFile(std::span<const std::uint8_t> bytes, Profile profile);

// The mended file: the directory rewritten from the images, unreadable and duplicate images
// dropped, alpha rebuilt from the AND mask where
// it is all 0 (or all opaque while the mask clears pixels), small PNG images stored as bitmaps, missing
// standard sizes of an application icon resampled from the nearest larger image, hotspots
// moved inside their image, an animated cursor's sizes, pads, counts and rates corrected.
// Images that need no change keep their bytes. checkIconFile of the result finds no error;
// a file that cannot be mended so (no readable image left) gives an error value instead.
core::Result<std::vector<std::uint8_t>> fixIconFile(std::span<const std::uint8_t> bytes, Profile profile);

// The icon or cursor file an animated cursor shows first (the frame of its first step), found
// without decoding any frame; empty when the file has none. For previews of many files.
std::span<const std::uint8_t> firstShownFrame(std::span<const std::uint8_t> animatedCursor);

} // namespace vrem::document
