/*
 * Presses the canvas with the text tool and scripted dialog answers, then exercises the text
 * dialog itself, first with scripted prompts and finally as a real modal window. In the tool tests
 * the answers are queued before the presses, since a press asks for the text and draws it before
 * returning; the ink is then found by its colour. The dialog tests check what the dialog holds
 * after font choices, typing and translation. The last test inspects the running dialog from a
 * timer.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "i18n/apply_language.h"
#include "i18n/language_pack.h"
#include "support/main_window_fixture.h"
#include "shell/qt_prompts.h"
#include "tools/text_dialog.h"

using namespace vrem;
using core::RGB;
using vrem::test::MainWindowFixture;

namespace {
constexpr core::Colour kRed = RGB(255, 0, 0);
constexpr core::Colour kYellow = RGB(255, 255, 0);

QRect inkBounds(const core::Surface& s, core::Colour c)
{
    // A default QRect is null and adds nothing to a union, so without any ink the result stays
    // empty.
    QRect r;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == c)
                r |= QRect(x, y, 1, 1);
    return r;
}

core::TextSettings text(const QString& words)
{
    core::TextSettings t;
    t.text = words;
    t.font = QFont(QStringLiteral("DejaVu Sans"), 8);
    t.colour = -1; // the press colour
    return t;
}
} // namespace

using TextTool = MainWindowFixture;

TEST_F(TextTool, WritesAtOneLeftAndTwoAboveThePressedPixel)
{
    ui::MainWindow& f = start();
    f.selectText();
    prompts.textAnswers = {text("Hi")};
    f.canvasPressed(1, 0, 55, 105); // pixel (5, 10)
    const QRect ink = inkBounds(f.state().document.image, kRed);
    ASSERT_FALSE(ink.isEmpty());
    // Column 5 less one is 4, and row 10 less two is 8. The horizontal slack allows for the blank
    // margin a glyph may have on its left.
    EXPECT_GE(ink.left(), 4);
    EXPECT_LE(ink.left(), 6);
    EXPECT_GE(ink.top(), 8);
    EXPECT_LE(ink.bottom(), 8 + 12); // an 8-point font is about 11 pixels high at 96 dpi
    EXPECT_GE(ink.height(), 6);
    EXPECT_EQ(prompts.textPressColours, std::vector<core::Colour>{kRed});
    EXPECT_EQ(f.state().history.undoStack.size(), 2u);
    EXPECT_TRUE(f.state().document.modified);
}

TEST_F(TextTool, RightButtonColourCutAtTheEdgeEmptyTextAndCancel)
{
    ui::MainWindow& f = start();
    f.selectText();
    prompts.textAnswers = {text("WWWWWWWWWW"), text(""), std::nullopt};
    // Starting near pixel 28 leaves only a handful of columns, too few for ten letters, so the ink
    // has to end at column 31.
    f.canvasPressed(2, 0, 285, 105);
    const QRect ink = inkBounds(f.state().document.image, kYellow);
    EXPECT_EQ(ink.right(), 31); // cut at the image's edge
    const core::Surface afterFirst = f.state().document.image;

    f.canvasPressed(1, 0, 55, 55); // empty text: nothing drawn, still recorded
    // Reset so that the cancelled press alone has to set the flag again.
    f.state().document.modified = false;
    f.canvasPressed(1, 0, 55, 55); // cancelled: likewise
    EXPECT_EQ(f.state().document.image, afterFirst);
    EXPECT_TRUE(f.state().document.modified);
    // One entry from before, plus one for each of the three presses, the empty and the cancelled
    // ones included.
    EXPECT_EQ(f.state().history.undoStack.size(), 4u);
}

using TextDialog = MainWindowFixture;

TEST_F(TextDialog, EnterIsOkAndTheFontDialogsColourWins)
{
    ui::MainWindow& f = start();
    ui::TextDialog dialog(prompts, &f);
    dialog.setTextColour(kYellow);
    EXPECT_EQ(dialog.settings().text, QString("Text"));
    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setStrikeOut(true);
    prompts.fontAnswers = {std::nullopt, core::FontChoice{chosen, 0}};
    dialog.fontClicked(); // cancelled: nothing changes
    EXPECT_EQ(dialog.settings().colour, kYellow);
    dialog.fontClicked(); // colour untouched in the dialog: its own remembered black
    EXPECT_EQ(dialog.settings().colour, 0);
    EXPECT_EQ(dialog.settings().font.pointSize(), 14);
    EXPECT_TRUE(dialog.settings().font.strikeOut());

    dialog.show();
    dialog.textField->setText("abc");
    // The key goes to the text field, so the dialog has to accept on Return while the field is
    // being edited.
    QTest::keyClick(dialog.textField, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.closedByFrame());
    EXPECT_EQ(dialog.settings().text, QString("abc")); // kept for the next use
}

TEST_F(TextDialog, LanguageTextsLeaveTheTypedText)
{
    ui::MainWindow& f = start();
    ui::TextDialog dialog(prompts, &f);
    dialog.textField->setText("mine");
    i18n::LanguagePack german;
    german.load(i18n::LanguagePack::languageFile(dataDir(), "Deutsch"));
    ui::translateWindow(&dialog, german);
    EXPECT_EQ(dialog.windowTitle(), QString("Text bearbeiten"));
    EXPECT_EQ(dialog.cancelButton->text(), QString("Abbrechen"));
    EXPECT_EQ(dialog.textField->text(), QString("mine"));
}

TEST_F(TextDialog, TextBoxShowsThePressColourWhenSkinned)
{
    ui::MainWindow& f = start();
    ui::QtPrompts real(&f, f.widgets().skin, &f.language); // the dialogs MainWindow shows when no test stands in
    // Each press skins the kept dialog again before showing it.
    for (const QColor colour : {QColor(0, 0, 255), QColor(255, 0, 0)}) {
        SCOPED_TRACE(colour.name().toStdString());
        QColor shown;
        int inkInColour = 0;
        // The timer is set before editText, which blocks in the dialog's own event loop. The
        // callback fires inside that loop and rejects the dialog so that the call can return; the
        // locals it captures by reference are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ui::TextDialog*>(QApplication::activeModalWidget());
            if (!dialog) { // not the text dialog: close it, so the test fails instead of waiting
                QApplication::activeModalWidget()->close();
                return;
            }
            shown = dialog->textField->palette().color(QPalette::Text);
            // A style sheet can override the palette when painting, so the rendered pixels are
            // checked as well as the palette colour.
            const QImage pixels = dialog->textField->grab().toImage();
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x) {
                    const QColor c = pixels.pixelColor(x, y);
                    // Pure red and pure blue differ by 255 between these two channels and have no
                    // green; black, white and grey differ by 0 and are not counted.
                    inkInColour += std::abs(c.red() - c.blue()) > 150 && c.green() < 90; // red or blue
                }
            dialog->reject();
        });
        EXPECT_FALSE(real.editText(core::RGB(colour.red(), colour.green(), colour.blue())));
        EXPECT_EQ(shown, colour);
        EXPECT_GT(inkInColour, 10);
    }
}
