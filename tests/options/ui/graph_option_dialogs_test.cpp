#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "options/graph_options.h"
#include "options/ui/frm_graph_global_options.h"
#include "options/ui/frm_graph_options.h"
#include "options/ui/graph_options_panel.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva {
namespace {

class GraphDialogsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        GOptions().Initialise();
        GOptions().LoadGraphSettings();
    }
    template <typename T>
    T* Find(QWidget& w, const QString& name) {
        // The check is EXPECT because gtest's ASSERT macros need a function returning void. A
        // missing widget is reported by name, but null still goes back to the caller, which
        // dereferences it.
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The default "unset" tells a key that was never written from one saved with a value.
    std::string Local(const char* key) { return GetLocalSetting("GraphOptions", key, "unset").ToText(); }
};

TEST_F(GraphDialogsTest, GlobalOptionsShowTheStoredValues) {
    SaveLocalSetting("GraphOptions", "PrinterFont", "Courier");
    SaveLocalSetting("GraphOptions", "LineWidth2", "2.5");
    SaveLocalSetting("GraphOptions", "TRXmin", "CRNTDATE-60");
    // The eighth letter is H, so option 8 is on; the ninth is G, so option 9 is off.
    SaveLocalSetting("GraphOptions", "Options", "GGGGGGGHG");
    GOptions().LoadGraphSettings();
    frm_GraphGlobalOptions w;
    EXPECT_EQ(Find<QLineEdit>(w, "txt_PrinterFont")->text(), "Courier");
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(w, "spn_WebFontSize")->value(), 8.0);
    EXPECT_EQ(Find<QComboBox>(w, "cmb_LineWidth2")->currentText(), "2.5 pt");
    EXPECT_EQ(Find<QLineEdit>(w, "txt_GraphReset6")->text(), "CRNTDATE-60");
    EXPECT_EQ(Find<QLineEdit>(w, "txt_GraphPosition0")->text(), "5~95~5~95");
    EXPECT_TRUE(Find<QCheckBox>(w, "chk_Option_8")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(w, "chk_Option_9")->isChecked());
    EXPECT_EQ(w.findChild<QCheckBox*>("chk_Option_62"), nullptr);  // site-only options are not global
    // Colours are numbers with red in the lowest byte: the default 255 + 128 * 256 is red 255,
    // green 128, blue 0, which a style sheet writes as #ff8000.
    EXPECT_NE(Find<QPushButton>(w, "cmd_Colour4")->styleSheet().indexOf("#ff8000"), -1);
}

TEST_F(GraphDialogsTest, GlobalOptionsOkSavesTheGraphSettings) {
    frm_GraphGlobalOptions w;
    Find<QLineEdit>(w, "txt_ScreenFont")->setText("Verdana");
    Find<QLineEdit>(w, "txt_Margin3")->setText("2.5");
    Find<QComboBox>(w, "cmb_LineWidth0")->setCurrentIndex(0);  // hairline
    Find<QLineEdit>(w, "txt_GraphReset6")->setText("CRNTDATE-30");
    Find<QCheckBox>(w, "chk_Option_9")->setChecked(true);
    Find<QRadioButton>(w, "opt_PlotWhichRows3")->setChecked(true);
    // A pending colour belongs to the window until OK, which writes it to the shared settings as a
    // decimal number, here 1193046.
    w.SetPendingColour(11, 0x123456);
    Find<QPushButton>(w, "cmd_OK")->click();
    EXPECT_EQ(GOptions().ScreenFont(), "Verdana");
    EXPECT_EQ(Local("ScreenFont"), "Verdana");
    EXPECT_EQ(Local("Margin3"), "2.5");
    EXPECT_EQ(Local("LineWidth0"), "0");
    // The day count is taken from the reset text: CRNTDATE-30 gives 30.
    EXPECT_EQ(GOptions().GraphDays(), 30);
    EXPECT_EQ(GOptions().GlobalOption(9), 1);
    // The row choice is a group of radio buttons kept as one option, number 10, whose value is the
    // button's number.
    EXPECT_EQ(GOptions().GlobalOption(10), 3);
    EXPECT_EQ(GOptions().GlobalOption(29), 2);  // untouched: the default
    EXPECT_EQ(GetSharedSetting("GraphOptions", "Colour11", ""), std::to_string(0x123456));
    EXPECT_EQ(GetSharedSetting("GraphOptions", "Colour4", "unset"), "unset");  // unchanged colours not written
}

