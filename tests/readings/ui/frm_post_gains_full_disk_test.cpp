// The Enter Irrigations window's Post on a disk that fills as the run starts
// (the failing library put before the C library fails every write from then
// on): the run stops at its first site with one box naming the season file
// and why, nothing of it reaches the file, and the readings in memory hold
// no gain the file lacks.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>

#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "options/graph_options.h"
#include "readings/gains/post_gains_window.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "support/database_contents.h"
#include "support/demo_season_open.h"
#include "support/program_trace_file.h"
#include "support/test_program.h"
#include "support/ui/press.h"

namespace terva {
namespace {

using FailFrom = void (*)(const char* kind, int error);

class WriteFailuresEnterIrrigations : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        ASSERT_TRUE(test::OpenTheDemoSeason());
        InitialiseUnits();
        program.Messages().shown.clear();
    }
    void TearDown() override {
        if (failFrom) failFrom(nullptr, 0);
    }
    // The site's irrigations at the date, as its file holds them.
    static int IrrigationsAt(long site, double date) {
        CVCRData store;
        EXPECT_TRUE(store.FindYSAndLoadReadings(demo::kDemoSeasonID, site));
        int n = 0;
        for (long c = 1; c <= store.RecordCount(); ++c) {
            n += store.ColType(c) == 2 && std::fabs(store.ColumnDate(c) - date) < 1e-6 ? 1 : 0;
        }
        return n;
    }
    FailFrom failFrom = reinterpret_cast<FailFrom>(dlsym(RTLD_DEFAULT, "terva_fail_from"));
};

TEST_F(WriteFailuresEnterIrrigations, AFullDiskStopsThePostWithOneBoxAndLeavesTheFileAsItWas) {
    ASSERT_NE(failFrom, nullptr) << "run under the write-failure library: ctest -L write_failures";
    const std::string file = Seasons().RDatabaseNameFull();
    Frm_PostGains w;
    w.resize(1000, 560);
    w.show();
    ASSERT_EQ(w.Lst_Sites->count(), 12);
    w.opt_GainType->button(1)->click();
    w.Chk_Pause->setChecked(false);
    const double when = DateSerial(2026, 2, 21) + TimeSerial(8, 0, 0);
    w.Txt_Edit[4]->setText("21 Feb 2026 08:00");
    w.Logic().Txt_Edit_Change(4);
    w.Txt_Edit[5]->setText("20");
    w.Logic().Txt_Edit_Change(5);
    ASSERT_DOUBLE_EQ(w.Logic().Box(4).ValueD(), when);
    const std::string before = test::DatabaseContents(file);

    failFrom("write", ENOSPC);
    test::Press(w, "Post");
    failFrom(nullptr, 0);

    ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.back().text;
    const std::string& text = program.Messages().shown[0].text;
    EXPECT_NE(text.find(file), std::string::npos) << text;
    EXPECT_NE(text.find("the disk is full"), std::string::npos) << text;
    EXPECT_NE(text.find("Posting stopped"), std::string::npos) << text;
    EXPECT_EQ(w.Pic_Status->text().toStdString(), "Posting stopped:0 irrigations posted");
    EXPECT_TRUE(w.Logic().StoppedAtFailedSave());
    EXPECT_EQ(w.Logic().PostingMode(), PostingIdle);
    EXPECT_TRUE(test::DatabaseContents(file) == before);

    // With room again the same post gives each site its one irrigation: no
    // gain of the stopped run was left waiting in memory to be saved with it.
    program.Messages().shown.clear();
    test::Press(w, "Post");
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown.back().text, "Posting finished\r\n12 irrigations posted");
    EXPECT_FALSE(w.Logic().StoppedAtFailedSave());
    for (long site = 1; site <= 12; ++site) EXPECT_EQ(IrrigationsAt(site, when), 1) << site;
}

}  // namespace
}  // namespace terva
