// Items on a web page: cells, classes and tags, bold and negative, line
// breaks, escaping of data, include files, links, and picture names,
// addresses and files.
#include <fstream>

#include "formulas/evaluate.h"
#include "reports/web/web_fixture.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva::test {
namespace {

// Fixture for tests that add items to the report definition, run BuildWeb and then read the
// result. Pages arrive in store.pages under their path below the web root, files queued for
// sending in outbox.files, and growers or files left out in build.Problems(). Tests that call a
// build step directly have to open the run with ReportsInitialise first and close it with
// EndBatch.
class WebItemsTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        writer.Output().SendFiles = 2;
    }
    // The lines of the page of the first grower.
    std::string FirstPage() {
        // EXPECT records a failure but lets the method go on, so the next line still has to keep
        // begin() of an empty store from being dereferenced.
        EXPECT_FALSE(store.pages.empty());
        return store.pages.empty() ? std::string() : store.pages.begin()->second;
    }
    // Folders are made first because ofstream does not create them. Binary mode keeps \r\n as
    // written, and the temporary stream closes at the end of its statement, so the file is
    // complete before a build reads it. The root is joined by plain concatenation and must end in
    // a separator.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + relative).parent_path());
        std::ofstream(root + relative, std::ios::binary) << text;
    }
};

TEST_F(WebItemsTest, AColumnItemOpensItsCellWithClassAlignmentAndVerticalAlignment) {
    ReportItem& cell = Add(report_section::Columns, 20, "NAME", "Name");
    // The leading dot marks a class and is dropped on the page: ".c" becomes class="c".
    cell.CSSClass = ".c";
    cell.Align = 2;
    SetItemOption(cell.Options, item_option::VerticalAlign, 2);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // Align 2 comes out as "center" and VerticalAlign 2 as "bottom". Indexing with a name that was
    // not written yields an empty text, so a missing page fails here as text not found.
    EXPECT_NE(store.pages["weekly.htm"].find("<td class=\"c\" align=\"center\" valign=\"bottom\">Paddock A</td>"),
              std::string::npos)
        << store.pages["weekly.htm"];
}

TEST_F(WebItemsTest, ColumnRowsAlternateAndCarryTheSiteId) {
    Add(report_section::Columns, 20, "NAME", "Name");
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string page = store.pages["weekly.htm"];
    // The first row counts as even, and the three ids checked run even, odd, even. Only this first
    // row is matched together with the section comment behind it.
    EXPECT_NE(page.find(" <tr id=\"site2207\" class=\"evenrow\"> <!-- section: Columns1/4:"), std::string::npos)
        << page;
    EXPECT_NE(page.find(" <tr id=\"site2208\" class=\"oddrow\">"), std::string::npos);
    EXPECT_NE(page.find(" <tr id=\"site3\" class=\"evenrow\">"), std::string::npos);
}

TEST_F(WebItemsTest, ClassTextOutsideTheTableIsATagOrASpan) {
    struct Case {
        std::string cls;
        std::string expected;
    };
    // A plain name becomes a tag around the text, a leading dot a span with that class, and an
    // empty text nothing. The \n on both sides of the bare cases proves that no markup stands
    // around the name.
    const Case cases[] = {
        {"h2", "<h2>Paddock A</h2>"},
        {".big", "<span class=\"big\">Paddock A</span>"},
        {"", "\nPaddock A\n"},
        // No tag of a name that is not one.
        {"script src=x", "\nPaddock A\n"},
    };
    for (const Case& c : cases) {
        // Pages and items outlive a build. Without both resets a later case would find the text of
        // an earlier one, or print its item as well.
        store.pages.clear();
        writer.Definition().ItemCount = 0;
        Name(report_section::Detail).CSSClass = c.cls;
        ASSERT_TRUE(build.BuildWeb()) << Told();
        EXPECT_NE(FirstPage().find(c.expected), std::string::npos) << c.cls << "\n" << FirstPage();
    }
}

TEST_F(WebItemsTest, BoldGoesInsideTheNegativeSpan) {
    // The value -5 is below zero, so the highlight applies, and it is printed with two decimals as
    // -5.00.
    ReportItem& value = Add(report_section::Detail, 22, "-5", "Deficit");
    SetItemOption(value.Options, item_option::Bold, 1);
    SetItemOption(value.Options, item_option::HighlightNegative, 1);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_NE(FirstPage().find("<span class=\"negative\"><b>-5.00</b></span>"), std::string::npos) << FirstPage();
}

TEST_F(WebItemsTest, LineBreaksAndTabsOfATextBecomeBreaksAndColons) {
    Add(report_section::Detail, 21, "a|b\tc");
    ASSERT_TRUE(build.BuildWeb()) << Told();
    // The bar turns into <br> and the tab into a colon and a space, so "a|b\tc" reads "a<br>b: c".
    EXPECT_NE(FirstPage().find("\na<br>b: c\n"), std::string::npos) << FirstPage();
}

