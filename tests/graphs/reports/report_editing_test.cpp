// The report editor's operations on the loaded reports: reports added,
// copied and deleted, items added, deleted and moved, and the current item's
// fields.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphs/reports/graph_reports.h"
#include "graphs/reports/reports_fixture.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

// Items count from 1, and the tests rely on where the fixture puts them: item 1 stands before any
// report, report 1 has items 2 to 6, report 2 has 7 to 9 and report 3 has item 10. Other fixture
// files would shift the positions written out below.
class ReportEditingTest : public test::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        WriteFixtures();
        ASSERT_TRUE(GReports().LoadReports());
    }
    // The sources of a report's items, in their order.
    std::vector<std::string> Sources(std::int16_t number) {
        std::vector<std::string> sources;
        for (const auto& item : ItemsOf(GReports(), number)) sources.push_back(item.Source);
        return sources;
    }
};

// The next number is the highest in use plus one, not the count plus one. With report 3 gone the
// numbers left are 1, 2, 4, 5 and 6, so the new report is 7. Once 7 is deleted, 6 is the highest
// again and 7 is given out a second time.
TEST_F(ReportEditingTest, NewReportsNumberAfterTheHighest) {
    CGraphReports& reports = GReports();
    reports.AddReport(1, "");
    EXPECT_EQ(reports.CurrentReport(), 6);
    EXPECT_EQ(reports.GetCurrentReportID(), 6);
    EXPECT_EQ(reports.CurrentReportName(), "New report");
    EXPECT_EQ(reports.Reports[6].FileIndex, 1);
    reports.SetCurrentReport(3);
    reports.DeleteReport();
    reports.AddReport(1, "");
    EXPECT_EQ(reports.GetCurrentReportID(), 7);
    // SetCurrentReport() takes a number, not a place: 7 is found although six reports are loaded.
    reports.SetCurrentReport(7);
    reports.AddItem();
    ASSERT_EQ(Sources(7).size(), 1u);
    reports.DeleteReport();
    reports.AddReport(1, "");
    EXPECT_EQ(reports.GetCurrentReportID(), 7);
    // Deleted with its items: the number reused brings none back.
    EXPECT_TRUE(Sources(7).empty());

    // A file named without ".GPT" gets it; none named: the main file.
    reports.AddReport(-1, "Mine");
    EXPECT_EQ(reports.Files[reports.Reports[reports.CurrentReport()].FileIndex].Path, Folder() + "Mine.GPT");
    reports.AddReport(-1, "");
    EXPECT_EQ(reports.Reports[reports.CurrentReport()].FileIndex, 1);
    reports.AddReport(9, "");
    EXPECT_TRUE(Boxes("CGraphReports:AddReport") == 1);
}

TEST_F(ReportEditingTest, CopyingAReportCopiesItsItemsIntoANewFile) {
    CGraphReports& reports = GReports();
    reports.SetCurrentReport(1);
    const int before = reports.ItemCount();
    reports.CopyReport(-1, "Copies");
    // The copies go to the end of the item list in their old order, at before + 1 to before + 5.
    // So before + 3 is the copy of item 4, the third of report 1.
    EXPECT_EQ(reports.ItemCount(), before + 5);
    EXPECT_EQ(reports.CurrentReport(), 6);
    EXPECT_EQ(reports.CurrentReportName(), "Copy of Site graph");
    EXPECT_EQ(Sources(6), Sources(1));
    EXPECT_EQ(reports.Items[before + 3].ItemActive, 0);  // the inactive one stays inactive

    reports.LetDirty(true);
    ASSERT_TRUE(reports.SaveFilesIfDirty());
    reports.ReLoadReports();
    ASSERT_TRUE(reports.LoadReports());
    std::int16_t number = 0;
    // Looked up by name, so that the check does not depend on the copy keeping its number through
    // the reload.
    ASSERT_TRUE(reports.GetReportNumber("Copy of Site graph", number));
    EXPECT_EQ(Sources(number), Sources(1));
    EXPECT_EQ(reports.Files[reports.Reports[reports.ReportCount()].FileIndex].Path, Folder() + "Copies.GPT");
}

