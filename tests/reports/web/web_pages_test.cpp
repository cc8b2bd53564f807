// The page run of a web build: one page or a page per grower, sections once
// or per page, footers with their links, grower messages, and the growers
// whose folder cannot be used.
#include <algorithm>

#include "formulas/evaluate.h"
#include "reports/web/web_fixture.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"

namespace terva::test {
namespace {

// Fixture whose report has a page header, a report header, the site's name as detail and a report
// footer, so that counting these texts on a page shows how often each section ran. The data gives
// four sites of three growers: North with two, Hill and Vale with one each. Tests change the
// definition, run BuildWeb, and compare the pages in store with what outbox holds for sending.
class WebPagesTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        writer.Output().SendFiles = 2;
        Add(report_section::PageHeader, 21, "Top of page");
        Add(report_section::ReportHeader, 21, "Weekly report");
        Name(report_section::Detail);
        Add(report_section::ReportFooter, 21, "End of report");
    }
    // Hands back a reference into the store, so it must not be kept across store.pages.clear().
    // The static empty text gives a missing page something valid to refer to after the failure is
    // recorded.
    const std::string& Page(const std::string& name) {
        const auto found = store.pages.find(name);
        static const std::string none;
        EXPECT_NE(found, store.pages.end()) << name;
        return found == store.pages.end() ? none : found->second;
    }
};

TEST_F(WebPagesTest, OneFileHoldsEveryGrowerWithHeadersAndFooterOnceAndMailsEachGrower) {
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::Rss] = 1;
    d.WebOutput[web_output::SendEmail] = 1;
    // Placeholders in the subject and message are filled per grower, and the bar in the message
    // becomes \r\n in the mail.
    d.EmailSubject = "Report for %FarmName%";
    d.EmailMessage = "Dear %FarmOwner%|see %NAME%";
    ASSERT_TRUE(build.BuildWeb()) << Told();

    ASSERT_EQ(store.pages.size(), 1u);
    const std::string& page = Page("weekly.htm");
    EXPECT_EQ(Count(page, "Top of page"), 1);
    EXPECT_EQ(Count(page, "Weekly report"), 1);
    EXPECT_EQ(Count(page, "End of report"), 1);
    for (const char* site : {"Paddock A", "Paddock B", "Hill 3", "Vale 4"}) EXPECT_EQ(Count(page, site), 1) << site;
    EXPECT_EQ(Count(page, "<p class=\"footer\">"), 1);
    // Matches the end of the footer together with what follows it, so nothing may come between the
    // footer and the page's tail.
    EXPECT_NE(page.find("</p> <!-- footer -->\n<tail>"), std::string::npos) << page;
    EXPECT_NE(page.find("<span class=\"right\">Tue, 18 Nov 2025 06:30</span>"), std::string::npos);

    // Three mails for four sites: North's two sites share one. The site number is -1 because the
    // mail belongs to the grower and not to a single site.
    ASSERT_EQ(outbox.emails.size(), 3u);
    EXPECT_EQ(outbox.emails[0].farm, 7);
    EXPECT_EQ(outbox.emails[0].site, -1);
    EXPECT_EQ(outbox.emails[0].subject, "Report for North");
    // The grower's last site fills the texts.
    EXPECT_EQ(outbox.emails[0].text, "Dear Brown\r\nsee Paddock B");
    EXPECT_EQ(outbox.emails[2].subject, "Report for Vale");
    EXPECT_NE(std::find(outbox.files.begin(), outbox.files.end(), "weekly.htm"), outbox.files.end());
}

TEST_F(WebPagesTest, EachGrowerGetsItsOwnPageInItsFolderWithALogoutBackToIt) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    // Requiring a login changes the page's extension from .htm to .php, which is why the names
    // looked up below end in .php.
    d.RequireLogin = 1;
    d.BreakOnChange[1] = 1;
    Add(report_section::Group1Header, 21, "Grower %FarmName%");
    ASSERT_TRUE(build.BuildWeb()) << Told();

    ASSERT_EQ(store.pages.size(), 3u);
    const std::string& north = Page("north7/weekly.php");
    // The page lies one folder below the root, so the login address starts by going up. The caller
    // names the grower's folder as well, so that the login can lead back to this page.
    EXPECT_NE(north.find("<a href=\"..//login/login.php?logout&caller=../north7/weekly.php\">Logout</a>"),
              std::string::npos)
        << north;
    EXPECT_EQ(Count(north, "Grower North"), 1);
    EXPECT_EQ(Count(north, "Top of page"), 1);
    EXPECT_EQ(Count(north, "Hill 3"), 0);
    EXPECT_EQ(Count(Page("g8/weekly.php"), "Grower Hill"), 1);
    EXPECT_EQ(Count(Page("vale-dir/weekly.php"), "Grower Vale"), 1);
    const std::vector<std::string> queued{"north7/weekly.php", "g8/weekly.php", "vale-dir/weekly.php"};
    // Comparing whole lists checks the order of the growers and also that nothing else was queued.
    EXPECT_EQ(outbox.files, queued);
}

