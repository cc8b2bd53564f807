// The season, farm and site tree: what it builds, what it builds later, how
// levels open and close, and how it makes a season or site current.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <map>

#include "base/kernel/errors.h"
#include "support/fake_controls.h"
#include "support/test_program.h"
#include "windows/season_tree.h"

namespace terva {
namespace {

using test::FakeTreeControl;

// Keeps the season register and the sites of each datafile in memory. It notes which datafiles are
// read and which sites are looked up, so a test can tell what the tree loaded and when.
class FakeSeasonTreeSource : public ISeasonTreeSource {
public:
    long CurrentSeasonID() override { return season; }
    long CurrentSiteID() override { return site; }
    bool ReadSeasons(std::vector<TreeSeasonRow>& rows) override {
        // On failure the caller's rows are left as they were, and false is the only sign that the
        // register could not be read.
        if (registerFails) return false;
        rows = seasons;
        return true;
    }
    bool ReadSites(const std::string& datafile, std::vector<TreeSiteRow>& rows) override {
        // Noted before anything can go wrong, so a read that raises or finds no such datafile is
        // counted too.
        reads.push_back(datafile);
        if (sitesRaise) Raise(vberr::DeviceIO, "The datafile cannot be read");
        // This local iterator hides the member of the same name, the list of looked-up sites, for
        // the rest of the function.
        auto found = sites.find(datafile);
        if (found == sites.end()) return false;
        rows = found->second;
        return true;
    }
    bool FindYS(long seasonID, long siteID) override {
        found.emplace_back(seasonID, siteID);
        return knownSite;
    }
    // Accepts the current season and season 8. A season added to the register under another
    // number, such as 12, shows in the tree but cannot be made current.
    bool FindRID(long seasonID) override { return seasonID == season || seasonID == 8; }
    std::string SeasonDescription() override { return "7 - Demo season [/data/2025DATA.MDB]"; }

    long season = 7;
    long site = 31;
    bool registerFails = false;
    bool knownSite = true;
    bool sitesRaise = false;
    std::vector<TreeSeasonRow> seasons = {{7, "Demo season", "/data/2025DATA.MDB"},
                                          {8, "Old season", "/data/2024DATA.MDB"}};
    // Each row holds the farm's ID, name and number, then the site's ID and name. The second row
    // gives the farm text "Riverbend [12]" and the site text "North [31]". Farm ID 0 with no name
    // is a site that belongs to no farm.
    std::map<std::string, std::vector<TreeSiteRow>> sites = {
        {"/data/2025DATA.MDB",
         {{0, "", "", "40", "Loose"}, {2, "Riverbend", "12", "31", "North"}, {2, "Riverbend", "12", "32", "South"}}},
        {"/data/2024DATA.MDB", {{5, "Hillside", "3", "7", "Top"}}},
    };
    std::vector<std::string> reads;
    std::vector<std::pair<long, long>> found;
};

class SeasonTreeTest : public test::ProgramTest {
protected:
    // The control has to be attached before the names are loaded, as loading fills it. Each test
    // therefore starts with season 7 built and site 31 selected.
    void SetUp() override {
        view.SetTreeView(tree);
        view.LoadNamesAndSetCurrentSeasonSite();
    }
    // Lists the node keys in tree order. A node without a key is shown by the first three
    // characters of its text in brackets, so "No Farm allocated" reads "(No )" and the placeholder
    // reads "(***)".
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& node : tree.nodes)
            keys.push_back(node.key.empty() ? "(" + node.text.substr(0, 3) + ")" : node.key);
        return keys;
    }
    // Look a node up again after the tree changes and do not keep the number, since building a
    // season can move the nodes behind it.
    int Node(const std::string& key) const { return tree.FindNode(key); }

    FakeSeasonTreeSource source;
    FakeTreeControl tree;
    CTreeView view{source};
};