TEST_F(ReportEditingTest, DeletingReportsMovesTheCurrentOne) {
    CGraphReports& reports = GReports();
    reports.LetCurrentReport(0);
    reports.DeleteReport();  // "None": nothing
    EXPECT_EQ(reports.ReportCount(), 5);
    reports.LetCurrentItem(8);  // an item of report 2, after report 1's five
    reports.LetCurrentReport(1);
    reports.DeleteReport();
    EXPECT_EQ(reports.CurrentReport(), 1);
    EXPECT_EQ(reports.CurrentReportName(), "Farm graph");
    // Five items in front of it are gone, so the index must drop from 8 to 3 to stay on the same
    // item.
    EXPECT_EQ(reports.CurrentItem(), 3);  // still the same item
    EXPECT_EQ(reports.Source(), "Hi");
    reports.LetCurrentReport(4);
    reports.DeleteReport();
    EXPECT_EQ(reports.CurrentReport(), 3);
    while (reports.ReportCount() > 0) reports.DeleteReport();
    // With no report left the current place is -1, and asking for its name raises error 9,
    // subscript out of range.
    EXPECT_EQ(reports.CurrentReport(), -1);
    EXPECT_EQ(test::ErrorOf([&] { reports.CurrentReportName(); }), 9);
}

TEST_F(ReportEditingTest, NewItemsGoWhereTheirReportRuns) {
    CGraphReports& reports = GReports();
    // Inside the report: before the current item, which it replaces as current.
    reports.SetCurrentReport(2);
    reports.LetCurrentItem(8);
    reports.AddItem();
    EXPECT_EQ(reports.CurrentItem(), 8);
    // The new item starts as an inactive opcode 22 with the source "Formula". The empty source in
    // front of it is item 7, which was there before.
    EXPECT_EQ(Sources(2), (std::vector<std::string>{"", "Formula", "Hi", "x"}));
    EXPECT_EQ(reports.Opcode(), 22);
    EXPECT_EQ(reports.ItemActive(), 0);
    EXPECT_EQ(reports.Items[8].Options, "");

    // The current item is another report's, or none: after the report's last.
    reports.SetCurrentReport(1);
    // Item 12 belongs to a report further down, so it gives no place to insert. Report 1 ends at
    // item 6 and the new item becomes 7.
    reports.LetCurrentItem(12);
    reports.AddItem();
    EXPECT_EQ(reports.CurrentItem(), 7);
    reports.LetCurrentItem(0);
    reports.AddItem();
    EXPECT_EQ(Sources(1).back(), "Formula");
    EXPECT_EQ(Sources(1).size(), 7u);

    // A report without items: among the others by its number.
    reports.AddReport(1, "");
    const std::int16_t empty = reports.GetCurrentReportID();
    reports.SetCurrentReport(3);
    // The one item of report 3 began as item 10; the three items added to reports 1 and 2 have
    // pushed it to 13.
    reports.LetCurrentItem(13);
    ASSERT_EQ(reports.Source(), "Second site graph");
    reports.DeleteItem();
    ASSERT_TRUE(Sources(3).empty());
    reports.LetCurrentItem(0);
    reports.AddItem();
    EXPECT_EQ(reports.Items[reports.CurrentItem()].ReportID, 3);
    // The items must stay sorted by report number, even when a report has no item of its own to
    // insert beside. Starting at 2 keeps element 0, which is no item, out of the comparison.
    for (int i = 2; i <= reports.ItemCount(); ++i) {
        EXPECT_LE(reports.Items[i - 1].ReportID, reports.Items[i].ReportID) << i;
    }
    reports.SetCurrentReport(empty);
    reports.LetCurrentItem(0);
    reports.AddItem();
    EXPECT_EQ(reports.CurrentItem(), reports.ItemCount());
}

TEST_F(ReportEditingTest, AnEmptyListTakesTheFirstItem) {
    CGraphReports& reports = GReports();
    reports.Items.resize(1);
    reports.LetCurrentItem(0);
    reports.SetCurrentReport(2);
    reports.AddItem();
    EXPECT_EQ(reports.ItemCount(), 1);
    EXPECT_EQ(reports.CurrentItem(), 1);
    EXPECT_EQ(reports.Items[1].ReportID, 2);
}