TEST_F(WebPagesTest, AGroupStillOpenWhenThePageEndsGetsItsFooter) {
    ReportDefinition& d = writer.Definition();
    d.HTMLFileMode = 1;
    // A page of one grower holds no change of grower that could close group 1, so its footer can
    // come only from the end of the page.
    d.BreakOnChange[1] = 1;
    Add(report_section::Group1Header, 21, "Grower %FarmName%");
    Add(report_section::Group1Footer, 21, "Total for %FarmName%");
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string& north = Page("north7/weekly.htm");
    EXPECT_EQ(Count(north, "Total for North"), 1);
    // The footer closes the group before the report footer.
    EXPECT_LT(north.find("Total for North"), north.find("End of report"));
    // The last grower has no page after it, so its group has to be closed without a following
    // grower to trigger it.
    EXPECT_EQ(Count(Page("vale-dir/weekly.htm"), "Total for Vale"), 1);
}

TEST_F(WebPagesTest, FooterLinksFollowTheTickedOutputs) {
    struct Case {
        std::vector<int> ticked;
        bool login;
        std::vector<std::string> lines;  // between the date line and the end
    };
    // The feed is linked by its full web address, the map page below by a relative one.
    const std::string rss =
        "<a href=\"http://example.com/growers/weekly.rss\" title=\"subscribe to RSS feed\" ><img "
        "src=\"http://example.com/growers/feed-icon16x16.png\" border=\"0\">RSS</a>";
    const std::string map =
        "<a href=\"weekly_map.htm\" title=\"Output on Google Maps\" ><img src=\"logo_ge.gif\" border=\"0\">Map</a>";
    // The Google Maps file alone adds no link. The separator belongs to a later link, so it
    // appears before Map when RSS precedes it and not before a link that comes first.
    const Case cases[] = {
        {{web_output::GoogleMap}, false, {}},
        {{web_output::Rss}, false, {rss}},
        {{web_output::Rss, web_output::Map, web_output::GoogleMap}, false, {rss, " | " + map}},
        {{}, true, {"<a href=\"/login/login.php?logout&caller=../weekly.php\">Logout</a>"}},
    };
    for (const Case& c : cases) {
        store.pages.clear();
        ReportDefinition& d = writer.Definition();
        // The definition is shared by the cases, so the ticks of the case before have to be
        // removed first.
        d.WebOutput = {};
        d.WebOutput[web_output::WebPages] = 1;
        for (int kind : c.ticked) d.WebOutput[static_cast<std::size_t>(kind)] = 1;
        d.RequireLogin = c.login ? 1 : 0;
        ASSERT_TRUE(build.BuildWeb()) << Told();
        const std::string& page = Page(c.login ? "weekly.php" : "weekly.htm");
        // The footer is built whole, from its opening tag to its closing comment, so an unexpected
        // link between the lines fails the case too.
        std::string expected = "<p class=\"footer\">\n<span class=\"right\">Tue, 18 Nov 2025 06:30</span>\n";
        for (const auto& line : c.lines) expected += line + "\n";
        expected += "</p> <!-- footer -->\n";
        EXPECT_NE(page.find(expected), std::string::npos) << page;
    }
}

TEST_F(WebPagesTest, NoMapCentreGivesMapAsPlainText) {
    // Zero counts as no position. Both the sites and the growers are cleared so that neither can
    // supply a centre for the map.
    Change(season, "UPDATE SITES SET LONGITUDE = 0, LATITUDE = 0");
    Change(all, "UPDATE FARMS SET FLongitude = 0, FLatitude = 0");
    writer.Definition().WebOutput[web_output::Map] = 1;
    writer.Definition().WebOutput[web_output::Rss] = 1;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // The word and its separator stay in the footer; only the link around it goes.
    EXPECT_NE(Page("weekly.htm").find("\n | Map\n</p> <!-- footer -->"), std::string::npos);
}

TEST_F(WebPagesTest, NeitherPagesNorPicturesWritesNothingAndMailsNoGrower) {
    ReportDefinition& d = writer.Definition();
    // Clears pages and pictures alike. Mail and SMS are ticked again below to show that they send
    // nothing on their own, and the build still reports success.
    d.WebOutput = {};
    d.WebOutput[web_output::SendEmail] = 1;
    d.WebOutput[web_output::SendSms] = 1;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_TRUE(store.pages.empty());
    EXPECT_TRUE(outbox.emails.empty());
    EXPECT_TRUE(outbox.sms.empty());
}

