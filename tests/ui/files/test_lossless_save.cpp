// Saving keeps what the user did not touch: real icons and cursors opened from the command
// line, clicked with the picker and saved with Ctrl+S come back with every image, size and
// hotspot; one pixel drawn changes that pixel alone, tables, alpha and screen-inverting pixels
// included; a single image saves at 32 bits with its alpha.

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "canvas/canvas_widget.h"
#include "mainwindow/colour_swatch.h"
#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "document/icon_doctor.h"
#include "formats/icon_reader.h"
#include "formats/icon_set_writer.h"
#include "support/corpus.h"
#include "support/main_window_fixture.h"
#include "support/pictures.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;
using vrem::test::softDisc;

namespace {

// What a reader sees of an icon or cursor file: its kind, and each image with its hotspot,
// table and screen-inverting pixels.
struct FileImages {
    formats::IconKind kind = formats::IconKind::Icon;
    std::vector<formats::DecodedIcon> images;
};

// Collects what the comparisons need from a file on disk. A directory that cannot be read gives an
// empty list, which the callers notice through their checks on the image count.
FileImages readImages(const QString& path)
{
    FileImages out;
    const auto bytes = files::readFileBytes(path);
    EXPECT_TRUE(bytes.ok()) << path.toStdString();
    const auto directory = formats::readIconDirectory(bytes.value);
    if (!directory.ok())
        return out;
    out.kind = directory.value.kind;
    for (const formats::IconEntry& e : directory.value.entries) {
        const auto image = formats::decodeIconImage(bytes.value, e);
        // An image that fails to decode still takes its place as an empty one, so index i means
        // the same entry before and after a save.
        out.images.push_back(image.ok() ? image.value : formats::DecodedIcon{});
    }
    return out;
}

// Pixels that differ, alpha included; the colour of a clear pixel does not count.
int differingPixels(const QImage& a, const QImage& b)
{
    // No caller expects -1, so a changed size fails the checks for 0 and for 1 alike.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Each comparison adds 0 or 1. With alpha 0 on both sides, 0x00FF0000 and 0x00000000
            // count as equal; with alpha 255 the same two colours count as different.
            n += qAlpha(p) != qAlpha(q) || (qAlpha(p) > 0 && (p & 0xFFFFFFu) != (q & 0xFFFFFFu));
        }
    return n;
}

// A picture in the colours of `table`, stripes of each, with a clear corner.
QImage striped(int side, const std::vector<QRgb>& table)
{
    QImage img(side, side, QImage::Format_ARGB32);
    // Stripes are 3 pixels wide and move on by one colour every 2 rows. At (7, 5) the sum is 2 + 2
    // = 4, which is entry 4 of a table of eight and entry 0 of a table of two.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, table[static_cast<std::size_t>((x / 3 + y / 2) % static_cast<int>(table.size()))]);
    // Done after the fill, which would otherwise cover it. These three pixels have alpha 0, so the
    // file has transparency to keep as well as colours.
    for (int i = 0; i < 3; ++i)
        img.setPixel(i, 0, 0);
    return img;
}

