// Running a report: the block rules, includes, the level file and the run's
// own state.
#include <filesystem>
#include <fstream>

#include "formulas/evaluate.h"
#include "graphs/reports/report_run_fixture.h"
#include "options/option_keys.h"
#include "runtime/settings/setting_key.h"

namespace terva::test {
namespace {

// These helpers build one item each from its opcode and source text, so that the table below reads
// like a report.
Line If(const std::string& c) { return {2, c}; }
Line ElseIf(const std::string& c) { return {3, c}; }
Line Else() { return {4, ""}; }
Line EndIf() { return {5, ""}; }
Line Select(const std::string& v) { return {6, v}; }
Line Case(const std::string& c) { return {7, c}; }
Line EndSelect() { return {8, ""}; }
Line Text(const std::string& t) { return {21, t}; }

// Gives the last line that is not empty, without the CR that getline leaves at the end of a CRLF
// line. A file that cannot be opened gives an empty string, which matches none of the expected
// lines.
std::string LastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) last = line;
    }
    return last;
}

struct BlockCase {
    const char* name;
    std::vector<Line> items;
    std::vector<std::string> drawn;
    const char* finalLine;
};

// Opens and closes the same number of blocks, so a "not balanced" result comes from the level
// limit and not from the items. The text after the last EndIf shows that the run is back outside
// the blocks.
std::vector<Line> Nested(int depth) {
    std::vector<Line> items;
    for (int i = 0; i < depth; ++i) items.push_back(If("1"));
    items.push_back(Text("deep"));
    for (int i = 0; i < depth; ++i) items.push_back(EndIf());
    items.push_back(Text("after"));
    return items;
}

class BlockRules : public ReportRunTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockRules, RunTheBranchesOfTheirLevel) {
    const BlockCase& c = GetParam();
    // The level file is written only with this option on, and the last check reads that file.
    SaveLocalSetting(keys::ReloadStuff, Variant(1));
    VQ().AssignText("KIND", "B");
    VQ().AssignText("NUM", "3");
    WriteReports(Report(1, "Blocks", c.items));
    EXPECT_TRUE(GReports().PublicProcessReport("Blocks"));
    EXPECT_EQ(Texts(), c.drawn);
    EXPECT_EQ(LastLine(program.Home() + "Blocks_level.txt"), c.finalLine);
}

// ElseIf looks only at its own condition, so it runs even after a true If; Else runs when no
// branch before it did. A case list is split at the commas without trimming: "A, B" holds "A" and
// " B", so KIND = B matches neither. "<5" compares the value of NUM, 3. An inner If goes by its
// own flag even inside a false one, and its EndIf brings the outer flag back. With eleven blocks
// the level stops at 10, so the eleventh EndIf falls below 0, is set back to 0 and marks the run
// as not balanced.
INSTANTIATE_TEST_SUITE_P(
    Table, BlockRules,
    ::testing::Values(
        BlockCase{"IfAndElseIfBothTrueRunBoth",
                  {If("1"), Text("a"), ElseIf("1"), Text("b"), Else(), Text("c"), EndIf()},
                  {"a", "b"},
                  "Final level=0 so all ok"},
        BlockCase{
            "OnlyElseIfTrue", {If("0"), Text("a"), ElseIf("1"), Text("b"), EndIf()}, {"b"}, "Final level=0 so all ok"},
        BlockCase{"ElseWhenNoBranchRan",
                  {If("0"), Text("a"), ElseIf("0"), Text("b"), Else(), Text("c"), EndIf(), Text("d")},
                  {"c", "d"},
                  "Final level=0 so all ok"},
        BlockCase{"TwoMatchingCasesRunAndElseDoesNot",
                  {Select("KIND"), Case("A"), Text("a"), Case("B"), Text("b"), Case("x,B"), Text("b2"), Else(),
                   Text("else"), EndSelect()},
                  {"b", "b2"},
                  "Final level=0 so all ok"},
        BlockCase{"ComparisonCaseEvaluatesTheSelectText",
                  {Select("NUM"), Case("<5"), Text("small"), Case(">5"), Text("big"), EndSelect()},
                  {"small"},
                  "Final level=0 so all ok"},
        BlockCase{"SpaceAfterCommaIsPartOfTheCase",
                  {Select("KIND"), Case("A, B"), Text("ab"), Else(), Text("else"), EndSelect()},
                  {"else"},
                  "Final level=0 so all ok"},
        BlockCase{"IfInAFalseIfFollowsItsOwnFlag",
                  {If("0"), Text("outer"), If("1"), Text("inner"), EndIf(), Text("outer again"), EndIf(), Text("end")},
                  {"inner", "end"},
                  "Final level=0 so all ok"},
        BlockCase{"TenLevelsAreBalanced", Nested(10), {"deep", "after"}, "Final level=0 so all ok"},
        BlockCase{"NestingPastTenStaysAtTen", Nested(11), {"deep", "after"}, "Final level=0 - not balanced"},
        BlockCase{"EndIfAtLevelZeroIsCorrected", {EndIf(), Text("still")}, {"still"}, "Final level=0 - not balanced"},
        BlockCase{"OpenBlockAtTheEnd", {If("1"), Text("open")}, {"open"}, "Final level=1 - not balanced"},
        BlockCase{"NoItems", {}, {}, "Final level=0 so all ok"}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST_F(ReportRunTest, AnUnbalancedEndIfIsTracedWithItsLevel) {
    WriteReports(Report(1, "Blocks", {EndIf()}));
    EXPECT_TRUE(GReports().PublicProcessReport("Blocks"));
    // The trace shows the level before it is corrected, -1, while IFLevel() afterwards gives 0.
    EXPECT_TRUE(Traced("Unbalanced IF:fi_IFLevel=-1"));
    EXPECT_EQ(GReports().IFLevel(), 0);
}

TEST_F(ReportRunTest, TheLevelFileIsNamedAfterTheReportInTheProgramFolder) {
    EXPECT_EQ(CGraphReports::LevelFileName("Block 7 report"), program.Home() + "Block_7_report_level.txt");
    // A shared report's name cannot place the file elsewhere.
    for (const char* name : {"../../etc/x", "a/b\\c", "C:evil"}) {
        const std::filesystem::path path(CGraphReports::LevelFileName(name));
        // parent_path() leaves out the closing slash that Home() ends with, so it is put back for
        // the comparison.
        EXPECT_EQ(path.parent_path().string() + "/", program.Home()) << name;
    }
}

TEST_F(ReportRunTest, WithoutTheReloadOptionNoLevelFileIsWritten) {
    WriteReports(Report(1, "Quiet", {Text("a")}));
    EXPECT_TRUE(GReports().PublicProcessReport("Quiet"));
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "Quiet_level.txt"));
}

