/*
 * Checks how typed width and height become an icon size or a message, and how a save name gets its
 * extension.
 */
#include <gtest/gtest.h>

#include "files/icon_size.h"
#include "files/save_commands.h"

using namespace vrem::files;

TEST(IconSizeCustom, ChecksAndRounding)
{
    using vrem::i18n::Message;
    struct Case {
        const char* w;
        const char* h;
        std::variant<QSize, Message> expected;
    };
    const Message small = Message::SizeBelowFour, large = Message::SizeAboveSixtyFour,
                  notFour = Message::WidthNotMultipleOfFour;
    // The range is checked before rounding, so 3.6 and 64.4 are refused; the multiple of four
    // after it, so 63.6 passes as 64. Halves go to the even number: 4.5 gives 4, 5.5 gives 6.
    const Case cases[] = {
        {"4", "4", QSize(4, 4)},     {"3.6", "10", small},          {"64.4", "10", large},
        {"62", "30", notFour},       {"63.6", "30", QSize(64, 30)}, {"20", "36", QSize(20, 36)},
        {"", "32", small},           {"abc", "32", small},          {"32px", " 16", QSize(32, 16)},
        {"12", "4.5", QSize(12, 4)}, {"12", "5.5", QSize(12, 6)},   {"10", "30", notFour},
    };
    for (const Case& c : cases)
        EXPECT_EQ(customSize(c.w, c.h), c.expected) << c.w << " x " << c.h;
}

TEST(IconSaveExtension, TheFiltersExtensionWhenTheNameHasNone)
{
    EXPECT_EQ(withSaveExtension("/a/b", SaveKind::Icon), QString("/a/b.ico"));
    // An ending that is no save format stays part of the name; known ones count in either case.
    EXPECT_EQ(withSaveExtension("/a/b.png", SaveKind::Bitmap), QString("/a/b.png.bmp"));
    EXPECT_EQ(withSaveExtension("/a/b.CUR", SaveKind::Icon), QString("/a/b.CUR"));
    EXPECT_EQ(withSaveExtension("/a/b.bmp", SaveKind::Cursor), QString("/a/b.bmp"));
    EXPECT_EQ(withSaveExtension("/a/xico", SaveKind::Cursor), QString("/a/xico.cur"));
}
