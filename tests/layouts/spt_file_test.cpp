// Layout files: what the reader makes of their lines, and what the writer
// puts back.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "base/kernel/message_box.h"
#include "layouts/layouts_fixture.h"
#include "support/decimal_comma.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::LayoutsTest;

// Drives layout files through the reader and the writer and compares the records and the file
// texts at both ends. Reading happens once, on first use, and again only after ReLoadReports, so a
// test that wants to see the saved file calls that before looking a layout up. A save works by
// file: a marked layout brings in the other layouts of its file, and a file that was not read
// whole is never overwritten. Several tests therefore change the row height just to mark a layout,
// then compare the file's text with what it was before.
class SptFileTest : public LayoutsTest {};

TEST_F(SptFileTest, ReadsTitlesKeywordsAndColumnsByTheReadersRules) {
    WriteLayouts("a.spt",
                 "' 1 ,0,REPORTTITLE,Main, 1 \r\n"  // a commented title still adds its layout
                 " 1 ,0,FIXEDCOLUMN, 2.5 \r\n"      // rounded half to even
                 " 1 ,1,Value,DEF, 1.5 ,AMT,R,HGG,Two|lines 'Deficit|of the root zone\r\n"
                 "' 1 ,2,Text,SITENAME, 3 \r\n"  // commented: inactive, five fields
                 " 1 ~3~Text~%FARM%, %SITE%~ 2 ~~Centre~GGGGG~A, b '  spaced\r\n"
                 "'word\r\n"  // fewer than three fields: skipped
                 "\r\n"
                 " 1 ,4,22, x ,, '\r\n");
    ASSERT_TRUE(Screens().LoadAllScreens());
    // Column lines need no REPORTTITLE of their own: they go to the title read last, here the
    // commented one.
    ASSERT_EQ(Screens().LayoutCount(), 1);
    const ScreenLayout& main = Record(1);
    EXPECT_EQ(main.LayoutName, "Main");
    EXPECT_EQ(main.LayoutType, 1);
    EXPECT_EQ(main.Filename, Reports() + "a.spt");
    EXPECT_EQ(main.FixedColumn, 2);
    EXPECT_FALSE(main.Dirty);
    // No OPTIONS line: the options of a layout read from a file.
    EXPECT_EQ(main.Options[0], 1);
    EXPECT_EQ(main.Options[1], 1);
    EXPECT_EQ(main.Options[2], 0);
    EXPECT_EQ(main.Options[3], 1);
    EXPECT_EQ(main.Options[4], 0);
    EXPECT_EQ(main.RowHeight, 2.0F);
    EXPECT_EQ(main.Colours, CScreens::kDefaultColours);
    EXPECT_EQ(main.LayoutSize[1], 0.5F);
    EXPECT_EQ(main.Show[0], 1);
    ASSERT_EQ(main.ColumnCount, 4);

    const LayoutItem& deficit = Column(1, 1);
    EXPECT_TRUE(deficit.ItemActive);
    // The kind of column may be written as a word or as its number: Value reads as 22 here, and
    // column 4 below, written as 22, gives the same code.
    EXPECT_EQ(deficit.Opcode, 22);
    EXPECT_EQ(deficit.Source, "DEF");
    EXPECT_EQ(deficit.ColumnWidth, 1.5F);
    EXPECT_EQ(deficit.VOMAFormat, "AMT");
    // One letter is enough for the alignment: R gives 1, as a missing one gives 0 and Centre gives
    // 2.
    EXPECT_EQ(deficit.Alignment, 1);
    // Options shorter than twenty characters are filled up with G, so "HGG" gains seventeen of
    // them. Code that takes an option by its position can then rely on the full length.
    EXPECT_EQ(deficit.ColumnOptions, "HGGGGGGGGGGGGGGGGGGG");
    // A bar in the file stands for a line break, both in the caption and in the comment after the
    // apostrophe.
    EXPECT_EQ(deficit.Caption, "Two\r\nlines");
    EXPECT_EQ(deficit.Comment, "Deficit\r\nof the root zone");

    const LayoutItem& site = Column(1, 2);
    EXPECT_FALSE(site.ItemActive);
    EXPECT_EQ(site.Opcode, 21);
    EXPECT_EQ(site.VOMAFormat, "");
    EXPECT_EQ(site.Alignment, 0);
    EXPECT_EQ(site.ColumnOptions, std::string(20, 'G'));
    EXPECT_EQ(site.Caption, "");
    EXPECT_EQ(site.Comment, "");

    const LayoutItem& farm = Column(1, 3);
    // This line separates its fields with tildes, so commas are plain text in its source and
    // caption. The blanks around the caption and the comment are trimmed away.
    EXPECT_EQ(farm.Source, "%FARM%, %SITE%");
    EXPECT_EQ(farm.Alignment, 2);
    EXPECT_EQ(farm.Caption, "A, b");
    EXPECT_EQ(farm.Comment, "spaced");

    EXPECT_EQ(Column(1, 4).Opcode, 22);
    EXPECT_EQ(Column(1, 4).ColumnWidth, 0.0F);  // present but empty: 0, not the default
    // The skipped lines, the blank one and the one holding only 'word, do not count as a loss, so
    // this file may be written over later.
    EXPECT_TRUE(Screens().FilesNotReadWhole().empty());
}

