// Import definition files: the template, the round trip of every line kind,
// hand-written files, and files that cannot be read whole.
#include <gtest/gtest.h>

#include <random>

#include <filesystem>

#include "intake/import/import_engine.h"
#include "intake/import/import_fixture.h"

namespace terva {
namespace {

using test::Lines;

// Each test runs on a new fixture object, so engine starts with its default settings. Within one
// test it keeps what earlier loads left in it, and tests that must know where a value came from
// make another CImport.
class DefinitionTest : public test::ProgramTest {
protected:
    // Definitions live in the shared folder.
    void SetUp() override { std::filesystem::create_directories(program.Home() + "Shared"); }
    // Puts text under Shared/import/, points engine at that path and returns the result of the
    // load. A second call in the same test works on the same engine, with the settings of the
    // first still in it.
    bool Load(const std::string& text, const std::string& name = "def.ipt") {
        engine.SetImportDefinitionFile(program.WriteFile("Shared/import/" + name, text));
        return engine.LoadImportDefinition();
    }
    CImport engine;
};

// The files are compared as whole texts, so the order of lines and the line ends count too.
// Loading the result then shows that the template is itself a definition, with items numbered from
// 1.
TEST_F(DefinitionTest, NewDefinitionWritesTheTemplateByteForByte) {
    engine.SetImportDefinitionFile(program.Home() + "Shared/new.ipt");
    ASSERT_TRUE(engine.AddNewIPT());
    EXPECT_EQ(test::ReadFile(program.Home() + "Shared/new.ipt"),
              test::ReadFile(std::string(TERVA_TEST_DATA_DIR) + "/import/template.ipt"));
    ASSERT_TRUE(engine.LoadImportDefinition());
    EXPECT_EQ(engine.NumItems(), 4);
    EXPECT_EQ(engine.Destination(4), "EDWU");
    EXPECT_EQ(engine.Comment(1), "must have a date");
    EXPECT_EQ(engine.MinValue(2), "0.1");
}

// Fills the settings and two items, saves them and reads the file into a second engine. A new line
// kind needs a value here and a check below, otherwise a field lost in saving or loading goes
// unseen.
TEST_F(DefinitionTest, SaveThenLoadKeepsEveryLineKind) {
    auto& d = engine.Settings();
    // Held without the apostrophe that opens a comment line in the file; the loader takes it off.
    engine.CommentLines() = {"Weather station at the pump shed", "second note"};
    d.ParseCharacter = ";";
    d.LatestDate = 0;
    d.SaveOrphan = 1;
    d.SaveSameDay = 1;
    d.DoFrequency = 1;
    d.FrequencyIncrement = "12:00";
    d.StartingAt = "06:00";
    d.Where = "RAIN > 0";
    d.ArrayID = "105";
    d.ArrayIDColumn = 7;
    d.FirstDataLine = 3;
    d.DateStyle = 3;
    // Each column holds its index plus one, 2 to 7, so values that slip by one place on their way
    // through the file fail the check.
    for (int i = 1; i <= 6; ++i) d.DateColumn[i] = static_cast<std::int16_t>(i + 1);
    // A load without a POSTGAIN line gives 0, 1 and 1 for this field and the two after it, so 1, 2
    // and 0 come back only if the line was written and read.
    d.AutomaticPostGain = 1;
    d.AutomaticGainType = 2;
    d.AutomaticPostEstimate = 0;
    d.AutomaticEffectiveMethod = 4;
    d.AutomaticThresholdFormula = "GlobalDWU * 0.5";
    d.AutomaticEffectiveFormula = "RAIN-3";
    d.AutomaticWhichDWU = 1;
    d.DefinitionOptions = "X1";
    d.DateLimit = 2;
    d.StartDate = "1 Mar 2024";
    d.EndDate = "30 Apr 2024";
    engine.InsertItem(1);
    engine.InsertItem(2);
    engine.SetSource(1, "Col3");
    engine.SetDestination(1, "R1");
    engine.SetImportFormat(1, 6);
    engine.SetScaleFactor(1, "0.2");
    // The two entries get different values, 1 and 2, so that swapping them in the file would show.
    engine.SetItemOption(1, 1, 1);
    engine.SetItemOption(2, 1, 2);
    engine.SetMinValue(1, "1.5E-05");
    engine.SetProcess(1, ProcessTotal);
    engine.SetComment(1, "rain gauge");
    // Item 2 is switched off and gets no comment: it must still be written, and its missing
    // comment must read back as empty.
    engine.SetActive(2, 0);
    engine.SetSource(2, "RAIN*2");
    engine.SetDestination(2, "K3");
    engine.SetImportDefinitionFile(program.Home() + "Shared/all.ipt");
    ASSERT_TRUE(engine.SaveImportDefinition());

    // A second engine is needed because a load keeps settings the file lacks. Reading back into
    // the first would hide a line that was never saved.
    CImport back;
    back.SetImportDefinitionFile(program.Home() + "Shared/all.ipt");
    ASSERT_TRUE(back.LoadImportDefinition());
    const auto& b = back.Settings();
    EXPECT_EQ(back.CommentLines(), engine.CommentLines());
    EXPECT_EQ(b.ParseCharacter, ";");
    EXPECT_EQ(b.LatestDate, 0);
    EXPECT_EQ(b.SaveOrphan, 1);
    EXPECT_EQ(b.SaveSameDay, 1);
    EXPECT_EQ(b.DoFrequency, 1);
    EXPECT_EQ(b.FrequencyIncrement, "12:00");
    EXPECT_EQ(b.StartingAt, "06:00");
    EXPECT_EQ(b.Where, "RAIN > 0");
    EXPECT_EQ(b.ArrayID, "105");
    EXPECT_EQ(b.ArrayIDColumn, 7);
    EXPECT_EQ(b.FirstDataLine, 3);
    EXPECT_EQ(b.DateStyle, 3);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.DateColumn[i], i + 1) << i;
    EXPECT_EQ(b.AutomaticPostGain, 1);
    EXPECT_EQ(b.AutomaticGainType, 2);
    EXPECT_EQ(b.AutomaticPostEstimate, 0);
    EXPECT_EQ(b.AutomaticEffectiveMethod, 4);
    EXPECT_EQ(b.AutomaticThresholdFormula, "GlobalDWU * 0.5");
    EXPECT_EQ(b.AutomaticEffectiveFormula, "RAIN-3");
    EXPECT_EQ(b.AutomaticWhichDWU, 1);
    EXPECT_EQ(b.DefinitionOptions, "X1");
    EXPECT_EQ(b.DateLimit, 2);
    EXPECT_EQ(b.StartDate, "1 Mar 2024");
    EXPECT_EQ(b.EndDate, "30 Apr 2024");
    ASSERT_EQ(back.NumItems(), 2);
    EXPECT_EQ(back.Source(1), "Col3");
    EXPECT_EQ(back.Destination(1), "R1");
    EXPECT_EQ(back.ImportFormat(1), 6);
    EXPECT_EQ(back.ScaleFactor(1), "0.2");
    EXPECT_EQ(back.ItemOption(1, 1), 1);
    EXPECT_EQ(back.ItemOption(2, 1), 2);
    // Compared with what the first engine holds, not with the literal, so the check rests on the
    // round trip alone and not on how the setter writes the number.
    EXPECT_EQ(back.MinValue(1), engine.MinValue(1));
    EXPECT_EQ(back.Process(1), ProcessTotal);
    EXPECT_EQ(back.Comment(1), "rain gauge");
    EXPECT_EQ(back.Active(2), 0);
    EXPECT_EQ(back.Source(2), "RAIN*2");
    EXPECT_EQ(back.Comment(2), "");
}

TEST_F(DefinitionTest, HandWrittenFilesFollowTheReadingRules) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // An ASSERT inside a check leaves only that check, so the cases after it still run.
        std::function<void(const CImport&)> check;
    };
    const std::vector<Case> cases = {
        {"lower-case keywords",
         {"latest~0~0", "o1~1~col2~r1~0~~G~0~2 'soil"},
         [](const CImport& e) {
             EXPECT_EQ(e.Settings().LatestDate, 0);
             EXPECT_EQ(e.Settings().SaveOrphan, 0);
             ASSERT_EQ(e.NumItems(), 1);
             // The destination was written r1: it is raised to upper case, as the keywords are
             // accepted in either.
             EXPECT_EQ(e.Destination(1), "R1");
             EXPECT_EQ(e.Comment(1), "soil");
         }},
        {"comma-split DELIMIT line",
         {"DELIMIT,0,;"},
         [](const CImport& e) { EXPECT_EQ(e.Settings().ParseCharacter, ";"); }},
        {"no POSTGAIN line",
         {"DELIMIT~0~,"},
         [](const CImport& e) {
             EXPECT_EQ(e.Settings().AutomaticPostGain, 0);
             EXPECT_EQ(e.Settings().AutomaticGainType, 1);
             EXPECT_EQ(e.Settings().AutomaticPostEstimate, 1);
             EXPECT_EQ(e.Settings().AutomaticThresholdFormula, "");
         }},
        {"short POSTGAIN line",
         {"POSTGAIN~1"},
         [](const CImport& e) {
             // A line cut short is not the same as no line. The gain type reads 0 here but 1
             // without the line, and the threshold formula reads "0" here but is empty there.
             EXPECT_EQ(e.Settings().AutomaticPostGain, 1);
             EXPECT_EQ(e.Settings().AutomaticGainType, 0);
             EXPECT_EQ(e.Settings().AutomaticEffectiveMethod, 3);
             EXPECT_EQ(e.Settings().AutomaticThresholdFormula, "0");
             EXPECT_EQ(e.Settings().AutomaticEffectiveFormula, "RAIN-5");
             EXPECT_EQ(e.Settings().AutomaticWhichDWU, 1);
         }},
        {"DATATYPE with col4",
         {"DATATYPE~2~1~3~col4"},
         [](const CImport& e) {
             // The line gives the first data line (2), the date style (1) and then the columns. A
             // column may be a bare number or carry col in front, so 3 and col4 read as 3 and 4,
             // and one left out reads 0.
             EXPECT_EQ(e.Settings().DateStyle, 1);
             EXPECT_EQ(e.Settings().DateColumn[1], 3);
             EXPECT_EQ(e.Settings().DateColumn[2], 4);
             EXPECT_EQ(e.Settings().DateColumn[3], 0);
         }},
        {"item lines without a number are no items",
         {"O~1~a~R1", "OX~1~a~R1", "O3.5~1~Col2~R2", "   'dropped with its line"},
         [](const CImport& e) {
             // O and OX have no number after the O and are dropped. O3.5 has one and becomes item
             // 1, as items are numbered by what is kept and not by the number written.
             ASSERT_EQ(e.NumItems(), 1);
             EXPECT_EQ(e.Source(1), "Col2");
             EXPECT_TRUE(e.CommentLines().empty());
         }},
        {"numbers beyond the range read 0",
         {"LATEST~1e999~1", "O1~1~Col2~R1~0~~G~-1e999~0"},
         [](const CImport& e) {
             // 1e999 is more than a double can hold; it must come out as 0, not as infinity.
             EXPECT_EQ(e.Settings().LatestDate, 0);
             EXPECT_EQ(e.MinValue(1), "0");
         }},
        {"item header dropped, comments kept",
         {"'first", "'INPUTS whatever", "SKIP~4", "DATATYPE~3"},
         [](const CImport& e) {
             EXPECT_EQ(e.CommentLines(), std::vector<std::string>{"first"});
             // SKIP and DATATYPE both give a first data line; the 3 of the later DATATYPE stands
             // over the 4 of SKIP.
             EXPECT_EQ(e.Settings().FirstDataLine, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so that fields its lines leave out show the defaults and not
        // the values of the case before.
        CImport fresh;
        fresh.SetImportDefinitionFile(program.WriteFile("Shared/import/case.ipt", Lines(c.lines)));
        ASSERT_TRUE(fresh.LoadImportDefinition());
        c.check(fresh);
    }
}

// A load replaces the item list but leaves settings without a line of their own as they were. A
// definition meant to stand alone therefore has to hold every line kind.
TEST_F(DefinitionTest, ASecondDefinitionKeepsFieldsItLacks) {
    ASSERT_TRUE(Load(Lines({"WHERE~R1 > 2", "OPTIONS~keep", "O1~1~Col2~R1"})));
    ASSERT_TRUE(Load(Lines({"O1~1~Col3~R2"}), "second.ipt"));
    EXPECT_EQ(engine.Settings().Where, "R1 > 2");
    EXPECT_EQ(engine.Settings().DefinitionOptions, "keep");
    ASSERT_EQ(engine.NumItems(), 1);
    EXPECT_EQ(engine.Source(1), "Col3");
}

TEST_F(DefinitionTest, DelimiterCodesAndOneBlankSurviveASave) {
    // A tab may be given by its code or as the character itself. Each form comes back as it was
    // set; neither is turned into the other.
    for (const std::string delimiter : {" ", "{tab}", "\t", ";"}) {
        SCOPED_TRACE(delimiter);
        CImport e;
        e.Settings().ParseCharacter = delimiter;
        e.SetImportDefinitionFile(program.Home() + "Shared/delim.ipt");
        ASSERT_TRUE(e.SaveImportDefinition());
        ASSERT_TRUE(e.LoadImportDefinition());
        // One blank is stored by its code, which the run reads as a blank.
        EXPECT_EQ(e.Settings().ParseCharacter, delimiter == " " ? "{space(s)}" : delimiter);
    }
}

// The items and the automatic gain setting are reset even though the file cannot be opened, so a
// failed load leaves nothing of the former definition's items to run with. The first load sets the
// gain to 1 to make that reset visible.
TEST_F(DefinitionTest, MissingFileIsFalseAfterClearingItems) {
    ASSERT_TRUE(Load(Lines({"POSTGAIN~1~0~0", "O1~1~Col2~R1"})));
    engine.SetImportDefinitionFile(program.Home() + "Shared/nothere.ipt");
    EXPECT_FALSE(engine.LoadImportDefinition());
    EXPECT_EQ(engine.NumItems(), 0);
    EXPECT_EQ(engine.Settings().AutomaticPostGain, 0);
}

TEST_F(DefinitionTest, AFileNotReadWholeIsNeverSavedOver) {
    // A line far beyond any definition's stops the reading.
    const std::string text = Lines({"WHERE~" + std::string(2u << 20, 'x'), "O1~1~Col2~R1"});
    // The first line has over two million characters (2 x 1,048,576), so the item after it is
    // never reached.
    const std::string path = program.WriteFile("Shared/import/big.ipt", text);
    engine.SetImportDefinitionFile(path);
    EXPECT_FALSE(engine.LoadImportDefinition());
    // The failed load bars saving to this path, since the engine holds only part of what the file
    // does. The bar belongs to the path: setting another one lifts it.
    EXPECT_FALSE(engine.SaveImportDefinition());
    EXPECT_EQ(test::ReadFile(path), text);
    // Another file can be written from it.
    engine.SetImportDefinitionFile(program.Home() + "Shared/other.ipt");
    EXPECT_TRUE(engine.SaveImportDefinition());
}

// Random bytes may hold a line that reads as an item ("O1~..."): a byte of
// no text refuses the file all the same, and it is never saved over.
TEST_F(DefinitionTest, RandomBytesAreNoDefinitionWhateverLinesTheyHold) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(122);
    std::string bytes(std::size_t{1} << 20, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    // The line ends at both sides make DELIMIT and O1 stand as lines of their own amid the noise.
    bytes.replace(1000, 40, "\r\nDELIMIT~1~,\r\nO1~1~Col2~R1~0~1~GG\r\n");
    const std::string path = program.WriteFile("Shared/noise.ipt", bytes);
    engine.SetImportDefinitionFile(path);
    EXPECT_FALSE(engine.LoadImportDefinition());
    EXPECT_EQ(engine.NumItems(), 0);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // Finding the text at position 0 means the message starts with it. The line number after it is
    // left open, as it depends on where the bytes fall.
    EXPECT_EQ(program.Messages().shown[0].text.rfind(path + " is no import definition: line ", 0), 0u)
        << program.Messages().shown[0].text;
    EXPECT_FALSE(engine.SaveImportDefinition());
    // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of noise twice.
    EXPECT_TRUE(test::ReadFile(path) == bytes);
}

TEST_F(DefinitionTest, AFileThatIsNoDefinitionIsRefusedAndKeptByteForByte) {
    const std::string notes = "Ring Bob about the pump on Tuesday\r\nweir readings, north block\r\n";
    const std::string path = program.WriteFile("Shared/notes.ipt", notes);
    engine.SetImportDefinitionFile(path);
    EXPECT_FALSE(engine.LoadImportDefinition());
    EXPECT_EQ(engine.NumItems(), 0);
    EXPECT_FALSE(engine.SaveImportDefinition());
    EXPECT_EQ(test::ReadFile(path), notes);
    // One message from the load, then one from the save. The count is asserted because both are
    // indexed next.
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(program.Messages().shown[0].text,
              path + " is no import definition: it holds none of the lines (DELIMIT, DATATYPE, O1 ...) of one");
    EXPECT_EQ(program.Messages().shown[1].text, path + ": it is no import definition, so it is not saved over");
    // One line of a definition is enough.
    ASSERT_TRUE(Load(Lines({"' notes", "O1~1~Col2~R1"}), "one.ipt"));
    EXPECT_EQ(engine.NumItems(), 1);
}

// The refusals of a file that is no definition are in the words of the
// language file, around its path.
TEST_F(DefinitionTest, TheRefusalsReadTheLanguageFile) {
    // Each message is put together from two entries. The load joins the path, 42154 and 42157; the
    // save joins the path, a colon, 42153, a comma and 42159.
    program.WriteFile("ENG.LNG",
                      "header~\r\n42153~0~ce n'est pas une definition\r\n42154~0~n'est pas une definition :\r\n"
                      "42157~0~aucune ligne d'une definition\r\n42159~0~elle n'est pas ecrasee\r\n");
    const std::string path = program.WriteFile("Shared/notes.ipt", "Ring Bob about the pump\r\n");
    engine.SetImportDefinitionFile(path);
    // The order matters: the save is refused because the load before it found no definition in the
    // file.
    const test::SaysCase cases[] = {
        {"no definition read", [&] { engine.LoadImportDefinition(); },
         path + " n'est pas une definition : aucune ligne d'une definition"},
        {"no definition saved over", [&] { engine.SaveImportDefinition(); },
         path + ": ce n'est pas une definition, elle n'est pas ecrasee"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

// Names of definitions, from the window or a site's record, stay in the
// shared folder, however they are written.
TEST_F(DefinitionTest, NamesThatLeaveTheSharedFolderAreRefused) {
    const std::string shared = program.Home() + "Shared/";
    std::filesystem::create_directories(shared + "sub");
    // A link inside the shared folder that points back to the program's home. The name
    // out/victim.ipt has no ".." in it and still leads outside, so the check has to follow links
    // and not just read the name.
    std::filesystem::create_symlink(program.Home(), shared + "out");
    const std::string outside = program.WriteFile("victim.ipt", "keep me\r\n");
    struct Case {
        std::string name;
        std::string path;  // "" when refused
    };
    // Relative names start at the shared folder and a backslash counts as a separator. A ".." is
    // accepted as long as the resolved path stays inside: sub/../c.ipt becomes c.ipt, while
    // sub/../../victim.ipt climbs out.
    const Case cases[] = {
        {"plain.ipt", shared + "plain.ipt"},
        {"sub/a.ipt", shared + "sub/a.ipt"},
        {"sub\\b.ipt", shared + "sub/b.ipt"},
        {shared + "sub/../c.ipt", shared + "c.ipt"},
        {"../victim.ipt", ""},
        {"sub/../../victim.ipt", ""},
        {outside, ""},
        {"..\\victim.ipt", ""},
        {"out/victim.ipt", ""},
        {"C:\\x.ipt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        CImport e;
        e.SetImportDefinitionFile(c.name);
        // A refused name leaves the engine with an empty path, not with the one it was given.
        EXPECT_EQ(e.ImportDefinitionFile(), c.path);
        EXPECT_EQ(e.DefinitionRefused(), c.path.empty());
        if (c.path.empty()) {
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            EXPECT_NE(program.Messages().shown[0].text.find("The import definition " + c.name + " is refused: "),
                      std::string::npos);
            EXPECT_FALSE(e.AddNewIPT() && e.LoadImportDefinition());
            EXPECT_FALSE(e.SaveImportDefinition());
        } else {
            EXPECT_TRUE(program.Messages().shown.empty());
            // Writes the template at the path, which gives the load below a file to read.
            EXPECT_TRUE(e.AddNewIPT());
            EXPECT_TRUE(e.LoadImportDefinition());
        }
    }
    EXPECT_EQ(test::ReadFile(outside), "keep me\r\n");
    // The name with a backslash made a file b.ipt in sub, not a file with a backslash in its name.
    EXPECT_TRUE(std::filesystem::exists(shared + "sub/b.ipt"));
    // A name refused again is not told again.
    program.Messages().shown.clear();
    // A new engine stays silent about a name an earlier engine reported, so the record of names
    // already told outlives the engine. The refusal itself still applies.
    CImport again;
    again.SetImportDefinitionFile("../victim.ipt");
    EXPECT_TRUE(again.DefinitionRefused());
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Before any data file was read the column list is "[None]" and Col1 on,
// each entry carrying its column number; there is no column 0 to choose.
TEST_F(DefinitionTest, ColumnEntriesWithoutADataFile) {
    CImport engine;
    const auto entries = engine.FieldNameEntries(false);
    // "[None]" and Col1 to Col50, which makes an entry's place in the list equal to its column
    // number.
    ASSERT_EQ(entries.size(), 51u);
    EXPECT_EQ(entries[0], (std::pair<std::string, int>{"[None]", 0}));
    EXPECT_EQ(entries[1], (std::pair<std::string, int>{"Col1", 1}));
    EXPECT_EQ(entries[50], (std::pair<std::string, int>{"Col50", 50}));
}

}  // namespace
}  // namespace terva