// The usual path is write() or copy() to place a file, openOnCommandLine() to load it, page keys
// and clicks to work on it, save(), and readImages() to compare. Keys and clicks go through real
// Qt events, so the shortcuts are tested too.
class LosslessSave : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Symbolic links in the temporary path are resolved, because tests compare the document's
        // path with names built from dir as plain text.
        dir = QDir(folder.path()).canonicalPath();
    }
    QString copy(const QString& from, const QString& name)
    {
        const QString to = dir + "/" + name;
        // QFile::copy refuses to overwrite, so a file left from the round before has to go first.
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(from, to));
        // QFile::copy takes the permissions along with the content. A read-only original would
        // give a copy that Ctrl+S cannot write.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return to;
    }
    QString write(const QString& name, std::span<const formats::IconSetImage> images, formats::IconKind kind)
    {
        const auto bytes = formats::encodeIconSet(images, kind);
        EXPECT_TRUE(bytes.ok()) << bytes.error.text;
        // The writer returns an error when it fails, so a false value means success.
        EXPECT_FALSE(files::writeFileAtomically(dir + "/" + name, bytes.value));
        return dir + "/" + name;
    }
    // The editor started on `path` as from a file manager, its window active.
    ui::MainWindow& openOnCommandLine(const QString& path)
    {
        // The path goes in as a program argument, so no file dialog answer is needed.
        ui::MainWindow& f = start({path});
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
    // A typed key goes to the widget that has the focus, and the window stands in when none has.
    // It is looked up for every key, because a click or a command may move the focus.
    static QWidget* keyTarget(ui::MainWindow& f)
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &f;
    }
    static QPoint cellCentre(ui::MainWindow& f, int x, int y)
    {
        ui::CanvasWidget* c = f.widgets().canvas;
        const auto [ax, ay] = c->layouts();
        return c->canvasRect().topLeft() + QPoint(ax.cellStart(x) + ax.cellPx / 2, ay.cellStart(y) + ay.cellPx / 2);
    }
    static void click(ui::MainWindow& f, int x, int y)
    {
        QTest::mouseClick(f.widgets().canvas, Qt::LeftButton, {}, cellCentre(f, x, y));
    }
    static void pickAt(ui::MainWindow& f, int x, int y)
    {
        // Shift+P selects the picker and P alone the pencil. The tool is checked before the click,
        // which with the pencil would draw and spoil the comparison.
        QTest::keyClick(keyTarget(f), Qt::Key_P, Qt::ShiftModifier);
        ASSERT_EQ(f.state().tools.current(), core::Tool::Picker);
        click(f, x, y);
    }
    // Runs the whole path of the shortcut. A dialog opened on the way shows up in the prompts,
    // which the tests check afterwards.
    static void save(ui::MainWindow& f) { QTest::keyClick(keyTarget(f), Qt::Key_S, Qt::ControlModifier); }
    QStringList filesInFolder() const { return QDir(dir).entryList(QDir::Files); }

    QTemporaryDir folder;
    QString dir;
};

} // namespace

TEST_F(LosslessSave, CorpusIconsAndCursorsComeBackWholeAfterAPickAndCtrlS)
{
    if (!test::corpusPresent())
        GTEST_SKIP() << "no corpus at " << test::corpusDir().toStdString();
    int files = 0, identical = 0;
    for (const char* kind : {"ico", "cur"}) {
        QDirIterator it(test::corpusDir() + "/" + kind, {QString("*.") + kind}, QDir::Files);
        while (it.hasNext()) {
            const QString original = it.next();
            const auto bytes = files::readFileBytes(original);
            ASSERT_TRUE(bytes.ok());
            // Files with an error finding are left out and not counted, since a round trip needs
            // images that can be read in the first place.
            const auto findings = document::checkIconFile(bytes.value, document::Profile::Favicon);
            if (std::any_of(findings.begin(), findings.end(), [](const document::Finding& finding) {
                    return finding.severity == document::Finding::Severity::Error;
                }))
                continue; // what other programs cannot read either
            SCOPED_TRACE(original.toStdString());
            ++files;
            const QString name = QString("copy.") + kind;
            const QString path = copy(original, name);
            const FileImages before = readImages(path);

            ui::MainWindow& f = openOnCommandLine(path);
            const core::Document& doc = f.state().document;
            // Picking sends a real click through the canvas and takes a colour without drawing, so
            // the pixels must come back equal. For a 48 x 48 image the point is (24, 24).
            pickAt(f, doc.imageWidth / 2, doc.imageHeight / 2);
            save(f);
            EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text.toStdString();
            EXPECT_EQ(prompts.hotspotDialogs, 0);
            EXPECT_EQ(f.documentPath(), path);
            EXPECT_EQ(filesInFolder(), QStringList{name}); // the same file, no NAME.ico beside it

            const FileImages after = readImages(path);
            EXPECT_EQ(after.kind, before.kind);
            ASSERT_EQ(after.images.size(), before.images.size());
            for (std::size_t i = 0; i < before.images.size(); ++i) {
                // Compares what can be seen: the colour under a clear pixel may change, but alpha,
                // opaque colours and the size may not.
                EXPECT_EQ(differingPixels(after.images[i].image, before.images[i].image), 0) << "image " << i;
                EXPECT_EQ(after.images[i].hotspot, before.images[i].hotspot) << "image " << i;
            }
            const auto saved = files::readFileBytes(path);
            // Adds 1 when the whole file is equal. This is counted rather than required of each
            // file, because a file may be laid out differently and still decode to the same
            // images.
            identical += saved.ok() && saved.value == bytes.value;
            prompts.asked.clear();
            // Closes the editor before its file is removed and the next one started. The
            // references f and doc are invalid from here on. The messages are cleared as well, so
            // one file's trouble is not blamed on the next.
            form.reset();
            QFile::remove(path);
        }
    }
    // Keeps the test from passing on an almost empty folder, where the loop would have checked
    // next to nothing.
    EXPECT_GE(files, 30);
    // Files whose images lie in entry order come back byte for byte.
    EXPECT_GE(identical, files - 3) << identical << " of " << files << " byte for byte";
}