// Builds two layouts by calls alone, one with three columns and one with a single column, both in
// one file. The saved text must equal the stored sample byte for byte, so a change in the order of
// keywords, in blanks or in number format fails here.
TEST_F(SptFileTest, TheWriterMakesTheGoldenFileAndReadsItBackTheSame) {
    CScreens& s = Screens();
    ASSERT_TRUE(s.LoadAllScreens());
    const std::string path = Reports() + "golden.spt";
    ASSERT_TRUE(s.AddLayout("Main"));
    s.SetFilename(path);
    s.SetFixedColumn(1);
    s.LetPrinterMargin(1, 0.5F);
    s.LetPrinterMargin(2, 0.5F);
    s.LetPrinterMargin(3, 1);
    s.LetPrinterMargin(4, 1);
    s.SetLayoutOption(3, 1);
    // One value for each index from 0 to 12. The second layout takes the same row except for 0.8
    // at index 1, which is read back below to show that each layout keeps its own sizes.
    const float sizes[13] = {-1, 0.5F, 1, 1, 1, 1, 5, -1, -1, -1, 15, 15, -1};
    for (int i = 0; i <= 12; ++i) s.SetLayoutSize(i, sizes[i]);
    s.SetShow(0, 1);
    s.SetShowLabel(0, 1);
    struct New {
        bool active;
        std::int16_t code;
        const char* source;
        float width;
        const char* format;
        std::int16_t alignment;
        std::pair<int, int> option;
        const char* caption;
        const char* comment;
    };
    // The three rows cover what the writer has to treat specially: an inactive column, a source
    // with a comma, which needs a tilde line, and line breaks in a caption and in a comment, which
    // must end up as bars.
    const New columns[] = {
        {true, 22, "DEF", 1.5F, "AMT", 1, {1, 1}, "Deficit\r\nmm", "Current deficit"},
        {false, 21, "%SITENAME%, %FARM%", 3, "", 0, {1, 0}, "Site", ""},
        {true, 36, "CRNTAMT", 2.25F, "", 2, {6, 1}, "", "Gauge\r\nFull-PWP"},
    };
    for (const New& c : columns) {
        s.SetCurrentItem(0);
        // The setters that follow name no column; they fill the one just added, so AddItem has to
        // come first.
        s.AddItem();
        s.SetItemActive(c.active);
        s.SetOpcode(c.code);
        s.SetSource(c.source);
        s.SetColumnWidth(c.width);
        s.SetVOMAFormat(c.format);
        s.SetAlignment(c.alignment);
        s.SetColumnOption(c.option.first, static_cast<std::int16_t>(c.option.second));
        s.SetCaption(c.caption);
        s.SetComment(c.comment);
    }
    ASSERT_TRUE(s.AddLayout("Schedule"));
    s.SetFilename(path);
    s.SetLayoutType(1);
    s.SetRowHeight(1.2F);
    s.SetLayoutOption(3, 1);
    for (int i = 0; i <= 12; ++i) s.SetLayoutSize(i, i == 1 ? 0.8F : sizes[i]);
    for (int i : {0, 1, 3}) s.SetShow(i, 1);
    s.SetShowLabel(0, 1);
    s.AddItem();
    s.SetOpcode(20);
    s.SetSource("SITENAME");
    s.SetColumnWidth(4);
    s.SetAlignment(0);
    s.SetCaption("Site");
    s.SetComment("Site name");

    ASSERT_TRUE(s.SaveScreenDefinitions());
    const std::string golden = test::ReadFile(std::string(TERVA_TEST_DATA_DIR) + "/layouts/golden.spt");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadLayouts("golden.spt"), golden);
    EXPECT_FALSE(s.Dirty());

    // Read again and saved, every line comes back as it was.
    s.ReLoadReports();
    // The layout was added as "Schedule", so the search takes no account of case.
    ASSERT_TRUE(s.FindCurrentLayout("schedule"));
    EXPECT_EQ(s.LayoutSize(1), 0.8F);
    EXPECT_EQ(s.Show(3), 1);
    // The row height is given the value it already has, so the second save must bring back the
    // same text as the first.
    s.SetRowHeight(1.2F);
    ASSERT_TRUE(s.SaveScreenDefinitions());
    EXPECT_EQ(ReadLayouts("golden.spt"), golden);
}

