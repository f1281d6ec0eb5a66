#include <QBuffer>

#include <gtest/gtest.h>

#include "core/memory_budget.h"
#include "formats/icns.h"
#include "formats/png_image.h"
#include "support/crafted_files.h"

using namespace vrem::formats;
using vrem::core::ErrorCode;
using Bytes = std::vector<std::uint8_t>;

namespace {

using crafted::icnsChunk;
using crafted::icnsOfChunks;

// Partial alpha everywhere but one clear and one opaque corner, other colours in each image.
QImage softPicture(int side, int seed = 0)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int alpha = x == 0 && y == 0 ? 0 : x == side - 1 && y == side - 1 ? 255 : (x * 7 + y * 5) % 256;
            // Runs of equal colours along rows, so the run coding has runs and literals to make.
            image.setPixel(x, y, qRgba((x / 3 * 8 + seed * 40) % 256, (y * 8) % 256, (seed * 90 + 30) % 256, alpha));
        }
    return image;
}

// Equal where it shows: colours of clear pixels are not kept by every storage.
void expectSamePixels(const QImage& read, const QImage& meant)
{
    ASSERT_EQ(read.size(), meant.size());
    for (int y = 0; y < meant.height(); ++y)
        for (int x = 0; x < meant.width(); ++x) {
            const QRgb a = read.pixel(x, y), b = meant.pixel(x, y);
            ASSERT_EQ(qAlpha(a), qAlpha(b)) << x << "," << y;
            if (qAlpha(b) != 0) {
                ASSERT_EQ(a, b) << x << "," << y;
            }
        }
}

Bytes pngOf(const QImage& image)
{
    return encodePng(image);
}

// One channel byte per pixel of a side x side image, planes in order.
Bytes planes(int side, std::initializer_list<std::uint8_t> values)
{
    Bytes out;
    for (std::uint8_t v : values)
        out.insert(out.end(), static_cast<std::size_t>(side * side), v);
    return out;
}

Bytes packed(const Bytes& channel)
{
    Bytes out;
    packIcnsRuns(channel, out);
    return out;
}

class ScopedBudget {
public:
    explicit ScopedBudget(std::uint64_t bytes) : m_before(vrem::core::memoryBudget())
    {
        vrem::core::setMemoryBudget(bytes);
    }
    ~ScopedBudget() { vrem::core::setMemoryBudget(m_before); }

private:
    std::uint64_t m_before;
};

} // namespace

TEST(IcnsRuns, UnpackCases)
{
    struct Case {
        const char* name;
        Bytes data;
        std::size_t bytes;
        Bytes expected; // empty: truncated
    };
    const Case cases[] = {
        {"documented example", {0x02, 1, 2, 2, 0x80, 3, 0x81, 4, 0x82, 5}, 15, {1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5}},
        {"longest run", {0xFF, 9}, 130, Bytes(130, 9)},
        {"run cut at the end", {0x85, 7}, 4, {7, 7, 7, 7}},
        {"literal cut at the end", {0x04, 1, 2, 3, 4, 5}, 3, {1, 2, 3}},
        {"literal short of its own length but not of the image", {0x04, 1, 2}, 2, {1, 2}},
        {"data after the image is ignored", {0x00, 1, 0x80, 2}, 1, {1}},
        {"literal ends inside its bytes", {0x04, 1, 2}, 5, {}},
        {"run without its byte", {0x00, 1, 0x81}, 5, {}},
        {"nothing", {}, 1, {}},
    };
    for (const Case& c : cases) {
        const auto out = unpackIcnsRuns(c.data, c.bytes);
        if (c.expected.empty()) {
            ASSERT_FALSE(out.ok()) << c.name;
            EXPECT_EQ(out.error.code, ErrorCode::Truncated) << c.name;
        } else {
            ASSERT_TRUE(out.ok()) << c.name << ": " << out.error.text;
            EXPECT_EQ(out.value, c.expected) << c.name;
        }
    }
}

