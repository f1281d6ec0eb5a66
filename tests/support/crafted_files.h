#pragma once
// Small files that claim a lot: a few kilobytes each that, read naively, cost gigabytes of
// memory or minutes of work. Each is made here byte by byte.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QImage>

namespace crafted {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

inline void append32(Bytes& b, std::uint32_t v)
{
    b.resize(b.size() + 4);
    put32(b, b.size() - 4, v);
}

inline void appendId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A side x side PNG of one colour; `variant` changes one pixel, so each variant is other bytes.
inline Bytes png(int side, int variant = 0)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(qRgba(40, 90, 200, 255));
    if (variant)
        image.setPixel(variant % side, (variant / side) % side, qRgba(variant & 0xFF, 0, 0, 255));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// A 32-bit bitmap image as icons store it (header, colours bottom-up, mask), all opaque.
inline Bytes bitmap32(int side)
{
    const std::size_t colours = std::size_t{4} * side * side;
    const std::size_t maskRow = static_cast<std::size_t>((side + 31) / 32) * 4;
    Bytes b(40 + colours + maskRow * side, 0);
    put32(b, 0, 40);
    put32(b, 4, static_cast<std::uint32_t>(side));
    put32(b, 8, static_cast<std::uint32_t>(2 * side));
    put16(b, 12, 1);
    put16(b, 14, 32);
    for (std::size_t i = 0; i < colours; i += 4) {
        b[40 + i] = 200;
        b[40 + i + 3] = 255;
    }
    return b;
}

// An icon (cursor: type 2) whose `images` are listed by `entries`, each entry naming the image
// it points at: entries that name the same image share its bytes.
inline Bytes iconOf(const std::vector<Bytes>& images, const std::vector<std::size_t>& entries, bool cursor = false)
{
    Bytes file(6 + 16 * entries.size(), 0);
    put16(file, 2, cursor ? 2 : 1);
    put16(file, 4, static_cast<std::uint32_t>(entries.size()));
    std::vector<std::size_t> offsets;
    for (const Bytes& image : images) {
        offsets.push_back(file.size());
        file.insert(file.end(), image.begin(), image.end());
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t e = 6 + 16 * i;
        put16(file, e + 4, cursor ? 0 : 1);
        put16(file, e + 6, cursor ? 0 : 32);
        put32(file, e + 8, static_cast<std::uint32_t>(images[entries[i]].size()));
        put32(file, e + 12, static_cast<std::uint32_t>(offsets[entries[i]]));
    }
    return file;
}

// One image listed `count` times.
inline Bytes iconRepeating(const Bytes& image, std::size_t count, bool cursor = false)
{
    return iconOf({image}, std::vector<std::size_t>(count, 0), cursor);
}

// `count` images of side x side, each other bytes.
inline Bytes iconOfDistinctPngs(std::size_t count, int side)
{
    std::vector<Bytes> images;
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < count; ++i) {
        images.push_back(png(side, static_cast<int>(i) + 1));
        entries.push_back(i);
    }
    return iconOf(images, entries);
}

