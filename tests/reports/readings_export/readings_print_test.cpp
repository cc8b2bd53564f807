// The printed and previewed readings report on an A4 page of 100 pixels a
// cm: the column table, blocks of reading columns, pages and the preview's
// page steps, the printer's copies and a run stopped from the window.
#include <regex>

#include "reports/readings_export/readings_export_fixture.h"

namespace terva::test {
namespace {

class ReadingsPrintTest : public ReadingsExportTest {
protected:
    // The preview's page request on the page picture; the log keeps that page's calls only.
    void Preview(int request) {
        page.Recorder().ClearLog();
        logic.PrintReport(page, static_cast<std::int16_t>(request), 3);
    }
    // The cells drawn since the last Clear of the picture.
    std::vector<std::string> LastPageCells() {
        const auto& calls = page.Recorder().Calls();
        std::size_t from = 0;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].op == "Clear") from = i;
        }
        std::vector<std::string> texts;
        for (std::size_t i = from; i < calls.size(); ++i) {
            if (calls[i].op != "DrawText") continue;
            const auto open = calls[i].args.find('"');
            texts.push_back(calls[i].args.substr(open + 1, calls[i].args.find('"', open + 1) - open - 1));
        }
        return texts;
    }
    static DialogAnswer PrintDialog(int copies) {
        DialogAnswer answer;
        PrinterDialogSettings chosen;
        chosen.deviceName = "Laser1";
        chosen.copies = static_cast<std::int16_t>(copies);
        answer.printer = chosen;
        return answer;
    }
};

TEST_F(ReadingsPrintTest, ColumnsPerLineFollowTheWidthsAndThePWPColumn) {
    AddSite(1, 3);
    Geometry(false);
    Preview(1);
    EXPECT_NEAR(logic.PrintableWidth(), 19.0, 1e-3);
    EXPECT_EQ(logic.ColumnsPerLine(), 9);
    EXPECT_EQ(logic.LastFixedColumn(), -1);
    EXPECT_DOUBLE_EQ(logic.Column(0).width, 0);
    EXPECT_DOUBLE_EQ(logic.Column(-3).right, 2.5);
    EXPECT_DOUBLE_EQ(logic.Column(1).left, 5.5);

    Geometry(true);
    Preview(1);
    EXPECT_EQ(logic.ColumnsPerLine(), 8);
    EXPECT_EQ(logic.LastFixedColumn(), 0);
    EXPECT_DOUBLE_EQ(logic.Column(0).width, 1.5);
}

TEST_F(ReadingsPrintTest, ReadingColumnsBreakIntoBlocksOfAPageWidth) {
    struct Case {
        int records;
        int blocks;
        std::vector<std::string> typeCells;
    };
    const Case cases[] = {
        {20, 3, {"1/1", "9/9", "1/10", "9/18", "1/19", "2/20"}},
        {18, 2, {"1/1", "9/9", "1/10", "9/18"}},
        {0, 1, {}},
    };
    for (const Case& c : cases) {
        seasons.sites.clear();
        AddSite(1, c.records);
        Geometry(false);
        Preview(1);
        const std::vector<std::string> cells = LastPageCells();
        // Each block starts its TYPE row with the label cell.
        EXPECT_EQ(Count(cells, "-3/-3"), c.blocks) << c.records;
        for (const std::string& t : c.typeCells) EXPECT_EQ(Count(cells, t), 1) << c.records << " " << t;
        EXPECT_EQ(Count(cells, "3/21"), 0);
        EXPECT_EQ(Count(cells, "0/0"), 0) << "the hidden PWP column draws nothing";
    }
}

TEST_F(ReadingsPrintTest, ABlockThatDoesNotFitAboveTheFooterMovesWholeToTheNextPage) {
    // Ten sites of 20 columns, no page per site: blocks fill the pages.
    for (long id = 1; id <= 10; ++id) AddSite(id, 20);
    logic.Choices().sitePerPage = false;
    Geometry(false);
    // The top of the page footer: no cell runs into it.
    const int bottomPx = static_cast<int>((29.7 - 1.0 - 0.5) * 100);
    for (int request : {1, 3, 3}) {
        Preview(request);
        std::smatch m;
        int blocks = 0;
        for (const draw::DeviceCall& call : page.Recorder().Calls()) {
            if (call.op != "DrawText") continue;
            ASSERT_TRUE(std::regex_search(call.args, m, std::regex(R"(^(-?\d+),(-?\d+)-(-?\d+),(-?\d+))")));
            EXPECT_LE(std::stoi(m[4]), bottomPx) << "page " << logic.PageNumber() << ": " << call.args;
            blocks += call.args.find("\"-3/-3\"") != std::string::npos ? 1 : 0;
        }
        EXPECT_GT(blocks, 0);
    }
    EXPECT_EQ(logic.PageNumber(), 3);
}

