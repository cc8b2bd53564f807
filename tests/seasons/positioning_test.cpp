/*
 * Checks how the register moves between seasons and sites: by ids, by a typed "season:site", to an
 * associated site held in a slot, and back to a saved place. Every test starts on site 41 of
 * season 3, and since most calls move the register, the tests look at RID() and CurrentRID() as
 * well as at the result. The order that matters is to save the place, find the associated site and
 * then restore, because finding one leaves the register on the other season.
 */
#include <gtest/gtest.h>

#include "seasons/register_fakes.h"
#include "seasons/seasons.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

using test::SeasonsTest;

class PositioningTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        SeasonFile("S3.MDB", {{40, "North", 8}, {41, "South", 9}});
        // Site 40 is in both files under different names, so a name read back shows which season's
        // file is open. Sites 41 and 50 are in one file each.
        SeasonFile("S4.MDB", {{40, "North4", 8}, {50, "East", 9}});
        AddSeason(3, "Three", "S3.MDB");
        AddSeason(4, "Four", "S4.MDB");
        ASSERT_TRUE(Open(3));
        ASSERT_TRUE(Seasons().Sites().FindRID(41, false));
    }
};

TEST_F(PositioningTest, FindYearSiteReadsSeasonColonSite) {
    struct Case {
        const char* text;
        bool found;
        long season, site;  // current afterwards
    };
    // "4:41" fails and still moves to season 4, while a text without a season or with an unknown
    // one moves nothing. In "3.6:40.5" the season rounds to 4 and the site, a half, to the even
    // 40.
    const Case cases[] = {
        {"4:50", true, 4, 50},  {"4:41", false, 4, 40},  // no site 41 in season 4: its first site
        {"40", false, 3, 41},   {":40", false, 3, 41},
        {"9:40", false, 3, 41}, {"3.6:40.5", true, 4, 40},  // whole numbers, halves to even
    };
    for (const auto& c : cases) {
        // Back to the starting place before each case, as the one before may have moved the
        // register.
        ASSERT_TRUE(Seasons().FindYS(3, 41, 0));
        // The value -5 is no id in use; the check after the loop uses it to see that an empty text
        // leaves both results unwritten.
        long season = -5, site = -5;
        EXPECT_EQ(Seasons().FindYearSite(Variant(c.text), season, site), c.found) << c.text;
        EXPECT_EQ(Seasons().RID(), c.season) << c.text;
        EXPECT_EQ(Seasons().Sites().CurrentRID(), c.site) << c.text;
        if (c.found) {
            EXPECT_EQ(Seasons().Sites().GetFieldS("NAME"), c.site == 50 ? "East" : "North4") << c.text;
        }
    }
    long season = -5, site = -5;
    EXPECT_FALSE(Seasons().FindYearSite(Variant(""), season, site));
    EXPECT_EQ(season, -5);
    EXPECT_EQ(site, -5);
}

