/*
 * Checks the commands that flip, turn and shift a picture. Small pictures are written as rows of
 * letters, put into a Document, changed by one or more commands and read back as letters, so an
 * expected result can be seen in the table. Flips and shifts work on the image alone, while the
 * two turns take the Document because width, height and zoom have to change with the picture.
 * Further tests cover round trips, a size change still waiting when a turn starts, an empty
 * picture, and opacity.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/document.h"
#include "effects/transforms.h"

using namespace vrem::core;
using namespace vrem::effects;

namespace {
// Pictures drawn as text: each character is the red channel of its pixel.
Surface art(const std::vector<std::string>& rows)
{
    // The first row sets the width, so there must be at least one row and the others must be no
    // shorter. Plain ASCII letters survive the trip through the red channel: 'a' is stored as 97
    // and text() turns it back.
    Surface s(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), kStartTransparent);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            s.setPixel(x, y, RGB(rows[y][x], 0, 0));
    return s;
}

// The reverse of art(). It looks at red only, so green and blue errors would not show here.
std::vector<std::string> text(const Surface& s)
{
    std::vector<std::string> rows(s.height(), std::string(s.width(), ' '));
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            rows[y][x] = static_cast<char>(redOf(s.pixel(x, y)));
    return rows;
}

Document documentOf(const Surface& picture)
{
    // setSize gives the document its dimensions and zoom, and the picture then takes the image's
    // place, so both agree before a command runs.
    Document doc;
    doc.setSize(picture.width(), picture.height());
    doc.image = picture;
    return doc;
}

// Wraps a command so that those taking a Surface and those taking a Document can stand in one
// table.
struct Op {
    const char* name;
    std::function<void(Document&)> run;
};
const Op kFlipH{"flip horizontally", [](Document& d) { flipHorizontal(d.image); }};
const Op kFlipV{"flip vertically", [](Document& d) { flipVertical(d.image); }};
const Op kPlus90{"rotate +90", [](Document& d) { rotatePlus90(d); }};
const Op kMinus90{"rotate -90", [](Document& d) { rotateMinus90(d); }};
const Op kUp{"move up", [](Document& d) { moveUp(d.image); }};
const Op kDown{"move down", [](Document& d) { moveDown(d.image); }};
const Op kLeft{"move left", [](Document& d) { moveLeft(d.image); }};
const Op kRight{"move right", [](Document& d) { moveRight(d.image); }};

// Four columns by three rows with no letter repeated, so a mix-up of width and height, or of the
// two directions of a turn, changes the text.
const std::vector<std::string> kAbc = {
    "abcd",
    "efgh",
    "ijkl",
};
} // namespace

TEST(TransformsMapping, EachCommandMovesEveryPixelOfANonSquareImage)
{
    struct Case {
        Op op;
        std::vector<std::string> expected;
    };
    // Under +90 the pixel at (x, y) goes to (y, width - 1 - x): 'd' at (3, 0) lands on (0, 0).
    // Under -90 it goes to (height - 1 - y, x): 'a' at (0, 0) lands on (2, 0). Shifts move by one
    // and wrap, so the row or column pushed out comes back on the opposite side.
    for (const Case& c : std::vector<Case>{
             {kFlipH, {"dcba", "hgfe", "lkji"}},
             {kFlipV, {"ijkl", "efgh", "abcd"}},
             // Counter-clockwise: the right column becomes the top row.
             {kPlus90, {"dhl", "cgk", "bfj", "aei"}},
             // Clockwise: the left column, read upwards, becomes the top row.
             {kMinus90, {"iea", "jfb", "kgc", "lhd"}},
             {kUp, {"efgh", "ijkl", "abcd"}},
             {kDown, {"ijkl", "abcd", "efgh"}},
             {kLeft, {"bcda", "fghe", "jkli"}},
             {kRight, {"dabc", "hefg", "lijk"}},
         }) {
        Document doc = documentOf(art(kAbc));
        c.op.run(doc);
        EXPECT_EQ(text(doc.image), c.expected) << c.op.name;
        // After a turn the picture is 3 x 4, and the sizes kept in the document must follow it.
        EXPECT_EQ(doc.imageWidth, doc.image.width()) << c.op.name;
        EXPECT_EQ(doc.imageHeight, doc.image.height()) << c.op.name;
    }
}

TEST(TransformsMapping, RedPixelAtTheTopLeftOfA16x16Image)
{
    struct Case {
        Op op;
        int x, y;
    };
    // Left, flip horizontally and -90 all send this corner to (15, 0), so this table shows the
    // direction of travel but cannot tell those three apart; the letter picture above does.
    for (const Case& c : {Case{kLeft, 15, 0}, Case{kUp, 0, 15}, Case{kRight, 1, 0}, Case{kDown, 0, 1},
                          Case{kFlipH, 15, 0}, Case{kFlipV, 0, 15}, Case{kPlus90, 0, 15}, Case{kMinus90, 15, 0}}) {
        Surface white(16, 16, RGB(255, 255, 255));
        white.setPixel(0, 0, RGB(255, 0, 0));
        Document doc = documentOf(white);
        c.op.run(doc);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(doc.image.pixel(x, y) == RGB(255, 0, 0), x == c.x && y == c.y)
                    << c.op.name << " at " << x << "," << y;
    }
}

TEST(TransformsRoundTrip, RepeatedCommandsGiveBackTheImage)
{
    // Sizes where every pixel differs; W or H repeats of a shift come back around.
    for (auto [w, h] : {std::pair{32, 16}, {16, 64}, {48, 48}, {1, 5}}) {
        Surface picture(w, h, kStartTransparent);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.setPixel(x, y, RGB(x, y, (x + y) % 7));
        // The commands in ops run in order, and the whole list is repeated times times.
        struct Case {
            std::vector<Op> ops;
            int times;
        };
        for (const Case& c : std::vector<Case>{{{kFlipH}, 2},
                                               {{kFlipV}, 2},
                                               {{kPlus90, kMinus90}, 1},
                                               {{kMinus90, kPlus90}, 1},
                                               {{kPlus90}, 4},
                                               {{kMinus90}, 4},
                                               {{kLeft}, w},
                                               {{kRight}, w},
                                               {{kUp}, h},
                                               {{kDown}, h},
                                               {{kLeft, kRight}, 1},
                                               {{kUp, kDown}, 1}}) {
            Document doc = documentOf(picture);
            for (int i = 0; i < c.times; ++i)
                for (const Op& op : c.ops)
                    op.run(doc);
            EXPECT_EQ(doc.image, picture) << c.ops.front().name << " x" << c.times << " on " << w << "x" << h;
            EXPECT_EQ(doc.imageWidth, w);
            // Each case makes an even number of quarter turns, or none, so width, height and zoom
            // must also be back where they began.
            EXPECT_EQ(doc.zoomY, zoomFactor(h));
        }
    }
}

// A turn returns true when width and height were exchanged and false for a square, whose size and
// zoom stay as they are. Here 16 cells go with zoom 20, 32 with 10 and 48 with 7.
TEST(TransformsTurn, NonSquareTurnExchangesWidthHeightAndZoom)
{
    Document doc = documentOf(Surface(32, 16, kStartTransparent));
    doc.image.setPixel(31, 0, RGB(255, 0, 0)); // top right corner
    EXPECT_TRUE(rotatePlus90(doc));
    EXPECT_EQ(doc.imageWidth, 16);
    EXPECT_EQ(doc.imageHeight, 32);
    EXPECT_EQ(doc.zoomX, 20);
    EXPECT_EQ(doc.zoomY, 10);
    EXPECT_EQ(doc.image.width(), 16);
    EXPECT_EQ(doc.image.height(), 32);
    EXPECT_EQ(doc.image.pixel(0, 0), RGB(255, 0, 0)); // turned to the top left
    EXPECT_EQ(doc.image.backColor(), kStartTransparent);
    EXPECT_FALSE(doc.resizePending);

    // The turn back starts from 16 x 32, so the pixel at (0, 0) goes to (32 - 1 - 0, 0), its first
    // place.
    EXPECT_TRUE(rotateMinus90(doc));
    EXPECT_EQ(doc.imageWidth, 32);
    EXPECT_EQ(doc.zoomX, 10);
    EXPECT_EQ(doc.image.pixel(31, 0), RGB(255, 0, 0));

    Document square = documentOf(Surface(48, 48, kStartTransparent));
    EXPECT_FALSE(rotateMinus90(square));
    EXPECT_EQ(square.zoomX, 7);
}

TEST(TransformsTurn, PendingSizeChangeIsAppliedBeforeTheTurn)
{
    Document doc = documentOf(art({"ab", "cd"}));
    doc.setSize(4, 2); // stretches the 2 x 2 picture to "aabb" / "ccdd"
    // Marks the new size as not yet applied to the picture. The turn must stretch first and clear
    // the mark, or the size would be applied again to a picture that has already been turned.
    doc.resizePending = true;
    EXPECT_TRUE(rotatePlus90(doc));
    EXPECT_EQ(text(doc.image), (std::vector<std::string>{"bd", "bd", "ac", "ac"}));
    EXPECT_EQ(doc.imageWidth, 2);
    EXPECT_EQ(doc.imageHeight, 4);
    EXPECT_FALSE(doc.resizePending);
}

TEST(TransformsShift, EmptyPictureIsLeftAlone)
{
    Document doc = documentOf(Surface(0, 0, kStartTransparent));
    // One document goes through all the commands. With no rows or columns there is no last one to
    // wrap around, so each command must cope with a size of 0.
    for (const Op& op : {kFlipH, kFlipV, kPlus90, kMinus90, kUp, kDown, kLeft, kRight})
        op.run(doc);
    EXPECT_EQ(doc.image.pixels().size(), 0u);
}

TEST(TransformsMapping, AnImageWithAlphaKeepsItThroughEveryCommand)
{
    // An opaque pixel of the transparent colour and a soft one: neither may turn clear.
    constexpr vrem::core::Colour kKey = vrem::core::kStartTransparent;
    // The format stores colour and opacity separately, so the soft pixel keeps its exact colour
    // beside an opacity of 77.
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 0, vrem::core::toQRgb(kKey));
    picture.setPixel(1, 2, qRgba(10, 20, 30, 77));
    using Command = void (*)(vrem::core::Surface&);
    for (Command command : {Command{flipHorizontal}, Command{flipVertical}, Command{moveUp}, Command{moveDown},
                            Command{moveLeft}, Command{moveRight}}) {
        vrem::core::Surface s = vrem::core::Surface::fromImageWithAlpha(picture, kKey);
        command(s);
        EXPECT_TRUE(s.carriesAlpha());
        // Counts over the whole picture, so the new positions do not matter. A command that copied
        // colours without opacity would lose the soft pixel or turn the opaque one clear. The ten
        // clear pixels must match neither test.
        int opaqueKey = 0, soft = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                opaqueKey += s.pixel(x, y) == kKey && s.alpha(x, y) == 255;
                soft += s.alpha(x, y) == 77;
            }
        EXPECT_EQ(opaqueKey, 1);
        EXPECT_EQ(soft, 1);
    }
}