// Figures go into the file with a point and come back the same when the file
// is read under the other decimal mark; a day number with a point read under
// a decimal comma was taken as no number (or, beside a grouping point, as a
// number ten times too large).
TEST_F(SptFileTest, FiguresReadBackTheSameUnderTheOtherDecimalMark) {
    const LocaleProfile before = Locale();
    // Puts the locale back when the test ends, even where a failed ASSERT leaves it early;
    // otherwise the following tests would run under the wrong decimal mark.
    const test::LocaleRestored restore(before);
    for (const auto& [written, read] : {std::pair{',', '.'}, std::pair{'.', ','}}) {
        SCOPED_TRACE(std::string("written under ") + written + ", read under " + read);
        SetLocale(test::WithDecimalMark(before, written));
        WriteLayouts("a.spt",
                     " 1 ,0,REPORTTITLE,A, 0 \r\n"
                     " 1 ,1,Value,X, 1 \r\n");
        CScreens& s = Screens();
        s.ReLoadReports();
        ASSERT_TRUE(s.FindCurrentLayout("A"));
        s.SetRowHeight(1.2F);
        s.SetCurrentItem(1);
        s.SetColumnWidth(2.25F);
        ASSERT_TRUE(s.SaveScreenDefinitions());
        // The point must be in the file in both rounds, also when the locale's decimal mark is a
        // comma.
        EXPECT_NE(ReadLayouts("a.spt").find("ROWHEIGHT, 1.2 "), std::string::npos);
        SetLocale(test::WithDecimalMark(before, read));
        // The date line is added by hand, with points, while the other mark is in force. It
        // follows the lines of layout A, the only one in the file, and so belongs to it.
        WriteLayouts("a.spt", ReadLayouts("a.spt") + " 1 ,0,LAYOUTDATE, 45123.5 , 45153.25 \r\n");
        s.ReLoadReports();
        ASSERT_TRUE(s.FindCurrentLayout("A"));
        EXPECT_EQ(s.RowHeight(), 1.2F);
        s.SetCurrentItem(1);
        EXPECT_EQ(s.ColumnWidth(), 2.25F);
        EXPECT_EQ(s.LayoutDate(0), 45123.5);
        EXPECT_EQ(s.LayoutDate(1), 45153.25);
        SetLocale(before);
    }
    // A figure the reader could not take must not have raised a message either.
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The layouts are held in the order A, B, C, and A and C end up in one file with B between them.
// The writer must pass over B and go on; if it stopped at the first layout of another file, C
// would be lost from a.spt.
TEST_F(SptFileTest, SavingOneLayoutRewritesItsFileWithItsNeighboursAndNoOtherFile) {
    WriteLayouts("a.spt", " 1 ,0,REPORTTITLE,A, 0 \r\n 1 ,1,Value,X, 1 \r\n");
    const std::string b = " 1 ,0,REPORTTITLE,B, 0 \r\n 1 ,1,Value,Y, 1 \r\n";
    WriteLayouts("b.spt", b);
    WriteLayouts("c.spt", " 1 ,0,REPORTTITLE,C, 0 \r\n 1 ,1,Value,Z, 1 \r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("C"));
    // C now belongs to A's file, with B of another file between them.
    s.SetFilename(Reports() + "a.spt");
    ASSERT_TRUE(s.FindCurrentLayout("A"));
    s.SetCurrentItem(1);
    s.SetSource("X2");
    ASSERT_TRUE(s.SaveScreenDefinitions());

    const std::string a = ReadLayouts("a.spt");
    const std::size_t atA = a.find("REPORTTITLE,A,");
    const std::size_t atC = a.find("REPORTTITLE,C,");
    ASSERT_NE(atA, std::string::npos);
    ASSERT_NE(atC, std::string::npos);
    EXPECT_LT(atA, atC);
    EXPECT_NE(a.find(",X2,"), std::string::npos);
    EXPECT_EQ(a.find("REPORTTITLE,B,"), std::string::npos);
    // The text of b.spt is as bare as it was typed. A rewrite would have added lines such as
    // ROWHEIGHT, so equality shows the file was not touched.
    EXPECT_EQ(ReadLayouts("b.spt"), b);
    EXPECT_FALSE(s.Dirty());
}

// A layout given another file leaves the one it was in: read again, every
// layout is there once. The file it left was kept whole before, so the
// layout came back twice after a restart.
TEST_F(SptFileTest, ALayoutGivenAnotherFileIsTakenOutOfTheOneItLeft) {
    const std::string a = " 1 ,0,REPORTTITLE,A, 0 \r\n 1 ,1,Value,X, 1 \r\n";
    const std::string b = " 1 ,0,REPORTTITLE,B, 0 \r\n 1 ,1,Value,Y, 1 \r\n";
    const std::string c = " 1 ,0,REPORTTITLE,C, 0 \r\n 1 ,1,Value,Z, 1 \r\n";
    struct Case {
        const char* what;
        const char* moved;
        const char* to;         // a file name without a folder goes to the reports folder
        bool changeItself;      // else its new file-mate C changes
        const char* leftHolds;  // the title left in the old file, "" when the file is gone
    } cases[] = {
        {"renamed into a file of its own", "A", "own.spt", true, "B"},
        {"the last of its file", "C", "own.spt", true, ""},
        {"into another's file, unchanged itself", "A", "c.spt", false, "B"},
    };
    for (const Case& k : cases) {
        // Left behind by the case before; without removing it the reader would find an extra
        // layout.
        fs::remove(Reports() + "own.spt");
        WriteLayouts("ab.spt", a + b);
        WriteLayouts("c.spt", c);
        CScreens& s = Screens();
        s.ReLoadReports();
        ASSERT_TRUE(s.FindCurrentLayout(k.moved)) << k.what;
        // Taken before SetFilename, which replaces the name in the record. Afterwards nothing in
        // the test would tell which file to check.
        const std::string left = Record(s.CurrentLayout()).Filename;
        s.SetLayoutName(std::string(k.moved) + "2");
        s.SetFilename(k.to);
        if (k.changeItself) {
            s.SetRowHeight(3);
        } else {
            // The moved layout itself is not changed here. C's mark alone must both write c.spt
            // with A2 in it and take A out of ab.spt.
            ASSERT_TRUE(s.FindCurrentLayout("C"));
            s.SetRowHeight(4);
        }
        ASSERT_TRUE(s.SaveScreenDefinitions()) << k.what;
        EXPECT_FALSE(s.Dirty()) << k.what;
        // When the last layout leaves a file, the file itself has to go: C was alone in c.spt. An
        // old ab.spt stays, since B is still in it.
        EXPECT_EQ(fs::exists(left), *k.leftHolds != '\0') << k.what;
        if (*k.leftHolds) {
            const std::string text = test::ReadFile(left);
            EXPECT_EQ(text.find("REPORTTITLE," + std::string(k.moved) + ","), std::string::npos) << k.what;
            EXPECT_NE(text.find("REPORTTITLE," + std::string(k.leftHolds) + ","), std::string::npos) << k.what;
        }
        s.ReLoadReports();
        ASSERT_TRUE(s.LoadAllScreens());
        // A multiset keeps doubles, so a layout present in two files makes the names differ; a
        // plain set would hide it. For the first case the expected names are A2, B and C.
        std::multiset<std::string> names;
        for (int i = 1; i <= s.LayoutCount(); ++i) names.insert(Record(i).LayoutName);
        std::multiset<std::string> expected{"A", "B", "C"};
        expected.erase(k.moved);
        expected.insert(std::string(k.moved) + "2");
        EXPECT_EQ(names, expected) << k.what;
    }
}

// The file a layout leaves was not read whole: nothing is written, so the
// layout stays where it was rather than showing in both files.
TEST_F(SptFileTest, ALayoutIsNotMovedOutOfAFileNotReadWhole) {
    const std::string text = " 1 ,0,REPORTTITLE,A, 0 \r\n 1 ,1,Sparkline,Y, 1 \r\n 1 ,0,REPORTTITLE,B, 0 \r\n";
    WriteLayouts("ab.spt", text);
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("B"));
    s.SetFilename("own.spt");
    s.SetRowHeight(3);
    EXPECT_FALSE(s.SaveScreenDefinitions());
    EXPECT_TRUE(program.Shown("not read whole"));
    EXPECT_EQ(ReadLayouts("ab.spt"), text);
    EXPECT_FALSE(fs::exists(Reports() + "own.spt"));
}

TEST_F(SptFileTest, TheSaveQuestionSavesForgetsOrCancels) {
    WriteLayouts("a.spt", " 1 ,0,REPORTTITLE,A, 0 \r\n");
    const std::string before = ReadLayouts("a.spt");
    CScreens& s = Screens();
    EXPECT_TRUE(s.SaveScreenDefinitionIfDirty());  // nothing changed: no question
    EXPECT_TRUE(program.Messages().shown.empty());

    ASSERT_TRUE(s.FindCurrentLayout("A"));
    s.SetRowHeight(3);
    program.Messages().answers = {vbCancel};
    // Cancel returns false, which tells the caller not to go on, and keeps the mark, so the
    // question comes again next time. No returns true and drops the mark without touching the
    // file; Yes saves and returns true.
    EXPECT_FALSE(s.SaveScreenDefinitionIfDirty());
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, "Save changes: Screen layouts ?");
    EXPECT_TRUE(s.Dirty());

    program.Messages().answers = {vbNo};
    EXPECT_TRUE(s.SaveScreenDefinitionIfDirty());
    EXPECT_FALSE(s.Dirty());
    EXPECT_EQ(s.RowHeight(), 3.0F);  // kept until the layouts are read again
    EXPECT_EQ(ReadLayouts("a.spt"), before);

    s.SetRowHeight(4);
    program.Messages().answers = {vbYes};
    EXPECT_TRUE(s.SaveScreenDefinitionIfDirty());
    EXPECT_NE(ReadLayouts("a.spt").find("ROWHEIGHT, 4 "), std::string::npos);
}

