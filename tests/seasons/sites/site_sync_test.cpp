/*
 * Checks that choosing a site is stored with its season and passed on to the other windows. The
 * fixture opens season 1 and registers a recording handler under each name in SiteWindows::kOrder,
 * so a pass leaves its order, its caller and the mouse pointer behind in plain lists. The tests
 * start a pass through FindRidAndSynchronise or SynchroniseAllForms and compare those lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/settings/settings.h"
#include "seasons/seasons_fixture.h"
#include "seasons/sites/site_windows.h"

namespace terva {
namespace {

using test::SeasonsTest;

class SyncTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        AddSeason(1, "One", "S1.MDB");
        file = SeasonFile("S1.MDB", {{2, "Two", 8}, {4, "Four", 8}});
        ASSERT_TRUE(Open(1));
        auto& windows = Seasons().Windows();
        for (auto name : SiteWindows::kOrder) {
            windows.Register(name, [this, name](const std::string& caller) {
                // An entry reads window<caller, such as SEASONS<READINGS; Names() keeps the part
                // before the mark.
                asked.push_back(std::string(name) + "<" + caller);
                pointers.push_back(program.Messages().pointer);
                return true;
            });
        }
        windows.configureAllMenus = [this] { ++menus; };
        asked.clear();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& a : asked) names.push_back(a.substr(0, a.find('<')));
        return names;
    }

    std::string file;
    std::vector<std::string> asked;
    std::vector<int> pointers;
    int menus = 0;
};

TEST_F(SyncTest, AFoundSiteIsRememberedAndTheOtherWindowsFollowInOrder) {
    EXPECT_TRUE(Seasons().Sites().FindRidAndSynchronise(4, "READINGS"));
    EXPECT_EQ(DLookUp(all, "CURRENTSITE", "YEARS", "ID=1").Number(), 4);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"SEASONS", "SITES", "GRAPHS", "COMMENTS", "SUMMARY", "SCHEDULE", "IMPORT"}));
    EXPECT_EQ(asked.front(), "SEASONS<READINGS");
    EXPECT_EQ(menus, 1);
    // The pointer is noted inside the handlers, since it is back to the default once the call
    // returns.
    for (int p : pointers) EXPECT_EQ(p, vbHourglass);
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

TEST_F(SyncTest, CallerNamesAreExactAndSynchronisingCanBeOff) {
    struct Case {
        std::string caller;
        std::string navigation;
        std::size_t asked;
    };
    // Eight windows are asked unless the caller's name matches one exactly: SITES leaves seven,
    // while readings in lower case and LetWhereID match none. With the setting at 0 no window is
    // asked, and the call still succeeds.
    const Case cases[] = {{"readings", "1", 8}, {"SITES", "1", 7}, {"LetWhereID", "1", 8}, {"READINGS", "0", 0}};
    for (const auto& c : cases) {
        SaveLocalSetting("GENERAL", "NavigationSynchronise", Variant(c.navigation));
        asked.clear();
        EXPECT_TRUE(Seasons().Sites().SynchroniseAllForms(c.caller)) << c.caller;
        EXPECT_EQ(asked.size(), c.asked) << c.caller;
    }
}

TEST_F(SyncTest, AMissingSiteWritesNothingButTheMenusFollow) {
    ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
    EXPECT_FALSE(Seasons().Sites().FindRidAndSynchronise(99, "SITES"));
    // The plain FindRID to site 2 stores nothing either, so the season's record still reads 0.
    EXPECT_TRUE(DLookUp(all, "CURRENTSITE", "YEARS", "ID=1").Number() == 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 2);
}

TEST_F(SyncTest, AClosedWindowIsNotAskedAndAFailingOneEndsThePass) {
    Seasons().Windows().Unregister("GRAPHS");
    EXPECT_TRUE(Seasons().Sites().SynchroniseAllForms("SEASONS"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"SITES", "READINGS", "COMMENTS", "SUMMARY", "SCHEDULE", "IMPORT"}));
    EXPECT_FALSE(Seasons().Windows().Register("Graphs", [](const std::string&) { return true; }));

    // Registering the name again replaces its handler. The throw comes back as false with a
    // message, and SUMMARY and the windows after it are not asked.
    Seasons().Windows().Register("COMMENTS", [](const std::string&) -> bool { throw std::runtime_error("gone"); });
    asked.clear();
    EXPECT_FALSE(Seasons().Sites().SynchroniseAllForms("SEASONS"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"SITES", "READINGS"}));
    EXPECT_TRUE(Shown("SynchroniseAllForms:caller"));
}

}  // namespace
}  // namespace terva