TEST_F(SeasonTreeTest, BuildsTheCurrentSeasonAndAPlaceholderForOthers) {
    // Site keys are site and season, as in "31:7", and farm keys carry the season too, so equal
    // numbers in two seasons stay apart. Season 8 holds nothing but a placeholder.
    EXPECT_EQ(Keys(),
              (std::vector<std::string>{"7 SEAS", "(No )", "40:7", "2 FARM S:7", "31:7", "32:7", "8 SEAS", "(***)"}));
    // Only the datafile of the current season has been opened; the others wait until their season
    // is expanded.
    EXPECT_EQ(source.reads, (std::vector<std::string>{"/data/2025DATA.MDB"}));
    EXPECT_EQ(tree.nodes[0].text.size(), 50u);
    // The name, the path in brackets and one space make 33 characters; the text is then filled up
    // to 50.
    EXPECT_EQ(tree.nodes[0].text.substr(0, 33), "Demo season [/data/2025DATA.MDB] ");
    EXPECT_EQ(tree.nodes[1].text, CTreeView::FarmText({0, "", "", "40", "Loose"}));
    EXPECT_THAT(tree.nodes[1].text, ::testing::StartsWith("No Farm allocated  "));
    EXPECT_THAT(tree.nodes[3].text, ::testing::StartsWith("Riverbend [12] "));
    EXPECT_EQ(tree.nodes[4].text, "North [31]");
    EXPECT_EQ(tree.nodes[0].tag, "/data/2025DATA.MDB");
    EXPECT_EQ(tree.nodes[1].tag, "FARM");
    EXPECT_EQ(tree.nodes[4].tag, "SITE");
    // The current site is selected, its farm open.
    EXPECT_EQ(tree.selected, Node("31:7"));
    EXPECT_TRUE(tree.nodes[3].expanded);
    EXPECT_TRUE(tree.redraw);
}

TEST_F(SeasonTreeTest, LongTextsAreCutAtFiftyCharacters) {
    const TreeSeasonRow season{9, "Sü" + std::string(60, 'x'), "/d.mdb"};
    const std::string text = CTreeView::SeasonText(season);
    // The ü takes two bytes in UTF-8, so these four bytes are three characters. Cutting by bytes
    // could split such a letter.
    EXPECT_EQ(text.substr(0, 4), "Süx");
    EXPECT_EQ(text.size(), 51u);  // 50 characters, one of them two bytes
}

TEST_F(SeasonTreeTest, ExpandingASeasonBuildsItOnce) {
    const int old = Node("8 SEAS");
    view.Expand(old);
    EXPECT_EQ(tree.nodes.back().key, "7:8");
    // FindNode counts from 1 and the nodes vector from 0. "8 SEAS" sits at nodes[6] and is found
    // as 7, so nodes[old] is the node right after it, where the placeholder was and the farm now
    // stands.
    EXPECT_EQ(tree.nodes[static_cast<std::size_t>(old)].key, "5 FARM S:8");
    const auto count = tree.nodes.size();
    view.Expand(old);
    EXPECT_EQ(tree.nodes.size(), count);
    // One read came from SetUp and one from the first expand. The second expand adds neither a
    // read nor a node.
    EXPECT_EQ(source.reads.size(), 2u);
}

TEST_F(SeasonTreeTest, LevelsToggleAndAProgrammedExpandNeverShowsThePlaceholder) {
    view.ExpandLevel(3);
    // Opening the farms at level 3 also marks the seasons at level 2 as open, because a farm
    // cannot be seen in a closed season. The later call for level 2 depends on that mark.
    EXPECT_TRUE(view.LevelExpanded(2));
    view.ExpandLevel(3);
    for (const auto& node : tree.nodes)
        if (node.tag == "FARM") {
            EXPECT_FALSE(node.expanded) << node.text;
        }
    view.ExpandLevel(2);  // collapses, as the farms' first call marked seasons open
    for (const auto& node : tree.nodes)
        if (node.key.ends_with("SEAS")) {
            EXPECT_FALSE(node.expanded);
        }
    view.ExpandLevel(2);
    // The season's first farm follows it directly, so the placeholder has been replaced and not
    // just pushed down.
    EXPECT_EQ(Node("8 SEAS") + 1, Node("5 FARM S:8"));
    for (const auto& node : tree.nodes) EXPECT_NE(node.text, "***");
    // Drawing is switched off and on in pairs, so an odd count would mean that one path left it
    // off.
    EXPECT_EQ(tree.redrawCalls.size() % 2, 0u);
    EXPECT_TRUE(tree.redraw);
}

TEST_F(SeasonTreeTest, LevelsOutsideTheTreeAreReportedWithDrawingBackOn) {
    program.Messages().answers = {vbOK, vbOK};
    // Levels above and below the range each end in one message box, and drawing must be on again
    // after the error.
    view.ExpandLevel(9);
    view.ExpandLevel(-1);
    EXPECT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_TRUE(tree.redraw);
}

TEST_F(SeasonTreeTest, AnErrorWhileBuildingIsReportedAndDrawingComesBackOn) {
    // Set after SetUp has loaded the tree, so the error strikes a reload, in the middle of
    // building the current season.
    source.sitesRaise = true;
    program.Messages().answers = {vbOK};
    view.LoadNames();
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_FALSE(tree.redrawCalls.empty());
    EXPECT_TRUE(tree.redraw);
}

