/*
 * Checks how COpCodes reads the operation codes from OPCODES2.TXT and the option codes from
 * OPTIONS.TXT, and turns names into codes, codes into names and both into list entries. A test
 * writes a table into the program folder, calls a load or a lookup, and looks at the answer, the
 * message boxes and the trace. A lookup reads the table itself when none has been loaded, so some
 * tests call no load. The last test runs the same calls over the shipped tables.
 */
#include "layouts/op_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layouts/layouts_fixture.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Built on ProgramTest and not on LayoutsTest, whose SetUp writes a code table: here the folder
// has none until a test writes one. The tests count on OpCodes() starting unread.
class OpCodesTest : public test::ProgramTest {
protected:
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }
    // Pairs text with code, so one comparison checks the names, the codes and their order.
    std::vector<std::pair<std::string, std::int32_t>> Entries(const test::FakeListControl& list) {
        std::vector<std::pair<std::string, std::int32_t>> entries;
        for (const auto& item : list.items) entries.emplace_back(item.text, item.data);
        return entries;
    }
    static constexpr const char* kCodes =
        "Code,Name,GraphReports,Reports,Layouts\r\n"
        "22,Number,1,1,1\r\n"
        "20, VariableText ,1,0,1\r\n"
        "30,Line,1,1,0\r\n"
        "31,Box,1,1\r\n"     // four fields: skipped
        "150,Far,1,1,1\r\n"  // above 100: skipped
        "21,Text,0,0,1,extra\r\n";
};

TEST_F(OpCodesTest, ConfigureFilesLoadTheBuiltInTablesAndTheOperationCodes) {
    program.WriteFile("OPCODES2.TXT", kCodes);
    EXPECT_TRUE(LoadConfigureFiles());
    // No file is written for formats or alignments, so these names come from the built-in tables.
    EXPECT_EQ(FormatCodeFormatText(10), "DWU");
    EXPECT_EQ(AlignCodeName(2), "Centre");
    EXPECT_EQ(OpCodes().PublicOpCode(22), "Number");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpCodesTest, ReadsNamesAndListsAndAnswersCodesBothWays) {
    program.WriteFile("OPCODES2.TXT", kCodes);
    COpCodes& codes = OpCodes();
    ASSERT_TRUE(codes.LoadOpcodes());
    EXPECT_EQ(codes.GetOpCode("number", "test"), 22);
    EXPECT_EQ(codes.GetOpCode("VARIABLETEXT", "test"), 20);  // blanks round the name are not part of it
    EXPECT_EQ(codes.PublicOpCode(20), "VariableText");
    EXPECT_EQ(codes.GetOpCode("Box", "test"), 0);  // its line had four fields
    EXPECT_EQ(codes.GetOpCode("Far", "test"), 0);
    // Code 5 is within 1 to 100 but has no line, so its name is empty; 0 and 101 lie outside the
    // table and get the No-Op text.
    EXPECT_EQ(codes.PublicOpCode(5), "");
    EXPECT_EQ(codes.PublicOpCode(0), "No-Op:0");
    EXPECT_EQ(codes.PublicOpCode(101), "No-Op:101");
    // Numbers stand as they are, in or out of the table.
    EXPECT_EQ(codes.GetOpCode("22", "test"), 22);
    // The line for 150 was skipped, yet the number still stands for itself once its blanks are
    // trimmed.
    EXPECT_EQ(codes.GetOpCode(" 150 ", "test"), 150);

    // Both unknown names answer 0, but "type" does so silently, while "Ghost" is traced along with
    // the caller's name from the second argument.
    EXPECT_EQ(codes.GetOpCode("type", "test"), 0);
    EXPECT_FALSE(test::TraceHolds(program, "OpCode:|type|"));
    EXPECT_EQ(codes.GetOpCode("Ghost", "LoadScreenDefinition"), 0);
    EXPECT_TRUE(test::TraceHolds(program, "OpCode:|Ghost| not found: LoadScreenDefinition"));
    // An empty text names no code, though code 1 has no name.
    EXPECT_EQ(codes.GetOpCode("", "test"), 0);

    test::FakeListControl layouts(ListKind::ComboBox);
    // An entry left from before shows that LoadCombo empties the list first.
    layouts.Add("old", 9);
    codes.LoadCombo(layouts, static_cast<int>(OpCodeGroup::Layouts));
    EXPECT_EQ(Entries(layouts),
              (std::vector<std::pair<std::string, std::int32_t>>{{"VariableText", 20}, {"Text", 21}, {"Number", 22}}));
    EXPECT_EQ(layouts.backColor, 0xF0FBFF);
    test::FakeListControl reports;
    codes.LoadCombo(reports, static_cast<int>(OpCodeGroup::Reports));
    EXPECT_EQ(Entries(reports), (std::vector<std::pair<std::string, std::int32_t>>{{"Number", 22}, {"Line", 30}}));
    test::FakeListControl none;
    // The table has flags for groups 0 to 2 only, so group 3 offers nothing.
    codes.LoadCombo(none, 3);
    EXPECT_TRUE(none.items.empty());
}

