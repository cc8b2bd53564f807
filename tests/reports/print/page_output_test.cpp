// Printed pages: where bands fall on pages, page numbers, page count, the
// options that break pages, group bands of each copy and the preview's
// stop at the page asked for.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "formulas/evaluate.h"
#include "reports/print/print_fixture.h"

namespace terva::test {
namespace {

class PageOutputTest : public PrintTest {
protected:
    // A preview pass that runs to the end: the page asked for lies beyond it.
    std::vector<std::vector<PrintedBand>> WholePass() {
        writer.Run().PageWanted = 999;
        page.Recorder().ClearLog();
        Bands();
        writer.PrintReport(page, 4, 3);
        return Pages(Bands());
    }
};

TEST_F(PageOutputTest, DetailBandsFillPagesAboveTheFooter) {
    struct Case {
        const char* name;
        bool newPageAfter;
        std::vector<int> details;
    };
    const Case cases[] = {
        {"plain", false, {14, 11}},
        {"new page after each detail", true, std::vector<int>(25, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetItemOption(writer.Definition().Section(report_section::Detail).Options, 3, c.newPageAfter ? 1 : 0);
        const auto pages = WholePass();
        ASSERT_EQ(pages.size(), c.details.size());
        std::vector<std::string> numbers;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(Count(pages[p], "Detail"), c.details[p]) << "page " << p + 1;
            // One footer per page, at the bottom of the net page.
            ASSERT_EQ(Count(pages[p], "Page Footer"), 1) << "page " << p + 1;
            // 24.7 cm of net page, less the paper's rounding to whole twips.
            EXPECT_NEAR(pages[p].back().top, 23.7F, 1e-3) << "page " << p + 1;
            EXPECT_EQ(pages[p].front().top, 0.0F);
            numbers.push_back("Page " + std::to_string(p + 1));
        }
        EXPECT_EQ(Texts(page.Recorder()), numbers);
        EXPECT_EQ(writer.Run().TotalPages, static_cast<int>(c.details.size()));
        EXPECT_EQ(VQ().FindTextVariable("PAGE"), std::to_string(c.details.size()));
    }
}

// The last record's "New page after" closed its page: the closing bands
// start a page of their own instead of running on below that page's footer.
TEST_F(PageOutputTest, ClosingBandsAfterANewPageAfterStartTheNextPage) {
    struct Case {
        const char* name;
        bool groups;
        std::vector<std::string> last;
    };
    const Case cases[] = {
        {"report footer", false, {"Page Header", "Report Footer"}},
        {"group and report footers", true, {"Page Header", "Group1 Footer", "Report Footer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportDefinition& d = writer.Definition();
        d.SortField[1] = c.groups ? "FARM" : "SITE";
        d.BreakOnChange[1] = c.groups ? 1 : 0;
        d.Section(report_section::Group1Header).Active = c.groups;
        d.Section(report_section::Group1Footer).Active = c.groups;
        if (c.groups) {
            Band(report_section::Group1Header, 1.0F);
            Band(report_section::Group1Footer, 1.0F);
        }
        Band(report_section::ReportFooter, 2.0F);
        SetOption(report_section::Detail, 3);
        const auto pages = WholePass();
        ASSERT_EQ(pages.size(), 26u);
        for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
            EXPECT_EQ(Count(pages[p], "Page Footer"), 1) << "page " << p + 1;
            EXPECT_EQ(pages[p].back().caption, "Page Footer") << "page " << p + 1;
        }
        std::vector<std::string> last;
        for (const PrintedBand& b : pages.back()) last.push_back(b.caption);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(writer.Run().TotalPages, 26);
    }
}

TEST_F(PageOutputTest, NewPageAfterOnThePageFooterPrintsItOncePerPage) {
    SetOption(report_section::PageFooter, 3);
    const auto pages = WholePass();
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& p : pages) EXPECT_EQ(Count(p, "Page Footer"), 1);
}

TEST_F(PageOutputTest, AnInactiveFooterStillKeepsItsHeightFree) {
    writer.Definition().Section(report_section::PageFooter).Active = false;
    const auto pages = WholePass();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Count(pages[0], "Detail"), 14);
    EXPECT_EQ(Count(pages[0], "Page Footer"), 0);
}

TEST_F(PageOutputTest, ReportHeaderAndFooterOpenAndCloseTheReport) {
    Band(report_section::ReportHeader, 3.0F);
    Band(report_section::ReportFooter, 2.0F);
    // The report footer on a page of its own, with the page header, and no
    // page footer under it.
    SetOption(report_section::ReportFooter, 1);
    SetOption(report_section::ReportFooter, 4);
    const auto pages = WholePass();
    ASSERT_EQ(pages.size(), 3u);
    // Without "Print page header" the report header opens page 1 alone.
    EXPECT_EQ(pages[0].front().caption, "Report Header");
    EXPECT_EQ(Count(pages[0], "Detail"), 13);
    EXPECT_EQ(Count(pages[1], "Detail"), 12);
    EXPECT_EQ(Count(pages[1], "Page Footer"), 0) << "a new page before the report footer leaves the last one open";
    ASSERT_EQ(pages[2].size(), 2u);
    EXPECT_EQ(pages[2][1].caption, "Report Footer");
    EXPECT_FLOAT_EQ(pages[2][1].top, 2.0F);
}

TEST_F(PageOutputTest, EveryCopyOpensItsOwnGroups) {
    ReportDefinition& d = writer.Definition();
    d.SortField[1] = "FARM";
    d.BreakOnChange[1] = 1;
    Band(report_section::Group1Header, 1.0F);
    Band(report_section::Group1Footer, 1.0F);
    dialogs.answers.push_back(Copies(2));
    Bands();
    writer.PrintReport(page, 0, 1);
    const auto bands = Bands();
    ASSERT_EQ(Count(bands, "Group1 Header"), 4);
    // Each copy prints its header before any footer: a footer first would
    // close the group of the copy before.
    std::vector<std::string> groups;
    for (const PrintedBand& b : bands) {
        if (b.caption.rfind("Group1", 0) == 0) groups.push_back(b.caption);
    }
    const std::vector<std::string> expected{"Group1 Header", "Group1 Footer", "Group1 Header", "Group1 Footer",
                                            "Group1 Header", "Group1 Footer", "Group1 Header", "Group1 Footer"};
    EXPECT_EQ(groups, expected);
}

TEST_F(PageOutputTest, ColumnHeadersPrintInsideTheBottomOfTheirHostWithTheirRules) {
    ReportDefinition& d = writer.Definition();
    d.AutomaticColumnWidths = 1;
    d.ColumnHeadersPosition = 1;
    ReportItem& name = Add(report_section::Columns, 20, "NAME", "Site");
    name.Width = 3;
    ReportItem& number = Add(report_section::Columns, 22, "SITE", "Number");
    number.Width = 2;
    Band(report_section::Columns, 0.5F);
    writer.Run().PageWanted = 1;
    Bands();
    writer.PrintReport(page, 1, 3);
    const auto bands = Bands();
    ASSERT_GE(bands.size(), 3u);
    EXPECT_EQ(bands[0].caption, "Page Header");
    EXPECT_EQ(bands[1].caption, "Column Headers");
    const float headers = writer.Definition().Section(report_section::ColumnHeaders).ActualHeight;
    EXPECT_NEAR(bands[1].top, 2.0F - headers, 1e-5);
    EXPECT_EQ(bands[2].caption, "Columns");
    EXPECT_NEAR(bands[2].top, 2.0F, 1e-5);
    // Headers: top, left, one rule right of each cell, bottom; each row of
    // columns the same without its top.
    const int rows = Count(bands, "Columns");
    EXPECT_EQ(Calls(page.Recorder(), "MoveTo"), 5 + 4 * rows);
}

// One text drawn on the page: its box, its text and its font's height.
struct DrawnText {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
    int fontHeight = 0;
};

std::vector<DrawnText> DrawnTexts(const draw::RecordingDevice& device) {
    std::vector<DrawnText> drawn;
    for (const draw::DeviceCall& call : device.Calls()) {
        if (call.op != "DrawText") continue;
        DrawnText d;
        if (std::sscanf(call.args.c_str(), "%d,%d-%d,%d", &d.left, &d.top, &d.right, &d.bottom) != 4) continue;
        const auto open = call.args.find('"');
        const auto close = call.args.find('"', open + 1);
        d.text = call.args.substr(open + 1, close - open - 1);
        const auto font = call.args.find('/', call.args.find(" font="));
        d.fontHeight = std::atoi(call.args.c_str() + font + 1);
        drawn.push_back(d);
    }
    return drawn;
}

// With automatic widths the columns shrink to the page: a title that no
// longer fits across its column is drawn whole in the column's own box, in
// type small enough for it to fit, not cut at its start by the box's left
// edge; a title that fits keeps the report's type.
TEST_F(PageOutputTest, ATitleWiderThanItsShrunkColumnIsDrawnWholeWithinIt) {
    ReportDefinition& d = writer.Definition();
    d.AutomaticColumnWidths = 1;
    d.ColumnHeadersPosition = 1;
    ReportItem& name = Add(report_section::Columns, 20, "NAME", "Site");
    name.Width = 19;
    struct Column {
        const char* title;
        int align;
    };
    const Column columns[] = {{"LONGTIME", 1}, {"IRR DEPTH", 2}, {"IRRVOLUME", 0}};
    for (const Column& c : columns) {
        ReportItem& item = Add(report_section::Columns, 22, "SITE", c.title);
        item.Width = 1.5;
        item.Align = c.align;
    }
    Band(report_section::Columns, 0.5F);
    writer.Run().PageWanted = 1;
    page.Recorder().ClearLog();
    writer.PrintReport(page, 1, 3);
    const std::vector<DrawnText> drawn = DrawnTexts(page.Recorder());
    const auto find = [&](const std::string& text) {
        const auto at = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnText& t) { return t.text == text; });
        return at == drawn.end() ? DrawnText{} : *at;
    };
    const DrawnText site = find("Site");
    ASSERT_GT(site.fontHeight, 0);
    const int charWidth = [](int height) { return static_cast<int>(std::lround(0.6 * height)); }(site.fontHeight);
    for (std::size_t c = 0; c < std::size(columns); ++c) {
        SCOPED_TRACE(columns[c].title);
        const DrawnText title = find(columns[c].title);
        ASSERT_FALSE(title.text.empty());
        // The column's own box: its values below it are drawn in the same.
        EXPECT_NE(std::find_if(drawn.begin(), drawn.end(),
                               [&](const DrawnText& t) {
                                   return t.top > title.top && t.left == title.left && t.right == title.right;
                               }),
                  drawn.end());
        // The widest word fits across at the type drawn; at the report's it did not.
        std::size_t widest = 0;
        for (std::size_t from = 0; from <= title.text.size();) {
            const std::size_t blank = std::min(title.text.find(' ', from), title.text.size());
            widest = std::max(widest, blank - from);
            from = blank + 1;
        }
        ASSERT_GT(static_cast<int>(widest) * charWidth, title.right - title.left);
        EXPECT_LT(title.fontHeight, site.fontHeight);
        EXPECT_LE(static_cast<int>(widest * std::lround(0.6 * title.fontHeight)), title.right - title.left);
    }
}

TEST_F(PageOutputTest, ABandTallerThanThePageIsTold) {
    writer.PrintReport(page, 1, 3);
    const float net = writer.Run().MiniCanvas.NetHeight();
    page.Recorder().ClearLog();
    // Header and footer fill the net page: nothing is left for the bands.
    Band(report_section::PageHeader, net - 1.0F);
    writer.PrintReport(page, 1, 3);
    EXPECT_TRUE(program.Shown("The page has a negative height = 0")) << Shown();
    EXPECT_EQ(Calls(page.Recorder(), "DrawText"), 0);
}

}  // namespace
}  // namespace terva::test