TEST_F(LosslessSave, OnePixelDrawnChangesThatPixelAloneInEveryKindOfImage)
{
    // Eight colours, although 4 bits have room for sixteen: the table in the file must come back
    // as it was, whatever the depth would allow.
    const std::vector<QRgb> sixteen = {qRgb(0, 0, 0),     qRgb(120, 0, 0),   qRgb(0, 120, 0),   qRgb(0, 0, 120),
                                       qRgb(250, 250, 0), qRgb(0, 250, 250), qRgb(250, 0, 250), qRgb(255, 255, 255)};
    std::vector<QRgb> many;
    // Forty distinct colours, since red rises by 6 each time. The last is (234, 60, 163), where 39
    // * 37 = 1443 leaves 163 after division by 256.
    for (int i = 0; i < 40; ++i)
        many.push_back(qRgb(i * 6, 255 - i * 5, (i * 37) % 256));
    const std::vector<QRgb> yellowBlue = {qRgb(255, 255, 0), qRgb(0, 0, 128)};
    QImage withGrey = softDisc(48, qRgb(30, 90, 200));
    for (int x = 10; x < 38; ++x)
        withGrey.setPixel(x, 24, qRgb(197, 197, 197)); // opaque pixels of the transparent colour
    formats::IconSetImage images[] = {{striped(16, sixteen), 4}, {striped(32, many), 8},
                                      {striped(24, yellowBlue), 1}, {withGrey, 32}};
    // The indexed images get their tables explicitly, in this order. The 32-bit image has none.
    images[0].palette = sixteen;
    images[1].palette = many;
    images[2].palette = yellowBlue;
    const QString made = write("made.ico", images, formats::IconKind::Icon);

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString path = copy(made, "family.ico");
        const FileImages before = readImages(path);
        ui::MainWindow& f = openOnCommandLine(path);
        core::Document& doc = f.state().document;
        // The file opens on its largest image up to 64, the 48 at index 3, so reaching image 0
        // takes three presses of Ctrl+PageUp. Each press moves one image.
        while (doc.current != i)
            QTest::keyClick(keyTarget(f), doc.current < i ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::ControlModifier);
        // Take a colour of the image and draw it one pixel over.
        const QPoint from(5, 6), to(4, 7);
        // The colour is taken from the image itself, so an indexed image already has it in its
        // table and the table can be required to stay equal after the edit.
        pickAt(f, from.x(), from.y());
        QTest::keyClick(keyTarget(f), Qt::Key_P);
        ASSERT_EQ(f.state().tools.current(), core::Tool::Pencil);
        click(f, to.x(), to.y());
        ASSERT_TRUE(doc.modified);
        save(f);
        EXPECT_TRUE(prompts.asked.empty());
        EXPECT_FALSE(doc.modified);

        const FileImages after = readImages(path);
        ASSERT_EQ(after.images.size(), 4u);
        for (int j = 0; j < 4; ++j) {
            const QImage& was = before.images[static_cast<std::size_t>(j)].image;
            const QImage& now = after.images[static_cast<std::size_t>(j)].image;
            // Depth and table are checked for the edited image too, before the loop goes its
            // separate ways for the pixels.
            EXPECT_EQ(after.images[static_cast<std::size_t>(j)].depth, before.images[static_cast<std::size_t>(j)].depth);
            EXPECT_EQ(after.images[static_cast<std::size_t>(j)].palette, before.images[static_cast<std::size_t>(j)].palette)
                << "image " << j;
            if (j != i) {
                EXPECT_EQ(differingPixels(now, was), 0) << "image " << j;
                continue;
            }
            // Drawing a colour over itself changes nothing, so the expected count depends on
            // whether the two points matched beforehand.
            EXPECT_EQ(differingPixels(now, was), was.pixel(from) == was.pixel(to) ? 0 : 1);
            EXPECT_EQ(now.pixel(to), was.pixel(from));
        }
        // The window goes before the next round replaces family.ico beneath it.
        form.reset();
    }
}