TEST_F(GraphDialogsTest, GlobalOptionsCancelSavesNothing) {
    frm_GraphGlobalOptions w;
    Find<QLineEdit>(w, "txt_ScreenFont")->setText("Verdana");
    Find<QCheckBox>(w, "chk_Option_1")->setChecked(true);
    w.SetPendingColour(4, 0);
    Find<QPushButton>(w, "cmd_Cancel")->click();
    EXPECT_EQ(GOptions().ScreenFont(), "Arial");
    EXPECT_EQ(GOptions().GlobalOption(1), 0);
    EXPECT_EQ(Local("ScreenFont"), "unset");
    // The pending 0 was dropped with the window, so the default orange is still in force.
    EXPECT_EQ(GOptions().Colour(4), 255 + 128 * 256);
}

TEST_F(GraphDialogsTest, BadTypedNumbersKeepTheOldValues) {
    frm_GraphGlobalOptions w;
    Find<QLineEdit>(w, "txt_SymbolSize")->setText("big");
    Find<QLineEdit>(w, "txt_Margin0")->setText("wide");
    Find<QPushButton>(w, "cmd_OK")->click();
    EXPECT_FLOAT_EQ(GOptions().SymbolSize(), 4.0F);
    EXPECT_FLOAT_EQ(GOptions().Margin(0), 0.0F);  // a margin that is not a number is none
}

// The vertical ends' reset texts are kept in millimetres and centimetres and
// shown in the units of Display Units; a typed figure is stored back in
// millimetres, and an end left as shown keeps its stored text. In inches the
// boxes showed and took the stored 400 as 400 in.
TEST_F(GraphDialogsTest, ResetBoxesShowAndTakeTheUsersUnits) {
    // The soil water ends likewise: as a fraction the stored 40 % shows 0.4
    // and a typed 0.1 is kept as 10.
    const struct {
        // Each unit is stored as label, decimal places, factor. A stored figure is divided by the
        // factor to be shown and a typed one multiplied by it: 400 / 25.4 shows 15.748, and 5
        // typed in inches is kept as 5 * 25.4 = 127. The inch figures carry one decimal more than
        // the unit's places, so 120 / 2.54 shows 47.24.
        const char *amounts, *depths, *soilWater;
        QString timeTop, depthBottom, wettest;
        const char *typedTimeBottom, *storedTimeBottom, *typedDriest, *storedDriest;
    } cases[] = {
        {"mm,0,1", "cm,0,1", "%,1,1", "400", "120", "40", "90", "90", "15", "15"},
        {"in,2,25.4", "in,1,2.54", "m3/m3,2,100", "15.748", "47.24", "0.4", "5", "127", "0.1", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amounts);
        SaveLocalSetting("UNITS", "AMT", c.amounts);
        SaveLocalSetting("UNITS", "DEPTH", c.depths);
        SaveLocalSetting("UNITS", "VSW", c.soilWater);
        // Has to follow the saves and precede the window, so that the boxes are filled in this
        // case's units.
        InitialiseUnits();
        frm_GraphGlobalOptions w;
        EXPECT_EQ(Find<QLineEdit>(w, "txt_GraphReset4")->text(), c.timeTop);
        EXPECT_EQ(Find<QLineEdit>(w, "txt_GraphReset1")->text(), c.depthBottom);
        EXPECT_EQ(Find<QLineEdit>(w, "txt_GraphReset3")->text(), c.wettest);
        // This end is a date expression, not a measure, so no unit touches it.
        EXPECT_EQ(Find<QLineEdit>(w, "txt_GraphReset6")->text(), "CRNTDATE-100");
        Find<QLineEdit>(w, "txt_GraphReset5")->setText(c.typedTimeBottom);
        Find<QLineEdit>(w, "txt_GraphReset2")->setText(c.typedDriest);
        Find<QPushButton>(w, "cmd_OK")->click();
        EXPECT_EQ(GOptions().GraphReset(5), c.storedTimeBottom);
        EXPECT_EQ(Local("TRYmin"), c.storedTimeBottom);
        EXPECT_EQ(GOptions().GraphReset(2), c.storedDriest);
        // Converting the shown text back would not do: 15.748 * 25.4 is 399.9992, not 400. An
        // untouched box must leave the stored text alone.
        EXPECT_EQ(GOptions().GraphReset(4), "400");
        EXPECT_EQ(GOptions().GraphReset(1), "120");
        EXPECT_EQ(GOptions().GraphReset(3), "40");
        EXPECT_EQ(GOptions().GraphReset(6), "CRNTDATE-100");
        // GOptions() outlives the window, so the two changed ends are put back before the next
        // case.
        GOptions().SetGraphReset(5, "100");
        GOptions().SetGraphReset(2, "10");
    }
}