TEST_F(SptFileTest, TextsWithCommasGoOnTildeLinesAndTextsTheFileCannotHoldAreRefused) {
    WriteLayouts("a.spt", " 1 ,0,REPORTTITLE,A, 0 \r\n 1 ,1,Value,X, 1 \r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("A"));
    s.SetCurrentItem(1);
    s.SetCaption("Amount, mm");
    s.SetSource("MAX(A,B)");
    ASSERT_TRUE(s.SaveScreenDefinitions());
    // The commas in the caption and the source would split a comma line into too many fields, so
    // the writer changes the separator for this line.
    EXPECT_NE(ReadLayouts("a.spt").find("~MAX(A,B)~"), std::string::npos);
    s.ReLoadReports();
    ASSERT_TRUE(s.FindCurrentLayout("A"));
    s.SetCurrentItem(1);
    EXPECT_EQ(s.Caption(), "Amount, mm");
    EXPECT_EQ(s.Source(), "MAX(A,B)");

    const std::string saved = ReadLayouts("a.spt");
    // An apostrophe would start the comment in the middle of the caption. A tilde fails because
    // the source MAX(A,B) already needs the tilde as separator, which leaves neither separator
    // free for this line.
    for (const char* caption : {"Grower's", "a~b"}) {
        SCOPED_TRACE(caption);
        // Cleared so that the second caption has to raise its own message and cannot pass on the
        // first one's.
        program.Messages().shown.clear();
        s.SetCaption(caption);
        EXPECT_FALSE(s.SaveScreenDefinitions());
        EXPECT_TRUE(program.Shown("which a layout file cannot hold"));
        EXPECT_EQ(ReadLayouts("a.spt"), saved);
        // The refused change stays marked, so it is not lost and can be saved once the text is put
        // right.
        EXPECT_TRUE(s.Dirty());
    }
}

TEST_F(SptFileTest, AnUnknownCodeIsTracedTheColumnLeftOutAndTheFileNeverWrittenOver) {
    const std::string text =
        " 1 ,0,REPORTTITLE,A, 0 \r\n 1 ,1,Value,X, 1 \r\n 1 ,2,Sparkline,Y, 1 \r\n 1 ,3,Text,Z, 1 \r\n";
    WriteLayouts("a.spt", text);
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("A"));
    // Only the column with the unknown word is dropped: X before it and Z after it are both kept.
    // A save from these two would erase the Sparkline line, hence the refusal below.
    EXPECT_EQ(s.ColumnCount(), 2);
    EXPECT_TRUE(program.Traced("CScreens", "Invalid opcode=SPARKLINE"));
    s.SetRowHeight(5);
    EXPECT_FALSE(s.SaveScreenDefinitions());
    EXPECT_TRUE(program.Shown("not read whole"));
    EXPECT_EQ(ReadLayouts("a.spt"), text);
}