TEST_F(LosslessSave, ACursorSavesAsItselfWithEveryHotspotAndScreenInvertingPixelsStay)
{
    // The hotspots are deliberately out of proportion. Carried from 48 to 32, (30, 41) would
    // become about (20, 27), so finding (3, 4) shows that the smaller size kept its own.
    formats::IconSetImage sizes[] = {{softDisc(32, qRgb(0, 0, 0)), 32, QPoint(3, 4)},
                                     {softDisc(48, qRgb(0, 0, 0)), 32, QPoint(30, 41)}};
    const QString path = write("two.cur", sizes, formats::IconKind::Cursor);
    ui::MainWindow& f = openOnCommandLine(path);
    EXPECT_EQ(f.documentPath(), path);
    click(f, 20, 20); // the pencil
    save(f);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(prompts.hotspotDialogs, 0);
    EXPECT_EQ(filesInFolder(), QStringList{"two.cur"});
    FileImages after = readImages(path);
    EXPECT_EQ(after.kind, formats::IconKind::Cursor);
    ASSERT_EQ(after.images.size(), 2u);
    EXPECT_EQ(after.images[0].hotspot, QPoint(3, 4));
    EXPECT_EQ(after.images[1].hotspot, QPoint(30, 41));
    // The hotspots stay the document's, through a save as an icon too: a later Save As a cursor
    // still has them.
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/plain.ico", 0});
    f.runCommand("SaveAs");
    EXPECT_EQ(readImages(dir + "/plain.ico").kind, formats::IconKind::Icon);
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/again.cur", 2});
    // Save As asks for the hotspot of the current image, the 48, even though the document has one;
    // the answer repeats it.
    prompts.hotspotAnswers = {QPoint(30, 41)};
    prompts.answers = {core::Answer::No}; // not carried to the other size
    f.runCommand("SaveAs");
    after = readImages(dir + "/again.cur");
    ASSERT_EQ(after.images.size(), 2u);
    EXPECT_EQ(after.images[0].hotspot, QPoint(3, 4));
    form.reset();

    // An I-beam's screen-inverting pixels survive an edit elsewhere in the image.
    if (!test::corpusPresent())
        GTEST_SKIP() << "no corpus at " << test::corpusDir().toStdString();
    const QString masked = copy(test::corpusDir() + "/ico/bmp-24bpp-mask.ico", "masked.ico");
    const FileImages before = readImages(masked);
    // Without such pixels in the original, the comparison after the save would prove nothing.
    ASSERT_FALSE(before.images.front().inverting.isNull());
    // A null point, which is (0, 0), means that none was found yet. An opaque pixel at that very
    // corner therefore does not end the search, and a later one is taken.
    QPoint opaque;
    const QImage& shown = before.images.front().image;
    // Looks for an opaque pixel that is not pure red. Red is what the pencil draws, so over red
    // the count of changed pixels would be 0 instead of 1.
    for (int y = 0; y < shown.height() && opaque.isNull(); ++y)
        for (int x = 0; x < shown.width() && opaque.isNull(); ++x)
            if (qAlpha(shown.pixel(x, y)) == 255 && (shown.pixel(x, y) & 0xFFFFFFu) != 0xFF0000u)
                opaque = QPoint(x, y);
    ASSERT_FALSE(opaque.isNull());
    ui::MainWindow& g = openOnCommandLine(masked);
    click(g, opaque.x(), opaque.y()); // red, over a pixel of another colour
    save(g);
    after = readImages(masked);
    ASSERT_EQ(after.images.size(), before.images.size());
    EXPECT_EQ(after.images.front().inverting, before.images.front().inverting);
    EXPECT_EQ(differingPixels(after.images.front().image, before.images.front().image), 1);
}