TEST_F(OpCodesTest, AMissingFileIsToldOnceAndLeavesOnlyNumbers) {
    COpCodes& codes = OpCodes();
    // A missing file counts as loaded: the user is told, the answer is true, and later calls do
    // not look again.
    EXPECT_TRUE(codes.LoadOpcodes());
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_NE(Boxes()[0].find("OPCODES2.TXT"), std::string::npos);
    EXPECT_EQ(codes.GetOpCode("Number", "test"), 0);
    EXPECT_EQ(codes.GetOpCode("22", "test"), 22);
    EXPECT_EQ(codes.PublicOpCode(22), "");
    // The run goes on without the table: the folder is not read again.
    program.WriteFile("OPCODES2.TXT", kCodes);
    EXPECT_TRUE(codes.LoadOpcodes());
    EXPECT_EQ(codes.PublicOpCode(22), "");
    EXPECT_EQ(Boxes().size(), 1U);
}

TEST_F(OpCodesTest, ANegativeCodeFailsTheLoadAndTheNextUseReadsAgain) {
    // The good line for 22 comes before the bad one, yet "Number" is not found below: a failed
    // load leaves no names to use.
    program.WriteFile("OPCODES2.TXT", "heading\r\n22,Number,1,1,1\r\n-3,Bad,1,1,1\r\n");
    COpCodes& codes = OpCodes();
    EXPECT_FALSE(codes.LoadOpcodes());
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_NE(Boxes()[0].find("COpCodes:LoadOpcodes"), std::string::npos);
    EXPECT_TRUE(test::TraceHolds(program, "Error="));
    // Still bad: traced, not shown again.
    EXPECT_EQ(codes.GetOpCode("Number", "test"), 0);
    EXPECT_EQ(Boxes().size(), 1U);

    program.WriteFile("OPCODES2.TXT", "heading\r\n22,Number,1,1,1\r\n");
    // A failed load is not remembered as done, so this lookup reads the mended file without a call
    // to LoadOpcodes.
    EXPECT_EQ(codes.GetOpCode("Number", "test"), 22);
}

TEST_F(OpCodesTest, TheHeadingLineIsSkippedWhateverItHolds) {
    // The first line would be a valid entry for 22, but it is dropped by its place alone. The
    // lines here end in a plain line feed, which is read as well.
    program.WriteFile("OPCODES2.TXT", "22,Heading,1,1,1\n23,Real,1,1,1\n");
    EXPECT_EQ(OpCodes().PublicOpCode(22), "");
    EXPECT_EQ(OpCodes().PublicOpCode(23), "Real");
}