TEST(IcnsRuns, PackedChannelsComeBackAtEveryRunLength)
{
    // Runs of 1 to 3 and around the longest run and the longest literal.
    for (std::size_t length : {1u, 2u, 3u, 127u, 128u, 129u, 130u, 131u, 132u, 260u, 261u}) {
        Bytes run(length, 42);
        Bytes literal;
        for (std::size_t i = 0; i < length; ++i)
            literal.push_back(static_cast<std::uint8_t>(i * 37 % 251 + (i % 2)));
        Bytes mixed = literal;
        mixed.insert(mixed.end(), run.begin(), run.end());
        mixed.push_back(1);
        mixed.push_back(1);
        for (const Bytes& channel : {run, literal, mixed}) {
            const auto out = unpackIcnsRuns(packed(channel), channel.size());
            ASSERT_TRUE(out.ok()) << length;
            EXPECT_EQ(out.value, channel) << length;
        }
    }
    EXPECT_EQ(packed(Bytes(130, 5)), (Bytes{0xFF, 5}));
    EXPECT_EQ(packed(Bytes{1, 2}), (Bytes{0x01, 1, 2}));
}

TEST(Icns, WritesEverySizeAsTodaysKindsWithTheTableFirstAndReadsThemBack)
{
    std::vector<IcnsImageToWrite> images;
    for (int side : icnsSides())
        images.push_back({softPicture(side, side % 7)});
    const auto bytes = writeIcns(images);
    ASSERT_TRUE(bytes.ok()) << bytes.error.text;
    const auto dir = readIcnsDirectory(bytes.value);
    ASSERT_TRUE(dir.ok()) << dir.error.text;
    EXPECT_FALSE(dir.value.lengthMismatch);

    std::vector<std::string> types;
    for (const IcnsChunk& c : dir.value.chunks)
        types.push_back(icnsTypeName(c.type));
    EXPECT_EQ(types, (std::vector<std::string>{"TOC ", "ic04", "ic05", "ih32", "h8mk", "ic12", "ic07", "ic08", "ic09",
                                               "ic10"}));
    // The table lists every chunk after it with its length.
    const IcnsChunk& toc = dir.value.chunks.front();
    ASSERT_EQ(toc.length, 8 + 8 * (dir.value.chunks.size() - 1));
    for (std::size_t i = 1; i < dir.value.chunks.size(); ++i) {
        const std::size_t at = toc.offset + 8 * i;
        const std::uint32_t type = std::uint32_t{bytes.value[at]} << 24 | std::uint32_t{bytes.value[at + 1]} << 16 |
                                   std::uint32_t{bytes.value[at + 2]} << 8 | bytes.value[at + 3];
        const std::uint32_t length = std::uint32_t{bytes.value[at + 4]} << 24 |
                                     std::uint32_t{bytes.value[at + 5]} << 16 |
                                     std::uint32_t{bytes.value[at + 6]} << 8 | bytes.value[at + 7];
        EXPECT_EQ(type, dir.value.chunks[i].type);
        EXPECT_EQ(length, dir.value.chunks[i].length);
    }
    // ARGB kinds are run-length coded, not PNG, as macOS writes them.
    const auto ic04 = icnsChunkBytes(bytes.value, dir.value, 1);
    EXPECT_EQ(std::string(ic04.begin() + 8, ic04.begin() + 12), "ARGB");

    ASSERT_EQ(dir.value.images.size(), images.size());
    EXPECT_EQ(vrem::core::Error{}.code, checkIcnsDecodingBudget(dir.value).code);
    for (std::size_t i = 0; i < images.size(); ++i) {
        ASSERT_FALSE(dir.value.images[i].problem) << dir.value.images[i].problem.text;
        const auto decoded = decodeIcnsImage(bytes.value, dir.value, i);
        ASSERT_TRUE(decoded.ok()) << decoded.error.text;
        expectSamePixels(decoded.value.image, images[i].picture);
    }
}

