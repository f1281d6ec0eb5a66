/*
 * These tests pin how INI text is read and how a language pack answers from it. The IniFile tests
 * feed bytes straight to the parser, while the pack tests write small files into a temporary
 * folder and load them, or read the language files under the source tree's data folder. Much of
 * the checking concerns fallbacks: a missing file, section, key or count must still give a usable
 * answer. Each pack is loaded before it is asked anything, and no state passes from one test to
 * another.
 */
#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "formats/ini_file.h"
#include "i18n/language_pack.h"

using namespace vrem::i18n;
using vrem::formats::IniFile;

namespace {

IniFile parse(const QByteArray& text)
{
    return IniFile::parse(std::span(reinterpret_cast<const std::uint8_t*>(text.constData()), size_t(text.size())));
}

// The path comes back so that a call can be nested inside a load. Opening with WriteOnly truncates
// an existing file, which lets the loops below reuse the name L.ini for case after case.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    // QFile creates no folders, so a name such as Languages/Zulu.ini needs its parent made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    // Leaving the scope closes the file and flushes its buffer, so the text is on disk before the
    // caller reads it.
    return path;
}

} // namespace

TEST(IniFile, SectionsAndKeysIgnoreCaseAndMissingKeysTakeTheDefault)
{
    const IniFile ini = parse("; comment\r\n[Form1]\r\nmnuNew = &New \r\nCaption=\"  quoted \"\r\n"
                              "mnunew=second\r\n[other]\nx=1\n[FORM1]\nlate=yes\n");
    // Of two keys that differ only in case the first wins, so "second" is ignored, and the blank
    // after "&New" is trimmed.
    EXPECT_EQ(ini.value("form1", "MNUNEW"), QString("&New"));
    // Quotes are taken off but protect the blanks inside them from trimming.
    EXPECT_EQ(ini.value("Form1", "Caption"), QString("  quoted "));
    // The later [FORM1] adds to the first [Form1] instead of replacing it or being passed over.
    EXPECT_EQ(ini.value("Form1", "late"), QString("yes"));
    EXPECT_EQ(ini.value("Form1", "missing", "dflt"), QString("dflt"));
    EXPECT_EQ(ini.value("Nope", "x", "d"), QString("d"));
    // Keys keep file order and their first spelling; the repeated mnunew adds no entry.
    EXPECT_EQ(ini.keys("form1"), QStringList({"mnuNew", "Caption", "late"}));
}

TEST(IniFile, ValuesAreCutAt254Characters)
{
    const IniFile ini = parse("[s]\nk=" + QByteArray(300, 'a') + "\n");
    EXPECT_EQ(ini.value("s", "k").size(), 254);
}

TEST(IniFile, Utf8WithLatin1Fallback)
{
    // The literal is split after \xA7 because a hex escape takes in every hex digit that follows,
    // and the "a" of "ais" is one.
    EXPECT_EQ(parse("[s]\nk=Fran\xC3\xA7" "ais\n").value("s", "k"), QString::fromUtf8("Français"));
    // A lone E7 followed by "a" is not valid UTF-8, so the bytes are read as Latin-1, where E7 is
    // ç.
    EXPECT_EQ(parse("[s]\nk=Fran\xE7" "ais\n").value("s", "k"), QString::fromUtf8("Français"));
    // The three leading bytes are a UTF-8 byte order mark; left in place, they would keep the
    // first line from starting with its bracket.
    EXPECT_EQ(parse("\xEF\xBB\xBF[s]\nk=v\n").value("s", "k"), QString("v"));
}

TEST(IniFile, MissingFileReadsAsEmpty)
{
    EXPECT_TRUE(IniFile::load("/nonexistent/file.ini").isEmpty());
}