TEST_F(ReportEditingTest, DeletingAndMovingItems) {
    CGraphReports& reports = GReports();
    const int count = reports.ItemCount();
    reports.LetCurrentItem(count);
    // The queued No answers the first question. The second DeleteItem() finds no answer queued and
    // goes ahead, and since the last item was the current one, the current index falls back by
    // one.
    program.Messages().answers = {vbNo};
    reports.DeleteItem();
    EXPECT_EQ(reports.ItemCount(), count);
    EXPECT_NE(program.Messages().shown.back().text.find("Item" + std::to_string(count)), std::string::npos);
    reports.DeleteItem();
    EXPECT_EQ(reports.ItemCount(), count - 1);
    EXPECT_EQ(reports.CurrentItem(), count - 1);

    reports.MoveItem(2, 1);
    EXPECT_EQ(reports.Items[2].Opcode, 22);
    EXPECT_EQ(reports.Items[3].Source, "Hello %SiteName%");
    EXPECT_EQ(reports.CurrentItem(), count - 1);
    reports.MoveItem(1, -1);
    EXPECT_EQ(Boxes("CGraphReports:MoveItem"), 1);
}

TEST_F(ReportEditingTest, TheEditorsListAndTheCurrentItemsFields) {
    CGraphReports& reports = GReports();
    reports.SetCurrentReport(1);
    test::FakeListControl list;
    reports.LoadItems(list);
    ASSERT_EQ(list.items.size(), 5u);
    EXPECT_EQ(list.items[0].text, "Text: Hello %SiteName%");
    // A row's data is the item's index in Items. The first row has 2 because item 1 belongs to no
    // report.
    EXPECT_EQ(list.items[0].data, 2);
    EXPECT_EQ(list.items[1].text, "Value: RZ1, RZ2");
    EXPECT_EQ(list.items[3].text, "Line");
    EXPECT_EQ(list.items[4].text, "No-Op:0");
    reports.SetCurrentReport(42);
    reports.LoadItems(list);
    ASSERT_EQ(list.items.size(), 1u);  // "None": the item before any report
    EXPECT_EQ(list.items[0].data, 1);

    reports.LetCurrentItem(3);
    EXPECT_FLOAT_EQ(reports.X1s(), 10);
    EXPECT_FLOAT_EQ(reports.Y2s(), 40);
    EXPECT_EQ(reports.ItemOption(11), 1);
    EXPECT_EQ(test::ErrorOf([&] { reports.ItemOption(13); }), 9);
    // An option is one letter, G plus its value: the H at position 11 reads as 1, and setting
    // position 12 to 2 writes an I.
    reports.LetItemOption(12, 2);
    EXPECT_EQ(reports.Items[3].Options, "GGGGGGGGGGHI");
    reports.Items[3].Options = "GGGGG";
    // GetOption() first fills a short string up to 22 letters, so position 12 of five letters
    // reads as 0. ItemOption() above raised error 9 for position 13 of twelve letters.
    EXPECT_EQ(reports.GetOption(12), 0);
    EXPECT_EQ(reports.Items[3].Options.size(), 22u);
    reports.SetOption(25, 3);
    EXPECT_EQ(reports.GetOption(25), 3);
    // A letter that would break the line cannot be set.
    EXPECT_EQ(test::ErrorOf([&] { reports.SetOption(2, 55); }), 5);  // "~"
    // G is character 71, so 55 gives 126, the tilde that separates the fields of a line, and 100
    // gives 171, which is past ASCII.
    EXPECT_EQ(test::ErrorOf([&] { reports.SetOption(2, 100); }), 5);
    reports.LetCurrentItem(99);
    EXPECT_EQ(test::ErrorOf([&] { reports.Source(); }), 9);
}

TEST_F(ReportEditingTest, ValuesThatCannotStandInALineAreWrittenSoTheyReadBack) {
    CGraphReports& reports = GReports();
    reports.SetCurrentReport(1);
    reports.LetCurrentItem(2);
    // A tilde would split the field and a line break would end the line, so they come back as a
    // dash and as spaces, one for CR and one for LF. The straight apostrophe comes back as U+2019.
    reports.LetSource("Grower's ~ site\r\nnext");
    reports.LetCurrentReportName("Site's graph");
    reports.LetDirty(true);
    ASSERT_TRUE(reports.SaveFilesIfDirty());
    reports.ReLoadReports();
    ASSERT_TRUE(reports.LoadReports());
    EXPECT_EQ(reports.Reports[1].Name, "Site\xE2\x80\x99s graph");
    // Item 1 belonged to no report and does not come back from the files, so the edited item 2 is
    // now item 1.
    EXPECT_EQ(reports.Items[1].Source, "Grower\xE2\x80\x99s - site  next");
    EXPECT_EQ(reports.Items[2].Source, "RZ1, RZ2");
}

}  // namespace
}  // namespace terva
