// The graph-report files: what the main file and the folder's files load
// into, finding reports by name, the name lists, saving and reading back, and
// what bad files do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "formulas/evaluate.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/reports_fixture.h"
#include "options/system_options.h"
#include "runtime/files/file_numbers.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

using test::ReportsTest;

// Pins down the numbering: the main file comes first, then the folder's files, and reports and
// items are numbered on through all of them. Other tests here lean on these numbers, such as 4 for
// "Crop graph".
TEST_F(ReportsTest, TheMainFileAndTheFoldersFilesLoadInOrder) {
    WriteFixtures();
    CGraphReports& reports = GReports();
    ASSERT_TRUE(reports.LoadReports());
    ASSERT_EQ(reports.FileCount(), 3);
    EXPECT_EQ(reports.Files[1].Path, SystemOptions().FullGraphReportsFile());
    EXPECT_EQ(reports.Files[2].Path, Folder() + "A.GPT");
    EXPECT_EQ(reports.Files[3].Path, Folder() + "b.gpt");
    // Files, Reports and Items count from 1. Reports[0] holds "None" with number 0 and file 0, and
    // ReportCount leaves it out, so the loop below runs from 0 to 5.
    ASSERT_EQ(reports.ReportCount(), 5);
    const char* names[] = {"None", "Site graph", "Farm graph", "Site graph", "Crop graph", "Summary"};
    const int files[] = {0, 1, 1, 2, 2, 3};
    for (int r = 0; r <= 5; ++r) {
        EXPECT_EQ(reports.Reports[r].Name, names[r]);
        EXPECT_EQ(reports.Reports[r].Number, r);
        EXPECT_EQ(reports.Reports[r].FileIndex, files[r]);
    }
    ASSERT_EQ(reports.ItemCount(), 13);
    EXPECT_EQ(reports.CurrentItem(), 13);
    const struct {
        int report;
        int active;
        int opcode;
        const char* source;
        int align;
        int orientation;
        const char* options;
        const char* colourText;
    } items[] = {
        {0, -1, 21, "Before any report", 0, 0, "", ""},
        {1, -1, 21, "Hello %SiteName%", 2, 4, "GGGGGGGGGGGG", ""},
        {1, -1, 22, "RZ1, RZ2", 2, 2, "GGGGGGGGGGHG", "Red"},
        {1, 0, 21, "", 0, 0, "", ""},  // a commented line of numbers
        {1, -1, 30, "", 0, 0, "GGGGGGGGGGGG", ""},
        {1, -1, 0, "", 0, 0, "", ""},      // "~~": three empty fields
        {2, -1, 30, "", 0, 0, "GIH", ""},  // the old form: options from fields 8 and 11
        {2, -1, 21, "Hi", 2, 3, "JGH", "Red"},
        {2, -1, 0, "x", 4, 7, "GGGGGGGGGG", ""},
        {3, -1, 21, "Second site graph", 0, 0, "", ""},
        {4, -1, 31, "", 1, 0, "GGGGGGGGGG", ""},
        {4, -1, 60, "Yellow", 7, -4, "GGGGGGGGGG", ""},
        {5, -1, 20, "Comment", 0, 0, "", ""},
    };
    for (int i = 1; i <= 13; ++i) {
        const auto& want = items[i - 1];
        const GraphReportItem& item = reports.Items[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(item.ReportID, want.report);
        EXPECT_EQ(item.ItemActive, want.active);
        EXPECT_EQ(item.Opcode, want.opcode);
        EXPECT_EQ(item.Source, want.source);
        EXPECT_EQ(item.Align, want.align);
        EXPECT_EQ(item.Orientation, want.orientation);
        // An empty text in the table is also shorter than 10, so it stands for thirty "G"; "GIH"
        // stands for those three letters and 27 "G".
        const std::string options = want.options;
        // Old-form lines get 30 letters: the given ones, then "G".
        if (options.size() < 10) {
            EXPECT_EQ(item.Options, options + std::string(30 - options.size(), 'G'));
        } else {
            EXPECT_EQ(item.Options, options);
        }
        EXPECT_EQ(item.ColourText, want.colourText);
        EXPECT_EQ(item.ColourTextLength, static_cast<int>(std::string(want.colourText).size()));
    }
    const GraphReportItem& value = reports.Items[3];
    EXPECT_EQ(value.Alias, "Alias");
    EXPECT_EQ(value.VOMAFormat, "0.0");
    EXPECT_EQ(value.FontSize, "8");
    EXPECT_EQ(value.X1 + value.Y1 + value.X2 + value.Y2 + value.Extra, "10203040extra");
    // A commented line still has its numbers read, here report 1 and item 5, and a save writes
    // them back.
    EXPECT_EQ(reports.Items[4].FileReportNumber, 1);
    EXPECT_FLOAT_EQ(reports.Items[4].ItemNumber, 5);
    // FileReportNumber is the number as the file's line gave it, while ReportID is the running
    // number across files: Items[9] has 7 here and 2 in the table above.
    EXPECT_EQ(reports.Items[9].FileReportNumber, 7);
    EXPECT_EQ(reports.Items[5].Y2, "100");  // the comment after "'" is cut off
    // A code name that is not known loads as opcode 0 and goes to the trace with the file's path.
    // It raises no message box, as the last check of this test requires.
    bool traced = false;
    for (const auto& line : program.Trace().lines) {
        traced = traced || line.find("OpCode:|Sparkle| not found: LoadGraphReportFile(" +
                                     SystemOptions().FullGraphReportsFile() + ")") != std::string::npos;
    }
    EXPECT_TRUE(traced);
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The name is expanded first and then compared without regard to case. With two reports called
// "Site graph" the lower number wins.
TEST_F(ReportsTest, ReportsAreFoundByTheirExpandedName) {
    WriteFixtures();
    CGraphReports& reports = GReports();
    std::int16_t number = -5;
    EXPECT_TRUE(reports.GetReportNumber("SITE GRAPH", number));
    EXPECT_EQ(number, 1);  // the main file's, read first
    VQ().AssignText("SiteReport", "Crop graph");
    EXPECT_TRUE(reports.GetReportNumber("%SiteReport%", number));
    EXPECT_EQ(number, 4);
    // "None" is Reports[0] and an empty name asks for nothing: both return false without a message
    // and leave the number untouched, which the -5 shows.
    number = -5;
    EXPECT_FALSE(reports.GetReportNumber("NONE", number));
    EXPECT_FALSE(reports.GetReportNumber("", number));
    EXPECT_EQ(number, -5);
    EXPECT_TRUE(program.Messages().shown.empty());

    // A name that is given but matches nothing brings up a message. The "expanded from" part comes
    // only when expansion changed the text, so "Gone" has the short form.
    VQ().AssignText("SiteReport", "Nothing like it");
    EXPECT_FALSE(reports.GetReportNumber("%SiteReport%", number));
    EXPECT_FALSE(reports.GetReportNumber("Gone", number));
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Cannot find report: 'Nothing like it' (expanded from: '%SiteReport%')");
    EXPECT_EQ(program.Messages().shown[1].text, "Cannot find report: 'Gone'");
}

// The flag picks what comes before the loaded reports. Flag 0 gives "None", three %...% names and
// the five reports, nine entries; flag 1 gives one fewer; flag 2 gives the reports alone. Each
// call refills the list instead of adding to it.
TEST_F(ReportsTest, NameListsByFlag) {
    WriteFixtures();
    test::FakeListControl combo(ListKind::ComboBox, 2);  // a drop-down list
    combo.text = "Crop graph";
    GReports().LoadNames(combo, 0);
    std::vector<std::string> texts;
    for (const auto& item : combo.items) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"None", "%SiteReport%", "%FarmReport%", "%CropReport%", "Site graph",
                                               "Farm graph", "Site graph", "Crop graph", "Summary"}));
    // The entry's data is the report number, not its place in the list: "Crop graph" stands at
    // index 7 and is report 4. The two entries named "Site graph" differ only in this.
    EXPECT_EQ(combo.items[7].data, 4);
    EXPECT_EQ(combo.listIndex, 7);  // the text it had is chosen again
    GReports().LoadNames(combo, 1);
    EXPECT_EQ(combo.items.size(), 8u);
    GReports().LoadNames(combo, 2);
    EXPECT_EQ(combo.items.size(), 5u);
    EXPECT_EQ(combo.items[0].text, "Site graph");
}