TEST_F(SeasonTreeTest, SelectedSiteAndMessages) {
    long season = 0, site = 0;
    // Node numbers start at 1, so 0 means that nothing is selected. GetSelectedNodeSeasonSite then
    // just returns false, while GetSeasonSite also tells the user.
    tree.selected = 0;
    EXPECT_FALSE(view.GetSelectedNodeSeasonSite(season, site));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_FALSE(view.GetSeasonSite(season, site));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "No site selected");

    // A farm is selected, so there is no site to return, but this is not worth a message: the
    // count stays at 1.
    tree.selected = Node("2 FARM S:7");
    EXPECT_FALSE(view.GetSeasonSite(season, site));
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    // Starts at a value no node holds, so the 2 taken from "2 FARM S:7" must have been written by
    // the call.
    long code = -5;
    view.GetValue(code);
    EXPECT_EQ(code, 2);

    tree.selected = Node("32:7");
    EXPECT_TRUE(view.ChangeSite());
    // The key "32:7" has the site first, but the lookup is made with the season first, giving 7
    // and 32.
    EXPECT_EQ(source.found, (std::vector<std::pair<long, long>>{{7, 32}}));
    source.knownSite = false;
    EXPECT_FALSE(view.ChangeSite());
    EXPECT_EQ(program.Messages().shown.back().text, "Could not change to SeasonID=7 SiteID=32");
}

// The tree's boxes are in the words of the language file, around the
// names and numbers they show.
TEST_F(SeasonTreeTest, TheBoxesReadTheLanguageFile) {
    // Each line holds the message number, a second field and the text, parted by tildes. The file
    // supplies the words; the season description and the IDs are added by the program, so they
    // stay the same in any language.
    program.WriteFile("ENG.LNG",
                      "header~\r\n45008~0~Aucun site\r\n45009~0~Saison courante :\r\n45010~0~Impossible d'aller a\r\n");
    source.seasons.push_back({12, "Gone", "/gone.mdb"});
    view.LoadNames();
    // Run in order on one tree. The last case makes sites unknown and nothing sets that back, so a
    // case that needs a site to be found has to come before it. Both "gone" cases share the same
    // text from the file.
    const test::SaysCase cases[] = {
        {"nothing selected",
         [&] {
             long season = 0, site = 0;
             tree.selected = 0;
             view.GetSeasonSite(season, site);
         },
         "Aucun site"},
        {"season changed", [&] { view.ChangeSeason(Node("7 SEAS")); },
         "Saison courante : 7 - Demo season [/data/2025DATA.MDB]"},
        {"season gone", [&] { view.ChangeSeason(Node("12 SEAS")); }, "Impossible d'aller a SeasonID:12"},
        {"site gone",
         [&] {
             source.knownSite = false;
             tree.selected = Node("32:7");
             view.ChangeSite();
         },
         "Impossible d'aller a SeasonID=7 SiteID=32"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

TEST_F(SeasonTreeTest, ChangeSeasonOnlyFromASeasonNode) {
    // A site node is refused without a message and leaves the current season alone.
    EXPECT_FALSE(view.ChangeSeason(Node("31:7")));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(view.ChangeSeason(Node("7 SEAS")));
    EXPECT_EQ(program.Messages().shown.back().text, "Current season is now: 7 - Demo season [/data/2025DATA.MDB]");
    source.seasons.push_back({12, "Gone", "/gone.mdb"});
    view.LoadNames();
    // Season 12 is in the register and so has a node, but FindRID does not accept it, which is
    // what brings up the message.
    EXPECT_FALSE(view.ChangeSeason(Node("12 SEAS")));
    EXPECT_EQ(program.Messages().shown.back().text, "Could not change to SeasonID:12");
}

TEST_F(SeasonTreeTest, SitesOfAnUnbuiltSeasonAreNotFoundUntilBuilt) {
    // Season 8 still has just its placeholder, so its site has no node to select. SetSeason builds
    // the season, and the same call then succeeds and selects "7:8".
    EXPECT_FALSE(view.SetSeasonSite(8, 7, 0));
    EXPECT_TRUE(view.SetSeason(8));
    EXPECT_TRUE(view.SetSeasonSite(8, 7, 0));
    EXPECT_EQ(tree.selected, Node("7:8"));
    EXPECT_FALSE(view.SetSeason(99));
}

// SetUp has filled the tree, so the first load shows that old nodes are removed when the register
// has no rows. A register that cannot be read ends the same way, with drawing on.
TEST_F(SeasonTreeTest, AnEmptyOrUnreadableRegisterGivesAnEmptyTree) {
    source.seasons.clear();
    view.LoadNames();
    EXPECT_TRUE(tree.nodes.empty());
    source.registerFails = true;
    view.LoadNames();
    EXPECT_TRUE(tree.nodes.empty());
    EXPECT_TRUE(tree.redraw);
}

}  // namespace
}  // namespace terva
