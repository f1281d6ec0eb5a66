/*
 * Guesses the size of a picture from a few header bytes, trying an icon directory entry first,
 * then the file name, then the bitmap fields.
 */
#include "formats/probe_image_size.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "formats/little_endian.h"

namespace vrem::formats {

namespace {

constexpr int kLargestDocument = 64;

int bitmapSide(std::int32_t stated)
{
    // Widened before the sign is dropped, since the lowest 32-bit value has no positive
    // counterpart. So -48 gives 48, and 300 is cut to 64.
    const std::int64_t side = std::llabs(static_cast<std::int64_t>(stated));
    if (side == 0)
        return 32;
    return static_cast<int>(std::min<std::int64_t>(side, kLargestDocument));
}

bool endsWithIconExtension(std::string_view path)
{
    if (path.size() < 3)
        return false;
    std::string last(path.substr(path.size() - 3));
    // toupper is undefined for negative values, hence the cast for bytes above 127.
    for (char& c : last)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return last == "ICO" || last == "CUR";
}

} // namespace

ProbedSize probeImageSize(std::span<const std::uint8_t> head, std::string_view path)
{
    const int width = byteAt(head, 6), height = byteAt(head, 7);
    if (width >= 1 && width <= kLargestDocument && height >= 1 && height <= kLargestDocument)
        return {width, height};
    if (endsWithIconExtension(path))
        return {};
    return {bitmapSide(readLeSigned32(head, 18)), bitmapSide(readLeSigned32(head, 22))};
}

} // namespace vrem::formats
