// File, Put Icon into Program in the real main window: the open family goes into a copy of a
// small real program (tests/fixtures/programs) once the user agrees, and refusals are said.

#include <sys/stat.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTest>

#include "files/file_bytes.h"
#include "files/file_writer.h"
#include "formats/little_endian.h"
#include "formats/pe_icons.h"
#include "support/main_window_fixture.h"
#include "support/ne_file.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

namespace {

std::vector<std::uint8_t> fixture(const char* name)
{
    const auto r = files::readFileBytes(QStringLiteral(VREM_SOURCE_DIR "/tests/fixtures/programs/") +
                                        QLatin1String(name));
    EXPECT_TRUE(r.ok()) << name;
    return r.value;
}

class PutIcon : public MainWindowFixture {
protected:
    // The window with blue.ico (16, 32 and 48) open, and a copy of `program` to put it into.
    ui::MainWindow& open(const char* program, const std::vector<std::uint8_t>* bytes = nullptr)
    {
        iconPath = folder.path() + "/blue.ico";
        EXPECT_FALSE(files::writeFileAtomically(iconPath, fixture("blue.ico")));
        programPath = folder.path() + "/tool.exe";
        EXPECT_FALSE(files::writeFileAtomically(programPath, bytes ? *bytes : fixture(program)));
        ::chmod(QFile::encodeName(programPath).constData(), 0755);
        ui::MainWindow& f = start();
        f.argumentsHandedOff({iconPath});
        EXPECT_EQ(f.state().document.imageCount(), 3);
        return f;
    }
    // The File menu's item, as a click on it runs it.
    void choose(ui::MainWindow& f)
    {
        QAction* item = f.action(QStringLiteral("mnuPutIcon"));
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->text().isEmpty());
        item->trigger();
    }
    std::vector<std::uint8_t> programNow() const { return files::readFileBytes(programPath).value; }

    QTemporaryDir folder;
    QString iconPath, programPath;
};

} // namespace

TEST_F(PutIcon, TheFamilyBecomesTheProgramsIconOnceTheUserAgrees)
{
    ui::MainWindow& f = open("many64.exe");
    prompts.fileAnswers.push_back(core::FileAnswer{programPath, 0});
    prompts.answers = {core::Answer::Yes};
    choose(f);
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].title, QStringLiteral("Put Icon into Program"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Replace the icon of tool.exe with this one?"));
    EXPECT_EQ(prompts.asked[0].buttons, core::Buttons::YesNo);

    const auto groups = formats::readProgramIconGroups(programNow());
    ASSERT_TRUE(groups.ok()) << groups.error.text;
    EXPECT_EQ(groups.value.front().name, "APPICON");
    EXPECT_EQ(groups.value.front().file, fixture("blue.ico")); // untouched images go in as they came
    EXPECT_EQ(groups.value.size(), formats::readProgramIconGroups(fixture("many64.exe")).value.size());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(programPath).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_FALSE(f.state().document.modified);
}

TEST_F(PutIcon, AProgramWithoutAnIconGetsTheFamilyAddedAndIsToldSo)
{
    ui::MainWindow& f = open("bare64.exe");
    prompts.fileAnswers.push_back(core::FileAnswer{programPath, 0});
    prompts.answers = {core::Answer::Yes};
    choose(f);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("tool.exe has no icon yet. Give it this one?"));
    const auto groups = formats::readProgramIconGroups(programNow());
    ASSERT_TRUE(groups.ok()) << groups.error.text;
    ASSERT_EQ(groups.value.size(), 1u);
    EXPECT_EQ(groups.value.front().file, fixture("blue.ico"));
    EXPECT_EQ(f.statusBar()->currentMessage(), QStringLiteral("tool.exe had no icon; this one was added as its icon."));

    // The second time it replaces the icon added.
    prompts.asked.clear();
    prompts.fileAnswers.push_back(core::FileAnswer{programPath, 0});
    prompts.answers = {core::Answer::Yes};
    choose(f);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Replace the icon of tool.exe with this one?"));
    EXPECT_EQ(f.statusBar()->currentMessage(), QStringLiteral("The icon is now the icon of tool.exe."));
}

TEST_F(PutIcon, DecliningOrCancellingLeavesTheProgramAlone)
{
    ui::MainWindow& f = open("single32.exe");
    prompts.fileAnswers.push_back(std::nullopt);
    choose(f);
    EXPECT_TRUE(prompts.asked.empty());
    prompts.fileAnswers.push_back(core::FileAnswer{programPath, 0});
    prompts.answers = {core::Answer::No};
    choose(f);
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(programNow(), fixture("single32.exe"));
}

TEST_F(PutIcon, SignedProgramsAreWarnedOfAndRefusalsAreShown)
{
    // A signature: its directory entry pointing at a certificate at the end of the file.
    std::vector<std::uint8_t> signedProgram = fixture("single64.exe");
    const std::size_t at = (signedProgram.size() + 7) / 8 * 8;
    signedProgram.resize(at + 16, 0);
    signedProgram[at] = 16;
    const std::size_t security = formats::readLe32(signedProgram, 0x3C) + 24 + 112 + 32;
    formats::storeLe16(signedProgram, security, at & 0xFFFF);
    formats::storeLe16(signedProgram, security + 2, at >> 16);
    formats::storeLe16(signedProgram, security + 4, 16);
    ui::MainWindow& f = open("single64.exe", &signedProgram);
    prompts.fileAnswers.push_back(core::FileAnswer{programPath, 0});
    prompts.answers = {core::Answer::Yes};
    choose(f);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("signature will no longer match")))
        << prompts.asked[0].text.toStdString();
    EXPECT_NE(programNow(), signedProgram);

    // A 16-bit program and a text file: a warning with the reason, nothing written.
    const std::vector<std::uint8_t> ne = testsupport::buildNe({{"1", false, fixture("red.ico")}}).bytes;
    for (const std::vector<std::uint8_t>& bad : {ne, std::vector<std::uint8_t>{'h', 'i', '\n'}}) {
        ASSERT_FALSE(files::writeFileAtomically(programPath, bad));
        prompts.asked.clear();
        prompts.fileAnswers.push_back(core::FileAnswer{programPath, 0});
        choose(f);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].icon, core::Icon::Warning);
        EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("tool.exe"))) << prompts.asked[0].text.toStdString();
        EXPECT_EQ(programNow(), bad);
    }
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("not a Windows program")));
}
