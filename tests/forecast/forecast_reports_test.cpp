/*
 * Builds a store with two locations and a faked download check, then compares the written report
 * and the short status texts with what the set-up should give. Configured() plants one key in
 * several places, so the same set-up serves both the layout tests and the test that the key is
 * masked. The faked lists decide which scenarios count as lacking a file or having a problem, and
 * a hook looks at the store while the check is running.
 */
#include <gtest/gtest.h>

// Scenario lines name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "forecast/forecast_io.h"
#include "forecast_data_fixture.h"

namespace terva::test {
namespace {

const char* const kKey = "S3cr3tKey42";

// Copies the pieces into strings of their own, so the result outlives the temporary text a caller
// passes in.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto line : forecast_io::SplitLines(text)) lines.emplace_back(line);
    return lines;
}

class ForecastReportTest : public ForecastDataTest {
protected:
    // The key goes into the server login, the method's address, a download status message and the
    // API key of a method, so a path that forgets to mask it shows up in the report or the trace.
    std::unique_ptr<CForecast> Configured() {
        // The HTTP method's address and the IrriMax server carry the key too.
        const std::string more = std::string("LOCATION,0,9,Back Paddock,-32,116\r\n") +
                                 ScenarioLine{.id = 4,
                                              .type = 1,
                                              .file = "b.csv",
                                              .assocLocation = 3,
                                              .assocScenario = 1,
                                              .method = 2,
                                              .server = "user:" + std::string(kKey)}
                                     .Text(1) +
                                 "METHOD,1,HTTP,,,GGGGGGGGGG,any,https://u:pw@host/f?apikey=" + kKey + "&x=1\r\n";
        downloads.status[101] = "problem: https://api.example.com/?key=" + std::string(kKey);
        auto f = Store({{.id = 1, .file = "a.csv", .method = 1}, {.id = 2, .type = 1, .file = "", .used = 3}}, more);
        // The numbers join location and scenario: 102 is scenario 2 of location 1, which the
        // report lists as file102.
        downloads.lists.noFileName = "102,201";
        downloads.lists.problem = "101";
        // TestDownload() has to be 1 while the check runs; the report test then expects 0 once
        // DoReport() is back.
        downloads.onCheck = [this] { EXPECT_EQ(store->TestDownload(), 1); };
        // SetAPIKey() takes a position in the method table, so the ID 2 is looked up first.
        f->SetAPIKey(f->FindMethodIndex(2), kKey);
        return f;
    }
    // Not owned. The hook set in Configured() calls through it, so a test must point it at its
    // store before a download check runs.
    CForecast* store = nullptr;
};

TEST_F(ForecastReportTest, TheReportListsLocationsScenariosAndChecks) {
    auto f = Configured();
    store = f.get();
    f->DoReport("|");
    EXPECT_EQ(f->TestDownload(), 0);
    EXPECT_EQ(downloads.checks, 1);
    EXPECT_EQ(f->ReportFilename(), SharedFullPath("forecasts_report.txt"));
    const auto lines = Lines(ReadFile(f->ReportFilename()));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "  Type|Used|File:ValueCol|Status|Download|Associated");
    EXPECT_EQ(lines[1], "1|Home Block [ID=3] latitude=-31.25 :longitude=115.75");
    EXPECT_EQ(lines[2].substr(0, 27), "  1|Rain|-|a.csv:col2|probl");
    EXPECT_EQ(lines[3].substr(0, 34), "  2|ET|Average|:col2|not exist|dow");
    // Location 2 was loaded with 0 in its active field, which gives the "(~a)" after its number.
    EXPECT_EQ(lines[4], "2(~a)|Back Paddock [ID=9] latitude=-32 :longitude=116");
    // Comparing from the last delimiter checks the associated scenario without tying the test to
    // the columns before it.
    EXPECT_EQ(lines[5].substr(lines[5].rfind('|')), "|Home Block :Rain:a.csv :Col2");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "2 Scenarios with no file name...");
    EXPECT_EQ(lines[8], "     1|Home Block|ET (Average)|file102|not exist|download=[none]");
    EXPECT_EQ(lines[11], "0 Scenario with download=[none] ");
    EXPECT_EQ(lines.back(), "0 file need downloading...");
}

TEST_F(ForecastReportTest, NoKeyReachesTheReportOrTheTrace) {
    auto f = Configured();
    store = f.get();
    f->DoReport(",");
    std::string ok, problem;
    f->DownloadStatus(ok, problem, "test");
    const std::string report = ReadFile(f->ReportFilename());
    EXPECT_EQ(report.find(kKey), std::string::npos) << report;
    EXPECT_EQ(report.find("pw@"), std::string::npos);
    // The login name stays readable and the part after the colon is masked. In the address below,
    // the whole login and the key's value go, while "x=1" stays.
    EXPECT_NE(report.find("IrriMax (user:****)"), std::string::npos) << report;
    EXPECT_NE(report.find("https://****@host/f?apikey=****&x=1"), std::string::npos) << report;
    for (const auto& line : program.Trace().lines) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

TEST_F(ForecastReportTest, TheShortCheckCountsScenariosWithoutFileOrWithProblems) {
    auto f = Configured();
    store = f.get();
    std::string ok, problem;
    EXPECT_FALSE(f->DownloadStatus(ok, problem, "test"));
    EXPECT_EQ(ok, "0 file need downloading");
    // Two come from "102,201" and one from "101"; the count also decides between "Scenarios" and
    // "Scenario".
    EXPECT_EQ(problem, "2 Scenarios with no file name:1 Scenario with problem");

    downloads.lists = {};
    // A scenario without a method is not counted as a problem, so the check passes and the earlier
    // problem text is emptied.
    downloads.lists.noMethod = "101";
    EXPECT_TRUE(f->DownloadStatus(ok, problem, "test"));
    EXPECT_EQ(problem, "");
}

}  // namespace
}  // namespace terva::test
