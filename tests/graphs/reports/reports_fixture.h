/*
 * Supplies report files and operation codes to the tests of loading and storing reports, and to
 * the run fixture, which takes over the code table and the header. ReportsTest makes the Reports
 * folder, loads the align and orientation codes and binds its code table for the length of a test.
 * WriteFixtures fills the folder with three report files whose lines mix forms and oddities, and
 * ItemsOf and ExpectSameItem then pick out and compare what was loaded.
 */
#pragma once
// A reports folder with the main graph-report file and two more, and the
// operation codes by name as the layouts' code file gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/vb_number.h"
#include "graphs/reports/graph_reports.h"
#include "options/graph_options.h"
#include "runtime/units/code_tables.h"
#include "support/test_program.h"

namespace terva::test {

class FakeOpCodes : public IReportOpCodes {
public:
    std::map<int, std::string> names{{1, "Report"}, {2, "BeginIF"}, {5, "EndIF"},    {20, "VariableText"},
                                     {21, "Text"},  {22, "Value"},  {24, "Picture"}, {28, "Legend"},
                                     {30, "Line"},  {31, "Box"},    {60, "Circle"}};
    std::int16_t GetOpCode(std::string_view text, std::string_view caller) override {
        // A number is taken as the code without a look at the names, so 99 works although it has
        // none; halves go to the even neighbour, so 2.5 gives 2. Names match in any letter case.
        // Anything else gives 0 and a trace line, apart from TYPE, the title of that column in the
        // header line, which gives 0 quietly.
        if (const auto number = ParseLocaleNumber(text)) return static_cast<std::int16_t>(RoundHalfEven(*number));
        for (const auto& [code, name] : names) {
            if (EqualNoCase(name, text)) return static_cast<std::int16_t>(code);
        }
        if (!EqualNoCase(text, "TYPE"))
            TraceLine("OpCode:|" + std::string(text) + "| not found: " + std::string(caller));
        return 0;
    }
    std::string PublicOpCode(int code) override {
        const auto it = names.find(code);
        // A code without a name still gives a readable text, such as "No-Op:99".
        return it != names.end() ? it->second : "No-Op:" + std::to_string(code);
    }
};

// Sixteen columns separated by tildes. ItemLine writes its fields in this order, so a change here
// has to be made there too.
inline constexpr const char* kGptHeader =
    "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~Colour~X1~Y1~X2~Y2~Extra";

class ReportsTest : public ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Reports");
        GOptions().Initialise();
        LoadAlignCodes();
        LoadOrientationCodes();
        BindReportOpCodes([this] { return &codes; });
    }
    // The bound lambda points into this fixture and must not outlive it.
    void TearDown() override { BindReportOpCodes({}); }

    std::string Folder() const { return program.Home() + "Reports/"; }
    // A .GPT file of the header and the lines, CR LF after each.
    std::string WriteGpt(const std::string& name, const std::vector<std::string>& lines) {
        std::string text = std::string(kGptHeader) + "\r\n";
        for (const auto& line : lines) text += line + "\r\n";
        return program.WriteFile("Reports/" + name, text);
    }
    // The main file and two of the folder, in the folder's name order A.GPT,
    // b.gpt (TERVA.GPT, the main file, is read first and once).
    void WriteFixtures() {
        // The lines cover the forms a file may hold: an item before the first report, comments
        // opened by an apostrophe or trailing a line, blank lines and lines of bare tildes, and
        // fields separated by commas instead of tildes. The comma lines name report 1 after report
        // 2 has begun, and the last one names a report 7 that has no heading here. Sparkle is not
        // in the code table, so it gets code 0.
        WriteGpt("TERVA.GPT", {
                                  " 0 ~ 1 ~Text~Before any report",
                                  "' a comment",
                                  " 1 ~0~Report~Site graph",
                                  " 1 ~ 1 ~Text~Hello %SiteName%~~~Centre~GGGGGGGGGGGG~Below~10~~5~95~~~",
                                  " 1 ~ 2 ~Value~RZ1, RZ2~Alias~0.0~c~GGGGGGGGGGHG~2~8~Red~10~20~30~40~extra",
                                  "'1,5,21",
                                  "'1~9~Text~commented out",
                                  " 1 ~ 3 ~Line~~~~LEFT~GGGGGGGGGGGG~~~~0~0~100~100~  ' to the corner",
                                  "~~",
                                  "~",
                                  "",
                                  " 2 ~0~Report~Farm graph",
                                  "1,1,Line,,,,L,1,0,10,2,5,5,50,50",
                                  "1,2,Text,Hi,,,C,1,3,10,Red,5,5,60,60",
                                  "7,3,Sparkle,x,,,centrewrap,GGGGGGGGGG,AboveLeft,8,,1,2,3,4,",
                              });
        // Report number 1 and the name Site graph occur in the main file too, so neither tells the
        // reports of two files apart. Align and orientation appear here as the numbers 7 and -4 as
        // well as by name.
        WriteGpt("A.GPT", {
                              " 1 ~0~Report~Site graph",
                              " 1 ~ 1 ~Text~Second site graph",
                              " 2 ~0~Report~Crop graph",
                              " 2 ~ 1 ~Box~~~~Right~GGGGGGGGGG~~~~1~2~3~4~",
                              " 2 ~ 2 ~Circle~Yellow~~~7~GGGGGGGGGG~-4~~~1~2~3~4~",
                          });
        WriteGpt("b.gpt", {
                              " 1 ~0~Report~Summary",
                              " 1 ~ 1 ~VariableText~Comment",
                          });
        // Lies in the same folder without the .GPT ending, so a folder listing holds something
        // that is not a report file.
        program.WriteFile("Reports/notes.txt", "not a report file\r\n");
    }
    // The items of a report, in their order.
    static std::vector<GraphReportItem> ItemsOf(const CGraphReports& reports, std::int16_t number) {
        std::vector<GraphReportItem> items;
        // Items are numbered from 1 to ItemCount() inclusive, so the element at 0 is not visited.
        // The result holds copies, which stay valid when the reports are loaded again.
        for (int i = 1; i <= reports.ItemCount(); ++i) {
            if (reports.Items[static_cast<std::size_t>(i)].ReportID == number)
                items.push_back(reports.Items[static_cast<std::size_t>(i)]);
        }
        return items;
    }
    int Boxes(std::string_view text) {
        int count = 0;
        for (const auto& m : program.Messages().shown) count += m.text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    FakeOpCodes codes;
};

