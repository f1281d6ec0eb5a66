// Apple icons in the editor: opened from the command line as a family, saved with Ctrl+S with
// every untouched image and every chunk vrem does not read byte for byte, and written by
// Save As from any document.

#include <QApplication>
#include <QComboBox>
#include <QStatusBar>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "canvas/canvas_widget.h"
#include "family/family_panel.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "formats/icns.h"
#include "formats/icon_set_writer.h"
#include "formats/png_image.h"
#include "support/crafted_files.h"
#include "support/main_window_fixture.h"
#include "support/pictures.h"

using namespace vrem;
using vrem::test::MainWindowFixture;
using vrem::test::softDisc;
using Bytes = std::vector<std::uint8_t>;

namespace {

using crafted::icnsChunk;
using crafted::icnsOfChunks;

// Channels coded as another program might: literals only, where runs would do.
Bytes literalsOnly(const QImage& image, bool withAlpha)
{
    // Builds the payload channel by channel, not pixel by pixel: alpha first when asked for, then
    // red, green and blue, each one complete before the next starts.
    Bytes out;
    // The shifts below rely on this format, where pixel() gives alpha in the top byte and blue in
    // the lowest.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int shift : {24, 16, 8, 0}) {
        if (shift == 24 && !withAlpha)
            continue;
        Bytes channel;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                channel.push_back(static_cast<std::uint8_t>(argb.pixel(x, y) >> shift));
        // Runs restart for each channel, so none crosses from one colour into the next. A 16 x 16
        // image has 256 bytes a channel, cut into runs of 100, 100 and 56; with a control byte
        // each that makes 259 bytes, or 777 for three channels.
        for (std::size_t i = 0; i < channel.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, channel.size() - i);
            // In this packing a control byte below 128 means that many plus one literal bytes
            // follow. Runs of at most 100 give 0 to 99, so none can be taken for a repeat.
            out.push_back(static_cast<std::uint8_t>(n - 1));
            out.insert(out.end(), channel.begin() + static_cast<std::ptrdiff_t>(i),
                       channel.begin() + static_cast<std::ptrdiff_t>(i + n));
        }
    }
    return out;
}

// One plain byte a pixel, row by row from the top, without packing: the layout of the s8mk and
// h8mk masks. A 48 x 48 image gives 2304 bytes.
Bytes alphaOf(const QImage& image)
{
    Bytes out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.push_back(static_cast<std::uint8_t>(qAlpha(image.pixel(x, y))));
    return out;
}

// Pixels that differ where they show: the colour of a clear pixel does not count.
int differingPixels(const QImage& a, const QImage& b)
{
    // A negative count can match neither the 0 nor the 1 the tests expect, so a wrong size fails
    // there instead of reading outside the smaller image.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The bool is added as 0 or 1. Clear red against clear blue adds 0, opaque red against
            // opaque blue adds 1, and any difference in alpha adds 1 whatever the colours.
            n += qAlpha(p) != qAlpha(q) || (qAlpha(p) > 0 && (p & 0xFFFFFFu) != (q & 0xFFFFFFu));
        }
    return n;
}

// The tests pass a whole chunk as the needle, so a match covers its type and length as well as its
// payload, wherever it lies in the file. An empty needle would be found in any file.
bool contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Chunk types in the order the directory lists them. An unreadable file fails the test here but
// still returns an empty list, so callers must check before using front().
std::vector<std::string> typesOf(const Bytes& file)
{
    std::vector<std::string> out;
    const auto dir = formats::readIcnsDirectory(file);
    EXPECT_TRUE(dir.ok()) << dir.error.text;
    if (dir.ok())
        for (const formats::IcnsChunk& c : dir.value.chunks)
            out.push_back(formats::icnsTypeName(c.type));
    return out;
}

class IcnsEditor : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // canonicalPath() is empty for a folder that does not exist, hence the check before it.
        // Links are resolved so that paths built from dir can be compared with documentPath().
        dir = QDir(folder.path()).canonicalPath();
    }
    QString write(const QString& name, const Bytes& bytes)
    {
        // The writer's result is false when all went well, so success is checked with
        // EXPECT_FALSE.
        EXPECT_FALSE(files::writeFileAtomically(dir + "/" + name, bytes));
        return dir + "/" + name;
    }
    ui::MainWindow& openOnCommandLine(const QString& path)
    {
        ui::MainWindow& f = start({path});
        f.activateWindow();
        // Key clicks need an active window. This is EXPECT, not ASSERT, because ASSERT returns
        // without a value and cannot be used in a function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
    // Keys go to the widget a user would be typing in; focusWidget() is null when nothing has the
    // focus, and then the window itself takes them.
    static QWidget* keyTarget(ui::MainWindow& f)
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &f;
    }
    static void click(ui::MainWindow& f, int x, int y)
    {
        // Turns an image pixel into the widget point at the middle of its cell. The layouts are
        // read anew for each click, so the point follows the canvas as it is now.
        ui::CanvasWidget* c = f.widgets().canvas;
        const auto [ax, ay] = c->layouts();
        QTest::mouseClick(c, Qt::LeftButton, {},
                          c->canvasRect().topLeft() +
                              QPoint(ax.cellStart(x) + ax.cellPx / 2, ay.cellStart(y) + ay.cellPx / 2));
    }
    static void save(ui::MainWindow& f) { QTest::keyClick(keyTarget(f), Qt::Key_S, Qt::ControlModifier); }
    Bytes read(const QString& path)
    {
        const auto bytes = files::readFileBytes(path);
        EXPECT_TRUE(bytes.ok());
        return bytes.value;
    }

    QTemporaryDir folder;
    QString dir;
};

} // namespace