TEST_F(WebItemsTest, DataIsEscapedSoNoNameCanAddMarkup) {
    // The name holds the four characters that matter in HTML text and attributes: ampersand, both
    // angle brackets and the double quote.
    Change(season, "UPDATE SITES SET NAME = 'A&B <script>\"x\"' WHERE SITE = 2207");
    // Ticked so that %WebLinks% has a feed link to give.
    writer.Definition().WebOutput[web_output::Rss] = 1;
    Name(report_section::Detail);
    // One text mixes data with generated markup, so escaping the finished text as a whole would
    // break the link, and escaping nothing would let the name's tag through.
    Add(report_section::Detail, 21, "Site %NAME%: %WebLinks%");
    ReportItem& link = Add(report_section::Detail, 42, "pages/%NAME%.htm");
    link.LinkText = "%NAME%";
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string page = FirstPage();
    EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
    EXPECT_NE(page.find("\nA&amp;B &lt;script&gt;&quot;x&quot;\n"), std::string::npos) << page;
    // The run's own links in a text stay links.
    EXPECT_NE(
        page.find("\nSite A&amp;B &lt;script&gt;&quot;x&quot;: <a href=\"http://example.com/growers/weekly.htm\""),
        std::string::npos)
        << page;
    // The same name is escaped in two ways. In the address & becomes %26 and the space %20, with
    // brackets and quotes as HTML entities; in the link's words & becomes &amp;.
    EXPECT_NE(
        page.find("<a href=\"pages/A%26B%20&lt;script&gt;&quot;x&quot;.htm\">A&amp;B &lt;script&gt;&quot;x&quot;</a>"),
        std::string::npos)
        << page;
}

TEST_F(WebItemsTest, AnIncludeFileIsWrittenLineByLineExpandedAndAMissingOneSkipped) {
    // The file has \r\n line ends while the page is expected to have plain \n, which shows that
    // lines are read and written singly and not copied as a block.
    Write("inc/head.htm", "<p>Hello %NAME%</p>\r\n<hr>\r\n");
    Add(report_section::Detail, 28, "inc/head.htm");
    Add(report_section::Detail, 28, "inc/missing.htm");
    Add(report_section::Detail, 28, "../../etc/passwd");
    Name(report_section::Detail);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string page = FirstPage();
    EXPECT_EQ(Count(page, "<p>Hello Paddock A</p>\n<hr>\n"), 1) << page;
    // The detail section runs once per site, so the include appears four times. "Vale 4" is
    // counted twice because both the include and the name item print it.
    EXPECT_EQ(Count(page, "<p>Hello"), 4);
    EXPECT_EQ(Count(page, "Vale 4"), 2);
    EXPECT_FALSE(writer.Run().RunError);
    // The detail section runs four times, yet each of the two unusable files is told once, and
    // neither sets RunError.
    ASSERT_EQ(build.Problems().size(), 2u);
    EXPECT_NE(build.Problems()[0].find("inc/missing.htm"), std::string::npos);
    EXPECT_NE(build.Problems()[1].find("../../etc/passwd"), std::string::npos);
}

TEST_F(WebItemsTest, GaugePicturesAreNamedBySiteAndReadingDateAndAddressedPerMode) {
    ReportDefinition& d = writer.Definition();
    // Entry 1 puts the reading date into picture names; entry 0, left alone here, governs the list
    // of earlier pictures.
    d.FileDateSuffix[1] = 1;
    Add(report_section::Detail, 36, "", "Gauge");
    // The "prevamt" item gets the prefix gp instead of g, so two gauges of one site do not
    // overwrite each other's file.
    Add(report_section::Detail, 36, "prevamt", "Previous");
    d.HTMLFileMode = 1;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_TRUE(std::filesystem::exists(root + "north7/g2207_20251118.png"));
    EXPECT_TRUE(std::filesystem::exists(root + "north7/gp2207_20251118.png"));
    // No reading date, no date suffix.
    EXPECT_TRUE(std::filesystem::exists(root + "north7/g2208.png"));
    EXPECT_NE(std::find(outbox.files.begin(), outbox.files.end(), "north7/g2207_20251118.png"), outbox.files.end());
    // With a page per grower the page lies in the same folder as its pictures, so the address is
    // the bare file name.
    const std::string north = store.pages["north7/weekly.htm"];
    // The picture's alt text is the item's title.
    EXPECT_NE(north.find("<div class=\"graph\"><img src=\"g2207_20251118.png\" alt=\"Gauge\"></div>"),
              std::string::npos)
        << north;

    // The single page lies at the web root, so the same picture now needs its folder in the
    // address.
    store.pages.clear();
    d.HTMLFileMode = 0;
    ASSERT_TRUE(build.BuildWeb()) << Told();
    EXPECT_NE(store.pages["weekly.htm"].find("<img src=\"north7/g2207_20251118.png\" alt=\"Gauge\">"),
              std::string::npos);
}

