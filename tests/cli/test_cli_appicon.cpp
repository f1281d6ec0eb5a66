// vrem-cli appicon as a user runs it: a whole icon set from one drawing or picture, pictures
// made by hand for one size, sources and output folders that are not what they seem, and names
// that are not UTF-8. The icons are read back with icotool and the doctor.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

#include "cli_fixture.h"
#include "core/resample.h"

using namespace clitest;

namespace {

// A drawing with a hairline on the 16-pixel grid: drawn at 16 it is one crisp column, which a
// reduction of a larger bitmap does not give.
const QByteArray kDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<circle cx="8" cy="8" r="6.5" fill="#2060d0"/>
<rect x="4" y="1" width="1" height="14" fill="#ffffff"/>
<rect x="11.3" y="3" width="0.6" height="10" fill="#000000"/>
</svg>
)";

const QStringList kHicolor{"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"};

QImage png(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

int sideOf(const QImage& image)
{
    return image.width() == image.height() ? image.width() : -1;
}

class AppiconCli : public CliTest {
protected:
    void SetUp() override { writeFile("app.svg", kDrawing); }

    std::vector<int> icoSides(const QString& file) const
    {
        std::vector<int> sides;
        for (const QImage& image : icotoolImages(path(file)))
            sides.push_back(sideOf(image));
        return sides;
    }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
    // A bash script in the temporary folder, vrem-cli as "$V": names as raw bytes.
    int shell(const QString& script, QString* err = nullptr) const
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("V", VREM_CLI_PATH);
        env.insert("LC_ALL", "C.UTF-8");
        p.setProcessEnvironment(env);
        p.start("bash", {"-c", script});
        if (!p.waitForFinished(60000)) {
            p.kill();
            ADD_FAILURE() << "did not finish: " << script.toStdString();
            return -1;
        }
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(AppiconCli, ADrawingGivesEveryPlatformsSetInOneCall)
{
    const CliRun r = cli({"appicon", "app.svg", "-o", "out", "--check"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    EXPECT_EQ(icoSides("out/app.ico"), (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
    EXPECT_EQ(icoSides("out/favicon.ico"), (std::vector<int>{16, 32, 48}));
    for (const QString& size : kHicolor) {
        const QString file = "out/hicolor/" + size + "/apps/app.png";
        EXPECT_EQ(sideOf(png(path(file))), size.section('x', 0, 0).toInt()) << file.toStdString();
        EXPECT_TRUE(r.out.contains(file)) << r.out.toStdString();
    }
    EXPECT_EQ(readFile("out/hicolor/scalable/apps/app.svg"), readFile("app.svg"));
    for (const auto& [file, side] : {std::pair{"apple-touch-icon.png", 180}, {"favicon-192.png", 192},
                                     {"favicon-512.png", 512}}) {
        EXPECT_EQ(sideOf(png(path(QString("out/") + file))), side) << file;
        EXPECT_TRUE(r.out.contains(QString("out/") + file)) << r.out.toStdString();
    }
    EXPECT_TRUE(r.out.contains("out/app.ico: 16, 20, 24, 32, 40, 48, 64, 256")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("out/app.ico: checked, no error")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("out/favicon.ico: checked, no error")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("out/app.icns: checked, no error")) << r.out.toStdString();

    // macOS's set: every side in today's kinds, 32, 256 and 512 also as the @2x of half their side.
    EXPECT_TRUE(r.out.contains("out/app.icns: 16, 32, 64, 128, 256, 512, 1024")) << r.out.toStdString();
    const CliRun info = cli({"info", "out/app.icns"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    QStringList kinds;
    for (const QString& line : info.out.split('\n', Qt::SkipEmptyParts))
        kinds << line.section("type=", 1).section(' ', 0, 0) + '@' + line.section("width=", 1).section(' ', 0, 0);
    EXPECT_EQ(kinds, QStringList({"ic04@16", "ic05@32", "ic11@32", "ic12@64", "ic07@128", "ic08@256", "ic13@256",
                                  "ic09@512", "ic14@512", "ic10@1024"}));

    // The doctor, run on its own, finds nothing wrong with any icon.
    for (const QStringList& args : {QStringList{"check", "out/app.ico"}, QStringList{"check", "out/app.icns"},
                                    QStringList{"check", "--profile", "favicon", "out/favicon.ico"}}) {
        const CliRun check = cli(args);
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
        EXPECT_FALSE(check.out.contains(": error:")) << check.out.toStdString();
    }

    // A second run replaces the set it wrote.
    const CliRun again = cli({"appicon", "app.svg", "-o", "out"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
}

TEST_F(AppiconCli, TheSmallSizesOfADrawingAreDrawnAtTheirSize)
{
    ASSERT_EQ(cli({"appicon", "app.svg", "-o", "out"}).exitCode, 0);
    const auto images = icotoolImages(path("out/app.ico"));
    ASSERT_EQ(images.size(), 8u);
    const QImage& small = images[0];
    EXPECT_EQ(small, png(path("out/hicolor/16x16/apps/app.png")));
    // The hairline is one crisp white column, as the drawing has it at 16 pixels.
    for (int y = 4; y < 12; ++y) {
        EXPECT_EQ(small.pixel(4, y), qRgba(255, 255, 255, 255)) << y;
        EXPECT_NE(small.pixel(3, y), qRgba(255, 255, 255, 255)) << y;
        EXPECT_NE(small.pixel(5, y), qRgba(255, 255, 255, 255)) << y;
    }
    // What reducing the 256 gives instead.
    const QImage reduced = vrem::core::resampledImage(images[7], QSize(16, 16), vrem::core::Enlarging::Smooth);
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb a = small.pixel(x, y), b = reduced.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                             std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b)) >
                         8;
        }
    EXPECT_GT(differing, 8);
}

TEST_F(AppiconCli, APictureMadeByHandReplacesItsSizeEverywhere)
{
    // Quadrants: nothing a drawing of a blue disc would give.
    const QImage hand = quadrants(16, 16);
    struct Case {
        const char* way;
        QString file;
        QStringList args;
    };
    for (const Case& c : {Case{"beside the drawing", "app-16.png", {}},
                          Case{"--size-file", "tuned.png", {"--size-file", "16=tuned.png"}},
                          Case{"another source", "tuned.png", {"tuned.png"}}}) {
        QDir(path("out")).removeRecursively();
        savePng(c.file, hand);
        const CliRun r = cli(QStringList{"appicon", "app.svg", "-o", "out"} + c.args);
        QFile::remove(path(c.file));
        ASSERT_EQ(r.exitCode, 0) << c.way << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("made by hand for 16: " + c.file)) << c.way << r.out.toStdString();
        const auto app = icotoolImages(path("out/app.ico"));
        const auto favicon = icotoolImages(path("out/favicon.ico"));
        ASSERT_EQ(app.size(), 8u) << c.way;
        ASSERT_EQ(favicon.size(), 3u) << c.way;
        EXPECT_EQ(app[0], hand) << c.way;
        EXPECT_EQ(favicon[0], hand) << c.way;
        EXPECT_EQ(png(path("out/hicolor/16x16/apps/app.png")), hand) << c.way;
        // The other sizes are still drawn.
        EXPECT_NE(quadrantColour(app[3], 0), qRgb(255, 0, 0)) << c.way;
    }

    // A simpler drawing for the small size is drawn at that size.
    writeFile("small.svg", QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                                      R"(<rect width="8" height="8" fill="#ff0000"/></svg>)"));
    QDir(path("out")).removeRecursively();
    const CliRun r = cli({"appicon", "app.svg", "--size-file=16=small.svg", "-o", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    EXPECT_EQ(png(path("out/hicolor/16x16/apps/app.png")), red);
    EXPECT_NE(png(path("out/hicolor/22x22/apps/app.png")).pixel(11, 11), qRgb(255, 0, 0));
}

TEST_F(AppiconCli, APictureSourceIsReducedFromItsLargestPicture)
{
    savePng("logo.png", quadrants(512, 512));
    savePng("small.png", quadrants(64, 64));
    const CliRun r = cli({"appicon", "small.png", "logo.png", "-o", "out", "--name", "Logo", "--check"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("reduced from 512 x 512 to 16, 20")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("as it is at 512")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("made by hand for 64: small.png")) << r.out.toStdString();
    EXPECT_FALSE(exists("out/hicolor/scalable"));
    const auto images = icotoolImages(path("out/Logo.ico"));
    ASSERT_EQ(images.size(), 8u);
    for (const QImage& image : images)
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(quadrantColour(image, q), quadrantColour(quadrants(2, 2), q)) << image.width() << " q" << q;
    EXPECT_EQ(png(path("out/hicolor/512x512/apps/Logo.png")), quadrants(512, 512));
    // Only macOS's 1024 is larger than the picture.
    EXPECT_TRUE(r.out.contains("enlarged from 512 x 512 to 1024\n")) << r.out.toStdString();

    // A small picture still gives the whole set, and says the large sizes are soft.
    const CliRun small = cli({"appicon", "small.png", "-o", "small"});
    EXPECT_EQ(small.exitCode, 0) << small.err.toStdString();
    EXPECT_TRUE(small.err.contains("small.png: note: is 64 x 64 pixels: the larger sizes are enlarged"))
        << small.err.toStdString();
    EXPECT_TRUE(small.out.contains("enlarged from 64 x 64 to 128, 180, 192, 256, 512, 1024")) << small.out.toStdString();
    EXPECT_EQ(sideOf(png(path("small/favicon-512.png"))), 512);
}

TEST_F(AppiconCli, SourcesThatCannotBeUsedWriteNothing)
{
    writeFile("garbage.png", QByteArray("not a picture at all"));
    writeFile("broken.svg", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" <<<"));
    savePng("wide.png", QImage(40, 20, QImage::Format_ARGB32));
    savePng("twenty.png", quadrants(20, 20));
    ASSERT_EQ(::mkfifo(path("pipe.svg").toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
        QString beside = {}; // app-16.png holds this picture
    };
    const Case cases[] = {
        {{"missing.svg"}, 1, "missing.svg: cannot read: No such file or directory"},
        {{"garbage.png"}, 1, "garbage.png: not a picture that can be read"},
        {{"broken.svg"}, 1, "broken.svg: not a drawing that can be drawn"},
        {{"pipe.svg"}, 1, "pipe.svg: not a regular file"},
        {{"app.svg"}, 1, "app-16.png: is 20 x 20 pixels; the picture made for the 16 x 16 icon must be that size",
         "twenty.png"},
        {{"app.svg", "--size-file", "16=twenty.png"}, 1, "twenty.png: is 20 x 20 pixels"},
        {{"app.svg", "wide.png"}, 1, "wide.png: is 40 x 20 pixels; a picture made by hand for one size must be square"},
        {{"app.svg", "--size-file", "17=twenty.png"}, 2, "no icon of the set is 17 x 17"},
        {{"app.svg", "--size-file", "16"}, 2, "bad --size-file \"16\""},
        {{"app.svg", "app.svg"}, 2, "give one drawing"},
        {{"app.svg", "--name", "a\nb"}, 2, "bad name"},
        {{"app.svg", "--name", "../up"}, 2, "bad name"},
        {{"-"}, 2, "standard input"},
        {{"app.svg", "-o", "-"}, 2, "-o names a folder"},
    };
    for (const Case& c : cases) {
        if (!c.beside.isEmpty())
            QFile::copy(path(c.beside), path("app-16.png"));
        QElapsedTimer timer;
        timer.start();
        const CliRun r =
            cli(QStringList{"appicon"} + c.args + (c.args.contains("-o") ? QStringList() : QStringList{"-o", "out"}));
        QFile::remove(path("app-16.png"));
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_LT(timer.elapsed(), 10000) << what;
        EXPECT_EQ(r.exitCode, c.exitCode) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << what << ": " << r.err.toStdString();
        EXPECT_FALSE(exists("out")) << what;
    }
}

TEST_F(AppiconCli, APictureClaimingAHugeSizeIsRefusedByTheMemoryBudget)
{
    // A valid PNG header of 30000 x 30000 pixels (3.4 GB decoded) in a file of a few bytes.
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(Qt::red);
    savePng("huge.png", one);
    Bytes bytes = readFile("huge.png");
    ASSERT_GT(bytes.size(), 33u);
    for (int at : {16, 20}) {
        bytes[at] = 0x00, bytes[at + 1] = 0x00, bytes[at + 2] = 0x75, bytes[at + 3] = 0x30;
    }
    // The header's CRC over "IHDR" and its 13 bytes.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k)
        bytes[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    writeFile("huge.png", bytes);
    const CliRun r = cli({"appicon", "huge.png", "-o", "out", "--max-memory", "64M"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("huge.png")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("more memory than the limit")) << r.err.toStdString();
    EXPECT_FALSE(exists("out"));
}

TEST_F(AppiconCli, OutputsInTheWayAreReplacedOnlyWhenTheyAreTheSetsOwn)
{
    // The output folder is a file.
    writeFile("file", QByteArray("mine"));
    CliRun r = cli({"appicon", "app.svg", "-o", "file"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("file: is in the way of the output folder and not a folder")) << r.err.toStdString();
    EXPECT_EQ(readFile("file"), Bytes({'m', 'i', 'n', 'e'}));

    // Links inside the folder: a file's link is replaced, never written through; a folder's is refused.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("out"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("elsewhere"));
    writeFile("elsewhere/keep.ico", QByteArray("keep"));
    ASSERT_TRUE(QFile::link(path("elsewhere/keep.ico"), path("out/app.ico")));
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("out/hicolor")));
    // The user's own file under one of the set's names, and a pipe under another.
    writeFile("out/favicon.ico", QByteArray("my notes"));
    ASSERT_EQ(::mkfifo(path("out/favicon-192.png").toLocal8Bit().constData(), 0600), 0);
    r = cli({"appicon", "app.svg", "-o", "out"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("out/hicolor: is a link")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("out/favicon.ico: is not an icon")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("out/favicon-192.png: is not a regular file")) << r.err.toStdString();
    EXPECT_EQ(readFile("elsewhere/keep.ico"), Bytes({'k', 'e', 'e', 'p'}));
    EXPECT_EQ(QDir(path("elsewhere")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"keep.ico"});
    EXPECT_FALSE(QFileInfo(path("out/app.ico")).isSymLink());
    EXPECT_EQ(icoSides("out/app.ico").size(), 8u);
    EXPECT_EQ(readFile("out/favicon.ico"), Bytes({'m', 'y', ' ', 'n', 'o', 't', 'e', 's'}));
    EXPECT_TRUE(exists("out/favicon-512.png"));
    // What was not written is not listed as written.
    EXPECT_FALSE(r.out.contains("out/favicon.ico")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("hicolor")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("out/app.ico")) << r.out.toStdString();
}

TEST_F(AppiconCli, NamesThatAreNotUtf8OrHoldALineBreak)
{
    // "café" as a Latin-1 system wrote it, its picture made by hand beside it.
    QString err;
    EXPECT_EQ(shell(R"(N=$(printf 'caf\351'); cp app.svg "$N.svg" && "$V" convert app.svg -s 16 -o "$N-16.png" &&
        "$V" appicon "$N.svg" -o "out$N" > list &&
        test -f "out$N/$N.ico" && test -f "out$N/hicolor/16x16/apps/$N.png" &&
        test -f "out$N/hicolor/scalable/apps/$N.svg" && grep -q "made by hand for 16" list)",
                    &err),
              0)
        << err.toStdString();
    shell("rm -rf ./*"); // QTemporaryDir cannot remove such names
    writeFile("a\nb.svg", kDrawing);
    // A name with a line break would break the desktop files that name the icon.
    CliRun r = cli({"appicon", "a\nb.svg", "-o", "out"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("cannot name the icons; give one with --name")) << r.err.toStdString();
    r = cli({"appicon", "a\nb.svg", "-o", "out", "--name", "ab"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(exists("out/ab.ico"));
}

} // namespace
