#pragma once
// The Qt-free core of the Apple icon (.icns) reader: the table of image kinds, the walk of the
// chunks with what each image chunk holds, the run-length coding and the pixels of the ARGB and
// 24-bit kinds. formats/icns gives these to the rest of vrem as QImages (and writes the files);
// vrem-cli's fast path uses them as they are, PNG data going through lean/png_read. Nothing
// here reads outside the given bytes; what the walk costs is counted against a budget.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lean/budget.h"
#include "lean/outcome.h"
#include "lean/pixels.h"

namespace vrem::lean {

// A chunk type as its four letters read big-endian: icnsType("ic07").
constexpr std::uint32_t icnsType(const char (&name)[5])
{
    return std::uint32_t{static_cast<unsigned char>(name[0])} << 24 |
           std::uint32_t{static_cast<unsigned char>(name[1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(name[2])} << 8 | std::uint32_t{static_cast<unsigned char>(name[3])};
}
// "ic07"; bytes that are not printable ASCII as "\xNN".
std::string icnsTypeName(std::uint32_t type);

inline constexpr std::size_t kIcnsHeaderBytes = 8;      // "icns", file length
inline constexpr std::size_t kIcnsChunkHeaderBytes = 8; // type, chunk length
inline constexpr std::size_t kIcnsArgbTagBytes = 4;     // "ARGB" before the ARGB kinds' channels
inline constexpr std::size_t kIcnsIt32PadBytes = 4;     // it32's channels follow four bytes, zero as written

// How an image kind stores its pixels.
enum class IcnsStorage {
    Png,  // PNG data only
    Argb, // "ARGB" and the four channels run-length coded, or PNG data
    Rgb,  // three channels run-length coded (or raw), the alpha in a mask chunk of its own
};

struct IcnsKind {
    std::uint32_t type;
    int side;  // pixels
    int scale; // 2 for the "@2x" kinds: `side` pixels shown at side / 2 points
    IcnsStorage storage;
    std::uint32_t maskType; // Rgb only: the chunk of its 8-bit alpha
};

// Every image kind read, smallest first; nullptr for a type that is no image kind.
std::span<const IcnsKind> icnsKinds();
const IcnsKind* icnsKindOf(std::uint32_t type);
// The sides an Apple icon holds images of, smallest first: 16, 32, 48, 64, 128, 256, 512, 1024.
std::span<const int> icnsSides();
// "the 32 x 32 image (ic05)"
std::string icnsImageName(const IcnsKind& kind);

struct IcnsChunk {
    std::uint32_t type = 0;
    std::size_t offset = 0; // of the chunk's header in the file
    std::size_t length = 0; // header included, as the chunk states it
};

struct IcnsImageInfo {
    IcnsKind kind{};
    std::size_t chunk = 0;                // index in IcnsDirectory::chunks
    std::optional<std::size_t> maskChunk; // Rgb kinds: the mask's chunk; none means opaque
    bool png = false;                     // the data is PNG
    bool jpeg2000 = false;                // the data is JPEG 2000, which is not decoded
    int width = 0;                        // what decoding gives
    int height = 0;
    Problem problem;                      // why the image cannot be decoded; empty when it can
};

struct IcnsDirectory {
    std::vector<IcnsChunk> chunks;     // every chunk in file order
    std::vector<IcnsImageInfo> images; // every image chunk in file order, readable or not
    // Whether the header's length differs from the file's (chunks are read up to the shorter).
    bool lengthMismatch = false;
    std::uint32_t statedLength = 0;
};

// Whether the bytes start with the "icns" magic.
bool isIcns(std::span<const std::uint8_t> bytes);

// See formats::readIcnsDirectory; the lists are counted against `budget`.
Outcome<IcnsDirectory> readIcnsDirectory(std::span<const std::uint8_t> file, Budget& budget);

// The data of a chunk (after its header); empty when it does not lie in the file.
std::span<const std::uint8_t> icnsChunkData(std::span<const std::uint8_t> file, const IcnsChunk& chunk);
bool icnsChunkInFile(std::span<const std::uint8_t> file, const IcnsChunk& chunk);

// What decoding an image once costs: the picture, the unpacked channels or the PNG decoder's
// rows, and a copy of its chunks (the image's and its mask's, headers included).
std::uint64_t icnsDecodingBytes(std::size_t chunkLength, std::size_t maskLength, int width, int height);

// See formats::unpackIcnsRuns.
Outcome<std::vector<std::uint8_t>> unpackIcnsRuns(std::span<const std::uint8_t> data, std::size_t bytes);

// The pixels of an image of an ARGB or 24-bit kind that holds no PNG data: `data` its chunk's,
// `mask` its mask's (empty: opaque).
Outcome<Pixels> decodeIcnsChannels(std::span<const std::uint8_t> data, std::span<const std::uint8_t> mask,
                                   const IcnsKind& kind);

// The picture document/thumbnail shows of an Apple icon at `size`, where this reader can make
// it exactly so; nothing otherwise (another image to try, PNG data lean/png_read leaves alone).
std::optional<Pixels> icnsPictureToShow(std::span<const std::uint8_t> file, int size);

} // namespace vrem::lean