TEST_F(ReportRunTest, AMissingIncludeIsToldOnceAndTheRunGoesOn) {
    WriteReports(Report(1, "Main", {Text("before"), {28, "Nowhere"}, Text("after")}));
    EXPECT_TRUE(GReports().PublicProcessReport("Main"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "after"}));
    // The message names the missing report, and the items after the include still run.
    EXPECT_EQ(BoxesHolding("Nowhere"), 1);
}

TEST_F(ReportRunTest, AnIncludedReportRunsAtTheIncludesPlace) {
    WriteReports(Report(1, "Main", {Text("one"), {28, "Part"}, Text("three")}) + Report(2, "Part", {Text("two")}));
    EXPECT_TRUE(GReports().PublicProcessReport("Main"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ReportRunTest, AReportIncludingItselfStopsAtTheDepthBound) {
    // The text comes before the include, so every run draws one "x" and the number of texts is the
    // number of runs.
    WriteReports(Report(1, "Loop", {Text("x"), {28, "Loop"}}));
    EXPECT_TRUE(GReports().PublicProcessReport("Loop"));
    // The outer run and one run per allowed include.
    EXPECT_EQ(Texts().size(), static_cast<std::size_t>(CGraphReports::kMaxIncludeDepth + 1));
    // One message for the whole chain: the outer runs do not repeat it as they finish.
    EXPECT_EQ(BoxesHolding("included more than"), 1);
}

TEST_F(ReportRunTest, AReportNotFoundIsFalseAndDrawsNothing) {
    WriteReports(Report(1, "Main", {Text("a")}));
    EXPECT_FALSE(GReports().PublicProcessReport("Other"));
    EXPECT_TRUE(Texts().empty());
    // The private call returns true for the same unknown name, so its result does not tell whether
    // the report exists.
    EXPECT_TRUE(GReports().PrivateProcessReport("Other"));
}

TEST_F(ReportRunTest, ReportOptionsLastOnlyForTheRun) {
    GOptions().SetListID(7);
    WriteReports(Report(1, "Opts", {{15, "12", "", "", "", "", "3"}}));
    EXPECT_TRUE(GReports().PublicProcessReport("Opts"));
    EXPECT_FALSE(GOptions().ReportOptionsActive());
    // The list chosen before the run is back in force once the report's own options are switched
    // off.
    EXPECT_EQ(GOptions().ListID(), 7);
}

TEST_F(ReportRunTest, ACommentItemCopiesTheCommentAfterTheRunEvenWhenNotDrawn) {
    // The item has no position and so draws nothing, but naming COMMENT is enough to have the
    // comment copied, once.
    WriteReports(Report(1, "Note", {{20, "COMMENT", ""}}));
    EXPECT_TRUE(GReports().PublicProcessReport("Note"));
    EXPECT_EQ(site.comments, 1);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ReportRunTest, AFailedItemEndsTheItemsButNotTheRun) {
    // A border item whose width is no number.
    Line border{58, "", "10", "10"};
    border.colour = "Red";
    border.fontSize = "abc";
    WriteReports(Report(1, "Bad", {Text("a"), border, Text("b")}));
    EXPECT_TRUE(GReports().PublicProcessReport("Bad"));
    // The text after the bad item is missing, as the error ends the item loop. The run itself
    // still returns true and shows one message.
    EXPECT_EQ(Texts(), std::vector<std::string>{"a"});
    EXPECT_EQ(BoxesHolding("ProcessItem()"), 1);
}

}  // namespace
}  // namespace terva::test
