#pragma once
// Writing files the safe way: into a temporary file beside the target, renamed over it only
// when everything was written, so a failed save never leaves a half-written or lost file.

#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "core/surface.h"

namespace vrem::files {

struct WriteError {
    int number = 0;      // 0: written
    QString description; // the system's words
    explicit operator bool() const { return number != 0; }
};

WriteError writeFileAtomically(const QString& path, std::span<const std::uint8_t> bytes);

// An uncompressed 24-bit bitmap (.bmp) of the picture, rows bottom-up padded to 4 bytes.
std::vector<std::uint8_t> encodeBitmap24(const core::Surface& picture);

} // namespace vrem::files
