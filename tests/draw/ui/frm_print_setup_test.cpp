/*
 * Drives the print setup window against an in-memory list of three printers and checks what its
 * widgets show and what it leaves in the "Print" settings. The fixture installs the printer keeper
 * before a test builds its window and takes it away afterwards. Choices reach the settings through
 * the Command1_0 button, while Command1_1 drops them. The last test goes the other way, from
 * stored settings to a newly opened window.
 */
#include "draw/ui/frm_print_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "cups_daemon.h"
#include "draw/print_setup.h"
#include "draw/printer_keeper.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"
#include "support/ui/press.h"

namespace terva {
namespace {

class FrmPrintSetupTest : public test::ProgramTest {
protected:
    void SetUp() override {
        auto keeper = std::make_unique<MemoryPrinterKeeper>();
        keeper->printers = {{"Laser1", "Generic", "CUPS"}, {"Office-Fax", "Fax", "CUPS"}, {"Terva-PDF", "Raw", "CUPS"}};
        // The current printer is not the first in the list, so a window that simply showed the
        // first entry would fail.
        keeper->printerName = "Office-Fax";
        SetPrinterKeeper(std::move(keeper));
    }
    void TearDown() override { SetPrinterKeeper(nullptr); }
    static std::string Stored(const char* key) { return GetLocalSetting("Print", key, "<none>").ToText(); }
    static QPushButton* Button(Frm_PrintSetupz& w, const char* name) { return w.findChild<QPushButton*>(name); }
};

TEST_F(FrmPrintSetupTest, NewUserSeesTheDefaultsAndPickingAPrinterMakesItSpecific) {
    Frm_PrintSetupz window;
    window.show();
    EXPECT_TRUE(window.windowTitle().endsWith(": Print Setup")) << window.windowTitle().toStdString();
    EXPECT_TRUE(window.Opt_Printer[0]->isChecked());
    EXPECT_TRUE(window.Opt_Orientation[1]->isChecked());
    EXPECT_FALSE(window.Chk_Monochrome->isChecked());
    EXPECT_EQ(window.Chk_Monochrome->text(), "Monochrome (B && W)");
    EXPECT_EQ(window.cmb_Printers->currentText(), "Office-Fax");
    EXPECT_EQ(window.cmb_Printers->count(), 3);
    EXPECT_EQ(window.cmb_Printers->itemText(2), "Terva-PDF on CUPS");
    EXPECT_EQ(window.Lbl_DefaultPrinter->text(), "Currently:Laser1 on CUPS");
    EXPECT_LT(window.pic_Orientation->width(), window.pic_Orientation->height());

    window.cmb_Printers->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand.
    emit window.cmb_Printers->activated(2);
    EXPECT_TRUE(window.Opt_Printer[1]->isChecked());
    test::Press(window, "Landscape");
    EXPECT_GT(window.pic_Orientation->width(), window.pic_Orientation->height());
    window.Chk_Monochrome->setChecked(true);
    ASSERT_TRUE(window.grab().save(QString::fromStdString(test::ArtefactFolder() + "/print-setup.png")));

    Button(window, "Command1_0")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The number kept is the index of the ticked option: Opt_Printer[1] gives "1", a specific
    // printer, and Landscape gives "2".
    EXPECT_EQ(Stored("UseDefault"), "1");
    EXPECT_EQ(Stored("Orientation"), "2");
    EXPECT_EQ(Stored("Printer"), "Terva-PDF on CUPS");
    EXPECT_EQ(Stored("Monochrome"), "1");
}

TEST_F(FrmPrintSetupTest, CancelStoresNothing) {
    {
        Frm_PrintSetupz window;
        window.show();
        test::Press(window, "Specific Printer:");
        window.Chk_Monochrome->setChecked(true);
        Button(window, "Command1_1")->click();
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    for (const char* key : {"UseDefault", "Orientation", "Printer", "Monochrome"}) EXPECT_EQ(Stored(key), "<none>");
}

TEST_F(FrmPrintSetupTest, StoredSettingsOpenTheNextWindow) {
    PrintSetupObject().Store(1, 2, "Laser1 on CUPS", 1);
    // With the object released, the window has to take its values from the settings, not from
    // memory.
    ReleasePrintSetupObject();
    Frm_PrintSetupz window;
    window.show();
    EXPECT_TRUE(window.Opt_Printer[1]->isChecked());
    EXPECT_TRUE(window.Opt_Orientation[2]->isChecked());
    EXPECT_TRUE(window.Chk_Monochrome->isChecked());
    EXPECT_EQ(window.cmb_Printers->currentText(), "Laser1 on CUPS");
}

}  // namespace
}  // namespace terva