TEST(Icns, ReadsTheOlderKindsMasksAndPlainChannels)
{
    // 16 px: is32 run-coded whose red run goes on into green, with its mask.
    Bytes is32 = {0xFF, 10, 0xFF, 10, 0xFD, 10}; // 130 + 130 + 128 = 388 bytes: red, then 132 of green
    const Bytes rest = packed(Bytes(124, 20)); // the rest of green
    is32.insert(is32.end(), rest.begin(), rest.end());
    const Bytes blue = packed(Bytes(256, 30));
    is32.insert(is32.end(), blue.begin(), blue.end());
    // 32 px: il32 stored without coding and no mask: opaque.
    const Bytes il32 = planes(32, {40, 50, 60});
    // 128 px: it32 after its four zero bytes.
    Bytes it32(4, 0);
    for (std::uint8_t v : {70, 80, 90}) {
        const Bytes c = packed(Bytes(128 * 128, v));
        it32.insert(it32.end(), c.begin(), c.end());
    }
    const Bytes file = icnsOfChunks({icnsChunk("is32", is32), icnsChunk("s8mk", Bytes(256, 128)), icnsChunk("il32", il32),
                               icnsChunk("it32", it32), icnsChunk("t8mk", Bytes(128 * 128, 7))});
    const auto dir = readIcnsDirectory(file);
    ASSERT_TRUE(dir.ok()) << dir.error.text;
    ASSERT_EQ(dir.value.images.size(), 3u);
    const QRgb expected[] = {qRgba(10, 10, 30, 128), qRgba(40, 50, 60, 255), qRgba(70, 80, 90, 7)};
    const int sides[] = {16, 32, 128};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto decoded = decodeIcnsImage(file, dir.value, i);
        ASSERT_TRUE(decoded.ok()) << decoded.error.text;
        EXPECT_EQ(decoded.value.image.width(), sides[i]);
        EXPECT_EQ(decoded.value.image.pixel(0, 0), expected[i]) << i;
        if (i > 0)
            EXPECT_EQ(decoded.value.image.pixel(sides[i] - 1, sides[i] - 1), expected[i]) << i;
    }
    // The green plane starts inside the red run: its first 132 pixels are 10, then 20.
    const auto first = decodeIcnsImage(file, dir.value, 0);
    EXPECT_EQ(qGreen(first.value.image.pixel(131 % 16, 131 / 16)), 10);
    EXPECT_EQ(qGreen(first.value.image.pixel(132 % 16, 132 / 16)), 20);
    // An image's stored bytes are its chunk and its mask's, as in the file.
    const Bytes storedIs32 = icnsChunk("is32", is32), mask = icnsChunk("s8mk", Bytes(256, 128));
    Bytes both = storedIs32;
    both.insert(both.end(), mask.begin(), mask.end());
    EXPECT_EQ(first.value.stored, both);
}