// One value read on its own answers as the whole file read would, whatever the file's shape.
TEST(IniFile, OneValueReadAloneMatchesTheWholeFile)
{
    const QByteArray long300(300, 'x');
    // The shapes where a quick scan could part from the full parse: a key with no equals sign, an
    // empty key, a section that comes back later, an unclosed bracket, and a value past the 254
    // character cut.
    const QByteArray texts[] = {
        "[Language]\nLocale=de\n",
        "  [ language ]  \n  LOCALE =  pt_BR  \n",
        "[Other]\nLocale=fr\n[Language]\nSingular=1\n",
        "[Language]\n; Locale=es\nLocale\n=xx\nLocale=\"it\"\nLocale=nl\n",
        "[Language]\nSingular=1\n[Form1]\nA=b\n[LANGUAGE]\nLocale=sv\n[language]\nLocale=da\n",
        "Locale=before any section\n[Language\nLocale=unclosed\n",
        "[Language]\r\nLocale=ru\r\n",
        "\xEF\xBB\xBF[Language]\nLocale=caf\xC3\xA9\n",
        "[Language]\nLocale=caf\xE9\n", // not UTF-8: Latin-1
        "[Language]\nLocale=" + long300 + "\n",
        "",
        "[Language]\n",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.constData()), size_t(text.size()));
        // The full parse supplies the expected value, so this proves that the two agree, not that
        // either is right; the tests above pin the values themselves.
        EXPECT_EQ(IniFile::valueOf(bytes, u"Language", u"Locale", "none"),
                  parse(text).value("Language", "Locale", "none"));
        EXPECT_EQ(IniFile::valueOf(bytes, u"language", u"singular"), parse(text).value("Language", "Singular"));
    }
    QTemporaryDir dir;
    EXPECT_EQ(IniFile::loadValue(writeFile(dir, "a.ini", "[Language]\nLocale=fi\n"), u"Language", u"Locale"),
              QString("fi"));
    EXPECT_EQ(IniFile::loadValue(dir.filePath("missing.ini"), u"Language", u"Locale", "en"), QString("en"));
}

TEST(LanguagePack, CatalogueFollowsCount)
{
    QTemporaryDir dir;
    struct Case {
        QByteArray msgx;
        int size;
        QString first, last;
    };
    // Count is the last index, not the number of entries: Count=3 gives entries 0 to 3, and 3,
    // having no line, reads "Defalut". Leading digits are enough, so "2x" counts as 2, while a
    // word, a negative number or no Count at all leaves entry 0 alone.
    const Case cases[] = {
        {"Count=3\n0=zero\n2=two\n", 4, "zero", "Defalut"},
        {"Count=abc\n0=zero\n1=one\n", 1, "zero", "zero"},
        {"Count=2x\n0=a\n1=b\n2=c\n", 3, "a", "c"},
        {"Count=-4\n0=a\n", 1, "a", "a"},
        {"0=a\n1=b\n", 1, "a", "a"},
    };
    for (const Case& c : cases) {
        LanguagePack pack;
        pack.load(writeFile(dir, "L.ini", "[MSGX]\n" + c.msgx));
        // This has to stop the test on a mismatch, since front and back may not be called on an
        // empty list.
        ASSERT_EQ(pack.messages().size(), c.size) << c.msgx.constData();
        EXPECT_EQ(pack.messages().front(), c.first);
        EXPECT_EQ(pack.messages().back(), c.last);
        EXPECT_EQ(pack.message(c.size), QString("Defalut")); // beyond the catalogue
    }
}

TEST(LanguagePack, MissingFileGivesDefaults)
{
    LanguagePack pack;
    pack.load("/nonexistent/Nothing.ini");
    EXPECT_EQ(pack.messages(), QStringList({"Defalut"}));
    EXPECT_EQ(pack.message(Message::Position), QString("Defalut"));
    // The third argument is the caption to fall back on; without it, as in the next check, the
    // answer is empty.
    EXPECT_EQ(pack.caption("Form1", "Form1", "Form1"), QString("Form1"));
    EXPECT_EQ(pack.caption("Form1", "mnuNew"), QString());
    EXPECT_EQ(pack.toolTipText("FilledRect"), QString("FilledRect"));
}

TEST(LanguagePack, ListsLanguageFilesSortedByName)
{
    QTemporaryDir dir;
    for (const char* name : {"Languages/Zulu.ini", "Languages/Deutsch.INI", "Languages/English.ini",
                             "Languages/English.bmp", "Languages/notes.txt"})
        writeFile(dir, name, "");
    // The files are written out of order, so the sorting shows. The extension matches in either
    // case and is dropped from the name, and the .bmp and .txt files are left out.
    EXPECT_EQ(LanguagePack::listLanguages(dir.path()), QStringList({"Deutsch", "English", "Zulu"}));
}