TEST_F(ReportsTest, ASavedFileReadsBackItemByItem) {
    WriteFixtures();
    const std::string original = test::ReadFile(Folder() + "TERVA.GPT");
    CGraphReports& reports = GReports();
    ASSERT_TRUE(reports.LoadReports());
    // This must be a copy and not a reference, because the reload below fills the same object
    // again.
    const CGraphReports before = reports;
    for (int f = 1; f <= reports.FileCount(); ++f) ASSERT_TRUE(reports.SaveGraphReportFile(f));
    // The file as it was stays beside it.
    EXPECT_EQ(test::ReadFile(Folder() + "TERVA.GPX"), original);
    const std::string once = test::ReadFile(Folder() + "TERVA.GPT");
    EXPECT_EQ(once.substr(0, once.find("\r\n")), test::kGptHeader);
    EXPECT_NE(once.find("\r\n 1 ~0~Report~Site graph\r\n"), std::string::npos);
    EXPECT_NE(once.find("\r\n'~inactive~ 1 ~ 5 ~Text~"), std::string::npos);
    // A name the codes do not know stays as the file had it.
    EXPECT_NE(once.find("\r\n 7 ~ 3 ~Sparkle~x~"), std::string::npos);

    // Makes LoadReports go back to the files just written, so that the comparison is with their
    // text and not with what was still in memory.
    reports.ReLoadReports();
    ASSERT_TRUE(reports.LoadReports());
    ASSERT_EQ(reports.ReportCount(), before.ReportCount());
    for (int r = 1; r <= reports.ReportCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(reports.Reports[r].Name, before.Reports[r].Name);
        EXPECT_EQ(reports.Reports[r].Number, before.Reports[r].Number);
        EXPECT_EQ(reports.Reports[r].FileIndex, before.Reports[r].FileIndex);
        // Items are matched through their report and their place in it, not by index: the item
        // before any report is gone after the reload, so each later index is one lower.
        const auto now = test::ReportsTest::ItemsOf(reports, reports.Reports[r].Number);
        const auto then = test::ReportsTest::ItemsOf(before, before.Reports[r].Number);
        ASSERT_EQ(now.size(), then.size());
        for (std::size_t i = 0; i < now.size(); ++i) test::ExpectSameItem(now[i], then[i]);
    }
    // Items before any report belong to none and are not written.
    EXPECT_EQ(reports.ItemCount(), before.ItemCount() - 1);

    // Saving again without a change writes the same bytes.
    for (int f = 1; f <= reports.FileCount(); ++f) ASSERT_TRUE(reports.SaveGraphReportFile(f));
    EXPECT_EQ(test::ReadFile(Folder() + "TERVA.GPT"), once);
}