// A place not found is told in the words of the language file.
TEST_F(PositioningTest, WhatCannotBeFoundIsToldInTheLanguageFilesWords) {
    // Only the words come from the language file. The ids after them keep their form, which
    // differs between the two calls.
    program.WriteFile("ENG.LNG", "header~\r\n25021~0~Introuvable :\r\n");
    const test::SaysCase cases[] = {
        {"a season and site", [&] { Seasons().FindYS(77, 2, 1); }, "Introuvable : Season= 77 Site=2"},
        {"an associated site", [&] { Seasons().FindAssociatedYS(4, 41, 1, true); },
         "Introuvable : SeasonID: 4 SiteID: 41"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

TEST_F(PositioningTest, FindYsTellsWhatItCannotFind) {
    // The last argument decides whether a failure is told: with 1 a box is shown, with 0, as
    // below, the call fails silently.
    EXPECT_FALSE(Seasons().FindYS(77, 2, 1));
    EXPECT_TRUE(Shown("Cannot find Season= 77 Site=2"));

    // Site 0 makes the season current and still fails.
    program.Messages().shown.clear();
    EXPECT_FALSE(Seasons().FindYS(4, 0, 0));
    EXPECT_EQ(Seasons().RID(), 4);
    EXPECT_TRUE(program.Messages().shown.empty());

    EXPECT_TRUE(Seasons().FindYS(4, 50, 1));
    EXPECT_EQ(Seasons().Sites().GetFieldS("NAME"), "East");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(PositioningTest, AssociatedSlotsAreZeroToThree) {
    EXPECT_EQ(test::ErrorOf([] { Seasons().AssociatedSite(4); }), vberr::Subscript);
    EXPECT_EQ(test::ErrorOf([] { Seasons().AssociatedSite(-1); }), vberr::Subscript);
    // ErrorOf gives 0 when nothing was raised, so slot 3 is the last valid one.
    EXPECT_EQ(test::ErrorOf([] { Seasons().AssociatedSite(3); }), 0);
    // A slot outside the range is reported and nothing is loaded.
    EXPECT_FALSE(Seasons().FindAssociatedYS(4, 50, 4, false));
    EXPECT_TRUE(Shown("FindAssociatedYS"));
}

TEST_F(PositioningTest, AssociatedSiteCaptionsNameWhatDiffersFromTheCurrentSite) {
    test::ReadingsLog logs[3];
    // A logging reader in each slot records the caption it is given and stays empty if the slot is
    // never loaded.
    for (int slot = 0; slot < 3; ++slot) {
        Seasons().AssociatedSite(slot).SetReadings(std::make_unique<test::LoggingReadings>(logs[slot]));
    }
    struct Case {
        long season, site;
        const char* caption;
    };
    // The current site is 41 of season 3 (season number 2003).
    const Case cases[] = {{3, 40, "North"}, {4, 41, "2004"}, {4, 50, "East:2004"}};
    for (int slot = 0; slot < 3; ++slot) {
        // Saved and restored around every slot, so that each caption is worked out against site 41
        // of season 3 and not against the site loaded before.
        ASSERT_TRUE(Seasons().SaveCurrentSeasonSite());
        const auto& c = cases[slot];
        // Site 41 is let through because season 4 has no such site and the call is bound to fail.
        EXPECT_TRUE(Seasons().FindAssociatedYS(c.season, c.site, slot, true) || c.site == 41) << slot;
        ASSERT_TRUE(Seasons().RestoreCurrentSeasonSite());
    }
    // Site 41 does not exist in season 4: the slot stays unloaded.
    EXPECT_EQ(logs[0].caption, "North");
    EXPECT_EQ(logs[1].caption, "");
    EXPECT_TRUE(Shown("Cannot find SeasonID: 4 SiteID: 41"));
    // Both site and season differ here, so the caption has the site's name and the season's
    // number. In slot 0 the season is the same and the name alone is enough.
    EXPECT_EQ(logs[2].caption, "East:2004");
    EXPECT_EQ(Seasons().AssociatedSeasonID(2), 4);
    EXPECT_EQ(Seasons().AssociatedSiteID(2), 50);
    // A slot that was never loaded gives -1 as its season.
    EXPECT_EQ(Seasons().AssociatedSeasonID(1), -1);
}

TEST_F(PositioningTest, AnAssociatedSiteLoadedOnceIsNotReloadedAndLeavesTheRegisterOnItsSeason) {
    test::ReadingsLog log;
    Seasons().AssociatedSite(0).SetReadings(std::make_unique<test::LoggingReadings>(log));
    ASSERT_TRUE(Seasons().SaveCurrentSeasonSite());
    ASSERT_TRUE(Seasons().FindAssociatedYS(4, 50, 0, false));
    EXPECT_EQ(log.refreshes, 1);
    // The register stands on the associated season until it is restored.
    EXPECT_EQ(Seasons().RID(), 4);
    EXPECT_EQ(Seasons().RememberedSeason(), 3);
    ASSERT_TRUE(Seasons().FindAssociatedYS(4, 50, 0, false));
    // Still one refresh: the slot already holds site 50 of season 4, so the second call does not
    // read it again.
    EXPECT_EQ(log.refreshes, 1);
    EXPECT_EQ(Seasons().AssociatedSite(0).GetFieldS("NAME"), "East");

    ASSERT_TRUE(Seasons().RestoreCurrentSeasonSite());
    EXPECT_EQ(Seasons().RID(), 3);
    // Restoring brings back the site along with the season, and the name below shows that its
    // record was read from the file of season 3.
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 41);
    EXPECT_EQ(Seasons().Sites().GetFieldS("NAME"), "South");
}

TEST_F(PositioningTest, RestoringWithoutASaveMovesNothingAndASecondSaveReplacesTheFirst) {
    // With nothing saved this succeeds and stays where it is, so a caller need not know whether a
    // save was made.
    EXPECT_TRUE(Seasons().RestoreCurrentSeasonSite());
    EXPECT_EQ(Seasons().RID(), 3);

    ASSERT_TRUE(Seasons().SaveCurrentSeasonSite());
    ASSERT_TRUE(Seasons().FindYS(4, 50, 0));
    ASSERT_TRUE(Seasons().SaveCurrentSeasonSite());
    ASSERT_TRUE(Seasons().FindYS(3, 40, 0));
    // One place is kept, not a stack: the second save, 4:50, has replaced 3:41, so the restore
    // from 3:40 goes to 4:50.
    ASSERT_TRUE(Seasons().RestoreCurrentSeasonSite());
    EXPECT_EQ(Seasons().RID(), 4);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 50);
}

TEST_F(PositioningTest, ASeasonChangeSynchronisesTheOtherWindowsOnly) {
    std::vector<std::string> told;
    Seasons().Windows().Register("READINGS", [&told](const std::string& caller) {
        told.push_back("READINGS<-" + caller);
        return true;
    });
    Seasons().Windows().Register("SEASONS", [&told](const std::string& caller) {
        told.push_back("SEASONS<-" + caller);
        return true;
    });
    // Puts the register on season 3, so that the first call below asks for the season it is
    // already on and must tell no window.
    ASSERT_TRUE(Seasons().FindRID(3));
    EXPECT_TRUE(Seasons().FindRidAndSynchronise(3, "SEASONS"));
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(Seasons().FindRidAndSynchronise(4, "SEASONS"));
    // SEASONS is registered too, but as the caller it is passed over; telling it would send its
    // own change back to it.
    EXPECT_EQ(told, std::vector<std::string>{"READINGS<-SEASONS"});
    EXPECT_EQ(Seasons().RID(), 4);
    EXPECT_FALSE(Seasons().FindRidAndSynchronise(99, "SEASONS"));
}

}  // namespace
}  // namespace terva