// Stands in for the site with hooks: siteOptions hands out the text in site, while saveSiteOptions
// just records what it is given in saved and leaves site as it was. The hooks are in place before
// SetGraphOptions runs.
class LocalGraphOptionsTest : public GraphDialogsTest {
protected:
    void SetUp() override {
        GraphDialogsTest::SetUp();
        auto& h = GOptions().hooks;
        h.siteOptions = [this] { return site; };
        h.saveSiteOptions = [this](const std::string& s) { saved.push_back(s); };
        // A count of its own for option 12 shows that the time label asks for that option and not
        // another.
        h.optionCountText = [](int option) { return option == 12 ? std::string("(3/12)") : std::string("(0/14)"); };
        GOptions().SetGraphOptions();
    }
    std::string site = "GGGHGGGGGGGHGGGGGGGGGGGGGGGGKGGG";  // 4 on, time options local, 5 latest
    std::vector<std::string> saved;
};

TEST_F(LocalGraphOptionsTest, ShowsTheSiteWorkingCopy) {
    Frm_GraphOptions w;
    EXPECT_TRUE(Find<QCheckBox>(w, "chk_Option_4")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(w, "chk_Option_3")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(w, "opt_TimeLocal1")->isChecked());
    // The depth choice is option 33, but the site's text has 32 letters; an option past the end
    // reads as 0.
    EXPECT_TRUE(Find<QRadioButton>(w, "opt_DepthLocal0")->isChecked());
    EXPECT_EQ(Find<QLabel>(w, "opt_TimeLocal_Count")->text(), "(3/12)");
    // Letter 29 is K, four after G.
    EXPECT_EQ(Find<QSpinBox>(w, "spn_NumLatest")->value(), 4);
    EXPECT_TRUE(Find<QRadioButton>(w, "opt_PlotWhichRows0")->isChecked());
    EXPECT_NE(w.findChild<QCheckBox*>("chk_Option_63"), nullptr);
}

TEST_F(LocalGraphOptionsTest, OkStoresTheChangedCopyInTheSite) {
    Frm_GraphOptions w;
    Find<QCheckBox>(w, "chk_Option_3")->setChecked(true);
    Find<QCheckBox>(w, "chk_Option_63")->setChecked(true);
    Find<QRadioButton>(w, "opt_DepthLocal1")->setChecked(true);
    Find<QRadioButton>(w, "opt_PlotWhichColumns2")->setChecked(true);
    Find<QSpinBox>(w, "spn_NumLatest")->setValue(3);
    Find<QCheckBox>(w, "chk_PrinterShading1")->setChecked(true);
    Find<QPushButton>(w, "cmd_OK")->click();
    // One OK makes one save, however many options changed.
    ASSERT_EQ(saved.size(), 1U);
    const std::string& s = saved[0];
    EXPECT_EQ(s[2], 'H');
    EXPECT_EQ(s[32], 'H');
    EXPECT_EQ(s[27], 'I');
    EXPECT_EQ(s[28], 'J');
    // Setting option 63 lengthens the text from 32 letters to 63.
    EXPECT_EQ(s.size(), 63U);
    EXPECT_EQ(s[62], 'H');
    EXPECT_EQ(GOptions().GraphOption(3), 1);  // now from the site, since 12 is on
    EXPECT_EQ(GOptions().PrinterShading(1), 1);
}

TEST_F(LocalGraphOptionsTest, CancelAndUnchangedOkStoreNothing) {
    {
        Frm_GraphOptions w;
        Find<QCheckBox>(w, "chk_Option_1")->setChecked(true);
        Find<QPushButton>(w, "cmd_Cancel")->click();
    }
    // The tick was made in the window and must not have reached the working copy.
    EXPECT_EQ(GOptions().SiteOption(1), 0);
    Frm_GraphOptions w;
    // With nothing changed, OK does not call the save hook at all.
    Find<QPushButton>(w, "cmd_OK")->click();
    EXPECT_TRUE(saved.empty());
}

}  // namespace
}  // namespace terva
