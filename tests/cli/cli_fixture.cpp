/*
 * Starts vrem-cli as a child process in the test's temporary folder and collects its exit code and
 * output. Around that it supplies test input, from plain files and four-colour pictures to a whole
 * PE library built in memory by buildPe(), and reads results back as bytes or through icotool.
 * When a child process fails, the helper records a test failure and returns an empty or default
 * result, so the calling test goes on and must cope with it.
 */
#include "cli_fixture.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

namespace clitest {

namespace {

// Writes the low 16 bits of v in little-endian order, whatever the host's own order. The caller
// has already made b large enough.
void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// The lower bytes are promoted to int, which holds them after a shift of up to 16. The top byte is
// made unsigned first, because 0x80 or more shifted by 24 would not fit an int.
std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// An empty name is not a number, so it would be written as a string name.
bool isNumber(const std::u16string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

CliRun CliTest::cli(const QStringList& args, Limits limits, const QStringList& environment) const
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    // setEnvironment replaces the child's whole environment, so the system's variables are passed
    // along with the added ones.
    if (!environment.isEmpty())
        p.setEnvironment(QProcess::systemEnvironment() + environment);
    if (limits.fileSize || limits.addressSpace)
        p.setChildProcessModifier([limits] {
            // In the child between fork and exec: only calls that are safe there.
            if (limits.fileSize) {
                // The soft and hard limits are equal, so an unprivileged child cannot raise its
                // limit again. Limits survive exec and so hold for vrem-cli itself.
                const rlimit l{limits.fileSize, limits.fileSize};
                setrlimit(RLIMIT_FSIZE, &l);
            }
            if (limits.addressSpace) {
                const rlimit l{limits.addressSpace, limits.addressSpace};
                setrlimit(RLIMIT_AS, &l);
            }
        });
    p.start(QStringLiteral(VREM_CLI_PATH), args);
    CliRun r;
    // False after 60 seconds, but also when the program could not be started. The result then
    // keeps its exit code of -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        ADD_FAILURE() << "vrem-cli did not finish: " << args.join(' ').toStdString();
        return r;
    }
    // A crash gives -1 rather than a number that a test might take for a real exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void CliTest::writeFile(const QString& name, const Bytes& bytes) const
{
    writeFile(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void CliTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    // ASSERT leaves this function only, not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

Bytes CliTest::readFile(const QString& name) const
{
    QFile f(path(name));
    // A file that cannot be opened reads as empty, without a test failure of its own.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    return Bytes(data.begin(), data.end());
}

QString CliTest::savePng(const QString& name, const QImage& image) const
{
    // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void.
    EXPECT_TRUE(image.save(path(name), "PNG"));
    return path(name);
}

std::vector<QImage> CliTest::icotoolImages(const QString& file) const
{
    // The folder is named after the input, because every PNG found in it is counted as one of that
    // file's images.
    const QString out = path(QStringLiteral("icotool-") + QFileInfo(file).fileName());
    QDir().mkpath(out);
    QProcess p;
    p.start(QStringLiteral("icotool"), {QStringLiteral("-x"), QStringLiteral("-o"), out, file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "icotool -x failed on " << file.toStdString()
                      << " (icotool is in Debian's icoutils; scripts/deps.sh installs it): "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    // Names end in _INDEX_WxHxD.png.
    static const QRegularExpression index(QStringLiteral("_(\\d+)_\\d+x\\d+x\\d+\\.png$"));
    // The map puts the images in numeric order; a listing by name would put _10_ before _2_.
    std::map<int, QImage> byIndex;
    for (const QString& name : QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files))
        byIndex[index.match(name).captured(1).toInt()] =
            QImage(QDir(out).filePath(name)).convertToFormat(QImage::Format_ARGB32);
    std::vector<QImage> images;
    for (auto& [i, image] : byIndex)
        images.push_back(image);
    return images;
}

// With an odd side the right or bottom part is the larger: a width of 5 gives 2 columns on the
// left and 3 on the right.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            image.setPixel(x, y, !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                                         : (right ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 255)));
        }
    return image;
}

// Quadrants count row by row from 0 at the top left, so 3 is the bottom right and is sampled at
// (24, 24) in a 32 x 32 picture. A fully clear pixel gives 0 whatever colour lies under its alpha.
QRgb quadrantColour(const QImage& image, int quadrant)
{
    const int x = quadrant % 2 ? image.width() * 3 / 4 : image.width() / 4;
    const int y = quadrant / 2 ? image.height() * 3 / 4 : image.height() / 4;
    const QRgb c = image.pixel(x, y);
    return qAlpha(c) == 0 ? 0 : c;
}

// Works in three passes: it gathers the resources by type, fixes the offset of every table, name
// and data block, and then writes them, since the tables point forward to things laid out later.
// The headers go in front at the end. The input files are taken to be well formed; their counts
// and offsets are not checked.
Bytes buildPe(const std::vector<PeGroup>& groups, const std::vector<std::uint16_t>& otherTypes)
{
    struct Resource {
        std::u16string name;
        Bytes data;
    };
    // Each file's images become RT_ICON or RT_CURSOR resources; the group lists them by number.
    std::vector<Resource> icons, cursors, iconGroups, cursorGroups;
    for (const PeGroup& g : groups) {
        std::vector<Resource>& images = g.cursor ? cursors : icons;
        const std::size_t count = g.ico[4] | g.ico[5] << 8;
        // A group entry takes 14 bytes where a file entry takes 16: the 4-byte file offset gives
        // way to a 2-byte resource number.
        Bytes dir(6 + 14 * count, 0);
        put16(dir, 2, g.cursor ? 2 : 1);
        put16(dir, 4, static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t e = 6 + 16 * i, d = 6 + 14 * i;
            const std::uint32_t size = get32(g.ico, e + 8), offset = get32(g.ico, e + 12);
            Bytes data(g.ico.begin() + offset, g.ico.begin() + offset + size);
            if (g.cursor) {
                // Sides as words with the height doubled; the hotspot leads the resource.
                put16(dir, d, g.ico[e] ? g.ico[e] : 256);
                // A stored side of 0 stands for 256. A 32 x 32 cursor gets the words 32 and 64.
                put16(dir, d + 2, 2u * (g.ico[e + 1] ? g.ico[e + 1] : 256));
                put16(dir, d + 4, 1);
                // The bit count is taken from byte 14 of a bitmap header, so cursor images must be
                // bitmaps here, not PNGs.
                put16(dir, d + 6, data[14] | data[15] << 8);
                // The size counts the 4 bytes of hotspot put before the image.
                put32(dir, d + 8, size + 4);
                Bytes withHotspot(4, 0);
                // In a .cur file bytes 4 to 7 of the entry hold the hotspot, where an icon has
                // planes and bit count.
                std::copy_n(g.ico.begin() + static_cast<std::ptrdiff_t>(e + 4), 4, withHotspot.begin());
                withHotspot.insert(withHotspot.end(), data.begin(), data.end());
                data = std::move(withHotspot);
            } else {
                // The first 12 bytes of an icon's entry, from its sides to its data size, are the
                // same in both layouts.
                std::copy(g.ico.begin() + static_cast<std::ptrdiff_t>(e),
                          g.ico.begin() + static_cast<std::ptrdiff_t>(e + 12),
                          dir.begin() + static_cast<std::ptrdiff_t>(d));
            }
            // This is the number the image is about to get, counted from 1, so it must be taken
            // before the push. Numbering runs on from group to group, separately for icons and
            // cursors.
            put16(dir, d + 12, static_cast<std::uint32_t>(images.size() + 1));
            images.push_back({u"", std::move(data)});
        }
        (g.cursor ? cursorGroups : iconGroups).push_back({g.name, dir});
    }
    // Digits are put in front one by one: 12 becomes "2" and then "12".
    for (std::vector<Resource>* images : {&icons, &cursors})
        for (std::size_t i = 0; i < images->size(); ++i)
            for (std::size_t n = i + 1; n; n /= 10)
                (*images)[i].name.insert((*images)[i].name.begin(), static_cast<char16_t>(u'0' + n % 10));
    // Named entries come before numbered ones in a resource directory.
    for (std::vector<Resource>* list : {&iconGroups, &cursorGroups})
        std::stable_partition(list->begin(), list->end(), [](const Resource& r) { return !isNumber(r.name); });
    // This list is filled completely before types takes pointers to its elements; growing it later
    // would leave them dangling.
    std::vector<std::vector<Resource>> others;
    for (std::size_t i = 0; i < otherTypes.size(); ++i)
        others.push_back({{u"1", Bytes{1, 2, 3, 4}}});

    // Standard types that have no resources are left out. Their ids ascend, and otherTypes follow
    // in the caller's order.
    std::vector<std::pair<std::uint16_t, std::vector<Resource>*>> types;
    for (const auto& [id, list] : std::vector<std::pair<std::uint16_t, std::vector<Resource>*>>{
             {1, &cursors}, {3, &icons}, {12, &cursorGroups}, {14, &iconGroups}})
        if (!list->empty())
            types.push_back({id, list});
    for (std::size_t i = 0; i < otherTypes.size(); ++i)
        types.push_back({otherTypes[i], &others[i]});
    // The section's address once loaded and its position in the file. Only the data entries and
    // the headers use them; the tables count from the section's start.
    constexpr std::uint32_t kRva = 0x1000, kRaw = 0x200;
    // Directory tables first, then data entries, names and the data itself.
    std::size_t size = 16 + 8 * types.size();
    // size is the running offset within the section. One icon in a group named "A" gives type
    // tables at 32 and 56, name tables at 80 and 104, data entries at 128 and 144, texts at 160
    // and 164, and the first data at 168.
    std::vector<std::size_t> typeDir;
    for (auto& t : types) {
        typeDir.push_back(size);
        size += 16 + 8 * t.second->size();
    }
    std::vector<std::vector<std::size_t>> nameDir(types.size()), dataEntry(types.size()), nameText(types.size()),
        data(types.size());
    for (std::size_t t = 0; t < types.size(); ++t)
        for (std::size_t r = 0; r < types[t].second->size(); ++r) {
            // The third level holds a single language, hence a 16-byte table with one 8-byte
            // entry.
            nameDir[t].push_back(size);
            size += 16 + 8;
        }
    for (std::size_t t = 0; t < types.size(); ++t)
        for (std::size_t r = 0; r < types[t].second->size(); ++r) {
            dataEntry[t].push_back(size);
            size += 16;
        }
    for (std::size_t t = 0; t < types.size(); ++t)
        for (const Resource& r : *types[t].second) {
            // Two bytes of length and two for each character. Numbered entries get this room too,
            // though no text is written for them.
            nameText[t].push_back(size);
            size += 2 + 2 * r.name.size();
        }
    for (std::size_t t = 0; t < types.size(); ++t)
        for (const Resource& r : *types[t].second) {
            // Rounds up to a multiple of 4, so 165 becomes 168.
            size = (size + 3) & ~std::size_t{3};
            data[t].push_back(size);
            size += r.data.size();
        }
    Bytes rsrc(size, 0);
    put16(rsrc, 14, static_cast<std::uint32_t>(types.size()));
    for (std::size_t t = 0; t < types.size(); ++t) {
        put32(rsrc, 16 + 8 * t, types[t].first);
        // The top bit says that the offset leads to another table and not to a data entry.
        put32(rsrc, 16 + 8 * t + 4, 0x80000000u | static_cast<std::uint32_t>(typeDir[t]));
        const auto& resources = *types[t].second;
        const auto named =
            std::count_if(resources.begin(), resources.end(), [](const Resource& r) { return !isNumber(r.name); });
        // The table holds two counts, string names first. They describe the entries correctly only
        // because the lists were partitioned that way above.
        put16(rsrc, typeDir[t] + 12, static_cast<std::uint32_t>(named));
        put16(rsrc, typeDir[t] + 14, static_cast<std::uint32_t>(resources.size() - static_cast<std::size_t>(named)));
        for (std::size_t r = 0; r < resources.size(); ++r) {
            const Resource& res = resources[r];
            const std::size_t e = typeDir[t] + 16 + 8 * r;
            if (isNumber(res.name)) {
                std::uint32_t id = 0;
                for (char16_t c : res.name)
                    id = id * 10 + static_cast<std::uint32_t>(c - u'0');
                put32(rsrc, e, id);
            } else {
                // In the name field the top bit marks an offset to text; without it the value is a
                // number.
                put32(rsrc, e, 0x80000000u | static_cast<std::uint32_t>(nameText[t][r]));
                // The length is in characters, not bytes, and no terminating zero follows the
                // text.
                put16(rsrc, nameText[t][r], static_cast<std::uint32_t>(res.name.size()));
                for (std::size_t i = 0; i < res.name.size(); ++i)
                    put16(rsrc, nameText[t][r] + 2 + 2 * i, res.name[i]);
            }
            put32(rsrc, e + 4, 0x80000000u | static_cast<std::uint32_t>(nameDir[t][r]));
            put16(rsrc, nameDir[t][r] + 14, 1); // one language
            put32(rsrc, nameDir[t][r] + 16, 1033);
            // Without the top bit this is the offset of a data entry, where the tree ends.
            put32(rsrc, nameDir[t][r] + 20, static_cast<std::uint32_t>(dataEntry[t][r]));
            // Unlike the offsets in the tables, a data entry holds an address relative to the
            // loaded image, so kRva is added.
            put32(rsrc, dataEntry[t][r], kRva + static_cast<std::uint32_t>(data[t][r]));
            put32(rsrc, dataEntry[t][r] + 4, static_cast<std::uint32_t>(res.data.size()));
            std::copy(res.data.begin(), res.data.end(), rsrc.begin() + static_cast<std::ptrdiff_t>(data[t][r]));
        }
    }

    Bytes pe(kRaw, 0);
    pe[0] = 'M';
    pe[1] = 'Z';
    // The word at 0x3C tells a loader where the PE signature starts.
    put32(pe, 0x3C, 0x40);
    put32(pe, 0x40, 0x00004550);                    // "PE\0\0"
    put16(pe, 0x44, 0x14C);                         // i386
    put16(pe, 0x46, 1);                             // one section
    put16(pe, 0x54, 224);                           // optional header size
    put16(pe, 0x56, 0x2102);                        // a library
    const std::size_t optional = 0x58;
    put16(pe, optional, 0x10B);                     // PE32
    put32(pe, optional + 92, 16);                   // data directories
    // Each data directory takes 8 bytes and resources are the third, hence 16 bytes in.
    put32(pe, optional + 96 + 16, kRva);            // resources
    put32(pe, optional + 96 + 20, static_cast<std::uint32_t>(rsrc.size()));
    const std::size_t section = optional + 224;
    std::copy_n(".rsrc", 5, pe.begin() + static_cast<std::ptrdiff_t>(section));
    put32(pe, section + 8, static_cast<std::uint32_t>(rsrc.size()));
    put32(pe, section + 12, kRva);
    put32(pe, section + 16, static_cast<std::uint32_t>(rsrc.size()));
    put32(pe, section + 20, kRaw);
    // The headers fill exactly kRaw bytes, so the section lands where its header says.
    pe.resize(kRaw + rsrc.size());
    std::copy(rsrc.begin(), rsrc.end(), pe.begin() + kRaw);
    return pe;
}

} // namespace clitest
