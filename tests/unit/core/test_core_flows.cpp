/*
 * Tests the decisions taken when the program starts and closes, and the loading of skin files.
 * queryUnload asks only when there are changes and saves only after a Yes; checkScreen returns an
 * error that converts to false when the screen is suitable; SkinDefinition::load returns an empty
 * result for a file it refuses. ScriptedPrompts answers from a queue and records each question, so
 * no real dialog is needed.
 */
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/close_flow.h"
#include "core/skin_definition.h"
#include "core/startup_checks.h"
#include "support/scripted_prompts.h"

using namespace vrem::core;
using vrem::test::ScriptedPrompts;

TEST(CloseFlow, AnswersDecideAndAFailedSaveKeepsTheWindow)
{
    struct Case {
        bool changed;
        std::optional<Answer> answer;
        bool saveSucceeds;
        CloseDecision expected;
        int saves;
    };
    const Case cases[] = {
        {false, std::nullopt, true, CloseDecision::Close, 0},
        {true, Answer::Cancel, true, CloseDecision::Stay, 0},
        {true, Answer::No, true, CloseDecision::Close, 0},
        {true, Answer::Yes, true, CloseDecision::Close, 1},
        {true, Answer::Yes, false, CloseDecision::Stay, 1}, // cancelled or failed save: nothing is lost
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        // The unchanged case queues no answer, because no question may be asked.
        if (c.answer)
            prompts.answers.push_back(*c.answer);
        int saves = 0;
        const auto d = queryUnload(c.changed, prompts, "q4", "t5", [&] {
            ++saves;
            return c.saveSucceeds;
        });
        EXPECT_EQ(d, c.expected);
        EXPECT_EQ(saves, c.saves);
        ASSERT_EQ(prompts.asked.size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(prompts.asked[0].text, QString("q4"));
            EXPECT_EQ(prompts.asked[0].title, QString("t5"));
            EXPECT_EQ(prompts.asked[0].buttons, Buttons::YesNoCancel);
        }
    }
}

TEST(StartupChecks, ScreenSizeThenColourDepth)
{
    // Exactly 640 x 480 passes, so the limits are inclusive; a width of 639 fails even with plenty
    // of height.
    EXPECT_FALSE(checkScreen(640, 480, 24));
    const Error small = checkScreen(639, 1000, 32);
    EXPECT_EQ(small.code, ErrorCode::UnsuitableScreen);
    EXPECT_EQ(small.qtext(), QString("Vellumarine requires a screen resolution of at least 640 x 480 pixels.\r\n\r\n"
                                     "Please adjust your screen resolution and try again."));
    EXPECT_EQ(startupErrorTitle(), QString("Vellumarine - Error"));
    const Error depth = checkScreen(1024, 768, 8);
    EXPECT_EQ(depth.code, ErrorCode::UnsuitableScreen);
    EXPECT_EQ(depth.qtext(), QString("Vellumarine requires at least high color mode.\r\n\r\n"
                                     "Please adjust your color mode and try again."));
    // Both size and depth are unsuitable here, and the message is about the size, so that check
    // has to come first.
    EXPECT_TRUE(checkScreen(800, 479, 8).qtext().contains("640 x 480"));
}

TEST(SkinDefinition, ShippedSkinNamesEveryButton)
{
    auto def = SkinDefinition::load(VREM_SOURCE_DIR "/data/vrem.skn");
    ASSERT_TRUE(def);
    ASSERT_TRUE(def->panel("ToolBar"));
    for (const QString& b : disableableButtonNames())
        EXPECT_TRUE(def->panel("ToolBar")->buttons.contains(b)) << b.toStdString();
    // An icon's file name is the button name plus .svg, so renaming a button means renaming its
    // icon too.
    for (const QString& b : allButtonNames())
        EXPECT_TRUE(QFile::exists(def->iconDir + "/" + b + ".svg")) << b.toStdString();
    EXPECT_TRUE(QFile::exists(def->styleSheetFile));
}

TEST(SkinDefinition, BrokenFilesAreRefused)
{
    QTemporaryDir dir;
    const QByteArray full = "[ToolBox]\nColumns=2\nButtons=Pencil Eraser Line Flood FilledRect Rect FilledEllipse "
                            "Ellipse Text Region Changer Picker Inverse Gray Sharp Blur MoveU MoveD MoveL MoveR\n"
                            "[ToolBar]\nButtons=New Open Save Cut Copy Paste Delete Undo Redo Help\n";
    // replace() changes the array it is called on, so those cases work on a copy of full. The junk
    // case gives its length of 10 because its first byte is zero, which would otherwise end the
    // string. The last case keeps every button but moves Copy from one panel to the other, so only
    // its place is wrong.
    const std::pair<const char*, QByteArray> cases[] = {
        {"valid", "[Skin]\nName=x\n" + full},
        {"no [Skin]", full},
        {"binary junk", QByteArray("\x00\xff\x10garbage", 10)},
        {"missing Help", "[Skin]\nName=x\n" + QByteArray(full).replace(" Help", "")},
        {"unknown button", "[Skin]\nName=x\n" + QByteArray(full).replace("Help", "Halp")},
        {"Cut on the tool box",
         "[Skin]\nName=x\n" + QByteArray(full).replace("Copy ", "").replace("MoveR", "MoveR Copy")},
    };
    for (auto [what, text] : cases) {
        QFile f(dir.filePath("s.skn"));
        // The cases share one path, so truncating removes the previous text, and the close below
        // flushes the new text before it is loaded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_EQ(SkinDefinition::load(dir.filePath("s.skn")).has_value(), std::string(what) == "valid") << what;
    }
    EXPECT_FALSE(SkinDefinition::load(dir.filePath("missing.skn")));
}
