/*
 * Puts the depth, size and hotspot dialogs through their paces by setting their widgets or calling
 * their handlers, then reads the outcome from depth(), chosen() or hotspot() and from result().
 * The size and hotspot dialogs report a refusal through the fixture's scripted prompts, so the
 * message is looked up in prompts.asked while the dialog stays open. Those two cases call start()
 * first, because the dialogs share the main window's language and the expected texts come from it.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "files/save_options_dialog.h"
#include "files/hotspot_dialog.h"
#include "files/icon_size_dialog.h"
#include "formats/icon_writer.h"
#include "support/main_window_fixture.h"

using namespace vrem;
using vrem::test::MainWindowFixture;

using FileDialogs = MainWindowFixture;

TEST_F(FileDialogs, SaveOptionsStartAtEightBits)
{
    ui::SaveOptionsDialog dialog;
    EXPECT_EQ(dialog.depth(), 8);
    dialog.fourBits->setChecked(true);
    EXPECT_EQ(dialog.depth(), 4);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Return); // Enter is OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.depth(), 4); // kept for the next Save As
}

TEST_F(FileDialogs, SizeDialogRefusesBadCustomSizesAndStaysOpen)
{
    ui::MainWindow& f = start();
    ui::IconSizeDialog dialog(prompts, &f.language);
    EXPECT_FALSE(dialog.widthField->isEnabled());
    dialog.sizeOptions[5]->click();
    EXPECT_TRUE(dialog.widthField->isEnabled() && dialog.heightField->isEnabled());
    dialog.show();
    dialog.widthField->setText("62");
    dialog.okClicked();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, f.message(i18n::Message::WidthNotMultipleOfFour));
    // A fraction is taken to a whole number before the multiple-of-four rule applies: 63.6 counts
    // as 64, while 62 left a remainder of 2. The height of 30 passes, so that rule binds the width
    // alone.
    dialog.widthField->setText("63.6");
    dialog.heightField->setText("30");
    dialog.okClicked();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.chosen(), QSize(64, 30));
    // A preset wins over the 64 and 30 still typed in the custom fields.
    dialog.sizeOptions[3]->click();
    EXPECT_FALSE(dialog.widthField->isEnabled());
    dialog.okClicked();
    EXPECT_EQ(dialog.chosen(), QSize(48, 48));
}

TEST_F(FileDialogs, HotspotDialogNeedsAClickBeforeOk)
{
    ui::MainWindow& f = start();
    const auto icon = formats::encodeIcon(f.state().document.image, f.state().document.transparentColour, 8);
    ASSERT_TRUE(icon.ok());
    {
        ui::HotspotDialog dialog(icon.value, prompts, &f.language);
        dialog.show();
        dialog.okClicked();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, f.message(i18n::Message::ChooseHotspotFirst));
        dialog.showPosition(5, 7);
        EXPECT_EQ(dialog.xField->text(), QString("5"));
        dialog.showPosition(-1, -1); // off the icon: both boxes empty
        EXPECT_TRUE(dialog.yField->text().isEmpty());
        dialog.iconClicked(0, 0);
        dialog.iconClicked(31, 31); // only the last click counts
        EXPECT_EQ(dialog.hotspot(), QPoint(31, 31));
        EXPECT_FALSE(dialog.testArea->cursor().pixmap().isNull());
        dialog.okClicked();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        // Closing through the frame before a hotspot was chosen counts as Cancel.
        ui::HotspotDialog dialog(icon.value, prompts, &f.language);
        dialog.show();
        dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The result is optional, since (0, 0) is a valid hotspot and could not stand for "none
        // chosen".
        EXPECT_FALSE(dialog.hotspot());
    }
    {
        ui::HotspotDialog dialog(icon.value, prompts, &f.language);
        dialog.show();
        dialog.iconClicked(2, 3);
        dialog.close(); // with a hotspot: as OK
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.hotspot(), QPoint(2, 3));
    }
}