// A file is written only if it was changed and the editor has set Dirty. Saving leaves a .GPX file
// beside it, so that file tells whether a save took place.
TEST_F(ReportsTest, OnlyChangedFilesAreSavedAndOnlyWhenTheEditorSaysSo) {
    WriteFixtures();
    const std::string folderFile = test::ReadFile(Folder() + "A.GPT");
    CGraphReports& reports = GReports();
    ASSERT_TRUE(reports.LoadReports());
    reports.SetCurrentReport(1);
    reports.LetCurrentItem(2);
    reports.LetSource("Changed");
    // True here does not mean that anything was written.
    EXPECT_TRUE(reports.SaveFilesIfDirty());  // the editor has not set Dirty
    EXPECT_FALSE(std::filesystem::exists(Folder() + "TERVA.GPX"));
    reports.LetDirty(true);
    EXPECT_TRUE(reports.SaveFilesIfDirty());
    EXPECT_TRUE(std::filesystem::exists(Folder() + "TERVA.GPX"));
    EXPECT_EQ(test::ReadFile(Folder() + "A.GPT"), folderFile);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "A.GPX"));
    EXPECT_TRUE(reports.Dirty());  // the editor clears it

    reports.ReLoadReports();
    ASSERT_TRUE(reports.LoadReports());
    // Items[2] became Items[1], because the item before any report was not written to the file.
    EXPECT_EQ(reports.Items[1].Source, "Changed");
}

// A failed load is not remembered as done: the next LoadReports tries again without ReLoadReports.
// Missing and zero-byte files fail, while a file with only its header line loads with no reports.
TEST_F(ReportsTest, EmptyOrMissingMainFileLoadsNothing) {
    CGraphReports& reports = GReports();
    std::int16_t number = 0;
    EXPECT_FALSE(reports.LoadReports());
    EXPECT_FALSE(reports.GetReportNumber("Site graph", number));
    EXPECT_FALSE(reports.LoadReports());
    // Shown once a run, however often it is asked for.
    EXPECT_EQ(Boxes("TERVA.GPT cannot be read"), 1);
    // When the load itself failed, the name search stays silent, so the user sees only the cause.
    EXPECT_EQ(Boxes("Cannot find report"), 0);

    program.WriteFile("Reports/TERVA.GPT", "");
    EXPECT_FALSE(reports.LoadReports());
    program.WriteFile("Reports/TERVA.GPT", std::string(test::kGptHeader) + "\r\n");
    EXPECT_TRUE(reports.LoadReports());
    EXPECT_EQ(reports.ReportCount(), 0);
    EXPECT_EQ(reports.ItemCount(), 0);
}

// A named pipe has the right name but is no ordinary file, so loading fails although the path
// exists. AddReport then makes an entry for file 1, and saving it must refuse and leave the pipe
// in place.
TEST_F(ReportsTest, AFileThatCannotBeReadIsNotWrittenOver) {
    ASSERT_EQ(::mkfifo((Folder() + "TERVA.GPT").c_str(), 0600), 0);
    CGraphReports& reports = GReports();
    EXPECT_FALSE(reports.LoadReports());
    reports.AddReport(-1, "");
    EXPECT_EQ(reports.FileCount(), 1);
    EXPECT_FALSE(reports.SaveGraphReportFile(1));
    EXPECT_EQ(Boxes("was not read whole, so it is not written over"), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(Folder() + "TERVA.GPT"));
}