TEST_F(LosslessSave, ASingleImageSavesAt32BitsWithItsSoftPixels)
{
    ui::MainWindow& f = start();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Set before the click, because the pencil draws with the opacity in force at that moment.
    f.widgets().leftOpacity->setValue(100);
    click(f, 5, 5);
    ASSERT_EQ(f.state().document.image.alpha(5, 5), 100);
    prompts.fileAnswers.push_back(core::FileAnswer{dir + "/soft.ico", 0});
    prompts.depthAnswers = {32};
    f.runCommand("SaveAs");
    EXPECT_TRUE(prompts.softPixelsOffered);
    const FileImages saved = readImages(dir + "/soft.ico");
    ASSERT_EQ(saved.images.size(), 1u);
    EXPECT_EQ(saved.images[0].depth, 32);
    EXPECT_EQ(qAlpha(saved.images[0].image.pixel(5, 5)), 100);
    // A pixel that was not drawn on is saved as clear, not filled with the transparent colour.
    EXPECT_EQ(qAlpha(saved.images[0].image.pixel(6, 6)), 0);
    // The document takes over the depth chosen in Save As, which lets the next Ctrl+S write 32
    // bits without asking.
    EXPECT_EQ(f.state().document.currentImage().depth, 32);

    // Ctrl+S keeps it so, asking nothing.
    click(f, 7, 7);
    save(f);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(qAlpha(readImages(dir + "/soft.ico").images[0].image.pixel(7, 7)), 100);
}

TEST_F(LosslessSave, CopyAndPasteInAnImageWithAlphaKeepOpaquePixelsOfTheTransparentColour)
{
    QImage withGrey = softDisc(32, qRgb(30, 90, 200));
    for (int x = 8; x < 24; ++x)
        withGrey.setPixel(x, 16, qRgb(197, 197, 197));
    const formats::IconSetImage only[] = {{withGrey, 32}};
    ui::MainWindow& f = openOnCommandLine(write("grey.ico", only, formats::IconKind::Icon));
    core::Document& doc = f.state().document;
    ASSERT_TRUE(doc.image.carriesAlpha());
    // In an image that carries alpha, the alpha decides what is clear. This pixel has the
    // transparent colour but is opaque, so it counts as part of the picture.
    EXPECT_FALSE(doc.image.isClear(10, 16, doc.transparentColour));

    QTest::keyClick(keyTarget(f), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keyTarget(f), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("image/png"));
    const QImage png = QImage::fromData(data->data("image/png"), "PNG").convertToFormat(QImage::Format_ARGB32);
    // The clipboard picture must bring the alpha along: the disc's soft edge and the grey row both
    // have to match.
    EXPECT_EQ(differingPixels(png, withGrey), 0);

    // Pasted back over a cleared image and dropped where it floats: the grey stays opaque.
    QTest::keyClick(keyTarget(f), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keyTarget(f), Qt::Key_Delete);
    // The grey row must be gone before the paste, or the final comparison could succeed on pixels
    // that were never removed.
    ASSERT_TRUE(doc.image.isClear(10, 16, doc.transparentColour));
    QTest::keyClick(keyTarget(f), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(f.state().tools.pastedPictureMovable);
    // Press and release fall on the same cell, so the floating picture is dropped without being
    // moved and can be compared with the original pixel for pixel.
    QTest::mousePress(f.widgets().canvas, Qt::LeftButton, {}, cellCentre(f, 5, 5));
    QTest::mouseRelease(f.widgets().canvas, Qt::LeftButton, {}, cellCentre(f, 5, 5));
    ASSERT_FALSE(f.state().tools.pastedPictureMovable);
    EXPECT_EQ(differingPixels(doc.image.toImageKeyed(doc.transparentColour), withGrey), 0);
}
