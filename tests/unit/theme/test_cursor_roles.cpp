// Which file of a downloaded cursor pack plays which part, from its install.inf or its names.

#include <gtest/gtest.h>

#include "theme/cursor_roles.h"

using namespace vrem::theme;

TEST(CursorRoles, EveryRoleHasItsThemeNameAndNoNameIsUsedTwice)
{
    // Shared across all roles on purpose: a name listed under two roles would leave open which of
    // them a file of that name plays.
    QStringList seen;
    for (const CursorRoleNames& r : cursorRoles()) {
        EXPECT_EQ(roleByName(r.name), r.role);
        // The registry name is looked up in capitals to show that case does not matter.
        EXPECT_EQ(roleByName(r.registry.toUpper()), r.role);
        for (const QString& n : QStringList{r.xName} + r.aliases) {
            EXPECT_FALSE(seen.contains(n)) << n.toStdString();
            seen << n;
        }
    }
    EXPECT_EQ(roleNames(CursorRole::Arrow).xName, QString("left_ptr"));
    EXPECT_TRUE(roleNames(CursorRole::Link).aliases.contains("pointer"));
    // An unknown name gives no role at all instead of some default one.
    EXPECT_FALSE(roleByName("elbow"));
}

TEST(CursorRoles, InstallInfSchemeLineAndPerRoleLines)
{
    // The usual layout of a downloaded pack: one scheme value listing the files in order.
    const QString scheme = R"([Version]
signature="$CHICAGO$"

[DefaultInstall]
AddReg = Scheme.Reg

[Scheme.Reg]
HKCU,"Control Panel\Cursors\Schemes","%SCHEME_NAME%",,"%10%\%CUR_DIR%\%pointer%,%10%\%CUR_DIR%\%help%,%10%\%CUR_DIR%\%work%,%10%\%CUR_DIR%\%busy%,,%10%\%CUR_DIR%\%text%"

[Strings]
CUR_DIR       = "Cursors\Tiny"
SCHEME_NAME   = "Tiny"
pointer       = "Normal Select.cur"
help          = "Help.cur"
work          = "working.ani"
busy          = "Busy.ani"
text          = "beam.cur"
)";
    // The place in the comma-separated list decides the role: first Arrow, then Help, Working,
    // Busy, Cross and Text. Each %name% is looked up in [Strings], although that section comes
    // after the line using it, and only the last part of the path is kept, so
    // %10%\%CUR_DIR%\%pointer% ends as "Normal Select.cur".
    const auto roles = rolesFromInstallInf(scheme).value;
    EXPECT_EQ(roles.at(CursorRole::Arrow), QString("Normal Select.cur"));
    EXPECT_EQ(roles.at(CursorRole::Help), QString("Help.cur"));
    EXPECT_EQ(roles.at(CursorRole::Working), QString("working.ani"));
    EXPECT_EQ(roles.at(CursorRole::Busy), QString("Busy.ani"));
    // The empty place must still be counted, or beam.cur would slide from Text to Cross.
    EXPECT_FALSE(roles.contains(CursorRole::Cross)); // an empty place in the list
    EXPECT_EQ(roles.at(CursorRole::Text), QString("beam.cur"));

    // Another layout: a line per role, registry names as value names.
    const QString perRole = "[Scheme.Reg]\r\n"
                            "HKCU,\"Control Panel\\Cursors\",Arrow,0x00020000,\"%10%\\Cursors\\pack\\a.cur\"\r\n"
                            "HKCU,\"Control Panel\\Cursors\",Hand,0x00020000,\"%10%\\Cursors\\pack\\%link%\"\r\n"
                            "[Strings]\r\nlink = \"Link Select.ani\"\r\n";
    // Here the value name picks the role, so the order of the lines does not matter; Hand is the
    // registry's name for Link.
    const auto lines = rolesFromInstallInf(perRole).value;
    EXPECT_EQ(lines.at(CursorRole::Arrow), QString("a.cur"));
    EXPECT_EQ(lines.at(CursorRole::Link), QString("Link Select.ani"));
    // Text without any section gives an empty map, so callers have to expect a pack with no roles.
    EXPECT_TRUE(rolesFromInstallInf("not an inf at all").value.empty());
}

