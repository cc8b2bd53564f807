/*
 * Tests the list of global formulas: reading and writing its comma-separated file, editing by
 * position, looking up references and asking before a save. The fixture works on the program's one
 * shared list and on files below a test home folder. A load replaces the list, edits mark it as
 * changed, and a save writes only a changed list and clears the mark. Failures must show exactly
 * one message and keep unsaved work, so many tests compare the box count, the list and the file on
 * disk together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "formulas/global_formulas.h"
#include "runtime/settings/settings.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// 55 characters with the line end, a length the round trip test relies on when it cuts the file
// apart.
constexpr const char* kHeaderLine = "Selected,Formula,Format,StyleNumber,Name,Number,Spare\r\n";

class GlobalFormulasTest : public test::ProgramTest {
protected:
    CGlobalFormulas& g() { return GlobalFormulas(); }
    std::string Path(const std::string& name = "FORMULAS.TXT") { return program.Home() + "Shared/" + name; }
    void Write(const std::string& content, const std::string& name = "FORMULAS.TXT") {
        program.WriteFile("Shared/" + name, content);
    }
    std::string Read(const std::string& name = "FORMULAS.TXT") {
        // Binary mode keeps the CR LF line ends as they are on disk, so the comparisons cover them
        // too.
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Append(std::int16_t selected, const std::string& formula, const std::string& format, std::int16_t style,
                const std::string& name, const std::string& number) {
        g().Add();
        // Positions count from 1 and Add appends at the end, so the count after adding is the new
        // formula's position.
        const int i = g().Count();
        g().SetSelected(i, selected);
        g().SetFormula(i, formula);
        g().SetVOMAFormat(i, format);
        g().SetStyleNumber(i, style);
        g().SetName(i, name);
        g().SetNumber(i, number);
    }
    // The number grows over the whole test, so a check inside a loop has to compare it with the
    // count taken before.
    std::size_t Boxes() { return program.Messages().shown.size(); }
};

// The texts hold commas, quotes, outer blanks and accented letters, and the styles include 32767
// and -32768, the ends of the 16-bit range. All of it must come back unchanged after a save and a
// load.
TEST_F(GlobalFormulasTest, RoundTripWithCommasAndQuotes) {
    Write(kHeaderLine);
    ASSERT_TRUE(g().LoadFormulas());
    EXPECT_EQ(g().Filename(), Path());
    Append(0, "", "0.00", 1, "", "");
    Append(-1, "X = IF(A > 1, 2, 3)", "#,##0.0", 32767, "Say \"hi\", then \"\"", "7, or 8");
    Append(5, "\"", "\"\"", -32768, "Café, \"Zoë\"", " 3 ");
    Append(0, "A,B", "", 0, ",", "\",\"");
    ASSERT_TRUE(g().SaveFormulas());
    EXPECT_FALSE(g().Changed());

    const std::string file = Read();
    // The first 55 characters are the header; the next 24 are the first record with its line end.
    EXPECT_EQ(file.substr(0, 55), kHeaderLine);
    // A formula not ticked with only the format 0.00 and the plot style 1.
    EXPECT_EQ(file.substr(55, 24), "0,\"\",\"0.00\",1,\"\",\"\",\"\"\r\n");
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));

    // A copy is taken because loading replaces the list, leaving nothing to compare with
    // otherwise.
    const std::vector<GlobalFormula> before = [this] {
        std::vector<GlobalFormula> list;
        for (int i = 1; i <= g().Count(); ++i) {
            list.push_back({g().Selected(i), g().Number(i), g().Name(i), g().Formula(i), g().VOMAFormat(i),
                            g().StyleNumber(i), g().Spare(i)});
        }
        return list;
    }();
    ASSERT_TRUE(g().LoadFormulas());
    ASSERT_EQ(g().Count(), 4);
    for (int i = 1; i <= 4; ++i) {
        const GlobalFormula& b = before[static_cast<std::size_t>(i) - 1];
        EXPECT_EQ(g().Selected(i), b.selected) << i;
        EXPECT_EQ(g().Formula(i), b.formula) << i;
        EXPECT_EQ(g().VOMAFormat(i), b.format) << i;
        EXPECT_EQ(g().StyleNumber(i), b.styleNumber) << i;
        EXPECT_EQ(g().Name(i), b.name) << i;
        EXPECT_EQ(g().Number(i), b.number) << i;
    }
    // Loading fills the list but must not mark it as changed, or the next close would ask to save.
    EXPECT_FALSE(g().Changed());
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(GlobalFormulasTest, FilesAsTheyMayBeFound) {
    struct Case {
        std::string content;
        int count;
        std::string firstFormula;
        std::string firstName;
        std::int16_t firstStyle;
    } cases[] = {
        {"", 0, "", "", 0},
        {"Selected,Formula,Format,StyleNumber,Name,Number,Spare", 0, "", "", 0},
        {kHeaderLine, 0, "", "", 0},
        // Without a header the first line is a record.
        {"0,\"A + 1\",\"\",2,\"First\",\"1\",\"\"\r\n0,\"B\",\"\",0,\"Second\",\"2\",\"\"\r\n", 2, "A + 1", "First", 2},
        {"-1,\"A\",\"\",0,\"N\",\"\",\"\"\r\n", 1, "A", "N", 0},
        // Leading blanks, commas inside quotes, blank lines, LF line ends.
        {"header\n\n 0 , \"X = MIN(1, 2)\" ,\"0.0\",  3,\"N\",\"7\",\"s\"\n\n\n", 1, "X = MIN(1, 2)", "N", 3},
        // Texts without quotes; an integer that is no number reads as 0.
        {"header\r\nx,A+1,0.0,y,Name,5,\r\n", 1, "A+1", "Name", 0},
        // Fields run on over line ends; what follows a record's last field is not read.
        {"header\r\n0,\"A\"\r\n\"\",4,\"N\",\"\",\"\",\"extra\",9\r\n", 1, "A", "N", 4},
        // A byte-order mark is no header.
        {"\xEF\xBB\xBF"
         "0,\"A\",\"\",1,\"N\",\"\",\"\"\r\n",
         1, "A", "N", 1},
        // A file of the old program in Windows-1252.
        {"header\r\n0,\"A\",\"\",0,\"Caf\xe9\",\"\",\"\"\r\n", 1, "A", "Café", 0},
    };
    // A record has seven fields, and they are counted rather than taken line by line. In the case
    // running over a line end, 0 and "A" come from one line and the format, style 4 and the rest
    // from the next; "extra" and 9 come after the seventh field and are dropped.
    for (const Case& c : cases) {
        Write(c.content);
        EXPECT_TRUE(g().LoadFormulas()) << c.content;
        ASSERT_EQ(g().Count(), c.count) << c.content;
        // Position 1 of an empty list gives empty texts and a style of 0, so the same checks serve
        // the cases with a count of 0.
        EXPECT_EQ(g().Formula(1), c.firstFormula) << c.content;
        EXPECT_EQ(g().Name(1), c.firstName) << c.content;
        EXPECT_EQ(g().StyleNumber(1), c.firstStyle) << c.content;
    }
    EXPECT_EQ(Boxes(), 0u);
}

// A load succeeds as a whole or changes nothing. The first two bad files cannot be read to the end
// of a record, and the third has a style that does not fit 16 bits.
TEST_F(GlobalFormulasTest, AFailedLoadIsReportedAndLeavesTheFormulasAsTheyWere) {
    Write(std::string(kHeaderLine) + "0,\"Good\",\"\",0,\"N\",\"1\",\"\"\r\n");
    ASSERT_TRUE(g().LoadFormulas());
    // An edit not yet saved is part of what the grid shows.
    Append(0, "Typed", "", 1, "T", "2");

    const char* cases[] = {
        "header\r\n0,\"A\",\"\",0,\"N\",\"1\",\"\"\r\n0,\"B\",\"\"",  // cut short
        "header\r\n0,\"A\",\"\",0,\"N\",\"1\",\"unclosed\r\n",
        "header\r\n0,\"A\",\"\",99999,\"N\",\"1\",\"\"\r\n",  // beyond 16 bits
    };
    // The setting chooses the file that the next load reads; the list itself still belongs to the
    // first file.
    SaveLocalSetting("GENERAL", "GlobalFormulas", "bad.txt");
    for (const char* content : cases) {
        SCOPED_TRACE(content);
        Write(content, "bad.txt");
        const std::size_t boxes = Boxes();
        EXPECT_FALSE(g().LoadFormulas());
        ASSERT_EQ(Boxes(), boxes + 1);
        EXPECT_NE(program.Messages().shown.back().text.find("GlobalFormulas:Load"), std::string::npos);
        // In two of the files a complete record "A" comes before the fault, so a count of 2 also
        // shows that no part of a bad file was added.
        ASSERT_EQ(g().Count(), 2);
        EXPECT_EQ(g().Formula(1), "Good");
        EXPECT_EQ(g().Formula(2), "Typed");
        EXPECT_EQ(g().Filename(), Path());
        // The unsaved "Typed" entry must still count as a change, or the save below would write
        // nothing.
        EXPECT_TRUE(g().Changed());
    }
    // The kept list goes back to its own file; the failed one is never written.
    ASSERT_TRUE(g().SaveFormulas());
    EXPECT_NE(Read().find("\"Typed\""), std::string::npos);
    // The loop wrote bad.txt three times, so it must still hold the last of the three contents.
    EXPECT_EQ(Read("bad.txt"), cases[2]);
}

// A missing file is treated differently from a damaged one: the list is emptied. The file name
// still stays that of the last good load, and one message names the file that was not found.
TEST_F(GlobalFormulasTest, MissingFile) {
    Write(kHeaderLine);
    ASSERT_TRUE(g().LoadFormulas());
    SaveLocalSetting("GENERAL", "GlobalFormulas", "missing.txt");
    EXPECT_FALSE(g().LoadFormulas());
    EXPECT_EQ(g().Count(), 0);
    EXPECT_EQ(g().Filename(), Path());
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("missing.txt"), std::string::npos);
}

TEST_F(GlobalFormulasTest, References) {
    Append(0, "RZ1 - 10", "AMT", 0, "Deficit", "3");
    Append(0, "two", "", 0, "Other", "03");
    Append(0, "empty", "", 0, "Empty", "");
    Append(0, "x7", "", 0, "deficit", "x7");
    Append(0, "four", "", 0, "12", "4.0");
    struct Case {
        const char* reference;
        const char* formula;  // nullptr: no match
    } cases[] = {
        {"3", "RZ1 - 10"}, {"3.4", "RZ1 - 10"},     {"2.5", nullptr},        {"3.5", "four"},      {"0", "empty"},
        {"12", "four"},    {"deficit", "RZ1 - 10"}, {"DEFICIT", "RZ1 - 10"}, {"nothing", nullptr}, {"", nullptr},
    };
    // A number is rounded before it is compared: 3.4 finds 3, 2.5 goes to 2 and finds nothing, and
    // 3.5 goes to 4 and finds the entry numbered "4.0". An empty number counts as 0. "12" is
    // nobody's number but is found as a name. Where several entries fit, as with "3" and "03" or
    // the two "deficit" names, the first one wins.
    for (const Case& c : cases) {
        // The formula is both input and output. The marker texts show that a reference without a
        // match leaves all three strings alone.
        std::string formula = c.reference;
        std::string alias = "alias";
        std::string format = "format";
        EXPECT_EQ(g().ReplaceWithGlobalFormula(formula, alias, format), c.formula != nullptr) << c.reference;
        if (c.formula) {
            EXPECT_EQ(formula, c.formula) << c.reference;
        } else {
            EXPECT_EQ(formula, c.reference);
            EXPECT_EQ(alias, "alias");
            EXPECT_EQ(format, "format");
        }
    }
    std::string formula = "3";
    std::string alias;
    std::string format;
    g().ReplaceWithGlobalFormula(formula, alias, format);
    // On a match, the alias receives the entry's name and the format receives its format.
    EXPECT_EQ(alias, "Deficit");
    EXPECT_EQ(format, "AMT");
}

TEST_F(GlobalFormulasTest, PositionsAddDeleteAndNames) {
    Write(kHeaderLine);
    ASSERT_TRUE(g().LoadFormulas());
    for (const char* name : {"a", "b", "c"}) Append(0, name, "", 7, name, "");
    // Saving clears the changed mark, so the checks below can show what sets it again.
    ASSERT_TRUE(g().SaveFormulas());
    // Positions 0 and 4 lie just outside the three entries. Reading there gives an empty text or
    // 0, and writing is ignored without marking a change.
    EXPECT_EQ(g().Name(0), "");
    EXPECT_EQ(g().Name(4), "");
    EXPECT_EQ(g().StyleNumber(0), 0);
    g().SetFormula(0, "x");
    g().SetStyleNumber(4, 1);
    EXPECT_FALSE(g().Changed());

    g().Delete(2);
    EXPECT_TRUE(g().Changed());
    ASSERT_EQ(g().Count(), 2);
    // The entries after the deleted one move up, so "c" goes from position 3 to 2.
    EXPECT_EQ(g().Name(2), "c");
    test::FakeListControl list;
    // An item left over from before shows that LoadNames clears the control first.
    list.Add("old", 9);
    g().LoadNames(list, true);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[1].text, "[G2] c");
    // The item data holds the position in the list, which stays the key even when the text shows
    // only "G1".
    EXPECT_EQ(list.items[1].data, 2);
    g().LoadNames(list, false);
    EXPECT_EQ(list.items[0].text, "G1");
    EXPECT_EQ(list.items[0].data, 1);
}

TEST_F(GlobalFormulasTest, SavingOnlyWhatChanged) {
    Write(kHeaderLine);
    ASSERT_TRUE(g().LoadFormulas());
    // With the file gone, any write would bring it back. An unchanged list therefore reports
    // success without touching the disk.
    fs::remove(Path());
    EXPECT_TRUE(g().SaveFormulas());
    EXPECT_FALSE(fs::exists(Path()));
    EXPECT_TRUE(g().SaveIfDirty());
    EXPECT_EQ(Boxes(), 0u);

    g().Add();
    // The answers are used in this order, one for each question. Cancel returns false and keeps
    // the change; No returns true and drops the changed mark, but keeps the added formula in the
    // list.
    program.Messages().answers = {vbCancel, vbNo, vbYes};
    EXPECT_FALSE(g().SaveIfDirty());
    EXPECT_TRUE(g().Changed());
    EXPECT_EQ(program.Messages().shown.back().text.find(Path() + " ?") != std::string::npos, true);
    EXPECT_TRUE(g().SaveIfDirty());  // No: nothing written, nothing asked again
    EXPECT_FALSE(fs::exists(Path()));
    EXPECT_TRUE(g().SaveIfDirty());
    // Two questions so far: the third call found nothing changed and did not ask.
    EXPECT_EQ(Boxes(), 2u);
    // A new edit sets the changed mark again, which leads to the question answered with Yes.
    g().SetName(1, "n");
    EXPECT_TRUE(g().SaveIfDirty());  // Yes
    EXPECT_EQ(Read(), std::string(kHeaderLine) + "0,\"\",\"\",0,\"n\",\"\",\"\"\r\n");
}

TEST_F(GlobalFormulasTest, TheShippedFileIsAnEmptyListThatCanBeSaved) {
    fs::create_directories(program.Home() + "Shared");
    // Works on a copy, so the save below leaves the resource file alone. The folder is created
    // first because copy_file does not create it.
    fs::copy_file(std::string(TERVA_RESOURCES_DIR) + "/Shared/FORMULAS.TXT", Path());
    ASSERT_TRUE(g().LoadFormulas());
    EXPECT_EQ(g().Count(), 0);
    Append(0, "A = 1", "", 0, "a", "1");
    EXPECT_TRUE(g().SaveFormulas());
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(GlobalFormulasTest, AFailedSaveKeepsTheChanges) {
    // The folder does not exist, so the file cannot be created there. The changed mark must stay
    // set, so that a later save can still write the formulas.
    g().SetFilename(program.Home() + "no such folder/FORMULAS.TXT");
    g().Add();
    EXPECT_FALSE(g().SaveFormulas());
    EXPECT_TRUE(g().Changed());
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("GlobalFormulas:Save"), std::string::npos);
}

TEST_F(GlobalFormulasTest, ASaveLeavesNoTemporaryAndNeverWritesThroughALink) {
    Write(kHeaderLine);
    Write("not yours", "victim.txt");
    // Someone put a link where a fixed temporary name would be.
    fs::create_symlink(Path("victim.txt"), Path("FORMULAS.TXT.tmp"));
    ASSERT_TRUE(g().LoadFormulas());
    Append(0, "A+1", "0.0", 1, "N", "1");
    ASSERT_TRUE(g().SaveFormulas());
    EXPECT_EQ(Read(), std::string(kHeaderLine) + "0,\"A+1\",\"0.0\",1,\"N\",\"1\",\"\"\r\n");
    // The saved list must be an ordinary file, not the planted link moved into its place.
    EXPECT_FALSE(fs::is_symlink(Path()));
    EXPECT_EQ(Read("victim.txt"), "not yours");
    // The link is still there as well, so the save neither wrote through it nor replaced it.
    EXPECT_TRUE(fs::is_symlink(Path("FORMULAS.TXT.tmp")));
    int files = 0;
    for (const auto& e : fs::directory_iterator(program.Home() + "Shared"))
        files += e.path().filename().string()[0] == '.';
    EXPECT_EQ(files, 0);  // no temporary left
}

}  // namespace
}  // namespace terva