// A site's later page says "(continued)" after its name in the language
// file's words.
TEST_F(ReadingsPrintTest, ALaterPageOfASiteSaysContinuedFromTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n46192~0~(Fortsetzung)\r\n");
    AddSite(1, 400);
    Geometry(false);
    Preview(1);
    Preview(3);
    ASSERT_EQ(logic.PageDetails(), "Page 2");
    bool named = false;
    for (const draw::DeviceCall& call : page.Recorder().Calls()) {
        named = named || (call.op == "Print" && call.args.find("\"Site 1 (Fortsetzung)\"") != std::string::npos);
    }
    EXPECT_TRUE(named) << page.Recorder().Text();
}

TEST_F(ReadingsPrintTest, PreviewStepsThroughPagesAndStaysOnTheLast) {
    for (long id = 1; id <= 3; ++id) AddSite(id, 4);
    EXPECT_EQ(logic.PageDetails(), "");
    EXPECT_FALSE(logic.CanDoPage(2));
    Preview(1);
    EXPECT_EQ(logic.PageDetails(), "Page 1");
    EXPECT_TRUE(seasons.pages.size() >= 1 && seasons.pages[0] == "Page 1");
    Preview(3);
    EXPECT_EQ(logic.PageDetails(), "Page 2");
    EXPECT_TRUE(logic.CanDoPage(2));
    Preview(3);
    Preview(3);
    EXPECT_EQ(logic.PageDetails(), "Page 3") << "one site a page: three pages, Next stays on the last";
    EXPECT_FALSE(logic.CanDoPage(3));
    // A print from the last page walks every page and leaves the preview there.
    dialogs.answers.push_back(PrintDialog(1));
    logic.PrintReport(page, 0, 1);
    EXPECT_FALSE(logic.CanDoPage(3)) << "Next after a print from the last page";
    Preview(2);
    EXPECT_EQ(logic.PageDetails(), "Page 2");
    Preview(4);
    EXPECT_EQ(logic.PageDetails(), "Page 2");
    // A print from page 2 leaves Previous going to page 1.
    dialogs.answers.push_back(PrintDialog(1));
    logic.PrintReport(page, 0, 1);
    EXPECT_TRUE(logic.CanDoPage(3));
    Preview(2);
    EXPECT_EQ(logic.PageDetails(), "Page 1");
    EXPECT_EQ(logic.Running(), 0);
    EXPECT_EQ(seasons.batchesEnded, 9);
}