TEST_F(WebPagesTest, PicturesWithoutPagesWriteThePagesButQueueNone) {
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::WebPages] = 0;
    d.WebOutput[web_output::Rss] = 1;
    ReportItem& gauge = Add(report_section::Columns, 36, "", "Gauge");
    // The feed option on a picture in the columns is what makes pictures necessary here, as pages
    // themselves are not ticked.
    SetItemOption(gauge.Options, item_option::Rss, 1);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_EQ(d.WebOutput[web_output::PngFiles], 1);
    // The page is written to the store but stays out of the queue, since its output is not ticked.
    EXPECT_EQ(store.pages.count("weekly.htm"), 1u);
    EXPECT_EQ(std::count(outbox.files.begin(), outbox.files.end(), "weekly.htm"), 0);
}

TEST_F(WebPagesTest, PicturesAreWantedOnlyForPagesOrFeedItemsInTheColumns) {
    struct Case {
        int webPages;
        int section;
        int expected;
    };
    // A picture anywhere on a wanted page counts. Without pages only a feed picture in the columns
    // does, so the same gauge in the detail section gives 0.
    const Case cases[] = {
        {1, report_section::Detail, 1}, {0, report_section::Columns, 1}, {0, report_section::Detail, 0}};
    for (const Case& c : cases) {
        ReportDefinition& d = writer.Definition();
        d.WebOutput = {};
        d.WebOutput[web_output::WebPages] = c.webPages;
        d.WebOutput[web_output::Rss] = 1;
        // Starts from the opposite of the expected value, so a call that leaves the flag alone
        // fails in both directions.
        d.WebOutput[web_output::PngFiles] = 1 - c.expected;
        ReportItem& gauge = Add(c.section, 36, "", "Gauge");
        gauge.OptionValue[item_option::Rss] = 1;
        build.DoImagesRequired();
        EXPECT_EQ(d.WebOutput[web_output::PngFiles], c.expected) << c.webPages << "/" << c.section;
        // Retires this case's gauge. Left active, the columns gauge of the second case would make
        // the third one want pictures.
        gauge.Active = false;
    }
}

TEST_F(WebPagesTest, AGrowerWhoseFolderLeavesTheWebRootIsLeftOutAndTold) {
    // The folder climbs two levels with backslashes, so the check cannot rest on forward slashes
    // alone.
    Change(all, "UPDATE FARMS SET Folder = '..\\..\\x' WHERE ID = 8");
    writer.Definition().HTMLFileMode = 1;
    writer.Definition().WebOutput[web_output::Rss] = 1;
    // One unusable folder does not fail the build: the other two growers still get their pages,
    // and the one left out is told in Problems.
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_EQ(store.pages.size(), 2u);
    EXPECT_EQ(store.pages.count("north7/weekly.htm"), 1u);
    EXPECT_EQ(store.pages.count("vale-dir/weekly.htm"), 1u);
    for (const auto& f : outbox.files) EXPECT_EQ(f.find(".."), std::string::npos) << f;
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "x"));
    ASSERT_EQ(build.Problems().size(), 1u);
    EXPECT_NE(build.Problems()[0].find("Hill"), std::string::npos);
    EXPECT_NE(Shown().find("..\\..\\x"), std::string::npos);
}

// The footer's words are the language file's, as the page's HTML, and so is
// the build's box of the growers left out.
TEST_F(WebPagesTest, TheFootersWordsAndTheBuildsBoxReadTheLanguageFile) {
    // After the header, an entry reads number, 0 and text, parted by tildes. 23702 to 23704 frame
    // the grower's name and folder in one sentence, 23707 heads the box, and 23709 and 23710 are
    // the footer's words.
    program.WriteFile("ENG.LNG",
                      "header~\r\n23702~0~Le producteur\r\n23703~0~est omis : son dossier\r\n"
                      "23704~0~n'est pas un seul dossier.\r\n23707~0~La construction a omis :\r\n"
                      "23709~0~Carte & plan\r\n23710~0~Deconnexion\r\n");
    ASSERT_TRUE(LoadLanguageFile());
    // Without positions the map entry is plain text, which puts the translated word itself into
    // the footer.
    Change(season, "UPDATE SITES SET LONGITUDE = 0, LATITUDE = 0");
    Change(all, "UPDATE FARMS SET FLongitude = 0, FLatitude = 0");
    ReportDefinition& d = writer.Definition();
    d.WebOutput[web_output::Map] = 1;
    d.RequireLogin = 1;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string& page = Page("weekly.php");
    // The language file's text is escaped like data, so "Carte & plan" is expected with &amp;.
    EXPECT_NE(
        page.find("\nCarte &amp; plan\n | <a href=\"/login/login.php?logout&caller=../weekly.php\">Deconnexion</a>\n"),
        std::string::npos)
        << page;

    Change(all, "UPDATE FARMS SET Folder = '..\\..\\x' WHERE ID = 8");
    d.HTMLFileMode = 1;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    ASSERT_EQ(build.Problems().size(), 1u);
    // rfind with position 0 looks only at the start of the text, so this requires the sentence to
    // begin with the translated words.
    EXPECT_EQ(build.Problems()[0].rfind("Le producteur ", 0), 0u) << build.Problems()[0];
    EXPECT_NE(build.Problems()[0].find(" est omis : son dossier \"..\\..\\x\" n'est pas un seul dossier."),
              std::string::npos)
        << build.Problems()[0];
    EXPECT_NE(Shown().find("La construction a omis :\r\nLe producteur "), std::string::npos) << Shown();
}