// An animated cursor showing `frames` (icon or cursor files) in order, 10 jiffies each.
inline Bytes aniOf(const std::vector<Bytes>& frames)
{
    Bytes list;
    appendId(list, "fram");
    for (const Bytes& f : frames) {
        appendId(list, "icon");
        append32(list, static_cast<std::uint32_t>(f.size()));
        list.insert(list.end(), f.begin(), f.end());
        if (f.size() % 2)
            list.push_back(0);
    }
    Bytes file;
    appendId(file, "RIFF");
    append32(file, 0);
    appendId(file, "ACON");
    appendId(file, "anih");
    append32(file, 36);
    for (std::uint32_t v : {36u, static_cast<std::uint32_t>(frames.size()), static_cast<std::uint32_t>(frames.size()),
                            0u, 0u, 0u, 0u, 10u, 1u})
        append32(file, v);
    appendId(file, "LIST");
    append32(file, static_cast<std::uint32_t>(list.size()));
    file.insert(file.end(), list.begin(), list.end());
    put32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

// An icon whose PNG holds, before its image data, a text chunk claiming `claimed` bytes.
inline Bytes iconWithClaimingPngChunk(std::uint32_t claimed = 1200u * 1024u * 1024u)
{
    const Bytes image = png(16);
    Bytes damaged(image.begin(), image.begin() + 33); // signature and header
    Bytes chunk(8, 0);
    chunk[0] = static_cast<std::uint8_t>(claimed >> 24);
    chunk[1] = static_cast<std::uint8_t>(claimed >> 16);
    chunk[2] = static_cast<std::uint8_t>(claimed >> 8);
    chunk[3] = static_cast<std::uint8_t>(claimed);
    std::copy_n("tEXt", 4, chunk.begin() + 4);
    const std::string text = "Comment";
    chunk.insert(chunk.end(), text.begin(), text.end());
    chunk.push_back(0);
    damaged.insert(damaged.end(), chunk.begin(), chunk.end());
    damaged.insert(damaged.end(), image.begin() + 33, image.end());
    return iconRepeating(damaged, 1);
}

// An icon group resource listing resource 1, a 32-bit image of `imageSize` bytes, `count` times.
inline Bytes groupRepeating(std::size_t imageSize, std::size_t count)
{
    Bytes group(6 + 14 * count, 0);
    put16(group, 2, 1);
    put16(group, 4, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + 14 * i;
        put16(group, e + 4, 1);
        put16(group, e + 6, 32);
        put32(group, e + 8, static_cast<std::uint32_t>(imageSize));
        put16(group, e + 12, 1);
    }
    return group;
}

// A 32-bit Windows program whose one section holds two resources: icon image 1 and icon
// group 1.
inline Bytes programOf(const Bytes& image, const Bytes& group)
{
    constexpr std::uint32_t kRva = 0x1000, kRaw = 0x200, kDirectoryBit = 0x80000000u;
    // Root with two types, a name and a language directory for each, two data entries.
    const std::size_t nameDirs[2] = {32, 56}, languageDirs[2] = {80, 104}, entries[2] = {128, 144};
    const std::size_t data[2] = {160, 160 + ((image.size() + 3) & ~std::size_t{3})};
    Bytes resources(data[1] + group.size(), 0);
    put16(resources, 14, 2);
    const std::pair<std::uint32_t, const Bytes*> items[2] = {{3, &image}, {14, &group}};
    for (std::size_t i = 0; i < 2; ++i) {
        put32(resources, 16 + 8 * i, items[i].first);
        put32(resources, 20 + 8 * i, kDirectoryBit | static_cast<std::uint32_t>(nameDirs[i]));
        put16(resources, nameDirs[i] + 14, 1);
        put32(resources, nameDirs[i] + 16, 1);
        put32(resources, nameDirs[i] + 20, kDirectoryBit | static_cast<std::uint32_t>(languageDirs[i]));
        put16(resources, languageDirs[i] + 14, 1);
        put32(resources, languageDirs[i] + 16, 1033);
        put32(resources, languageDirs[i] + 20, static_cast<std::uint32_t>(entries[i]));
        put32(resources, entries[i], kRva + static_cast<std::uint32_t>(data[i]));
        put32(resources, entries[i] + 4, static_cast<std::uint32_t>(items[i].second->size()));
        std::copy(items[i].second->begin(), items[i].second->end(),
                  resources.begin() + static_cast<std::ptrdiff_t>(data[i]));
    }
    Bytes file(kRaw, 0);
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3C, 0x40);
    std::copy_n("PE\0\0", 4, file.begin() + 0x40);
    put16(file, 0x44, 0x14C); // i386
    put16(file, 0x46, 1);     // one section
    put16(file, 0x54, 224);   // optional header size
    put16(file, 0x56, 0x2102);
    constexpr std::size_t optional = 0x58;
    put16(file, optional, 0x10B); // 32-bit
    put32(file, optional + 92, 16);
    put32(file, optional + 96 + 16, kRva); // the resource directory
    put32(file, optional + 96 + 20, static_cast<std::uint32_t>(resources.size()));
    constexpr std::size_t section = optional + 224;
    std::copy_n(".rsrc", 5, file.begin() + section);
    put32(file, section + 8, static_cast<std::uint32_t>(resources.size()));
    put32(file, section + 12, kRva);
    put32(file, section + 16, static_cast<std::uint32_t>(resources.size()));
    put32(file, section + 20, kRaw);
    file.insert(file.end(), resources.begin(), resources.end());
    return file;
}