TEST_F(OpCodesTest, OptionCodesAreReadOnceAndListedWhenOffered) {
    program.WriteFile("OPTIONS.TXT",
                      "Code,Name,Offered\r\n4, Delivered Irrigations,1\r\n1,Effective Rainfalls,1\r\n2,Hidden,0\r\n");
    COpCodes& codes = OpCodes();
    test::FakeListControl list;
    codes.LoadOptionsCombo(list);
    // Sorted by code, without the line whose flag is 0. The blank before "Delivered" is kept,
    // unlike the blanks round operation names.
    EXPECT_EQ(Entries(list), (std::vector<std::pair<std::string, std::int32_t>>{{"Effective Rainfalls", 1},
                                                                                {" Delivered Irrigations", 4}}));
    // A second fill reads no file: the table as read fills it again.
    std::filesystem::remove(program.Home() + "OPTIONS.TXT");
    test::FakeListControl again;
    codes.LoadOptionsCombo(again);
    EXPECT_EQ(Entries(again), Entries(list));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpCodesTest, BadOptionLinesFailTheOptionTable) {
    // One text fails on the code 61, the other on a flag that is not a number.
    const char* bad[] = {"h\r\n61,Beyond,1\r\n", "h\r\n5,Flag,yes\r\n"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        program.WriteFile("OPTIONS.TXT", text);
        // A new object for each text, so the second starts with nothing read.
        COpCodes codes;
        EXPECT_FALSE(codes.LoadOptionCodes());
        test::FakeListControl list;
        list.Add("kept", 1);
        // When the table fails, the list is left as it was and not emptied.
        codes.LoadOptionsCombo(list);
        EXPECT_EQ(list.items.size(), 1U);
    }
}

TEST_F(OpCodesTest, WithoutAnOptionFileTheListStaysEmpty) {
    test::FakeListControl list;
    OpCodes().LoadOptionsCombo(list);
    // The second call finds the file already known to be missing, so the box count stays at one.
    OpCodes().LoadOptionsCombo(list);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(Boxes().size(), 1U);
}

TEST_F(OpCodesTest, TheShippedFilesNameEveryCodeTheInterpretersActOn) {
    for (const char* name : {"OPCODES2.TXT", "OPTIONS.TXT"}) {
        std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/" + name, program.Home() + name);
    }
    COpCodes& codes = OpCodes();
    ASSERT_TRUE(codes.LoadOpcodes());
    ASSERT_TRUE(codes.LoadOptionCodes());
    struct Use {
        int group;
        std::vector<int> codes;
    };
    // The whole list is compared, in ascending order, so a code newly offered to a group in the
    // shipped file must be added here too.
    const Use uses[] = {
        // Graph reports: the interpreter's blocks and items.
        {0, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 24, 25, 28, 29,
             30, 31, 32, 33, 34, 35, 36, 37, 41, 50, 51, 52, 53, 54, 56, 58, 59, 60, 61, 62, 63, 65, 67}},
        // Report definitions: printed, web and file items.
        {1, {20, 21, 22, 24, 25, 28, 30, 31, 32, 33, 36, 38, 41, 42, 43, 45, 47, 48, 52}},
        // Screen layouts: the sites grid and the schedule.
        {2, {20, 21, 22, 25, 36, 38, 39, 41, 45, 49, 52}},
    };
    for (const Use& use : uses) {
        test::FakeListControl list;
        codes.LoadCombo(list, use.group);
        std::vector<int> listed;
        for (const auto& item : list.items) listed.push_back(item.data);
        EXPECT_EQ(listed, use.codes) << "group " << use.group;
    }
    // Every name reads back as its own code, and none is a word a
    // definition file keeps for itself.
    for (int code = 1; code <= COpCodes::kMaxOpCode; ++code) {
        const std::string name = codes.PublicOpCode(code);
        if (name.empty()) continue;
        EXPECT_EQ(codes.GetOpCode(name, "test"), code) << name;
        for (const char* word : {"REPORTTITLE", "OPTIONS", "COLOURS", "TYPE", "SECTION"}) EXPECT_NE(name, word);
    }
    test::FakeListControl options;
    codes.LoadOptionsCombo(options);
    // A lower bound only, so options may be added to the shipped file without a change here.
    EXPECT_GE(options.items.size(), 20U);
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace terva