TEST_F(WebItemsTest, ASeparateImageLinksToItsPageWithTheEarlierPicturesListed) {
    ReportDefinition& d = writer.Definition();
    d.FileDateSuffix[0] = 1;
    d.FileDateSuffix[1] = 1;
    d.HTMLFileMode = 1;
    // Two pictures from earlier runs, one without a date and one dated, both belonging to site
    // 2207.
    Write("north7/g2207.png", "x");
    Write("north7/g2207_20240305.png", "x");
    ReportItem& gauge = Add(report_section::Detail, 36, "", "Gauge");
    gauge.LinkText = "Graph";
    gauge.X2 = 2;
    gauge.Y2 = 4;
    SetItemOption(gauge.Options, item_option::SeparateImage, 1);
    ASSERT_TRUE(build.BuildWeb()) << Told();
    const std::string north = store.pages["north7/weekly.htm"];
    // The link goes to g2207.htm, without a date, although the picture is dated. The new picture
    // stands alone in graphurl and the two earlier ones in graphurls, where the comma between them
    // is written as %2C.
    EXPECT_NE(north.find("<a href=\"g2207.htm\">Graph</a>\r\n <input type=\"hidden\" class=\"graphurl\" "
                         "name=\"graphurl\" data-site=\"2207\" value=\"g2207_20251118.png\" >\r\n <input "
                         "type=\"hidden\" class=\"graphurls\" name=\"graphurls\" data-site=\"2207\" "
                         "value=\"g2207.png%2Cg2207_20240305.png\" >"),
              std::string::npos)
        << north;
    // The picture's own page lists the picture saved since.
    const std::string graph = store.pages["north7/g2207.htm"];
    EXPECT_NE(graph.find(" <input type=\"hidden\" name=\"graphfiles\" id=\"graphfiles\" "
                         "value=\"g2207.png,g2207_20240305.png,g2207_20251118.png\" size=\"50\">"),
              std::string::npos)
        << graph;
    EXPECT_NE(graph.find("<span class=\"menuitem\" style=\"visibility:hidden\">Previous</span> <!-- no previous -->"),
              std::string::npos);
    EXPECT_NE(graph.find("<span class=\"menuitem\"> | <a href=\"#\" id=\"previous\" onClick=\"showgraph(-1);\">"),
              std::string::npos);
}

TEST_F(WebItemsTest, EarlierPicturesAreTheBaseAloneThenByDateAndNeverAnotherSite) {
    writer.Definition().FileDateSuffix[0] = 1;
    // The names are written out of date order and mixed with near misses: site 22070 begins with
    // the same characters as 2207, gr0 is another prefix, and .htm is no picture. The upper-case
    // GR2 file still belongs.
    for (const char* f : {"gr2_2207_20251118.png", "gr2_2207.png", "GR2_2207_20240305.png", "gr2_22070.png",
                          "gr2_22070_20240305.png", "gr0_2207.png", "gr2_2207.htm"}) {
        Write(std::string("north7/") + f, "x");
    }
    // GetGraphFiles is called directly, so the run has to be opened by hand.
    ASSERT_TRUE(writer.ReportsInitialise(destination::Web));
    build.GetGraphFiles("gr2_2207");
    const std::vector<std::string> expected{"gr2_2207.png", "GR2_2207_20240305.png", "gr2_2207_20251118.png"};
    EXPECT_EQ(build.GraphFiles(), expected);
    EXPECT_EQ(build.GraphFileList(), "gr2_2207.png,GR2_2207_20240305.png,gr2_2207_20251118.png");
    // The call replaces the earlier list of three names and does not add to it.
    build.GetGraphFiles("gr0_2207");
    EXPECT_TRUE(build.GraphFiles().empty());
    // With entry 0 off the list is empty although the files are still in the folder.
    writer.Definition().FileDateSuffix[0] = 0;
    build.GetGraphFiles("gr2_2207");
    EXPECT_TRUE(build.GraphFileList().empty());
    writer.EndBatch();
}

TEST_F(WebItemsTest, WithoutPngFilesNoBlankPictureReplacesASavedOne) {
    Write("north7/g2207.png", "saved before");
    ReportDefinition& d = writer.Definition();
    Add(report_section::Detail, 36, "", "Gauge");
    ASSERT_TRUE(writer.ReportsInitialise(destination::Web));
    // Cleared by hand and followed by the picture steps alone, because BuildWeb works this flag
    // out itself and would tick it again for a gauge on a page.
    d.WebOutput[web_output::PngFiles] = 0;
    // Items are numbered from one, so ItemCount is the number of the gauge just added. The
    // temporary picture has to be prepared before it is handled.
    build.InitialiseTempPicture(writer.Definition().ItemCount);
    build.HandleWebImage(writer.Definition().ItemCount);
    EXPECT_EQ(File("north7/g2207.png"), "saved before");
    EXPECT_TRUE(outbox.files.empty());
    writer.EndBatch();
}

}  // namespace
}  // namespace terva::test