// Every stored field of two items alike.
inline void ExpectSameItem(const GraphReportItem& a, const GraphReportItem& b) {
    // The checks are EXPECT, so one call lists all the fields that differ instead of stopping at
    // the first. ReportID is not among them: items whose reports were numbered differently can
    // still count as alike.
    EXPECT_EQ(a.ItemActive, b.ItemActive);
    EXPECT_EQ(a.FileReportNumber, b.FileReportNumber);
    EXPECT_EQ(a.ItemNumber, b.ItemNumber);
    EXPECT_EQ(a.Opcode, b.Opcode);
    EXPECT_EQ(a.OpcodeName, b.OpcodeName);
    EXPECT_EQ(a.Source, b.Source);
    EXPECT_EQ(a.Alias, b.Alias);
    EXPECT_EQ(a.VOMAFormat, b.VOMAFormat);
    EXPECT_EQ(a.Align, b.Align);
    EXPECT_EQ(a.Options, b.Options);
    EXPECT_EQ(a.Orientation, b.Orientation);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.ColourText, b.ColourText);
    EXPECT_EQ(a.X1, b.X1);
    EXPECT_EQ(a.Y1, b.Y1);
    EXPECT_EQ(a.X2, b.X2);
    EXPECT_EQ(a.Y2, b.Y2);
    EXPECT_EQ(a.Extra, b.Extra);
    EXPECT_EQ(a.ColourTextLength, b.ColourTextLength);
}

}  // namespace terva::test