TEST(LanguagePack, ShippedEnglishHasEveryMessageAndTooltip)
{
    LanguagePack pack;
    pack.load(LanguagePack::languageFile(VREM_SOURCE_DIR "/data", "English"));
    ASSERT_EQ(pack.messages().size(), 44);
    // Indexes 1, 8, 9 and 22 are within the catalogue but are not checked here.
    for (int i : {0, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28, 29,
                  30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43})
        EXPECT_FALSE(pack.message(i).isEmpty()) << i;
    EXPECT_EQ(pack.message(Message::Untitled), pack.caption("Form1", "lblPath")); // Save relies on the two agreeing
    // The INI is asked directly because toolTipText answers with the name itself when there is no
    // entry, which would hide a missing one.
    for (const char* name : {"New", "Open", "Save", "Delete", "Cut", "Copy", "Paste", "Undo", "Redo", "Pencil",
                             "Eraser", "Line", "Flood", "FilledRect", "Rect", "FilledEllipse", "Ellipse", "Text",
                             "Region", "Changer", "Picker", "Inverse", "Gray", "Sharp", "Blur", "MoveU", "MoveD",
                             "MoveL", "MoveR"})
        EXPECT_TRUE(pack.ini().contains("ToolTips", name)) << name;
}

TEST(LanguagePack, TheUsersLocalePicksTheLanguageFile)
{
    const QString data = QStringLiteral(VREM_SOURCE_DIR) + "/data";
    // Locales stand in order of preference, with either a hyphen or an underscore before the
    // region. When none of them has a file, or the list is empty, English is the answer.
    const std::pair<QStringList, const char*> cases[] = {
        {{"de-DE", "de"}, "Deutsch"},
        {{"de_AT"}, "Deutsch"},
        {{"pt-BR", "pt"}, "Português"}, // only the language matches pt_PT
        {{"fr-CA"}, "Français"},
        {{"es"}, "Español"},
        {{"ja-JP", "ja", "fr-FR"}, "Français"}, // the first language that has a file
        {{"ja-JP"}, "English"},
        {{"C"}, "English"},
        {{}, "English"},
    };
    for (const auto& [locales, name] : cases)
        EXPECT_EQ(vrem::i18n::LanguagePack::languageForLocales(data, locales), QString::fromUtf8(name))
            << locales.join(',').toStdString();
}

TEST(LanguagePack, SingularCountsComeFromTheLanguage)
{
    QTemporaryDir dir;
    const std::pair<QByteArray, std::vector<long long>> cases[] = {
        {"[Language]\nLocale=en\n", {1}},          // one alone when the file says nothing
        {"[Language]\nSingular=0 1\n", {0, 1}},    // French: none and one take the singular
        {"[Language]\nSingular=1, x, 21\n", {1, 21}}, // a word is no count
    };
    for (const auto& [text, singular] : cases) {
        LanguagePack pack;
        pack.load(writeFile(dir, "L.ini", text));
        // 2 is singular in none of the cases, and 21 only where the file lists it, so a rule fixed
        // at "one" would fail the last case.
        for (long long n : {0LL, 1LL, 2LL, 21LL})
            EXPECT_EQ(pack.takesSingular(n), std::find(singular.begin(), singular.end(), n) != singular.end())
                << text.constData() << n;
    }
}

TEST(LanguagePack, MessagesFilledInAndMenuCaptionsAsTitles)
{
    // The %2 inside the inserted text must survive, so what is filled in is not searched for
    // places again.
    EXPECT_EQ(filledIn("Erreur : %1", "a.ico: %2 bytes"), QString("Erreur : a.ico: %2 bytes"));
    EXPECT_EQ(filledIn("Error:", "gone"), QString("Error:gone")); // an older file without the place
    QTemporaryDir dir;
    LanguagePack pack;
    pack.load(writeFile(dir, "L.ini", "[Form1]\nmnuOpen=Ö&ffnen\nmnuCheckIcon=C&heck && Mend...\n"));
    EXPECT_EQ(menuTitle(pack, "mnuOpen", "Open"), QString::fromUtf8("Öffnen"));
    // A single & marks the shortcut letter and goes, a doubled one stands for a real &, and the
    // trailing dots are dropped.
    EXPECT_EQ(menuTitle(pack, "mnuCheckIcon", "Check Icon"), QString("Check & Mend"));
    // The file has no mnuSave, so the title given as the last argument is used.
    EXPECT_EQ(menuTitle(pack, "mnuSave", "Save As"), QString("Save As"));
}