TEST(CursorRoles, FileNamesSuggestRoles)
{
    // Both descriptive names and short system ones are covered. "Select" and "Resize" occur under
    // several roles, so they cannot decide one by themselves; for the two diagonals only the digit
    // tells them apart.
    struct Case {
        const char* file;
        CursorRole role;
    } cases[] = {
        {"Normal Select.cur", CursorRole::Arrow},     {"Working In Background.ani", CursorRole::Working},
        {"Busy.ani", CursorRole::Busy},               {"Help Select.cur", CursorRole::Help},
        {"Precision Select.cur", CursorRole::Cross},  {"Text Select.cur", CursorRole::Text},
        {"Handwriting.cur", CursorRole::Handwriting}, {"Unavailable.cur", CursorRole::Unavailable},
        {"Vertical Resize.cur", CursorRole::Vertical}, {"Horizontal Resize.cur", CursorRole::Horizontal},
        {"Diagonal Resize 1.cur", CursorRole::Diagonal1}, {"Diagonal Resize 2.cur", CursorRole::Diagonal2},
        {"Move.cur", CursorRole::Move},               {"Alternate Select.cur", CursorRole::Alternate},
        {"Link Select.cur", CursorRole::Link},        {"Location Select.cur", CursorRole::Pin},
        {"Person Select.cur", CursorRole::Person},    {"appstarting.ani", CursorRole::Working},
        {"wait.ani", CursorRole::Busy},               {"no.cur", CursorRole::Unavailable},
        {"sizeNWSE.cur", CursorRole::Diagonal1},      {"up.cur", CursorRole::Alternate},
        {"hand.cur", CursorRole::Link},               {"pen.cur", CursorRole::Handwriting},
    };
    for (const Case& c : cases) {
        const auto roles = rolesFromFileNames({c.file});
        // The next line dereferences begin, which is undefined on an empty map, so a wrong size
        // has to end the test here.
        ASSERT_EQ(roles.size(), 1u) << c.file;
        EXPECT_EQ(roles.begin()->first, c.role) << c.file;
    }
    // The first file of a role keeps it; a name with no known word is left out.
    const auto two = rolesFromFileNames({"arrow.cur", "arrow2.cur", "readme.txt"});
    EXPECT_EQ(two.size(), 1u);
    // arrow2.cur names the same role but comes later in the list, so it does not replace
    // arrow.cur.
    EXPECT_EQ(two.at(CursorRole::Arrow), QString("arrow.cur"));
}

TEST(CursorRoles, InstallInfStringsExpandWithinTheirLimit)
{
    // Strings of strings, as packs write their folders.
    const QString nested = "[Scheme.Reg]\r\n"
                           "HKCU,\"Control Panel\\Cursors\\Schemes\",\"S\",,\"%path%\"\r\n"
                           "[Strings]\r\npath = \"%10%\\%dir%\\%file%\"\r\ndir = \"Cursors\\%name%\"\r\n"
                           "name = \"Tiny\"\r\nfile = \"a.cur\"\r\n";
    // %path% becomes %10%\%dir%\%file%, then %dir% becomes Cursors\%name% and %name% becomes Tiny,
    // so expansion has to go on into text that was itself expanded. The last part of the path is
    // then a.cur.
    const auto roles = rolesFromInstallInf(nested);
    // The error text is printed on failure, and the test stops before reading a role that would
    // not be there.
    ASSERT_TRUE(roles.ok()) << roles.error.text;
    EXPECT_EQ(roles.value.at(CursorRole::Arrow), QString("a.cur"));
    // The same file past a limit it fits in otherwise fails whole.
    const auto refused = rolesFromInstallInf(nested, 40);
    // The second argument is the limit in bytes. The same text passes above under the default, so
    // the limit alone causes this failure.
    EXPECT_EQ(refused.error.code, vrem::core::ErrorCode::TooLarge);
    // The message has to quote the limit that was passed in, not a fixed figure.
    EXPECT_NE(refused.error.text.find("expand to more than 40 bytes"), std::string::npos) << refused.error.text;
    // A failed expansion hands back no partial map, so roles found before the limit was hit are
    // not kept.
    EXPECT_TRUE(refused.value.empty());
}
