// A web build through the real page writer, checked by outside validators:
// the feeds against schemas of RSS 2.0 and OGC KML 2.2, the pages, graph
// page and map page by tidy and a strict HTML5 parser, the feed by a feed
// reader, and a grower page and the map page looked at in a headless
// browser. Each check is skipped when its tool is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "comms/outbox/disk_web_fixture.h"

namespace terva::test {
namespace {

bool Have(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

int Status(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A Python that has the module; empty when none has.
std::string PythonWith(const std::string& module) {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (Have(std::string(python) + " -c 'import " + module + "'")) return python;
    }
    return {};
}

std::string Schema(const char* name) { return std::string(TERVA_TEST_DATA_DIR) + "/../../schemas/" + name; }

class WebValidation : public DiskWebTest {
protected:
    void SetUp() override {
        DiskWebTest::SetUp();
        writer.Output().SendFiles = 2;
        Change(all, "UPDATE FARMS SET FarmName = 'North & <Sons>', FarmOwner = 'O''Brien \"B\"' WHERE ID = 7");
        Change(season, "UPDATE SITES SET NAME = 'P&Q <''y''>' WHERE SITE = 2208");
        writer.Definition().FileDateSuffix = {1, 1};
        writer.Definition().Item(siteName).CSSClass = ".c";
        ASSERT_TRUE(build.BuildWeb());
    }
    std::string Path(const std::string& relative) { return "'" + root + relative + "'"; }
};

TEST_F(WebValidation, FeedsFollowTheirSchemasAndASwappedOrderFails) {
    if (!Have("command -v xmllint")) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(Status("xmllint --noout --nonet --schema " + Schema("rss2-subset.xsd") + " " + Path("north7/weekly.rss")),
              0);
    EXPECT_EQ(
        Status("xmllint --noout --nonet --schema " + Schema("kml22-subset.xsd") + " " + Path("north7/weekly.kml")), 0);

    // The order the schemas hold is the one they check.
    std::string kml = File("north7/weekly.kml");
    const std::string visibility = "     <visibility>1</visibility>\r\n";
    const auto at = kml.find(visibility, kml.find("<Placemark id=\"S"));
    ASSERT_NE(at, std::string::npos);
    kml.erase(at, visibility.size());
    kml.insert(kml.find("     <styleUrl>#gauge</styleUrl>", at), visibility);
    std::ofstream(root + "swapped.kml", std::ios::binary) << kml;
    EXPECT_NE(Status("xmllint --noout --nonet --schema " + Schema("kml22-subset.xsd") + " " + Path("swapped.kml") +
                     " 2> /dev/null"),
              0);
}

TEST_F(WebValidation, TheKmlInsideTheKmzFollowsItsSchema) {
    if (!Have("command -v xmllint") || !Have("command -v unzip")) GTEST_SKIP() << "xmllint or unzip is not installed";
    if (!std::filesystem::exists(root + "north7/weekly.kmz")) {
        GTEST_SKIP() << "no archive writer is registered in this build";
    }
    EXPECT_EQ(Status("unzip -p " + Path("north7/weekly.kmz") + " weekly.kml | xmllint --noout --nonet --schema " +
                     Schema("kml22-subset.xsd") + " -"),
              0);
}

TEST_F(WebValidation, PagesGraphPageAndMapPageHaveNoHtmlErrors) {
    const std::vector<std::string> pages{"north7/weekly.htm", "north7/g2207.htm", "north7/weekly_map.htm"};
    for (const auto& page : pages) ASSERT_TRUE(std::filesystem::exists(root + page)) << page;
    bool checked = false;
    if (Have("command -v tidy")) {
        checked = true;
        // 2 means errors; warnings (1) are the old attributes the pages keep.
        for (const auto& page : pages) EXPECT_LT(Status("tidy -q -e " + Path(page) + " 2> /dev/null"), 2) << page;
    }
    if (const std::string python = PythonWith("html5lib"); !python.empty()) {
        checked = true;
        for (const auto& page : pages) {
            EXPECT_EQ(Status(python +
                             " -c 'import sys, html5lib; html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], "
                             "\"rb\"))' " +
                             Path(page)),
                      0)
                << page;
        }
    }
    if (!checked) GTEST_SKIP() << "neither tidy nor html5lib is installed";
}

TEST_F(WebValidation, AFeedReaderReadsTheFeedWithoutComplaint) {
    const std::string python = PythonWith("feedparser");
    if (python.empty()) GTEST_SKIP() << "feedparser is not installed";
    EXPECT_EQ(Status(python + " -c 'import sys, feedparser; sys.exit(feedparser.parse(sys.argv[1]).bozo)' " +
                     Path("north7/weekly.rss")),
              0);
}

TEST_F(WebValidation, ABrowserShowsTheGrowerPageWithItsRowsAndPictures) {
    const char* browser = Have("command -v chromium") ? "chromium" : nullptr;
    if (browser == nullptr) GTEST_SKIP() << "chromium is not installed";
    // A stub page script; no outside host is reached.
    std::ofstream(root + "terva.js") << "function initMap() {}\n";
    const std::string dump = root + "dom.html";
    const std::string flags =
        std::string(browser) + " --headless=new --no-sandbox --disable-gpu --host-resolver-rules='MAP * ~NOTFOUND' ";
    ASSERT_EQ(Status(flags + "--dump-dom file://" + root + "north7/weekly.htm > '" + dump + "' 2> /dev/null"), 0);
    std::stringstream dom;
    dom << std::ifstream(dump).rdbuf();
    EXPECT_NE(dom.str().find("class=\"evenrow\""), std::string::npos);
    EXPECT_NE(dom.str().find("id=\"site2207\""), std::string::npos);
    EXPECT_EQ(Status(flags + "--screenshot=" + root + "grower.png file://" + root + "north7/weekly.htm 2> /dev/null"),
              0);
    EXPECT_EQ(Status(flags + "--screenshot=" + root + "map.png file://" + root + "north7/weekly_map.htm 2> /dev/null"),
              0);
}

}  // namespace
}  // namespace terva::test
