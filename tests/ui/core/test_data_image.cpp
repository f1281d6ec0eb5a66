#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "skin/data_image.h"

using namespace vrem;

// The data folder's own pictures read as Qt reads them by itself, whatever their name says.
TEST(DataImage, ReadsAsQtDoesWhateverTheName)
{
    const QDir data(QStringLiteral(VREM_DATA_DIR));
    for (const char* file : {"editor.spl", "Languages/English.bmp", "icons/vrem-256.png"}) {
        const QImage expected = QImage(data.filePath(file)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << file;
        EXPECT_EQ(ui::readDataImage(data.filePath(file)), expected) << file;
    }

    // Any other format still reads (here a JPEG named like the splash); a file that only starts
    // like a BMP, and a missing one, read as nothing.
    QTemporaryDir dir;
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString jpeg = dir.filePath("other.spl");
    ASSERT_TRUE(picture.save(jpeg, "JPEG"));
    EXPECT_EQ(ui::readDataImage(jpeg), QImage(jpeg).convertToFormat(QImage::Format_ARGB32));
    EXPECT_FALSE(ui::readDataImage(jpeg).isNull());
    QFile fake(dir.filePath("fake.bmp"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("BM not a picture at all");
    fake.close();
    EXPECT_TRUE(ui::readDataImage(fake.fileName()).isNull());
    EXPECT_TRUE(ui::readDataImage(dir.filePath("missing.png")).isNull());
}
