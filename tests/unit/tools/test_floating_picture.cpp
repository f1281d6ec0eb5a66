/*
 * Checks how a floating picture is blended into the image when it is dropped. Each case gets one
 * column in row 0: the lower pixel goes into the document, the upper one into a picture one row
 * high, and a single start and drop blends them all before the results are compared.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/floating_picture.h"

using namespace vrem;
using core::Colour;
using core::RGB;

namespace {
// Turns colour and opacity into one text, so a failed comparison shows readable numbers.
std::string str(Colour c, int alpha)
{
    return "(" + std::to_string(core::redOf(c)) + "," + std::to_string(core::greenOf(c)) + "," +
           std::to_string(core::blueOf(c)) + " a" + std::to_string(alpha) + ")";
}
} // namespace

TEST(FloatingPicture, TheDropLaysThePictureOverTheImage)
{
    struct Pixel {
        Colour colour;
        int alpha;
    };
    struct Case {
        const char* what;
        Pixel under, top, result;
    };
    const Colour red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    core::Document doc;
    const Colour clear = doc.transparentColour;
    // Half over opaque, worked out: red is 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127. A
    // lower pixel in the transparent colour counts as empty although its stored alpha is 255, so
    // the upper opacity of 128 survives there.
    const std::vector<Case> cases = {
        {"opaque replaces", {blue, 255}, {red, 255}, {red, 255}},
        {"the transparent colour leaves the image", {blue, 255}, {clear, 255}, {blue, 255}},
        {"a clear pixel of another colour leaves the image", {blue, 255}, {red, 0}, {blue, 255}},
        {"half over opaque blends, stays opaque", {blue, 255}, {red, 128}, {RGB(128, 0, 127), 255}},
        {"soft over clear keeps its own opacity", {clear, 255}, {red, 128}, {red, 128}},
        // 128 + 100 * 127 / 255 = 177.8; red 255 * 128 / 177.8, green 255 * 49.8 / 177.8
        {"soft over soft", {green, 100}, {red, 128}, {RGB(184, 71, 0), 178}},
    };
    const int n = static_cast<int>(cases.size());
    doc.image = core::Surface(32, 32, clear);
    core::Surface picture(n, 1, clear);
    for (int i = 0; i < n; ++i) {
        doc.image.setPixel(i, 0, cases[i].under.colour, cases[i].under.alpha);
        picture.setPixel(i, 0, cases[i].top.colour, cases[i].top.alpha);
    }
    tools::FloatingPicture floating;
    floating.start(doc, picture, clear);
    floating.drop(doc); // where it floats: at pixel (0, 0)
    for (int i = 0; i < n; ++i) {
        const Colour c = doc.image.pixel(i, 0);
        // The alpha of a transparent-coloured pixel has no meaning, so both sides count it as 0.
        EXPECT_EQ(str(c, c == clear ? 0 : doc.image.alpha(i, 0)),
                  str(cases[i].result.colour, cases[i].result.colour == clear ? 0 : cases[i].result.alpha))
            << cases[i].what;
    }
    EXPECT_FALSE(floating.active());
}