TEST_F(SptFileTest, LinesBeforeTheFirstTitleBelongToNoLayout) {
    WriteLayouts("a.spt", " 1 ,0,REPORTTITLE,A, 0 \r\n");
    WriteLayouts("b.spt", " 1 ,1,Value,Stray, 1 \r\n 1 ,0,REPORTTITLE,B, 0 \r\n");
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("A"));
    EXPECT_EQ(s.ColumnCount(), 0);  // not given to the last layout of another file
    // The stray line has no layout to be written back with, so b.spt counts as not read whole and
    // cannot be overwritten.
    EXPECT_EQ(s.FilesNotReadWhole().count(Reports() + "b.spt"), 1U);
}

TEST_F(SptFileTest, FilesAreReadInTheOrderOfTheirNamesAndAnyCaseOfTheExtension) {
    WriteLayouts("b.SPT", " 1 ,0,REPORTTITLE,Second, 0 \r\n");
    WriteLayouts("A.spt", " 1 ,0,REPORTTITLE,First, 0 \r\n");
    WriteLayouts("c.txt", " 1 ,0,REPORTTITLE,Never, 0 \r\n");
    // A folder whose name ends in .spt must be passed over, not opened as a layout file.
    fs::create_directories(Reports() + "d.spt");
    CScreens& s = Screens();
    ASSERT_TRUE(s.LoadAllScreens());
    ASSERT_EQ(s.LayoutCount(), 2);
    EXPECT_EQ(Record(1).LayoutName, "First");
    EXPECT_EQ(Record(2).LayoutName, "Second");
    EXPECT_EQ(s.CurrentLayout(), 2);  // the last read is current

    // Read once: a new file waits for the next reload.
    WriteLayouts("e.spt", " 1 ,0,REPORTTITLE,Third, 0 \r\n");
    // Returns true without reading again, so changes made in memory are not replaced by a second
    // call.
    ASSERT_TRUE(s.LoadAllScreens());
    EXPECT_EQ(s.LayoutCount(), 2);
    s.ReLoadReports();
    ASSERT_TRUE(s.LoadAllScreens());
    EXPECT_EQ(s.LayoutCount(), 3);
}