TEST(Icns, ArgbHoldingPngAndJpeg2000AndUnknownChunksAreTold)
{
    const QImage picture = softPicture(32, 3);
    const Bytes jp2 = {0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n', 1, 2, 3};
    const Bytes file = icnsOfChunks({icnsChunk("ic05", pngOf(picture)), icnsChunk("ic09", jp2), icnsChunk("name", {'x'}),
                               icnsChunk("icnV", {0x42, 0xFC, 0, 0}), icnsChunk("ICN#", Bytes(256, 0))});
    const auto dir = readIcnsDirectory(file);
    ASSERT_TRUE(dir.ok()) << dir.error.text;
    ASSERT_EQ(dir.value.images.size(), 2u);
    EXPECT_TRUE(dir.value.images[0].png);
    const auto decoded = decodeIcnsImage(file, dir.value, 0);
    ASSERT_TRUE(decoded.ok()) << decoded.error.text;
    expectSamePixels(decoded.value.image, picture);
    EXPECT_FALSE(decoded.value.png.empty());
    // The JPEG 2000 image alone is unreadable, and says why.
    EXPECT_TRUE(dir.value.images[1].jpeg2000);
    EXPECT_EQ(dir.value.images[1].problem.code, ErrorCode::Unsupported);
    EXPECT_NE(dir.value.images[1].problem.text.find("JPEG 2000"), std::string::npos);
    EXPECT_FALSE(decodeIcnsImage(file, dir.value, 1).ok());
    // What the family cannot show is kept; the readable image is not.
    const std::vector<bool> kept = keptIcnsChunks(dir.value);
    EXPECT_EQ(kept, (std::vector<bool>{false, true, true, true, true}));
}

TEST(Icns, UnchangedImagesAndKeptChunksAreWrittenAsTheyCame)
{
    // A file another program wrote: is32 with its mask coded its own way, a PNG ic07, extras.
    Bytes is32;
    for (std::uint8_t v : {1, 2, 3})
        is32.insert(is32.end(), {0x7F}), is32.insert(is32.end(), 128, v), is32.insert(is32.end(), {0x7F}),
            is32.insert(is32.end(), 128, v); // literals where runs would do
    const Bytes png = pngOf(softPicture(128, 1));
    const Bytes info = icnsChunk("info", {'<', 'p', '>'});
    const Bytes file = icnsOfChunks({icnsChunk("is32", is32), icnsChunk("s8mk", Bytes(256, 255)), icnsChunk("ic07", png), info});
    const auto dir = readIcnsDirectory(file);
    ASSERT_TRUE(dir.ok());
    std::vector<IcnsImageToWrite> images;
    for (std::size_t i = 0; i < dir.value.images.size(); ++i) {
        auto decoded = decodeIcnsImage(file, dir.value, i);
        ASSERT_TRUE(decoded.ok());
        images.push_back({decoded.value.image, dir.value.images[i].kind.type, decoded.value.stored, decoded.value.png});
    }
    std::vector<Bytes> kept;
    const std::vector<bool> keep = keptIcnsChunks(dir.value);
    for (std::size_t i = 0; i < dir.value.chunks.size(); ++i)
        if (keep[i]) {
            const auto c = icnsChunkBytes(file, dir.value, i);
            kept.emplace_back(c.begin(), c.end());
        }
    const auto written = writeIcns(images, kept);
    ASSERT_TRUE(written.ok());
    const auto again = readIcnsDirectory(written.value);
    ASSERT_TRUE(again.ok());
    // Every chunk of the original is in the new file byte for byte, after the table.
    const std::string out(written.value.begin(), written.value.end());
    for (std::size_t i = 0; i < dir.value.chunks.size(); ++i) {
        const auto c = icnsChunkBytes(file, dir.value, i);
        EXPECT_NE(out.find(std::string(c.begin(), c.end())), std::string::npos) << icnsTypeName(dir.value.chunks[i].type);
    }
    EXPECT_EQ(icnsTypeName(again.value.chunks.front().type), "TOC ");
    ASSERT_EQ(again.value.chunks.size(), 5u);

    // A changed 16 px image that came as is32 is written as is32 with its mask again.
    images[0].stored.clear();
    images[0].picture = softPicture(16, 5);
    const auto changed = writeIcns(images, kept);
    ASSERT_TRUE(changed.ok());
    const auto dirChanged = readIcnsDirectory(changed.value);
    ASSERT_TRUE(dirChanged.ok());
    EXPECT_EQ(icnsTypeName(dirChanged.value.chunks[1].type), "is32");
    EXPECT_EQ(icnsTypeName(dirChanged.value.chunks[2].type), "s8mk");
    const auto decoded = decodeIcnsImage(changed.value, dirChanged.value, 0);
    ASSERT_TRUE(decoded.ok());
    expectSamePixels(decoded.value.image, softPicture(16, 5));
}

TEST(Icns, WriterTakesTheOtherKindOfASizeAndRefusesWhatNoKindHolds)
{
    const IcnsImageToWrite two32[] = {{softPicture(32, 1)}, {softPicture(32, 2)}};
    const auto bytes = writeIcns(two32);
    ASSERT_TRUE(bytes.ok()) << bytes.error.text;
    const auto dir = readIcnsDirectory(bytes.value);
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(dir.value.images.size(), 2u);
    EXPECT_EQ(icnsTypeName(dir.value.images[0].kind.type), "ic05");
    EXPECT_EQ(icnsTypeName(dir.value.images[1].kind.type), "ic11");

    for (const QImage& bad : {softPicture(24), QImage(32, 16, QImage::Format_ARGB32), QImage()}) {
        const IcnsImageToWrite one[] = {{bad}};
        const auto refused = writeIcns(one);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error.code, ErrorCode::BadArgument);
    }
    const IcnsImageToWrite three128[] = {{softPicture(128)}, {softPicture(128)}};
    EXPECT_FALSE(writeIcns(three128).ok()); // 128 has one kind written today
}

