// The style files: a first and a second start, the merge of the standard
// file into the user's, the repairs, saving and what bad lines do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "draw/styles/plot_styles.h"
#include "draw/styles/styles_fixture.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "runtime/units/colours.h"

namespace terva {
namespace {

using test::StylesTest;

class StyleFilesTest : public StylesTest {
protected:
    bool TracedText(std::string_view text) {
        for (const auto& line : program.Trace().lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(StyleFilesTest, FirstStartMergesTheShippedFileAndWritesTheUserFileOnce) {
    std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", StandardFile());
    MPlotStyles& styles = Start();
    // A user file not there yet is made, not missed: no box.
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    bool traced = false;
    for (const auto& line : program.Trace().lines)
        traced |= line.find("PlotStyle Upgrades 86 upgraded from standard") != std::string::npos;
    EXPECT_TRUE(traced);
    EXPECT_EQ(styles.NumStyles, 121);
    EXPECT_FALSE(styles.Dirty);

    // The fixed roles are there with the types the program relies on.
    EXPECT_EQ(styles.Style(0).Colour, 16777215);
    EXPECT_EQ(styles.Style(2).Type, StyleRootZone);
    EXPECT_EQ(styles.Style(72).Type, StyleRootZone);
    for (int n : {10, 11, 12, 13, 77, 78, 79, 80, 81, 82, 83, 84}) EXPECT_EQ(styles.Style(n).Type, StyleGains) << n;
    for (int n : {20, 21, 22, 74}) EXPECT_EQ(styles.Style(n).Type, StylePredictions) << n;
    EXPECT_FALSE(styles.IsUserStyle(121));
    EXPECT_EQ(styles.Style(121).ScaleMax, "1.5");
    EXPECT_EQ(styles.Style(5).Name, "Reserved5");

    // The user file holds the whole table; the placeholder 5 as it was made.
    const auto lines = FileLines(UserFile());
    ASSERT_EQ(lines.size(), 123u);
    EXPECT_EQ(lines[0], test::kStyleHeader);
    EXPECT_EQ(lines[6], "5,Reserved5,Reserved5,1,0,1,0,0,0,65535," + std::string(33, 'G') + ",0,0.0,10,0,,100,0");
    EXPECT_EQ(lines[122].substr(0, 22), "121,Crop factor scale,");

    // The second start finds nothing to take: no box, no write.
    const ino_t written = Inode(UserFile());
    const std::string before = test::ReadFile(UserFile());
    program.Messages().shown.clear();
    Start();
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(Inode(UserFile()), written);
    EXPECT_EQ(test::ReadFile(UserFile()), before);
    EXPECT_EQ(PlotStyles().NumStyles, 121);
}

// The graph marks the reading the user steps to in style 23: shipped, it
// must draw a line or symbols in a pen the white background does not hide.
TEST_F(StyleFilesTest, TheShippedCurrentProfileStyleDrawsAVisibleProfile) {
    std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", StandardFile());
    const PlotStyle& current = Start().Style(23);
    EXPECT_EQ(current.Name, "Current profile");
    EXPECT_EQ(current.Type, StyleDepth);
    EXPECT_TRUE(current.PlotLines != 0 || current.PlotSymbols != 0) << "draws neither lines nor symbols";
    EXPECT_GT(current.Width, 0);
    EXPECT_NE(current.Colour, PlotStyles().Style(0).Colour) << "drawn in the background's colour";
}

TEST_F(StyleFilesTest, TheStandardFileMergesIntoTheUsersTable) {
    program.TraceEverything();
    WriteUser({
        "2,Root zone 1,RZ one,1,100,1,2,0,0,200,GFF,0,0,10,0,,100,0",
        "40,Soil,Soil,1,255,1,1,0,0,300,GGG,0,0.0,10,0,,100,0",
        "41,Deep,Deep,1,256,1,1,0,0,301,GGG,0,0.0,10,0,,100,0",
        "72,Last season,Last season,1,257,1,1,0,0,302,GGG,0,0.0,10,0,,100,0",
        "130,MY LINE,MY LINE,6,999,1,1,0,0,303,GGG,0,0.0,10,0,,100,0",
        "9,Short,Label",
    });
    WriteStandard({
        "2,Root zone 1,Root zone 1,7,1,7,2,0,0,1,GGG,0,0,10,0,,100,0",
        "40,Soil moisture,Soil moisture,1,65280,1,1,0,0,65280,GGG,0,0.0,10,0,,100,0",
        "41,Deep,Deep,1,4,1,1,0,0,4,GGG,0,0.0,10,0,,100,0",
        "50,Extra_,Extra,1,5,1,1,0,0,5,GGG,0,0.0,10,0,,100,0",
        "130,My line,My line,6,6,1,1,0,0,6,GGG,0,0.0,10,0,,100,0",
    });
    MPlotStyles& styles = Start();

    // Another type: the standard Name and Type, the user's look.
    EXPECT_EQ(styles.Style(2).Type, StyleRootZone);
    EXPECT_EQ(styles.Style(2).Label, "RZ one");
    EXPECT_EQ(styles.Style(2).Colour, 100);
    // Another name: the standard name; the user's colours become standard.
    EXPECT_EQ(styles.Style(40).Name, "Soil moisture");
    EXPECT_EQ(styles.Style(40).Colour, 255);
    EXPECT_EQ(styles.Style(40).ColourSTD, 255);
    // The same name and type: the user's style stays whole.
    EXPECT_EQ(styles.Style(41).Colour, 256);
    // A floating line named by another case is the user's style: skipped.
    EXPECT_EQ(styles.Style(130).Name, "MY LINE");
    // "_" makes a line floating; not found, it is added after the last.
    EXPECT_EQ(styles.Style(131).Name, "Extra");
    EXPECT_EQ(styles.Style(131).Colour, 5);
    EXPECT_EQ(styles.Style(131).Source, 2);
    EXPECT_EQ(styles.NumStyles, 131);
    // A 3-field line takes the defaults of the rest.
    const PlotStyle& shortLine = styles.Style(9);
    EXPECT_EQ(shortLine.Name, "Short");
    EXPECT_EQ(shortLine.Type, 0);
    EXPECT_EQ(shortLine.Colour, 0);
    EXPECT_FLOAT_EQ(shortLine.Width, 1);
    EXPECT_EQ(shortLine.Options, std::string(23, 'G'));
    EXPECT_EQ(shortLine.AxisID, 1);
    EXPECT_EQ(shortLine.Format, "0");
    EXPECT_EQ(shortLine.ScaleMin, "");
    EXPECT_EQ(shortLine.RelativeMax, "100");
    EXPECT_EQ(shortLine.RelativeMin, "0");
    // Style 72 had no standard line: the repair forces its root-zone type.
    EXPECT_EQ(styles.Style(72).Type, StyleRootZone);

    const std::string& message = program.Messages().shown.back().text;
    EXPECT_EQ(message, "3 Graph Style(s) have been updated and should be checked\r\nID(s)=2,40,131");
    EXPECT_TRUE(program.Traced("MStyles", "skip:index=41:name=Deep"));
    // Written back with every change, the repair included.
    const auto lines = FileLines(UserFile());
    EXPECT_EQ(lines[41].substr(0, 24), "40,Soil moisture,Soil,1,");
    EXPECT_EQ(lines[73].substr(0, 27), "72,Last season,Last season,");
    EXPECT_EQ(lines[73].substr(27, 2), "7,");
}

TEST_F(StyleFilesTest, NoStandardFileLeavesTheUsersTableAsRead) {
    WriteUser({"2,Root zone 1,RZ,1,100,1,2,0,0,200,GFF,0,0,10,0,,100,0"});
    const std::string before = test::ReadFile(UserFile());
    MPlotStyles& styles = Start();
    EXPECT_TRUE(program.Shown("File not found: " + StandardFile()));
    EXPECT_EQ(styles.Style(2).Type, StyleTime);  // not cleaned
    EXPECT_EQ(test::ReadFile(UserFile()), before);
}

TEST_F(StyleFilesTest, WhatCannotStandInAFieldIsWrittenSoThatItReadsBack) {
    MPlotStyles& styles = Start();
    styles.NumStyles = 3;
    PlotStyle& s = styles.Style(3);
    s.Name = "Soil, \"wet\"";
    s.Label = "two\r\nlines";
    s.AxisTitle = "mm, day";
    s.Width = 0.25F;
    ASSERT_TRUE(styles.SaveStylesToFile());
    const auto lines = FileLines(UserFile());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4],
              "3,Soil; wet,two  lines,1,0,1,0.25,0,0,65535," + std::string(33, 'G') + ",0,0.0,10,0,mm; day,100,0");
    Start();
    EXPECT_EQ(PlotStyles().Style(3).Name, "Soil; wet");
    EXPECT_FLOAT_EQ(PlotStyles().Style(3).Width, 0.25F);
}

TEST_F(StyleFilesTest, AUserFileThatCannotBeReadIsNotWrittenOver) {
    ASSERT_EQ(::mkfifo(UserFile().c_str(), 0600), 0);
    WriteStandard({"20,Prediction,Prediction,4,1,1,1,0,0,2,GGG,0,0,10,0,,100,0"});
    MPlotStyles& styles = Start();
    EXPECT_TRUE(program.Shown("MStyles:LoadStyles file: " + UserFile()));
    EXPECT_EQ(styles.NumStyles, 0);  // the merge waits for the user's file
    styles.SetStylesDirty();
    EXPECT_FALSE(styles.SaveStylesIfDirty());
    EXPECT_TRUE(program.Shown("could not be read, so it is not written over"));
    EXPECT_TRUE(std::filesystem::is_fifo(UserFile()));
}

TEST_F(StyleFilesTest, BadLinesAreReportedOnceAndTheRestLoads) {
    WriteUser({
        "3,Before,Before,1,1,1,2,0,0,1,GGG,0,0,10,0,,100,0",
        "4,Soil, wet,Soil wet,1,2,1,1,0,0,2,GGG,0,0,10,0,,100,0",  // a comma shifts Width to "1": read
        "5,Empty width,E,1,3,1,,0,0,3,GGG,0,0,10,0,,100,0",
        "6,Word width,W,1,4,1,thick,0,0,4,GGG,0,0,10,0,,100,0",
        "7,Huge type,H,99999,5,1,1,0,0,5,GGG,0,0,10,0,,100,0",
        "-1,Negative,N,1,6,1,1,0,0,6,GGG,0,0,10,0,,100,0",
        "30000,Far,F,1,7,1,1,0,0,7,GGG,0,0,10,0,,100,0",
        "",
        "8,After,After,1,8,1,1,0,0,8,GGG,0,0,10,0,,100,0",
    });
    MPlotStyles& styles = Start();
    EXPECT_EQ(styles.Style(3).Name, "Before");
    EXPECT_EQ(styles.Style(8).Name, "After");
    EXPECT_FLOAT_EQ(styles.Style(5).Width, 1);
    EXPECT_EQ(styles.Style(5).Colour, 3);
    EXPECT_FLOAT_EQ(styles.Style(6).Width, 1);
    EXPECT_EQ(styles.Style(7).Type, 0);
    EXPECT_EQ(styles.Style(7).Colour, 5);
    // The blank line did not turn the background into a default style.
    EXPECT_EQ(styles.Style(0).Colour, 16777215);
    // Numbers outside the table are skipped, and do not grow it.
    EXPECT_EQ(styles.NumStyles, 8);
    EXPECT_EQ(styles.StyleTable.size(), 121u);
    EXPECT_TRUE(TracedText("line 8: style number '30000' is outside 0 to 2000; skipped"));
    EXPECT_TRUE(TracedText("line 7: style number '-1' is outside 0 to 2000; skipped"));
    // One box for the file, naming it and the first bad line.
    int boxes = 0;
    for (const auto& m : program.Messages().shown) {
        if (m.text.find("Graph styles file") != std::string::npos) {
            ++boxes;
            EXPECT_NE(m.text.find(UserFile() + ", line 4: "), std::string::npos) << m.text;
        }
    }
    EXPECT_EQ(boxes, 1);
}

TEST_F(StyleFilesTest, LongLinesBinaryBytesAndStrayOptionLettersLoadAndReadBack) {
    std::string bytes = test::kStyleHeader;
    bytes += "\r\n3,Caf\xE9,L,1,1,1,1,0,0,1,G\x01\xFFH,0,0,10,0,,100,0\r\n";
    bytes += "4," + std::string(100000, 'x') + "\r\n";
    bytes += "5,Next,Next,1,1,1,1,0,0,1,GGG,0,0,10,0,,100,0\r\n";
    program.WriteFile("Shared/VQGSTYLE.TXT", bytes);
    MPlotStyles& styles = Start();
    EXPECT_EQ(styles.Style(3).Name, "Caf\xC3\xA9");  // read as Windows-1252
    EXPECT_EQ(styles.Style(3).Options, "GGGH" + std::string(21, 'G'));
    EXPECT_EQ(styles.Style(3).PlotLines, -1);
    EXPECT_EQ(styles.Style(4).Name, "Reserved4");
    EXPECT_EQ(styles.Style(5).Name, "Next");
    ASSERT_TRUE(styles.SaveStylesToFile());
    const std::string written = test::ReadFile(UserFile());
    EXPECT_NE(written.find("3,Caf\xE9,L,"), std::string::npos);  // still one byte a letter
    Start();
    EXPECT_EQ(PlotStyles().Style(3).Name, "Caf\xC3\xA9");
    EXPECT_EQ(PlotStyles().Style(3).PlotLines, -1);
}

TEST_F(StyleFilesTest, DefaultColoursComeBackOnlyWhereTheStandardFileGaveThem) {
    WriteUser({
        "20,Prediction,Prediction,4,11,1,1,0,0,12,GGG,0,0,10,0,,100,0",
        "101,Mine,Mine,6,13,1,1,0,0,14,GGG,0,0,10,0,,100,0",
    });
    WriteStandard({"20,Prediction,Prediction,4,1,1,1,0,0,2,GGG,0,0,10,0,,100,0"});
    MPlotStyles& styles = Start();
    styles.Style(20).Colour = 99;
    program.Messages().shown.clear();

    program.Messages().answers = {vbNo};
    EXPECT_FALSE(styles.SetDefaultValues("all"));
    EXPECT_EQ(styles.Style(20).Colour, 99);

    EXPECT_TRUE(styles.SetDefaultValues("All"));  // neither "all" nor a number
    EXPECT_EQ(program.Messages().shown.back().text, "0 style colours set to standard colours");
    EXPECT_EQ(styles.Style(20).Colour, 99);

    EXPECT_TRUE(styles.SetDefaultValues("all"));
    EXPECT_EQ(program.Messages().shown.back().text, "1 style colours set to standard colours");
    EXPECT_EQ(styles.Style(20).Colour, 11);   // the user's colour, which became standard
    EXPECT_EQ(styles.Style(101).Colour, 13);  // no standard line: not blackened
    EXPECT_EQ(styles.Style(101).FillColour, 14);
    EXPECT_TRUE(styles.Dirty);
}

// The files' boxes and a bad line's words are in the words of the language
// file, around the file names and counts they show.
TEST_F(StyleFilesTest, TheBoxesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n27097~0~Couleurs par defaut\r\n27098~0~couleurs remises\r\n"
                      "27099~0~Fichier STD lu :\r\n27903~0~Fichier de styles\r\n27904~0~ligne\r\n"
                      "27906~0~est pris\r\n27907~0~n'est pas un nombre ;\r\n");
    WriteUser({"6,Word width,W,1,4,1,thick,0,0,4,GGG,0,0,10,0,,100,0"});
    const test::SaysCase badLine[] = {
        {"a bad line", [&] { Start(); },
         "Fichier de styles " + UserFile() + ", ligne 2: Width 'thick' n'est pas un nombre ; 1 est pris"},
    };
    test::ExpectEachSays(program.Messages(), badLine, test::BoxShown::First);
    const test::SaysCase cases[] = {
        {"default colours asked for",
         [&] {
             program.Messages().answers = {vbNo};
             PlotStyles().SetDefaultValues("all");
         },
         "Couleurs par defaut ?"},
        {"default colours set",
         [&] {
             program.Messages().answers = {vbYes};
             PlotStyles().SetDefaultValues("all");
         },
         "0 couleurs remises"},
        {"the standard file opened to edit",
         [&] {
             WriteStandard({"20,Prediction,Prediction,4,1,1,1,0,0,2,GGG,0,0,10,0,,100,0"});
             SystemOptions().SetGraphStylesFile(StandardFile());
             Start();
         },
         "Fichier STD lu : " + StandardFile()},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
}

TEST_F(StyleFilesTest, TheStandardFileItselfCanBeEdited) {
    WriteStandard({"20,Prediction,Prediction,4,1,1,1,0,0,2,GGG,0,0,10,0,,100,0"});
    SystemOptions().SetGraphStylesFile(StandardFile());
    MPlotStyles& styles = Start();
    EXPECT_TRUE(styles.EditingSTDFile);
    EXPECT_EQ(program.Messages().shown.front().text.substr(0, 18), "Loading STD file: ");
    EXPECT_EQ(styles.Style(20).Source, 1);
    EXPECT_EQ(styles.NumStyles, 20);
    EXPECT_EQ(styles.AddStyle(20), 21);
    styles.Style(20).Colour = 77;
    styles.SetStylesDirty();

    program.Messages().answers = {vbNo};
    EXPECT_TRUE(styles.SaveStylesToFile());
    EXPECT_TRUE(styles.Dirty);
    EXPECT_EQ(FileLines(StandardFile())[1].substr(0, 28), "20,Prediction,Prediction,4,1");

    ASSERT_TRUE(styles.SaveStylesToFile());
    const auto lines = FileLines(StandardFile());
    // Only what came from the file: not the placeholders, not the new style.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 29), "20,Prediction,Prediction,4,77");
}

TEST_F(StyleFilesTest, DrawersAndTheGraphOptionsSeeTheTableOnceItIsRead) {
    GOptions().SetColour(5, 1234);
    EXPECT_EQ(draw::PlotStyleTable(), nullptr);
    EXPECT_EQ(GOptions().Colour(5), 1234);
    WriteUser({"70,Wet soil,Wet soil,5,0,1,1,0,0,4321,GGG,0,0,10,0,,100,0"});
    MPlotStyles& styles = Start();
    EXPECT_EQ(draw::PlotStyleTable(), &styles);
    EXPECT_EQ(GOptions().Colour(5), 4321);
    EXPECT_EQ(ReportColourFromName("Water"), 4321);
    // The system options' reload reads the files again.
    WriteUser({"70,Wet soil,Wet soil,5,0,1,1,0,0,99,GGG,0,0,10,0,,100,0"});
    ASSERT_TRUE(SystemOptions().hooks.reloadPlotStyles);
    SystemOptions().hooks.reloadPlotStyles();
    EXPECT_EQ(GOptions().Colour(5), 99);
}

}  // namespace
}  // namespace terva