// Next is offered exactly while a press of it would show another page, on
// the first page as the preview walks on, and again once it steps back.
TEST_F(ReadingsPrintTest, NextIsOfferedWhileAnotherPageFollows) {
    struct Case {
        const char* name;
        bool sitePerPage;
        int sites;
        int records;
        int pages;
    };
    const Case cases[] = {{"one small site", false, 1, 4, 1},
                          {"one site a page", true, 3, 4, 3},
                          {"blocks filling the pages", false, 10, 20, 7},
                          {"a site over pages on its own", true, 2, 200, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seasons.sites.clear();
        for (long id = 1; id <= c.sites; ++id) AddSite(id, c.records);
        logic.Choices().sitePerPage = c.sitePerPage;
        Geometry(false);
        Preview(1);
        int pages = 1;
        for (int step = 0; step < 40; ++step) {
            const bool offered = logic.CanDoPage(3);
            const int before = logic.PageNumber();
            Preview(3);
            EXPECT_EQ(logic.PageNumber() > before, offered) << "Next on page " << before;
            if (!offered) break;
            pages = logic.PageNumber();
        }
        EXPECT_EQ(pages, c.pages);
        if (pages > 1) {
            Preview(2);
            EXPECT_TRUE(logic.CanDoPage(3)) << "back from the last page";
        }
    }
}

// A walk a Cancel cut short has not reached the report's end: Next stays on
// for the sites it left out.
TEST_F(ReadingsPrintTest, NextStaysOnAfterACancelledWalk) {
    for (long id = 1; id <= 3; ++id) AddSite(id, 4);
    logic.Choices().sitePerPage = false;
    Geometry(false);
    seasons.cancelAt = 1;
    Preview(1);
    EXPECT_EQ(logic.PageDetails(), "Page 1");
    EXPECT_TRUE(logic.CanDoPage(3));
    seasons.cancelAt = -1;
    Preview(4);
    EXPECT_FALSE(logic.CanDoPage(3)) << "the three sites fit on the page";
}

TEST_F(ReadingsPrintTest, EveryCopyIsOnePassAndThePrinterPrintsEachOnce) {
    AddSite(1, 4);
    AddSite(2, 4);
    dialogs.answers.push_back(PrintDialog(3));
    logic.DoCommand(1);
    EXPECT_EQ(printer->Copies(), 1) << "the dialog's copies would multiply the passes";
    const std::string log = printer->page.Text();
    std::size_t pages = 0;
    for (std::size_t at = log.find("NewPage"); at != std::string::npos; at = log.find("NewPage", at + 1)) ++pages;
    // Two sites a pass, one page each: six pages, five feeds.
    EXPECT_EQ(pages, 5U);
    EXPECT_NE(log.find("EndDoc"), std::string::npos);
    EXPECT_EQ(logic.Running(), 0);
}

TEST_F(ReadingsPrintTest, CloseDuringPrintingCancelsTheDocument) {
    for (long id = 1; id <= 5; ++id) AddSite(id, 4);
    dialogs.answers.push_back(PrintDialog(1));
    seasons.beforeNext = [&](long position) {
        if (position == 1) logic.DoCommand(0);
    };
    logic.DoCommand(1);
    const std::string log = printer->page.Text();
    EXPECT_NE(log.find("AbortDoc"), std::string::npos);
    EXPECT_EQ(log.find("EndDoc"), std::string::npos);
    EXPECT_EQ(logic.Running(), 0);
    EXPECT_FALSE(seasons.batchOpen);
}

TEST_F(ReadingsPrintTest, ACancelledPrintDialogDrawsNothing) {
    AddSite(1, 4);
    dialogs.answers.push_back(DialogAnswer::Cancel());
    logic.DoCommand(1);
    EXPECT_EQ(printer->page.Text().find("DrawText"), std::string::npos);
    EXPECT_FALSE(seasons.batchOpen);
    EXPECT_EQ(logic.Running(), 0);
}

TEST_F(ReadingsPrintTest, ALatestColumnPastTheLastReadingLeavesTheFixedColumns) {
    AddSite(1, 5);
    logic.Choices().whichColumn = 1;
    logic.Choices().numLatest = "2";
    Preview(1);
    std::vector<std::string> cells = LastPageCells();
    EXPECT_EQ(Count(cells, "1/4"), 1) << "the second-latest reading starts the block";
    EXPECT_EQ(Count(cells, "2/5"), 1);
    EXPECT_EQ(Count(cells, "1/1"), 0);

    // A store whose latest column lies well beyond its readings.
    seasons.sites[0].readings.records = 2;
    seasons.sites[0].readings.latestColumn = 9;
    Preview(1);
    cells = LastPageCells();
    EXPECT_EQ(Count(cells, "-3/-3"), 1);
    EXPECT_EQ(Count(cells, "-1/-1"), 1);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
}

TEST_F(ReadingsPrintTest, BadCountsAndFontSizesAreToldOnceAndNothingRuns) {
    struct Case {
        std::string latest;
        std::string fontSize;
        std::string told;
        double labelWidth = 2.5;
    };
    const Case cases[] = {
        {"abc", "8", "number of latest readings"},
        {"0", "8", "number of latest readings"},
        {"2.5", "8", "number of latest readings"},
        {"2", "x", "font size"},
        {"2", "0", "font size"},
        {"2", "201", "font size"},
        // A label column as wide as the page leaves no reading column.
        {"2", "8", "no room for a reading column", 19.0},
    };
    for (const Case& c : cases) {
        seasons.sites.clear();
        for (long id = 1; id <= 4; ++id) AddSite(id, 4);
        program.Messages().shown.clear();
        Geometry(false);
        logic.ColWidth(0).SetValue(Variant(c.labelWidth));
        logic.Choices().whichColumn = 1;
        logic.Choices().numLatest = c.latest;
        logic.Choices().fontSize = c.fontSize;
        Preview(1);
        ASSERT_EQ(program.Messages().shown.size(), 1U) << c.latest << c.fontSize;
        EXPECT_NE(program.Messages().shown[0].text.find(c.told), std::string::npos);
        EXPECT_EQ(LastPageCells().size(), 0U);
        EXPECT_FALSE(seasons.batchOpen);
    }
}

// The same refusals in the words of the language file, around the text typed.
TEST_F(ReadingsPrintTest, TheRefusalsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n46196~0~Un entier des 1 :\r\n46197~0~Une taille en points :\r\n"
                      "46198~0~Pas de place.\r\n");
    const struct {
        std::string latest, fontSize;
        const char* said;
        double labelWidth = 2.5;
    } cases[] = {
        {"abc", "8", "Un entier des 1 : \"abc\""},
        {"2", "x", "Une taille en points : \"x\""},
        {"2", "8", "Pas de place.", 19.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        seasons.sites.clear();
        for (long id = 1; id <= 4; ++id) AddSite(id, 4);
        program.Messages().shown.clear();
        Geometry(false);
        logic.ColWidth(0).SetValue(Variant(c.labelWidth));
        logic.Choices().whichColumn = 1;
        logic.Choices().numLatest = c.latest;
        logic.Choices().fontSize = c.fontSize;
        Preview(1);
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        EXPECT_EQ(program.Messages().shown[0].text, c.said);
    }
}

TEST_F(ReadingsPrintTest, ASiteWhoseReadingsCannotLoadIsSkipped) {
    AddSite(1, 4).readings.refreshes = false;
    AddSite(2, 4);
    Preview(1);
    EXPECT_EQ(Count(LastPageCells(), "-3/-3"), 1);
    EXPECT_EQ(logic.PageDetails(), "Page 1");
}

TEST_F(ReadingsPrintTest, RowsFollowTheKeydataAndSNChoices) {
    FakeSite& site = AddSite(1, 2);
    site.readings.keys = 2;
    site.readings.zones = 2;
    struct Case {
        bool keydata;
        bool sn;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {true, true, {"SN", "K1", "K2", "COMMENT3", "RZ2"}, {"RZ3", "ID", "SELECTED"}},
        {false, false, {"EstimatedDWU", "Deficit"}, {"SN", "K1", "COMMENT3"}},
    };
    for (const Case& c : cases) {
        logic.Choices().keydata = c.keydata;
        logic.Choices().printSN = c.sn;
        Preview(1);
        const std::vector<std::string> cells = LastPageCells();
        for (const std::string& p : c.present) EXPECT_EQ(Count(cells, p), 1) << p;
        for (const std::string& a : c.absent) EXPECT_EQ(Count(cells, a), 0) << a;
    }
}

// A probe's serial prints whole, as typed: without the places of its row's
// format, and in a cell too narrow for it in a smaller font rather than
// with its first digits cut off ("7575.0" for 57575).
TEST_F(ReadingsPrintTest, AProbesSerialPrintsWhole) {
    FakeSite& site = AddSite(1, 2);
    site.readings.serial = 57575;
    logic.Choices().printSN = true;
    Geometry(false);
    logic.ColWidth(1).SetValue(Variant(0.9));
    Preview(1);
    int serials = 0;
    const std::regex cell(
        "^(-?[0-9]+),(-?[0-9]+)-(-?[0-9]+),(-?[0-9]+) \"([^\"]*)\" flags=[0-9]+ font=[^/]*/([0-9]+)/");
    for (const draw::DeviceCall& call : page.Recorder().Calls()) {
        std::smatch m;
        if (call.op != "DrawText" || !std::regex_search(call.args, m, cell) ||
            m[5].str().find("575") == std::string::npos)
            continue;
        ++serials;
        EXPECT_EQ(m[5].str(), "57575");
        // Measured in the cell's own font.
        const float kept = page.Dev().FontSize();
        page.Dev().SetFontSize(static_cast<float>(std::stoi(m[6]) * 72.0 / 254));
        EXPECT_LE(page.Dev().TextExtent("57575").x, std::stoi(m[3]) - std::stoi(m[1])) << call.args;
        page.Dev().SetFontSize(kept);
    }
    EXPECT_EQ(serials, 4) << "Full, Refill and the two readings";
}

// A reading's comment wider than its cell starts at the cell's left on one
// line, cut at the right: aligned right and wrapped, the cell showed only
// the end of its first word ("meters" for "Tensiometers checked, ..."). A
// comment that fits stays aligned right, as the numbers are.
TEST_F(ReadingsPrintTest, ACommentTooWideForItsCellShowsItsBeginning) {
    struct Case {
        std::string comment;
        bool fromTheLeft;
    };
    const Case cases[] = {{"Tensiometers checked, all reading", true}, {"ok", false}};
    for (const Case& c : cases) {
        seasons.sites.clear();
        FakeSite& site = AddSite(1, 2);
        site.readings.comment = c.comment;
        logic.Choices().keydata = true;
        Geometry(false);
        Preview(1);
        const std::regex cell("^(-?[0-9]+),(-?[0-9]+)-(-?[0-9]+),(-?[0-9]+) \"([^\"]*)\" flags=([0-9]+) ");
        int comments = 0;
        for (const draw::DeviceCall& call : page.Recorder().Calls()) {
            std::smatch m;
            if (call.op != "DrawText" || !std::regex_search(call.args, m, cell) || m[5].str() != c.comment) continue;
            ++comments;
            const int flags = std::stoi(m[6]);
            if (c.fromTheLeft) {
                EXPECT_EQ(flags & (draw::DtRight | draw::DtCenter | draw::DtWordBreak), 0) << call.args;
                EXPECT_NE(flags & draw::DtSingleLine, 0) << call.args;
            } else {
                EXPECT_NE(flags & draw::DtRight, 0) << call.args;
            }
        }
        EXPECT_EQ(comments, 2) << "one in each reading's cell: " << c.comment;
    }
}

}  // namespace
}  // namespace terva::test