TEST(Icns, HostileFilesAreRefusedOrTheirImagesMarked)
{
    const Bytes good = icnsChunk("ic07", pngOf(softPicture(128)));
    // A chunk running past the end, or shorter than its header.
    Bytes beyond = icnsOfChunks({good});
    beyond[8 + 7] += 1;
    Bytes beyondHeader = beyond;
    beyondHeader[7] += 1; // the header's length agrees, the file does not
    Bytes shortChunk = icnsOfChunks({good, icnsChunk("name", {})});
    shortChunk[shortChunk.size() - 1] = 4;
    Bytes tail = icnsOfChunks({good});
    tail.insert(tail.end(), {'a', 'b', 'c'});
    tail[7] += 3;
    struct Case {
        const char* name;
        Bytes file;
        ErrorCode code;
    };
    const Case refused[] = {
        {"not an icns", {'i', 'c', 'n', 'x', 0, 0, 0, 8}, ErrorCode::NotAnIcon},
        {"ends in its header", {'i', 'c', 'n', 's', 0, 0}, ErrorCode::Truncated},
        {"chunk past the file", beyond, ErrorCode::Truncated},
        {"chunk past the file's stated end", beyondHeader, ErrorCode::Truncated},
        {"chunk shorter than its header", shortChunk, ErrorCode::Corrupt},
        {"ends inside a chunk header", tail, ErrorCode::Truncated},
    };
    for (const Case& c : refused) {
        const auto dir = readIcnsDirectory(c.file);
        ASSERT_FALSE(dir.ok()) << c.name;
        EXPECT_EQ(dir.error.code, c.code) << c.name << ": " << dir.error.text;
    }

    // A header length shorter than the file: the chunks after it are not read.
    Bytes longer = icnsOfChunks({good});
    longer.insert(longer.end(), good.begin(), good.end());
    const auto dir = readIcnsDirectory(longer);
    ASSERT_TRUE(dir.ok());
    EXPECT_TRUE(dir.value.lengthMismatch);
    EXPECT_EQ(dir.value.images.size(), 1u);

    // Images that cannot be read are marked, the file is not refused.
    Bytes huge = pngOf(softPicture(16));
    huge[16] = 0, huge[17] = 0, huge[18] = 0xEA, huge[19] = 0x60; // 60000 x 60000
    huge[20] = 0, huge[21] = 0, huge[22] = 0xEA, huge[23] = 0x60;
    Bytes truncatedRuns = {'A', 'R', 'G', 'B', 0xFF, 1}; // 130 bytes of 1024
    const Bytes marked = icnsOfChunks({icnsChunk("ic10", huge), icnsChunk("ic08", pngOf(softPicture(64))), icnsChunk("ic04", truncatedRuns),
                                 icnsChunk("il32", {0x80, 1}), icnsChunk("l8mk", Bytes(100, 0)), icnsChunk("ic07", {1, 2, 3}),
                                 icnsChunk("ic05", {'A', 'R', 'G', 'B'}), good});
    const auto m = readIcnsDirectory(marked);
    ASSERT_TRUE(m.ok()) << m.error.text;
    ASSERT_EQ(m.value.images.size(), 7u);
    EXPECT_NE(m.value.images[0].problem.text.find("60000"), std::string::npos) << m.value.images[0].problem.text;
    EXPECT_NE(m.value.images[1].problem.text.find("64 x 64"), std::string::npos) << m.value.images[1].problem.text;
    EXPECT_FALSE(m.value.images[2].problem); // found out on decoding
    const auto runs = decodeIcnsImage(marked, m.value, 2);
    ASSERT_FALSE(runs.ok());
    EXPECT_EQ(runs.error.code, ErrorCode::Truncated);
    EXPECT_EQ(m.value.images[3].problem.code, ErrorCode::Truncated); // its mask is short
    EXPECT_TRUE(m.value.images[4].problem); // neither PNG nor JPEG 2000
    EXPECT_TRUE(m.value.images[5].problem); // "ARGB" and nothing
    EXPECT_FALSE(m.value.images[6].problem);
    EXPECT_TRUE(decodeIcnsImage(marked, m.value, 6).ok());
    // The directory of other bytes is checked again when decoding.
    const Bytes cut(marked.begin(), marked.begin() + 40);
    EXPECT_FALSE(decodeIcnsImage(cut, m.value, 6).ok());
}

