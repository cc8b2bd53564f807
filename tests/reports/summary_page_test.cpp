// The summary page of the Columns section: its golden text, its cells, its
// opening and what happens when it cannot be written.
#include <cstdlib>
#include <fstream>

#include "reports/reports_fixture.h"
#include "runtime/system/owner.h"

namespace terva::test {
namespace {

class SummaryPageTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        ReportDefinition& d = writer.Definition();
        d.WebBase = "farms";
        d.LocalDataRoot = program.Home() + "web";
        std::filesystem::create_directories(d.LocalDataRoot);
        d.WebOutput[web_output::WebPages] = 1;
        SetBrowserOpener([this](const std::string& address) { opened.push_back(address); });
    }
    void TearDown() override {
        SetBrowserOpener(nullptr);
        ReportsTest::TearDown();
    }
    // An inactive column, a gauge and one with a two-line title, printer
    // off and KML on, besides a detail item that is no column.
    void ThreeColumns() {
        Add(5, 21, "not a column", "Detail");
        Add(7, 22, "NAME", "Site").Active = false;
        Add(7, 36, "CRNTAMT", "Gauge");
        ReportItem& soil = Add(7, 22, "SOIL", "Soil\r\nwater");
        SetItemOption(soil.Options, item_option::Printer, 0);
        SetItemOption(soil.Options, item_option::Kml, 1);
    }
    std::vector<std::string> opened;
};

TEST_F(SummaryPageTest, ThePageMatchesItsGoldenText) {
    ThreeColumns();
    std::string file;
    writer.DebugOutput(file);
    EXPECT_EQ(file, program.Home() + "web/export_farms.htm");
    EXPECT_EQ(ReadFile(file), ReadFile(std::string(TERVA_TEST_DATA_DIR) + "/reports/summary.htm"));
    if (std::system("command -v tidy > /dev/null 2>&1") == 0) {
        // Warnings (no doctype, no title) are allowed; errors are not.
        const int status = std::system(("tidy -q -e '" + file + "' > /dev/null 2>&1").c_str());
        EXPECT_LT(WEXITSTATUS(status), 2);
    }
}

TEST_F(SummaryPageTest, WithoutColumnsTheRowsHoldOnlyTheirHeadings) {
    Add(5, 21, "x", "Detail");
    writer.Definition().WebOutput[web_output::WebPages] = 0;
    std::string file;
    writer.DebugOutput(file);
    const std::string page = ReadFile(file);
    EXPECT_EQ(page.find("<td class=\"\">Detail"), std::string::npos);
    EXPECT_NE(page.find(" <tr>\r\n<td class=\"\"><input type=\"checkbox\" >Printer:</td>\r\n </tr>"),
              std::string::npos);
}

TEST_F(SummaryPageTest, TitlesAreEscapedForThePage) {
    Add(7, 22, "X", "Tom & <Jerry>");
    EXPECT_EQ(writer.DoOutput(0, 1), "<td class=\"\">Tom &amp; &lt;Jerry&gt;</td>");
}

TEST_F(SummaryPageTest, ShowingWritesThePageAndOpensIt) {
    ThreeColumns();
    writer.ShowOutput();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], program.Home() + "web/export_farms.htm");
}

// Before a first web build the local web folder is not there: it is made,
// and the page written and opened without a word; it was reported as a
// page that cannot be written.
TEST_F(SummaryPageTest, AWebFolderNotMadeYetIsMadeForThePage) {
    ThreeColumns();
    writer.Definition().LocalDataRoot = program.Home() + "missing/folder";
    writer.ShowOutput();
    EXPECT_EQ(Shown(), "");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], program.Home() + "missing/folder/export_farms.htm");
    EXPECT_NE(ReadFile(opened[0]).find("<table class=\"report\">"), std::string::npos);
}

TEST_F(SummaryPageTest, APageThatCannotBeWrittenIsReportedAndStillOpened) {
    ThreeColumns();
    // A file stands where the folder would be made.
    std::ofstream(program.Home() + "blocked") << "x";
    writer.Definition().LocalDataRoot = program.Home() + "blocked/folder";
    writer.ShowOutput();
    EXPECT_NE(Shown().find("FExport: DebugOutput"), std::string::npos) << Shown();
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace terva::test
