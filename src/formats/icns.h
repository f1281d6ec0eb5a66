#pragma once
// Apple icon files (.icns): a big-endian "icns" header and a run of chunks, each a four-letter
// type, its length (header included) and its data. The images read are the PNG kinds (ic07 to
// ic14, icp4 to icp6), the ARGB kinds ic04 and ic05 ("ARGB" and four run-length channels, or
// PNG data) and the 24-bit kinds is32, il32, ih32 and it32 (three run-length channels) with
// their 8-bit masks. Every other chunk (the table of contents, version, name, info, the old
// 1- to 8-bit kinds, JPEG 2000 images) is listed with its bytes so that a writer can keep it.
// Nothing here reads outside the given bytes; what decoding costs is checked against the
// memory budget before anything is allocated.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QImage>

#include "core/error.h"
#include "lean/icns_core.h"

namespace vrem::formats {

// The kinds, the chunk walk and the run-length coding are lean/icns_core's.
using lean::icnsKindOf;
using lean::icnsKinds;
using lean::icnsSides;
using lean::icnsType;
using lean::icnsTypeName;
using lean::IcnsChunk;
using lean::IcnsKind;
using lean::IcnsStorage;
using lean::kIcnsChunkHeaderBytes;
using lean::kIcnsHeaderBytes;

// An image's `problem` is a lean::Problem; core::errorOf gives it as an error.
using lean::IcnsDirectory;
using lean::IcnsImageInfo;

// Whether the bytes start with the "icns" magic.
using lean::isIcns;

// The chunks and images of the file. Fails when the bytes are no Apple icon or a chunk's
// length runs outside the file (or below its own header); an image that cannot be read is
// reported in its `problem`. The list of chunks is counted against the memory budget.
core::Result<IcnsDirectory> readIcnsDirectory(std::span<const std::uint8_t> file);

// Whether decoding every readable image once fits the memory budget; the error says it does not.
core::Error checkIcnsDecodingBudget(const IcnsDirectory& directory);

struct DecodedIcnsImage {
    QImage image; // Format_ARGB32, straight alpha
    // The chunks the image came from as they are in the file (the image's, then its mask's),
    // for writing an unchanged image back as it came.
    std::vector<std::uint8_t> stored;
    // Its PNG data when the image is plain 8-bit RGBA PNG (isPlainRgbaPng); else empty.
    std::vector<std::uint8_t> png;
};

// Image `index` of the directory (read from the same bytes).
core::Result<DecodedIcnsImage> decodeIcnsImage(std::span<const std::uint8_t> file, const IcnsDirectory& directory,
                                               std::size_t index);

// The bytes of chunk `index` as they are in the file, header included.
std::span<const std::uint8_t> icnsChunkBytes(std::span<const std::uint8_t> file, const IcnsDirectory& directory,
                                             std::size_t index);

// For each chunk, whether a writer keeps it as it is: the chunks that are no readable image nor
// its mask (unknown chunks, unreadable images). The table of contents is not kept (it is made
// again), nor are readable images and their masks (they go with their image).
std::vector<bool> keptIcnsChunks(const IcnsDirectory& directory);

// The run-length coding of the 24-bit and ARGB kinds: a byte N below 128 is followed by
// N + 1 bytes as they are; N from 128 is followed by one byte repeated N - 125 times. The
// channels follow one another, and a run may go on from one into the next. Fails when the
// data ends before `bytes` bytes were made; a run past them is cut there.
core::Result<std::vector<std::uint8_t>> unpackIcnsRuns(std::span<const std::uint8_t> data, std::size_t bytes);
// The coding of one channel, with runs of 3 to 130 bytes, as Apple's tools write it.
void packIcnsRuns(std::span<const std::uint8_t> channel, std::vector<std::uint8_t>& out);

// One image to write.
struct IcnsImageToWrite {
    QImage picture;         // square, of one of icnsSides(); any format
    std::uint32_t type = 0; // the kind to store it as (that it came from); 0: by its size
    // The image's chunks as they came (DecodedIcnsImage::stored): written as they are.
    std::vector<std::uint8_t> stored{};
    // Its own PNG data (DecodedIcnsImage::png), written as it is into a PNG kind.
    std::vector<std::uint8_t> png{};
};

// The kind an image of `side` pixels is written as when nothing else asks: ic04 (16), ic05
// (32), ih32 and h8mk (48), ic12 (64), ic07 (128), ic08 (256), ic09 (512), ic10 (1024); then
// the other kind of that side for a second image of it; nullptr for a side no kind holds.
const IcnsKind* icnsKindForSide(int side, int choice = 0);

// The whole file: the table of contents first, then the images in the order given, then the
// kept chunks (whole chunks as icnsChunkBytes gives them; one of an image's type is left out,
// the image replacing it). Fails for a picture of a size no kind holds, for two images of the
// same kind with no other kind of their size free, and for a file past 4 GiB.
core::Result<std::vector<std::uint8_t>> writeIcns(std::span<const IcnsImageToWrite> images,
                                                  std::span<const std::vector<std::uint8_t>> kept = {});

} // namespace vrem::formats
