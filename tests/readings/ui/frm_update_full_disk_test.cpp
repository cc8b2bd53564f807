// The Update Options window's run over every site of the demonstration
// season on a disk that fills as the run starts (the failing library put
// before the C library fails every write from then on): the run stops at
// its first site with one box, and no later site is touched.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>

#include <cerrno>
#include <filesystem>
#include <string>

#include "db/quillon.h"
#include "options/graph_options.h"
#include "readings/ui/frm_update.h"
#include "runtime/controls/progress.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "support/database_contents.h"
#include "support/test_program.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

using FailFrom = void (*)(const char* kind, int error);

class WriteFailuresUpdateRun : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        InitialiseUnits();
    }
    void TearDown() override {
        if (failFrom) failFrom(nullptr, 0);
    }
    FailFrom failFrom = reinterpret_cast<FailFrom>(dlsym(RTLD_DEFAULT, "terva_fail_from"));
};

// The first write that fails is the site's summary in its update, or its
// readings' save when the summary stands.
TEST_F(WriteFailuresUpdateRun, AFullDiskStopsTheRunAtItsFirstSiteWithOneBox) {
    ASSERT_NE(failFrom, nullptr) << "run under the write-failure library: ctest -L write_failures";
    ASSERT_TRUE(test::UseDemoSeason(program));
    const std::string file = Seasons().RDatabaseNameFull();
    // A run that starts on another site than its first goes back to it.
    ASSERT_TRUE(Seasons().FindYS(Seasons().RID(), 7, 1));
    ASSERT_TRUE(Seasons().Sites().Readings().RefreshReadings(0));
    const long site = Seasons().Sites().CurrentRID();
    frm_Update w;
    w.show();
    w.Opt_WhichSite->button(0)->click();
    w.chk_WholeSeason->setChecked(true);
    test::Press(w, "Update");
    ASSERT_TRUE(w.Logic().LastRun().completed);
    const std::string worked = test::DatabaseContents(file);
    for (const bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "the summary first" : "the readings' save first");
        // Every site has readings to save again.
        for (int s = 1; s <= 12; ++s) {
            ASSERT_TRUE(DoActionQuery("UPDATE SITE" + std::to_string(s) + " SET DEFICIT = 999 WHERE TYPE > 0", file));
        }
        if (summary) {
            ASSERT_TRUE(DoActionQuery("UPDATE SITES SET CRNTAMT = 1", file));
        }
        const std::string before = test::DatabaseContents(file);

        program.Messages().shown.clear();
        failFrom("write", ENOSPC);
        test::Press(w, "Update");
        failFrom(nullptr, 0);

        ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.back().text;
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_NE(text.find("the disk is full"), std::string::npos) << text;
        EXPECT_FALSE(w.Logic().LastRun().completed);
        EXPECT_EQ(w.Logic().LastRun().sites, 1);
        EXPECT_EQ(w.Logic().Progress().StatusText(), "Stopped after 1 of 12 sites");
        // Nothing of the run is in the file; the register is back where it was.
        EXPECT_TRUE(test::DatabaseContents(file) == before);
        EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
        EXPECT_TRUE(Seasons().Sites().Readings().HoldsCurrentSite());
        EXPECT_EQ(w.Logic().RunMode(), 0);

        // With room again the next run saves every site.
        program.Messages().shown.clear();
        test::Press(w, "Update");
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        EXPECT_TRUE(w.Logic().LastRun().completed);
        EXPECT_TRUE(test::DatabaseContents(file) == worked);
    }
}

}  // namespace
}  // namespace terva