TEST_F(ReportsTest, BadLinesAreReportedOnceAndTheRestOfTheFileLoads) {
    std::string bytes = std::string(test::kGptHeader) + "\r\n";
    bytes += " 1 ~0~Report~R\xE9sum\xE9\r\n";
    bytes += " 1 ~ 1 ~Text~first\r\n";
    bytes += " 1 ~ 2 ~Text~" + std::string(100000, 'x') + "\r\n";
    bytes += std::string("1,2,Text,binary \x01\x02\xFF,,,L,1,500,10,2,1,1,2,2\r\n");  // option 1 of 500 cannot be coded
    bytes += " 1 ~ 3 ~99999~big op~~~99999~GGGGGGGGGG~-99999~~~~~~~\r\n";
    bytes += " 99999999999 ~ 1e300 ~Text~big numbers\r\n";
    bytes += " 1 ~ 4 ~Text~last\r\n";
    program.WriteFile("Reports/TERVA.GPT", bytes);
    CGraphReports& reports = GReports();
    ASSERT_TRUE(reports.LoadReports());
    ASSERT_EQ(reports.ReportCount(), 1);
    // The file holds single-byte characters and the loaded texts are UTF-8: E9 becomes C3 A9, and
    // further down FF becomes C3 BF.
    EXPECT_EQ(reports.Reports[1].Name, "R\xC3\xA9sum\xC3\xA9");
    ASSERT_EQ(reports.ItemCount(), 5);
    EXPECT_EQ(reports.Items[1].Source, "first");
    EXPECT_EQ(reports.Items[2].Source, "binary \x01\x02\xC3\xBF");
    EXPECT_EQ(reports.Items[2].Options.substr(0, 3), "GIH");  // option 1 left at 0
    // A number out of range reads as 0 and not as some wrapped value: 99999 and -99999 here,
    // 99999999999 and 1e300 in the next item.
    EXPECT_EQ(reports.Items[3].Opcode, 0);
    EXPECT_EQ(reports.Items[3].Align, 0);
    EXPECT_EQ(reports.Items[3].Orientation, 0);
    EXPECT_EQ(reports.Items[4].FileReportNumber, 0);
    EXPECT_FLOAT_EQ(reports.Items[4].ItemNumber, 0);
    EXPECT_EQ(reports.Items[5].Source, "last");
    EXPECT_EQ(Boxes("TERVA.GPT line 4: holds more than 16000 characters of text; skipped"), 1);
    EXPECT_EQ(Boxes("CGraphReports:"), 1);
}

// The hook only marks the reports as not loaded. b.gpt changes on disk before it, and the new name
// appears with the next LoadReports.
TEST_F(ReportsTest, TheSystemOptionsReloadMarksTheFilesForReadingAgain) {
    WriteFixtures();
    CGraphReports& reports = GReports();
    ASSERT_TRUE(reports.LoadReports());
    EXPECT_FALSE(reports.Overlaid);
    EXPECT_FALSE(reports.OverlaidDoneFirst);
    WriteGpt("b.gpt", {" 1 ~0~Report~Summary two"});
    ASSERT_TRUE(SystemOptions().hooks.reloadReports);
    SystemOptions().hooks.reloadReports();
    EXPECT_FALSE(reports.Loaded());
    ASSERT_TRUE(reports.LoadReports());
    EXPECT_EQ(reports.Reports[5].Name, "Summary two");
    EXPECT_EQ(reports.FileCount(), 3);  // the file list is kept
}

// Descriptions must cope with numbers that are not there: item 99 of 13 gives just "Item=99", and
// report 17 gives a text that holds the number.
TEST_F(ReportsTest, DescriptionsAndTraceLines) {
    WriteFixtures();
    CGraphReports& reports = GReports();
    ASSERT_TRUE(reports.LoadReports());
    EXPECT_EQ(reports.ItemDescription(3), "Item=3 :report=Site graph :1~2~Value[22]~ RZ1, RZ2");
    EXPECT_EQ(reports.ItemDescription(99), "Item=99");
    EXPECT_EQ(reports.ReportNameOfNumber(17), "not known:GroupID=17");
    const std::string path = program.Home() + "level.txt";
    const int file = 7;
    OpenFileNumber(file, path, FileNumberMode::Output);
    // Item 3 supplies the code name and the "1~2" numbers; the 2 passed after it opens the line
    // and the note closes it.
    reports.ItemTrace(file, 3, 2, "note");
    int open = file;
    CloseFileNumber(open);
    EXPECT_EQ(test::ReadFile(path), "2------:Value :1~2 :note\r\n");
}

}  // namespace
}  // namespace terva
