/*
 * Checks the dialogs for save options, image size and hotspot: what they offer at first, which
 * input keeps them open and what they return once closed. The prompts object records the messages
 * they show, and the main window, where one is started, supplies the language and the expected
 * texts.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "files/form2.h"
#include "files/form3.h"
#include "files/frm_size.h"
#include "formats/icon_writer.h"
#include "support/form_fixture.h"

using namespace vrem;
using vrem::test::FormFixture;

using FileDialogs = FormFixture;

TEST_F(FileDialogs, SaveOptionsStartAtEightBits)
{
    ui::Form2 dialog;
    EXPECT_EQ(dialog.depth(), 8);
    dialog.opt4Bit->setChecked(true);
    EXPECT_EQ(dialog.depth(), 4);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Return); // Enter is OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.depth(), 4); // kept for the next Save As
}

TEST_F(FileDialogs, SizeDialogRefusesBadCustomSizesAndStaysOpen)
{
    ui::Form1& f = start();
    ui::FrmSize dialog(prompts, &f.language);
    EXPECT_FALSE(dialog.lblW->isEnabled());
    // The last choice is the custom size, the one that enables the two text boxes.
    dialog.optSize[5]->click();
    EXPECT_TRUE(dialog.lblW->isEnabled() && dialog.lblH->isEnabled());
    dialog.show();
    dialog.lblW->setText("62");
    dialog.cmdOK_Click();
    EXPECT_TRUE(dialog.isVisible());
    // The refusal is one message and the dialog stays open, so the same object can be corrected
    // and confirmed again.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, f.message(37));
    dialog.lblW->setText("63.6");
    dialog.lblH->setText("30");
    dialog.cmdOK_Click();
    EXPECT_FALSE(dialog.isVisible());
    // A fraction is accepted and rounded, 63.6 to 64.
    EXPECT_EQ(dialog.chosen(), QSize(64, 30));
    dialog.optSize[3]->click();
    EXPECT_FALSE(dialog.lblW->isEnabled());
    // A fixed choice wins over the boxes, which still hold the custom numbers typed before.
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.chosen(), QSize(48, 48));
}

TEST_F(FileDialogs, HotspotDialogNeedsAClickBeforeOk)
{
    ui::Form1& f = start();
    const auto icon = formats::encodeIcon(f.doc.picReal, f.doc.TransparentColor, 8);
    ASSERT_TRUE(icon.ok());
    {
        // Each block builds its own dialog, because a hotspot once chosen changes what closing
        // means.
        ui::Form3 dialog(icon.value, prompts, &f.language);
        dialog.show();
        dialog.cmdOK_Click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, f.message(29));
        // Follows the pointer and fills the boxes, which is separate from choosing: the hotspot is
        // set by picIco_Click.
        dialog.showPosition(5, 7);
        EXPECT_EQ(dialog.txtX->text(), QString("5"));
        dialog.showPosition(-1, -1); // off the icon: both boxes empty
        EXPECT_TRUE(dialog.txtY->text().isEmpty());
        dialog.picIco_Click(0, 0);
        dialog.picIco_Click(31, 31); // only the last click counts
        EXPECT_EQ(dialog.hotspot(), QPoint(31, 31));
        // The chosen hotspot also gives the test area a cursor made from a picture, so it can be
        // tried before OK.
        EXPECT_FALSE(dialog.picTestArea->cursor().pixmap().isNull());
        dialog.cmdOK_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        // Closing through the frame before a hotspot was chosen counts as Cancel.
        ui::Form3 dialog(icon.value, prompts, &f.language);
        dialog.show();
        dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The hotspot is an optional value, empty until a click, so (0, 0) remains a valid choice.
        EXPECT_FALSE(dialog.hotspot());
    }
    {
        ui::Form3 dialog(icon.value, prompts, &f.language);
        dialog.show();
        dialog.picIco_Click(2, 3);
        dialog.close(); // with a hotspot: as OK
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.hotspot(), QPoint(2, 3));
    }
}
