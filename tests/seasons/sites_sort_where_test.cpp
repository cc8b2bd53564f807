/*
 * Takes the sort and filter texts of the site lists through both directions. A sort text is parsed
 * into three levels, then composed again against the fields the sites have; a filter text is
 * composed from its choices and read back into them. The last test starts from a stored setting,
 * where an unusable sort gives way to the default.
 */
#include "seasons/sites_sort_where.h"

#include <gtest/gtest.h>

#include "runtime/settings/settings.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

// Builds one expected level: option 9 takes its field from `other`, and 0 is a level left
// unchosen.
SortLevel L(int option, bool descending = false, std::string other = {}) {
    return {option, descending, std::move(other)};
}

TEST(SitesSort, ATextOpensAsItsLevelsAndComposesBack) {
    // Only option 9 is held to this list: WOBBLE parses as a level but is left out of the text,
    // while option 2 gives FarmName though it is not listed.
    const std::vector<std::string> listed = {"SITE", "NAME", "FARM", "CROPNUM"};
    const struct {
        const char* text;
        SortLevels levels;
        const char* composed;
    } cases[] = {
        {"", {}, ""},
        {"site DESC,farmname", {L(3, true), L(2), L(0)}, "SITE DESC,FarmName"},
        {"FarmNumber,SITE DESC", {L(1), L(3, true), L(0)}, "FarmNumber,SITE DESC"},
        {"farmname desc", {L(2, true), L(0), L(0)}, "FarmName DESC"},
        // A field of the sites kept under "Other"; one they lack is dropped.
        {"cropnum,Farm", {L(9, false, "CROPNUM"), L(9, false, "FARM"), L(0)}, "CROPNUM,FARM"},
        {"Wobble,NAME", {L(9, false, "WOBBLE"), L(4), L(0)}, "NAME"},
        // A fourth part is not read.
        {"NAME,SITE,GPIDATE,EPIDATE", {L(4), L(3), L(5)}, "NAME,SITE,GPIDATE"},
    };
    for (const auto& c : cases) {
        const SortLevels levels = ParseSitesSort(c.text);
        EXPECT_EQ(levels, c.levels) << c.text;
        EXPECT_EQ(AssembleSitesSort(levels, listed), c.composed) << c.text;
    }
    // A level left at None between two chosen ones adds no empty part.
    EXPECT_EQ(AssembleSitesSort({L(1), L(0), L(4, true)}, listed), "FarmNumber,NAME DESC");
    EXPECT_EQ(AssembleSitesSort({L(9), L(0), L(0)}, listed), "");
}

TEST(SitesWhere, ChoicesComposeAndReadBack) {
    // Farm -1, or a comparison without a field, drops that part and its AND. The second part
    // brings its own leading blank, hence two blanks after AND.
    const struct {
        WhereChoices choices;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{4, 3, 1}, "(FARM=3) AND  (SELECTED = TRUE)"},
        {{4, -1, 1}, " (SELECTED = TRUE)"},
        {{0, -1, 2, "CROPNUM", ">="}, " ( CROPNUM >= ??  )"},
        {{4, 12, 2, "", "="}, "(FARM=12)"},
        {{4, 12, 0}, "(FARM=12)"},
        {{1, -1, 0}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AssembleSitesWhere(c.choices), c.text);

    const WhereChoices back = ParseSitesWhere("(FARM=3) AND  (SELECTED = TRUE)");
    EXPECT_EQ(back.which, 4);
    EXPECT_EQ(back.farmID, 3);
    EXPECT_EQ(back.also, 1);
    // The farm's brackets do not make a comparison; the value mark does.
    EXPECT_EQ(ParseSitesWhere("(farm=12)").also, 0);
    EXPECT_EQ(ParseSitesWhere(" ( CROPNUM >= ??  )").also, 2);
    EXPECT_EQ(ParseSitesWhere("").which, 0);
}

class StoredSortTest : public test::SeasonsTest {};

TEST_F(StoredSortTest, AStoredSortThatIsNoFieldListGivesTheDefaultAndLeavesTheSitesAlone) {
    const std::string file = SeasonFile("S.MDB", {{1, "North", 8}});
    AddSeason(2, "S", "S.MDB");
    SaveLocalSetting("Sites", "Sort", Variant("Name; DROP TABLE SITES"));
    CSeasons seasons;
    EXPECT_EQ(seasons.SitesSort(), "Farm, Site");
    const SortLevels levels = ParseSitesSort(seasons.SitesSort());
    // FARM is none of the fixed choices, so it comes back as option 9, in capitals.
    EXPECT_EQ(levels[0], L(9, false, "FARM"));
    // The table and its one site are still there: the stored DROP did not run.
    EXPECT_EQ(DCount(file, "*", "SITES"), 1);
}

}  // namespace
}  // namespace terva