TEST_F(IcnsEditor, OpensAsAFamilyAndCtrlSKeepsEveryUntouchedImageAndChunkByteForByte)
{
    const QImage s16 = softDisc(16, qRgb(200, 30, 30)), s48 = softDisc(48, qRgb(30, 200, 30));
    const Bytes is32 = icnsChunk("is32", literalsOnly(s16, false)), s8mk = icnsChunk("s8mk", alphaOf(s16));
    Bytes argb{'A', 'R', 'G', 'B'};
    const Bytes coded48 = literalsOnly(s48, true);
    argb.insert(argb.end(), coded48.begin(), coded48.end());
    const Bytes ic05 = icnsChunk("ic05", formats::encodePng(softDisc(32, qRgb(30, 30, 200))));
    const Bytes ih32 = icnsChunk("ih32", literalsOnly(s48, false)), h8mk = icnsChunk("h8mk", alphaOf(s48));
    const Bytes ic07 = icnsChunk("ic07", formats::encodePng(softDisc(128, qRgb(90, 90, 0))));
    const Bytes ic09 = icnsChunk("ic09", formats::encodePng(softDisc(512, qRgb(0, 90, 90)))); // beyond a family
    // Starts with the JPEG 2000 signature and has no picture behind it. It is the one image
    // counted in the status message; ic09 is left out of the family without being counted there.
    const Bytes jp2 = icnsChunk("ic08", {0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n', 9, 9});
    const Bytes name = icnsChunk("name", {'a', 'p', 'p'}), icnV = icnsChunk("icnV", {0x42, 0xFC, 0, 0});
    // Gives is32 a length of 9, while the real chunk has 8 header bytes and 777 of payload, 785 in
    // all. Copying this table through would leave a wrong one in the saved file.
    const Bytes staleToc = icnsChunk("TOC ", {'i', 's', '3', '2', 0, 0, 0, 9});
    const std::vector<Bytes> chunks = {staleToc, is32, s8mk, ic05, ih32, h8mk, ic07, ic09, jp2, name, icnV};
    const QString path = write("app.icns", icnsOfChunks(chunks));

    ui::MainWindow& f = openOnCommandLine(path);
    core::Document& doc = f.state().document;
    ASSERT_EQ(doc.fileKind, core::Document::FileKind::Icns);
    std::vector<int> sides;
    for (const core::FamilyImage& image : doc.images())
        sides.push_back(image.picture().width());
    // Eight image and mask chunks make four images here: is32 and ih32 are joined with their
    // masks, while ic09 and jp2 stay outside the family.
    EXPECT_EQ(sides, (std::vector<int>{16, 32, 48, 128}));
    EXPECT_EQ(doc.imageWidth, 48); // the largest up to the classic canvas
    // The JPEG 2000 image is not shown, and the status area says so.
    EXPECT_TRUE(f.statusBar()->currentMessage().contains("JPEG 2000 or damaged): 1."))
        << f.statusBar()->currentMessage().toStdString();
    EXPECT_EQ(f.documentPath(), path);
    // Each image is stored in its kind, colours with alpha: no depth or storage to choose.
    for (const char* control : {"cboImageDepth", "cboImageStorage"}) {
        const auto* combo = f.widgets().familyPanel->findChild<QComboBox*>(control);
        ASSERT_NE(combo, nullptr) << control;
        EXPECT_FALSE(combo->isEnabled()) << control;
    }

    save(f);
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text.toStdString();
    // The save leaves no temporary or backup file beside the icon.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"app.icns"});
    const Bytes saved = read(path);
    // Starts at 1 because chunk 0 is the stale table, which has to be replaced.
    for (std::size_t i = 1; i < chunks.size(); ++i)
        EXPECT_TRUE(contains(saved, chunks[i])) << "chunk " << i;
    const auto types = typesOf(saved);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "TOC ");
    EXPECT_EQ(std::count(types.begin(), types.end(), "TOC "), 1);
    // Ten chunks kept and one new table in place of the old: 11 before and after.
    EXPECT_EQ(types.size(), chunks.size());

    // One pixel drawn in the 48 x 48 image: it alone is written anew, as ih32 with its mask.
    click(f, 24, 24);
    ASSERT_TRUE(doc.modified);
    save(f);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(doc.modified);
    const Bytes again = read(path);
    // h8mk is missing from this list because it belongs to the 48 x 48 image that was drawn on.
    for (const Bytes* untouched : {&is32, &s8mk, &ic05, &ic07, &ic09, &jp2, &name, &icnV})
        EXPECT_TRUE(contains(again, *untouched));
    EXPECT_FALSE(contains(again, ih32));
    const auto dirAgain = formats::readIcnsDirectory(again);
    ASSERT_TRUE(dirAgain.ok());
    const auto it = std::find_if(dirAgain.value.images.begin(), dirAgain.value.images.end(),
                                 [](const formats::IcnsImageInfo& i) { return i.kind.side == 48; });
    ASSERT_NE(it, dirAgain.value.images.end());
    EXPECT_EQ(formats::icnsTypeName(it->kind.type), "ih32");
    ASSERT_TRUE(it->maskChunk.has_value());
    const auto drawn = formats::decodeIcnsImage(again, dirAgain.value, static_cast<std::size_t>(it - dirAgain.value.images.begin()));
    ASSERT_TRUE(drawn.ok()) << drawn.error.text;
    // Exactly 1 shows both that the click changed a single pixel and that writing and reading back
    // lost nothing in the others.
    EXPECT_EQ(differingPixels(drawn.value.image, s48), 1);
    EXPECT_EQ(qAlpha(drawn.value.image.pixel(24, 24)), 255);
}

TEST_F(IcnsEditor, SaveAsAppleIconWritesAnIconFamilyOrANewPicture)
{
    // An .ico family saved as an Apple icon: every image in today's kinds, none of the icon's bytes.
    const formats::IconSetImage sizes[] = {{softDisc(16, qRgb(255, 0, 0)), 32, QPoint()},
                                           {softDisc(32, qRgb(0, 255, 0)), 32, QPoint()},
                                           {softDisc(48, qRgb(0, 0, 255)), 32, QPoint()}};
    const auto ico = formats::encodeIconSet(sizes, formats::IconKind::Icon);
    ASSERT_TRUE(ico.ok());
    const QString path = write("three.ico", ico.value);
    ui::MainWindow& f = openOnCommandLine(path);
    // The name has no extension; the chosen file type, 3, decides the format, and .icns is added
    // to the path.
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/three", 3});
    f.runCommand("SaveAs");
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(f.documentPath(), dir + "/three.icns");
    EXPECT_EQ(f.state().document.fileKind, core::Document::FileKind::Icns);
    // 16 and 32 go into single chunks that carry their own alpha, while 48 needs a colour chunk
    // and a mask, so three images make four chunks after the table.
    EXPECT_EQ(typesOf(read(dir + "/three.icns")), (std::vector<std::string>{"TOC ", "ic04", "ic05", "ih32", "h8mk"}));
    const Bytes written = read(dir + "/three.icns");
    const auto d = formats::readIcnsDirectory(written);
    ASSERT_TRUE(d.ok());
    for (std::size_t i = 0; i < 3; ++i) {
        const auto image = formats::decodeIcnsImage(written, d.value, i);
        ASSERT_TRUE(image.ok());
        // Relies on the directory listing the images in the order of sizes, smallest first.
        EXPECT_EQ(differingPixels(image.value.image, sizes[i].picture), 0) << i;
    }
    // Saved again with Ctrl+S, it stays an Apple icon of the same bytes.
    save(f);
    EXPECT_EQ(read(dir + "/three.icns"), written);

    // A new picture of a size an Apple icon has no kind for is refused with the sizes it has.
    form.reset();
    // From here on g is the window in use; f belongs to the one given up by the reset and must not
    // be touched.
    ui::MainWindow& g = start();
    g.state().document.setSize(24, 24);
    g.state().document.applyPendingSize();
    // Set by hand so that the last check can tell a refused save, which must leave the mark, from
    // one that clears it.
    g.state().document.modified = true;
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/odd.icns", 3});
    // Answers the error message, which comes after the file name has been chosen.
    prompts.answers.push_back(core::Answer::Ok);
    g.runCommand("SaveAs");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked.front().text.contains("16, 32, 48, 64, 128, 256, 512 and 1024"))
        << prompts.asked.front().text.toStdString();
    EXPECT_FALSE(QFile::exists(dir + "/odd.icns"));
    EXPECT_TRUE(g.state().document.modified);
}
