// Apple icon files: the chunk list, every image decoded within its kind's size, the doctor's
// findings and mended copy, and the file written again from its images and kept chunks,
// which reads back with the same pixels and every kept chunk byte for byte.

#include <algorithm>

#include "document/icns_doctor.h"
#include "formats/icns.h"
#include "fuzz_check.h"

using namespace vrem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::bytes(data, size);
    (void)document::checkIcnsFile(file);
    const auto directory = formats::readIcnsDirectory(file);
    if (!directory.ok())
        return 0;
    const formats::IcnsDirectory& dir = directory.value;
    for (const formats::IcnsChunk& c : dir.chunks) {
        FUZZ_CHECK(c.length >= formats::kIcnsChunkHeaderBytes);
        FUZZ_CHECK(c.offset + c.length <= file.size());
    }
    if (formats::checkIcnsDecodingBudget(dir))
        return 0;

    std::vector<formats::IcnsImageToWrite> images;
    std::vector<QImage> pictures;
    for (std::size_t i = 0; i < dir.images.size(); ++i) {
        auto decoded = formats::decodeIcnsImage(file, dir, i);
        if (!decoded.ok())
            continue;
        const QImage& image = decoded.value.image;
        FUZZ_CHECK(image.format() == QImage::Format_ARGB32);
        FUZZ_CHECK(image.width() == dir.images[i].kind.side && image.height() == dir.images[i].kind.side);
        // Changed images are coded anew, in the kind they came from.
        images.push_back({image, dir.images[i].kind.type, {}, {}});
        pictures.push_back(image);
    }
    std::vector<std::vector<std::uint8_t>> kept;
    const std::vector<bool> keep = formats::keptIcnsChunks(dir);
    for (std::size_t i = 0; i < dir.chunks.size(); ++i)
        if (keep[i]) {
            const auto c = formats::icnsChunkBytes(file, dir, i);
            kept.emplace_back(c.begin(), c.end());
        }
    const auto written = formats::writeIcns(images, kept);
    if (!written.ok()) {
        // Only two images of one kind with no other kind of their size free are refused.
        FUZZ_CHECK(written.error.code == core::ErrorCode::BadArgument);
        return 0;
    }
    const auto back = formats::readIcnsDirectory(written.value);
    FUZZ_CHECK(back.ok());
    std::size_t readable = 0;
    for (std::size_t i = 0; i < back.value.images.size(); ++i) {
        const auto decoded = formats::decodeIcnsImage(written.value, back.value, i);
        if (!decoded.ok())
            continue;
        // The images written first come back in their order, pixel for pixel.
        if (readable < pictures.size()) {
            const QImage& meant = pictures[readable];
            const QImage& got = decoded.value.image;
            FUZZ_CHECK(got.size() == meant.size());
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x) {
                    const QRgb a = got.pixel(x, y), b = meant.pixel(x, y);
                    FUZZ_CHECK(qAlpha(a) == qAlpha(b) && (qAlpha(a) == 0 || a == b));
                }
        }
        ++readable;
    }
    FUZZ_CHECK(readable >= pictures.size());
    // Every kept chunk is in the new file as it was, unless an image now holds its kind.
    const std::string out(written.value.begin(), written.value.end());
    for (std::size_t k = 0; k < std::min<std::size_t>(kept.size(), 64); ++k) {
        const auto& c = kept[k];
        const std::uint32_t type = std::uint32_t{c[0]} << 24 | std::uint32_t{c[1]} << 16 | std::uint32_t{c[2]} << 8 | c[3];
        const bool replaced = std::any_of(back.value.images.begin(), back.value.images.end(),
                                          [&](const formats::IcnsImageInfo& i) {
                                              return i.kind.type == type || i.kind.maskType == type;
                                          });
        FUZZ_CHECK(replaced || out.find(std::string(c.begin(), c.end())) != std::string::npos);
    }
    (void)document::fixIcnsFile(file);
    return 0;
}