// An X cursor whose table lists one side x side image `count` times (each entry points at the
// same bytes), with the given nominal size: 12 bytes an image, count x side² x 4 decoded.
inline Bytes xcursorRepeating(std::uint32_t count, std::uint32_t nominalSize, std::uint32_t side = 1)
{
    constexpr std::uint32_t kImageType = 0xfffd0002;
    Bytes file = {'X', 'c', 'u', 'r'};
    append32(file, 16);      // header length
    append32(file, 0x10000); // version
    append32(file, count);
    const std::uint32_t image = 16 + 12 * count;
    for (std::uint32_t i = 0; i < count; ++i) {
        append32(file, kImageType);
        append32(file, nominalSize);
        append32(file, image);
    }
    for (std::uint32_t v : {36u, kImageType, nominalSize, 1u, side, side, 0u, 0u, 50u})
        append32(file, v); // header, type, size, version, width, height, hotspot, delay
    for (std::uint32_t p = 0; p < side * side; ++p)
        append32(file, 0xff102030u);
    return file;
}

// A 16 x 16 cursor at 1 bit, hotspot (2, 3): its top row opaque white, a 4 x 4 square at
// (6, 6) to (9, 9) that inverts the screen (AND bit and colour bit set), the rest clear.
inline Bytes invertingCursor()
{
    constexpr int kSide = 16;
    Bytes file;
    for (std::uint32_t v : {0u, 2u, 1u})
        file.push_back(static_cast<std::uint8_t>(v)), file.push_back(0);
    const Bytes entry = {kSide, kSide, 2, 0, 2, 0, 3, 0};
    file.insert(file.end(), entry.begin(), entry.end());
    append32(file, 40 + 8 + 2 * 4 * kSide);
    append32(file, 22);
    for (std::uint32_t v : {40u, std::uint32_t{kSide}, std::uint32_t{2 * kSide}})
        append32(file, v);
    file.push_back(1), file.push_back(0), file.push_back(1), file.push_back(0); // planes, bits
    for (int i = 0; i < 6; ++i)
        append32(file, 0);
    append32(file, 0x000000);  // black
    append32(file, 0xFFFFFF);  // white
    const auto inverts = [](int x, int y) { return x >= 6 && x <= 9 && y >= 6 && y <= 9; };
    for (const bool mask : {false, true})
        for (int row = kSide - 1; row >= 0; --row) { // bottom-up
            std::uint32_t bits = 0;
            for (int x = 0; x < kSide; ++x) {
                const bool set = mask ? row != 0 : (row == 0 || inverts(x, row));
                if (set)
                    bits |= 0x80000000u >> x;
            }
            for (int shift = 24; shift >= 0; shift -= 8) // big-endian bit order in each row
                file.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    return file;
}

// Like programOf, with icon image 1 and icon group 1 each stored in every language of
// `languages`: images[i] and groups[i] in languages[i].
inline Bytes programInLanguages(const std::vector<Bytes>& images, const std::vector<Bytes>& groups,
                                const std::vector<std::uint16_t>& languages)
{
    constexpr std::uint32_t kRva = 0x1000, kRaw = 0x200, kDirectoryBit = 0x80000000u;
    const std::size_t n = languages.size();
    const std::size_t nameDirs[2] = {32, 56};
    const std::size_t languageDirs[2] = {80, 80 + 16 + 8 * n};
    const std::size_t entries = languageDirs[1] + 16 + 8 * n; // 2 n data entries of 16 bytes
    std::size_t data = entries + 32 * n;
    Bytes resources(data, 0);
    put16(resources, 14, 2);
    const std::uint32_t types[2] = {3, 14};
    const std::vector<Bytes>* items[2] = {&images, &groups};
    for (std::size_t t = 0; t < 2; ++t) {
        put32(resources, 16 + 8 * t, types[t]);
        put32(resources, 20 + 8 * t, kDirectoryBit | static_cast<std::uint32_t>(nameDirs[t]));
        put16(resources, nameDirs[t] + 14, 1);
        put32(resources, nameDirs[t] + 16, 1);
        put32(resources, nameDirs[t] + 20, kDirectoryBit | static_cast<std::uint32_t>(languageDirs[t]));
        put16(resources, languageDirs[t] + 14, static_cast<std::uint32_t>(n));
        for (std::size_t l = 0; l < n; ++l) {
            const std::size_t entry = entries + 16 * (t * n + l);
            put32(resources, languageDirs[t] + 16 + 8 * l, languages[l]);
            put32(resources, languageDirs[t] + 20 + 8 * l, static_cast<std::uint32_t>(entry));
            const Bytes& item = (*items[t])[l];
            put32(resources, entry, kRva + static_cast<std::uint32_t>(data));
            put32(resources, entry + 4, static_cast<std::uint32_t>(item.size()));
            resources.insert(resources.end(), item.begin(), item.end());
            resources.resize((resources.size() + 3) & ~std::size_t{3}, 0);
            data = resources.size();
        }
    }
    // The headers of programOf, around these resources.
    Bytes file = programOf({}, {});
    file.resize(kRaw);
    constexpr std::size_t section = 0x58 + 224;
    put32(file, 0x58 + 96 + 20, static_cast<std::uint32_t>(resources.size()));
    put32(file, section + 8, static_cast<std::uint32_t>(resources.size()));
    put32(file, section + 16, static_cast<std::uint32_t>(resources.size()));
    file.insert(file.end(), resources.begin(), resources.end());
    return file;
}

// ---- Cursor packs: install.inf files ----

// An install.inf of under a kilobyte whose scheme line names %s3% forty times, s3 being forty
// times s2, and so on down to s0, 150 letters: expanded four levels deep it is 2.56 million
// copies of s0, 384 million characters.
inline std::string installInfExpanding()
{
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    return "[Version]\r\nsignature=\"$CHICAGO$\"\r\n[Scheme.Reg]\r\n"
           "HKCU,\"Control Panel\\Cursors\\Schemes\",\"Boom\",,\"" + times("%s3%", 40) + "\"\r\n"
           "[Strings]\r\ns0 = \"" + std::string(150, 'x') + "\"\r\n"
           "s1 = \"" + times("%s0%", 40) + "\"\r\ns2 = \"" + times("%s1%", 40) + "\"\r\n"
           "s3 = \"" + times("%s2%", 40) + "\"\r\n";
}

// ---- Animations: many steps of few frames, and GIFs of a large screen ----

// An animated cursor of `frames` (icon or cursor files) played through a "seq " chunk, step i
// showing frame sequence[i] for rates[i] jiffies ("rate" chunk): a few bytes a step, each
// step as large as its frame once shown.
inline Bytes aniOfSteps(const std::vector<Bytes>& frames, const std::vector<std::uint32_t>& sequence,
                        const std::vector<std::uint32_t>& rates)
{
    Bytes file = aniOf(frames);
    const std::size_t anih = 12 + 8;
    put32(file, anih + 8, static_cast<std::uint32_t>(sequence.size())); // steps
    put32(file, anih + 32, 3u);                                        // icon frames, sequence
    Bytes chunks;
    appendId(chunks, "rate");
    append32(chunks, static_cast<std::uint32_t>(4 * rates.size()));
    for (std::uint32_t r : rates)
        append32(chunks, r);
    appendId(chunks, "seq ");
    append32(chunks, static_cast<std::uint32_t>(4 * sequence.size()));
    for (std::uint32_t f : sequence)
        append32(chunks, f);
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(anih + 36), chunks.begin(), chunks.end());
    put32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

// `steps` steps, step i showing frame i % frames.size(), each for `jiffies`: a small file
// claiming millions of steps.
inline Bytes aniOfSteps(const std::vector<Bytes>& frames, std::uint32_t steps, std::uint32_t jiffies = 10)
{
    std::vector<std::uint32_t> sequence(steps);
    for (std::uint32_t i = 0; i < steps; ++i)
        sequence[i] = static_cast<std::uint32_t>(i % frames.size());
    return aniOfSteps(frames, sequence, std::vector<std::uint32_t>(steps, jiffies));
}

// One image of a GIF: its place on the screen, a colour index a pixel (0 clear, 1 red, 2
// green, 3 blue) and its delay in hundredths of a second.
struct GifImage {
    int x = 0, y = 0, width = 1, height = 1;
    std::vector<std::uint8_t> pixels; // width x height; empty: all red
    std::uint16_t delay = 10;
};

// A looping GIF89a of a width x height logical screen and these images, each clearing to the
// background after it is shown; a 1 x 1 image is 30 bytes however large the screen.
inline Bytes gifOfScreen(std::uint16_t width, std::uint16_t height, const std::vector<GifImage>& images)
{
    Bytes file = {'G', 'I', 'F', '8', '9', 'a'};
    const auto add16 = [&](std::uint32_t v) {
        file.push_back(static_cast<std::uint8_t>(v));
        file.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    add16(width);
    add16(height);
    file.insert(file.end(), {0xf1, 0, 0}); // a global table of 4 colours
    file.insert(file.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    file.insert(file.end(), {0x21, 0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    for (const GifImage& image : images) {
        // Disposal 2 (restore to background), colour 0 transparent.
        file.insert(file.end(), {0x21, 0xf9, 4, 0x09});
        add16(image.delay);
        file.insert(file.end(), {0, 0});
        file.push_back(0x2c);
        add16(static_cast<std::uint32_t>(image.x));
        add16(static_cast<std::uint32_t>(image.y));
        add16(static_cast<std::uint32_t>(image.width));
        add16(static_cast<std::uint32_t>(image.height));
        file.push_back(0);
        // LZW of 3-bit codes: a clear code before every pixel keeps the code size at 3.
        std::vector<std::uint8_t> codes;
        const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        for (std::size_t i = 0; i < count; ++i) {
            codes.push_back(4);
            codes.push_back(image.pixels.empty() ? 1 : image.pixels[i]);
        }
        codes.push_back(5);
        Bytes data;
        std::uint32_t bits = 0, held = 0;
        for (std::uint8_t code : codes) {
            bits |= std::uint32_t{code} << held;
            held += 3;
            while (held >= 8) {
                data.push_back(static_cast<std::uint8_t>(bits));
                bits >>= 8;
                held -= 8;
            }
        }
        if (held)
            data.push_back(static_cast<std::uint8_t>(bits));
        file.push_back(2); // minimum code size
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            file.push_back(static_cast<std::uint8_t>(n));
            file.insert(file.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                        data.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        file.push_back(0);
    }
    file.push_back(0x3b);
    return file;
}

// An X cursor of one 1 x 1 image a delay, listed under nominal size 1: the frames of one
// animation, image i of colour 0xff000000 + i + 1.
inline Bytes xcursorOfDelays(const std::vector<std::uint32_t>& delays)
{
    constexpr std::uint32_t kImageType = 0xfffd0002;
    const auto count = static_cast<std::uint32_t>(delays.size());
    Bytes file = {'X', 'c', 'u', 'r'};
    for (std::uint32_t v : {16u, 0x10000u, count})
        append32(file, v);
    for (std::uint32_t i = 0; i < count; ++i)
        for (std::uint32_t v : {kImageType, 1u, 16 + 12 * count + 40 * i})
            append32(file, v);
    for (std::uint32_t i = 0; i < count; ++i)
        for (std::uint32_t v : {36u, kImageType, 1u, 1u, 1u, 1u, 0u, 0u, delays[i], 0xff000000u + i + 1})
            append32(file, v); // header, type, size, version, width, height, hotspot, delay, pixel
    return file;
}

// An Apple icon's chunk: the type, its length (header included, big-endian) and the data.
inline Bytes icnsChunk(const char* type, const Bytes& data)
{
    Bytes out(type, type + 4);
    const auto length = static_cast<std::uint32_t>(data.size() + 8);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(length >> shift));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// An Apple icon of these whole chunks, in this order.
inline Bytes icnsOfChunks(const std::vector<Bytes>& chunks)
{
    Bytes body;
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    return icnsChunk("icns", body);
}

} // namespace crafted