// A page that cannot be written makes the build fail: it is told, not
// queued, and nothing is offered for sending.
TEST_F(WebPagesTest, APageThatCannotBeOpenedIsNeitherWrittenNorQueued) {
    // Makes the store refuse to open a page. Unlike a grower with an unusable folder, this turns
    // BuildWeb's result to false and sets WriteFailed.
    store.failOpen = true;
    writer.Definition().HTMLFileMode = 1;
    EXPECT_FALSE(build.BuildWeb()) << Told();
    EXPECT_TRUE(build.WriteFailed());
    EXPECT_TRUE(store.pages.empty());
    EXPECT_TRUE(outbox.files.empty());
    ASSERT_FALSE(build.Problems().empty());
    EXPECT_NE(build.Problems()[0].find(" is not written."), std::string::npos) << build.Problems()[0];
}

TEST_F(WebPagesTest, AddressesJoinTheWebAddressDataFolderAndGrowerFolder) {
    ReportDefinition& d = writer.Definition();
    d.RequireLogin = 1;
    // The second argument asks for the full web address. The login changes only the page's
    // extension: the feed keeps .rss and the map file .kml.
    EXPECT_EQ(build.OutputURL(web_output::WebPages, false), "weekly.php");
    EXPECT_EQ(build.OutputURL(web_output::Rss, true), "http://example.com/growers/weekly.rss");
    EXPECT_EQ(build.WebURL("a\\b.png", false), "a/b.png");
    EXPECT_EQ(build.WebURL("a.png", true), "http://example.com/growers/a.png");
    ASSERT_TRUE(writer.ReportsInitialise(destination::Web));
    // Set on the run and not on the definition, after the run is opened. The addresses now go
    // through the current grower's folder, north7, and the way back to the root needs one step up.
    writer.Run().HTMLFileMode = 1;
    EXPECT_EQ(build.OutputURL(web_output::GoogleMap, true), "http://example.com/growers/north7/weekly.kml");
    EXPECT_EQ(build.RelativeToWebRoot("terva.js"), "../terva.js");
    writer.EndBatch();
}

TEST_F(WebPagesTest, MapCentresAreTheMeanOfUsablePositionsPerGrowerOrForAll) {
    // 1e308 is no position on the globe: it is left out, never summed.
    Change(season, "UPDATE SITES SET LONGITUDE = 1e308, LATITUDE = -44 WHERE SITE = 4");
    ASSERT_TRUE(writer.ReportsInitialise(destination::Web));
    // Four usable positions remain: the longitudes add up to 688.125, and a quarter of that is
    // 172.03125. Had 1e308 been summed, it would have swamped the others.
    EXPECT_DOUBLE_EQ(build.MapLongitude(1), (172.625 + 172.75 + 172.5 + 170.25) / 4);
    EXPECT_DOUBLE_EQ(build.MapLatitude(1), (-43.375 - 43.25 - 43.5 - 45.5) / 4);
    writer.EndBatch();

    // The mode is taken up when a run is opened, so the first run is ended and a second one begun.
    writer.Definition().HTMLFileMode = 1;
    ASSERT_TRUE(writer.ReportsInitialise(destination::Web));
    EXPECT_DOUBLE_EQ(build.MapLongitude(1), 172.625);
    EXPECT_DOUBLE_EQ(build.MapLatitude(1), -43.375);
    // The second grower has no usable position, and 0 stands for no centre. This is not an error
    // of the run, as the check of RunError shows.
    EXPECT_DOUBLE_EQ(build.MapLongitude(2), 0);
    EXPECT_DOUBLE_EQ(build.MapLongitude(3), 170.25);
    EXPECT_FALSE(writer.Run().RunError);
    writer.EndBatch();
}

}  // namespace
}  // namespace terva::test