TEST(Icns, DecodingAndChunkListsAreCountedAgainstTheBudget)
{
    std::vector<IcnsImageToWrite> large;
    for (int side : {512, 1024})
        large.push_back({softPicture(side)});
    const auto bytes = writeIcns(large);
    ASSERT_TRUE(bytes.ok());
    {
        const ScopedBudget budget(4u << 20); // a 1024 x 1024 picture alone takes 4 MiB
        const auto dir = readIcnsDirectory(bytes.value);
        ASSERT_TRUE(dir.ok());
        const vrem::core::Error tooLarge = checkIcnsDecodingBudget(dir.value);
        EXPECT_EQ(tooLarge.code, ErrorCode::TooLarge);
        EXPECT_NE(tooLarge.text.find("4 MiB"), std::string::npos) << tooLarge.text;
        EXPECT_FALSE(decodeIcnsImage(bytes.value, dir.value, 1).ok());
        EXPECT_TRUE(decodeIcnsImage(bytes.value, dir.value, 0).ok());
    }
    // A million empty chunks in 8 MB.
    std::vector<Bytes> empty(1'000'000, icnsChunk("zzzz", {}));
    const Bytes many = icnsOfChunks(empty);
    {
        const ScopedBudget budget(1u << 20);
        const auto dir = readIcnsDirectory(many);
        ASSERT_FALSE(dir.ok());
        EXPECT_EQ(dir.error.code, ErrorCode::TooLarge);
    }
    const auto dir = readIcnsDirectory(many);
    ASSERT_TRUE(dir.ok());
    EXPECT_EQ(dir.value.chunks.size(), empty.size());

    // Many images and masks: each is matched with its mask once, not against every chunk.
    std::vector<Bytes> images;
    for (int i = 0; i < 200'000; ++i)
        images.push_back(icnsChunk(i % 2 ? "s8mk" : "is32", {0x80}));
    const Bytes imageFile = icnsOfChunks(images);
    const auto listed = readIcnsDirectory(imageFile);
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value.images.size(), 100'000u);
    const std::vector<bool> kept = keptIcnsChunks(listed.value);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), true), 200'000); // masks too short: nothing readable
}

TEST(Icns, CodedDataAsLongAsThePlanesIsStoredPlainSoReadersTakeItRight)
{
    // Each plane: a run of 20 (2 bytes coded) and 2284 bytes that repeat nowhere (18 literal
    // headers): 2304 coded bytes, the plane's own length.
    QImage image(48, 48, QImage::Format_ARGB32);
    Bytes plane(20, 7);
    for (int i = 0; i < 2284; ++i)
        plane.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    ASSERT_EQ(packed(plane).size(), plane.size());
    for (int i = 0; i < 48 * 48; ++i)
        image.setPixel(i % 48, i / 48, qRgba(plane[static_cast<std::size_t>(i)], plane[static_cast<std::size_t>(i)] ^ 1,
                                             plane[static_cast<std::size_t>(i)] ^ 2, 255));
    const IcnsImageToWrite one[] = {{image}};
    const auto bytes = writeIcns(one);
    ASSERT_TRUE(bytes.ok());
    const auto dir = readIcnsDirectory(bytes.value);
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(icnsTypeName(dir.value.images.front().kind.type), "ih32");
    const auto decoded = decodeIcnsImage(bytes.value, dir.value, 0);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value.image, image);
}
