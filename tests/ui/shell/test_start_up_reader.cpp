// The splash read on the second core at start-up is the picture the main thread would read
// itself, whatever the data folder holds: damaged, huge, a pipe, a folder, a link or missing.

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/start_up_reader.h"
#include "skin/data_image.h"

using namespace vrem;

namespace {

using Bytes = QByteArray;

Bytes pngOf(const QImage& image)
{
    Bytes data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QImage picture(bool seeThrough)
{
    QImage image(48, 28, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 5, y * 9, 120, seeThrough && x < 8 ? x * 30 : 255));
    return image;
}

std::uint32_t crc32Of(const char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint8_t>(data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32be(Bytes& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A valid PNG whose header claims `side` x `side` pixels, its checksum made to match.
Bytes claimingSide(std::uint32_t side)
{
    Bytes png = pngOf(picture(false));
    put32be(png, 16, side);
    put32be(png, 20, side);
    put32be(png, 29, crc32Of(png.constData() + 12, 17));
    return png;
}

// What the main thread reads: readDataImage, without alpha when no pixel is see-through.
QImage mainThreadSplash(const QString& dir)
{
    QImage image = ui::readDataImage(dir + "/editor.spl");
    if (image.isNull())
        return image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

// Made with the data folder named by VREM_DATA_DIR, as the editor started from it would be.
QImage splashReadFrom(const QString& dataDir, const QString& asked)
{
    const QByteArray before = qgetenv("VREM_DATA_DIR");
    qputenv("VREM_DATA_DIR", dataDir.toLocal8Bit());
    ui::StartUpReader reader;
    if (before.isNull())
        qunsetenv("VREM_DATA_DIR");
    else
        qputenv("VREM_DATA_DIR", before);
    QImage image = reader.splash(asked);
    reader.waitForFonts();
    return image;
}

} // namespace

TEST(StartUpReader, TheSplashIsThePictureTheMainThreadReads)
{
    struct Case {
        const char* what;
        std::function<void(const QString& file)> make;
        bool shown;
    };
    const auto write = [](const Bytes& bytes) {
        return [bytes](const QString& file) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
    };
    const Bytes opaque = pngOf(picture(false));
    const Case cases[] = {
        {"opaque PNG", write(opaque), true},
        {"see-through PNG", write(pngOf(picture(true))), true},
        {"bitmap", [](const QString& file) { ASSERT_TRUE(picture(false).save(file, "BMP")); }, true},
        {"truncated PNG", write(opaque.left(opaque.size() / 2)), false},
        {"header only", write(opaque.left(33)), false},
        {"huge declared size", write(claimingSide(1u << 30)), false},
        {"past the side limit", write(claimingSide(100000)), false},
        {"not a picture", write(Bytes("splash\n")), false},
        {"empty", write(Bytes()), false},
        {"missing", [](const QString&) {}, false},
        {"folder", [](const QString& file) { ASSERT_TRUE(QDir().mkdir(file)); }, false},
        {"pipe", [](const QString& file) { ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0); }, false},
        {"link to a picture",
         [opaque](const QString& file) {
             QFile real(file + ".real");
             ASSERT_TRUE(real.open(QIODevice::WriteOnly));
             real.write(opaque);
             real.close();
             ASSERT_TRUE(QFile::link(real.fileName(), file));
         },
         true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        c.make(dir.path() + "/editor.spl");
        const QImage expected = mainThreadSplash(dir.path());
        const QImage splash = splashReadFrom(dir.path(), dir.path());
        EXPECT_EQ(!splash.isNull(), c.shown) << c.what;
        EXPECT_EQ(splash.format(), expected.format()) << c.what;
        EXPECT_TRUE(splash == expected) << c.what;
    }
}

TEST(StartUpReader, AnOpaqueSplashHasNoAlphaAndAnotherFolderIsReadWhenAsked)
{
    QTemporaryDir early, asked;
    QFile a(early.path() + "/editor.spl"), b(asked.path() + "/editor.spl");
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    a.write(pngOf(picture(false)));
    b.write(pngOf(picture(true)));
    a.close();
    b.close();

    const QImage opaque = splashReadFrom(early.path(), early.path());
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32); // the splash needs no translucent window
    EXPECT_TRUE(opaque == picture(false).convertToFormat(QImage::Format_RGB32));

    // The folder start-up settles on is not the one read early: that one's picture shows.
    const QImage other = splashReadFrom(early.path(), asked.path());
    EXPECT_EQ(other.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(other == picture(true));
}