// The child process saves the same file without end, switching between two known texts, and is
// killed at a different moment in each round. Whatever is then on disk must be one of the two
// texts in full; a partly written file equals neither.
TEST_F(SptFileTest, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
    std::string text = " 1 ,0,REPORTTITLE,Big, 0 \r\n";
    // Three thousand columns make each save long enough for the kill to have a fair chance of
    // landing inside it.
    for (int j = 1; j <= 3000; ++j) text += " 1 ," + std::to_string(j) + ",Value,V" + std::to_string(j) + ", 1 \r\n";
    WriteLayouts("big.spt", text);
    CScreens& s = Screens();
    ASSERT_TRUE(s.FindCurrentLayout("Big"));
    std::string versions[2];
    // Version 0 has row height 2 and version 1 has 3. The last one saved is version 1, so that is
    // what the first child finds on disk.
    for (int v = 0; v < 2; ++v) {
        s.SetRowHeight(static_cast<float>(2 + v));
        ASSERT_TRUE(s.SaveScreenDefinitions());
        versions[v] = ReadLayouts("big.spt");
    }
    for (int round = 0; round < 4; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // This loop has no way out, so the child can never return and run the remaining tests
            // a second time. It works on its own copy of the store, and only the file is shared
            // with the parent.
            for (int n = 0;; ++n) {
                s.SetRowHeight(static_cast<float>(2 + n % 2));
                s.SaveScreenDefinitions();
            }
        }
        // The child saves height 2 first, so a text other than version 1 shows that it has begun
        // writing. The wait gives up after 1000 steps of 5 ms, about five seconds.
        for (int wait = 0; wait < 1000 && ReadLayouts("big.spt") == versions[1]; ++wait) usleep(5000);
        // Shifts the kill by 0, 3, 6 and 9 ms in the four rounds, to hit different stages of a
        // save.
        usleep(static_cast<useconds_t>(round * 3000));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that nothing can change the file while it is
        // read.
        waitpid(child, &status, 0);
        const std::string now = ReadLayouts("big.spt");
        EXPECT_TRUE(now == versions[0] || now == versions[1]) << now.size();
    }
}

// The pair \r\n counts as one break and gives one bar, not two, while a lone \r or \n gives a bar
// of its own. A break left in the text would cut the layout line in two.
TEST_F(SptFileTest, LineBreaksOfAnyKindGoOnOneLine) { EXPECT_EQ(CScreens::ReplaceCRLF("a\r\nb\rc\nd"), "a|b|c|d"); }

}  // namespace
}  // namespace terva
