#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "files/file_bytes.h"
#include "formats/icon_writer.h"
#include "formats/little_endian.h"
#include "formats/probe_image_size.h"

using namespace vrem::formats;
using vrem::files::probeImageSize;

namespace {

// The start of an icon whose first entry states w x h (bytes, 0 meaning 256).
Bytes iconHead(int w, int h)
{
    Bytes b = {0, 0, 1, 0, 1, 0, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(h)};
    b.resize(41, 0);
    return b;
}

// The first 41 bytes of a bitmap of w x h: file header, then the info header.
Bytes bitmapHead(std::int32_t w, std::int32_t h)
{
    Bytes b = {'B', 'M'};
    b.resize(14, 0);
    appendLe32(b, 40);
    appendLe32(b, static_cast<std::uint32_t>(w));
    appendLe32(b, static_cast<std::uint32_t>(h));
    b.resize(41, 0);
    return b;
}

} // namespace

TEST(IconProbeImageSize, EntrySizeThenIconDefaultThenBitmapHeader)
{
    struct Case {
        Bytes head;
        const char* path;
        int width, height;
    };
    const Case cases[] = {
        {iconHead(16, 16), "/a/b.ico", 16, 16},
        {iconHead(48, 1), "/a/b.cur", 48, 1},
        {iconHead(64, 64), "/a/b.png", 64, 64},   // the entry counts whatever the name
        {iconHead(0, 0), "/a/b.ico", 32, 32},     // 256 x 256
        {iconHead(100, 16), "/a/B.CUR", 32, 32},  // one side too large: both default
        {iconHead(16, 65), "/a/b.Ico", 32, 32},
        {bitmapHead(100, 80), "/a/pic.bmp", 64, 64},
        {bitmapHead(40, 30), "/a/pic.bmp", 40, 30},
        {bitmapHead(40, -30), "/a/top-down.bmp", 40, 30},
        {bitmapHead(0, 7), "/a/pic.bmp", 32, 7},
        {bitmapHead(-2147483647 - 1, 5), "/a/pic.bmp", 64, 5},
        {Bytes{}, "/a/empty.bmp", 32, 32},
        {Bytes{}, "/a/empty.ico", 32, 32},
        {iconHead(0, 0), "ico", 32, 32},          // a name of three letters only
        // Named as another picture, a 256 x 256 icon is read as a bitmap: its image offset (22)
        // and header size (40) stand where a bitmap keeps width and height.
        {encodeIcon(vrem::core::Surface(256, 256, 0), 0, 1).value, "/a/icon.png", 22, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ProbedSize s = probeImageSize(c.head, c.path);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
}

TEST(IconProbeImageSize, ReadsTheStartOfAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shape.ico");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const Bytes icon = encodeIcon(vrem::core::Surface(20, 12, 0), 0, 4).value;
    f.write(reinterpret_cast<const char*>(icon.data()), static_cast<qint64>(icon.size()));
    f.close();
    EXPECT_EQ(probeImageSize(path).width, 20);
    EXPECT_EQ(probeImageSize(path).height, 12);
    EXPECT_EQ(probeImageSize(dir.filePath("missing.bmp")).width, 32);
}
