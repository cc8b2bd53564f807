#include "draw/axes/axis_grids.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "options/system_options.h"
#include "platform/ini/file_watch.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ReadFile;

class AxisGridsTest : public test::ProgramTest {
protected:
    std::string Path() { return program.Home() + "GRAPH.INI"; }
    std::string Golden() { return ReadFile(std::string(TERVA_TEST_DATA_DIR) + "/draw/graph_default.ini"); }
};

// The program's table tells of a missing file once it is kept: a graph
// drawn while that box is up (its event loop runs) finds the same table
// instead of making a second one that tells again.
TEST_F(AxisGridsTest, TheProgramsTableTellsOfAMissingFileOnceAGraphDrawnUnderTheBoxFindsIt) {
    const std::string file = SystemOptions().GraphINIFile();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const CAxisGrids* drawn = nullptr;
    bool drawing = false;
    program.Messages().whileShown = [&] {
        if (drawing || drawn != nullptr) return;
        drawing = true;
        drawn = &AxisGrids();
        drawing = false;
    };
    CAxisGrids& grids = AxisGrids();
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, file + " does not exist, so created a new file");
    EXPECT_EQ(drawn, &grids);
    // Told as it is: the file is there with every default.
    EXPECT_EQ(ReadFile(file), Golden());
    EXPECT_EQ(&AxisGrids(), &grids);
    EXPECT_EQ(program.Messages().shown.size(), 1U);
}

TEST_F(AxisGridsTest, NoFileWritesEveryDefaultOnce) {
    CAxisGrids g(Path());
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, Path() + " does not exist, so created a new file");
    const std::string file = ReadFile(Path());
    EXPECT_EQ(file, Golden());
    // Sections in the order of the kinds, then the periods.
    std::size_t at = 0;
    for (const char* s :
         {"[General]", "[Hour]", "[Day]", "[Week]", "[Month]", "[Year]", "[Decade]", "[RHVertical]", "[Horizontal]",
          "[DepthVertical]", "[DepthHorizontal]", "[LHVertical]", "[Period1]", "[Period10]"}) {
        const std::size_t next = file.find(s, at);
        ASSERT_NE(next, std::string::npos) << s;
        at = next;
    }
    EXPECT_EQ(g.NumPeriods(), 10);
    const double ranges[] = {1, 2, 4, 10, 40, 100, 200, 400, 800, 3700};
    for (std::int16_t p = 1; p <= 10; ++p) {
        g.SetCurrentPeriod(p);
        EXPECT_EQ(g.PeriodRange(), ranges[p - 1]) << p;
    }
    EXPECT_EQ(g.GridRecordString(2, 1), "3~3~0~0~0.25~h:mm~2~1");
    EXPECT_EQ(g.GridRecordString(1, 6), "10~0~0~255~2~yyyy~0~1");
    EXPECT_EQ(g.GridRecordString(0, 5), "1~1~0~0~0.25~0.0~2~1");
    // A second start finds the file and says nothing.
    CAxisGrids again(Path());
    EXPECT_EQ(program.Messages().shown.size(), 1U);
}

TEST_F(AxisGridsTest, LoadAfterSaveRestoresEveryStoredField) {
    CAxisGrids g(Path());
    g.SetCurrentGrid(4, 3);
    g.SetIncrement(2);
    g.SetTickType(1);
    g.SetLineStyle(2);
    g.SetColour(12345);
    g.SetTickWidth(0.75F);
    g.SetFormat("dd/mm");
    g.SetTickLabelPosition(4);
    g.SetTickLabelBlack(0);
    g.SetPrefix("");
    g.SetAdjustDate(2);
    g.SetAdjustOrigin(1);
    g.SetPeriodRange(12.5);
    g.SetAxisTitlePosition(9, 4);
    g.Setstart(38000);
    g.SetTickTextTopY(7);
    const std::string before = g.GridRecordString(4, 3);
    g.Save();
    g.SetCurrentGrid(4, 3);
    g.SetFormat("changed");
    g.SetCurrentPeriod(7);
    g.Load();
    EXPECT_EQ(g.CurrentPeriod(), 7);
    EXPECT_EQ(g.GridRecordString(4, 3), before);
    g.SetCurrentGrid(4, 3);
    EXPECT_EQ(g.Prefix(), "");
    EXPECT_EQ(g.AdjustDate(), 2);
    EXPECT_EQ(g.AdjustOrigin(), 1);
    EXPECT_EQ(g.PeriodRange(), 12.5);
    EXPECT_EQ(g.AxisTitlePosition(9), 4);
    EXPECT_EQ(g.start(), 0);
    EXPECT_EQ(g.TickTextTopY(), 0);
    // Numbers are written with "." whatever the user's settings.
    EXPECT_NE(ReadFile(Path()).find("Grid3=2~1~2~12345~0.75~dd/mm~4~0"), std::string::npos);
    EXPECT_NE(ReadFile(Path()).find("Range=12.5"), std::string::npos);
}

// The table read, another program cuts the file down (through another name
// of it, which the folder's watch does not see); a save then writes every
// key of the table, none left out for holding what the old file held.
TEST_F(AxisGridsTest, SaveAfterAnotherProgramCutTheFileWritesEveryKey) {
    CAxisGrids g(Path());
    if (!ini::WatchFile(Path())) GTEST_SKIP() << "no folder watch here";
    const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path().c_str(), old, 0), 0);
    g.Load();
    const std::string other = program.Home() + "other/GRAPH.INI";
    std::filesystem::create_directories(program.Home() + "other");
    std::filesystem::create_hard_link(Path(), other);
    // Whatever the link itself counts is read before the change.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g.Load();
    std::ofstream(other, std::ios::binary | std::ios::trunc) << "[General]\r\nNumPeriods=1\r\n";
    ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
    g.Save();
    EXPECT_EQ(ReadFile(Path()), Golden());
}

TEST_F(AxisGridsTest, ReadingGridTexts) {
    struct Case {
        const char* text;
        const char* record;
    } cases[] = {
        {"5", "1~0~0~0~0~~0~1"},
        {"null", "1~0~0~0~0~~0~1"},
        {"0~2~1~255~1~d~1~0", "1~2~1~255~1~d~1~0"},
        {"4~2~1~255~1~d~1", "4~2~1~255~1~d~1~1"},
        {"2~1~0~0~0,25~mmm~2~1", "2~1~0~0~0.25~mmm~2~1"},
        {"-3~1~0~0~1~mmm~2~1", "1~1~0~0~1~mmm~2~1"},
        {"2~1~0~0~1~mmm~2~1~extra", "2~1~0~0~1~mmm~2~1"},
        {"2.5~3.5~0~0~1~x~2~1", "2~4~0~0~1~x~2~1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = program.WriteFile("G" + std::to_string(++n) + ".INI",
                                                   std::string("[RHVertical]\r\nGrid=") + c.text + "\r\n");
        CAxisGrids g(file);
        EXPECT_EQ(g.GridRecordString(0, 1), c.record) << c.text;
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(AxisGridsTest, PrefixAndTitlesAndSelection) {
    program.WriteFile("GRAPH.INI", "[Week]\r\nPrefix=\r\n[Day]\r\nPrefix=on \r\n");
    CAxisGrids g(Path());
    for (std::int16_t p : {1, 4, 9}) {
        g.SetCurrentGrid(p, 3);
        EXPECT_EQ(g.Prefix(), "wb:") << p;
        EXPECT_EQ(g.Interval(), "ww");
    }
    g.SetCurrentGrid(5, 9);
    EXPECT_EQ(g.CurrentPeriod(), 0);
    EXPECT_EQ(g.CurrentGrid(), 3);
    EXPECT_EQ(g.Interval(), "");
    g.SetCurrentGrid(4, 6);
    EXPECT_EQ(g.Interval(), "yyyy");
    EXPECT_EQ(g.AxisTitlePosition(10), 3);
    EXPECT_EQ(g.AxisTitlePosition(7), 2);
    g.SetCurrentGrid(0, 7);
    g.SetColour(255);
    EXPECT_EQ(g.TickLabelColour(), 0);
    g.SetTickLabelBlack(0);
    EXPECT_EQ(g.TickLabelColour(), 255);
    struct Round {
        double given, stored;
    } rounds[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}};
    for (const Round& r : rounds) {
        g.SetTickTextTopY(r.given);
        EXPECT_EQ(g.TickTextTopY(), r.stored) << r.given;
    }
    g.SetCurrentGrid(11, 1);
    EXPECT_EQ(test::ErrorOf([&] { (void)g.Colour(); }), 9);
    EXPECT_EQ(test::ErrorOf([&] { (void)g.AxisTitlePosition(12); }), 9);

    test::FakeListControl list;
    g.LoadPlotLabels(list);
    ASSERT_EQ(list.ListCount(), 5);
    EXPECT_EQ(list.List(3), "Right");
    EXPECT_EQ(list.ItemData(4), 4);
}

TEST_F(AxisGridsTest, FindPeriod) {
    CAxisGrids g(Path());
    struct Case {
        double span;
        std::int16_t period;
    } cases[] = {{0.5, 1}, {2, 1}, {2.5, 2}, {3, 2}, {4, 2}, {40, 4}, {150, 6}, {3700, 9}, {5000, 10}};
    for (const Case& c : cases) {
        g.FindPeriod(c.span);
        EXPECT_EQ(g.CurrentPeriod(), c.period) << c.span;
    }
    while (g.NumPeriods() > 0) {
        g.SetCurrentPeriod(1);
        g.DeleteCurrent();
    }
    g.FindPeriod(3);
    EXPECT_EQ(g.CurrentPeriod(), 0);
}

TEST_F(AxisGridsTest, DeletingAndAddingPeriods) {
    CAxisGrids g(Path());
    g.SetCurrentPeriod(0);
    g.DeleteCurrent();
    EXPECT_EQ(g.NumPeriods(), 10);
    g.SetCurrentPeriod(10);
    g.DeleteCurrent();
    EXPECT_EQ(g.NumPeriods(), 9);
    EXPECT_EQ(g.CurrentPeriod(), 9);
    g.SetCurrentPeriod(3);
    g.DeleteCurrent();
    g.SetCurrentPeriod(3);
    EXPECT_EQ(g.PeriodRange(), 10);
    // A new period is blank whatever was deleted before.
    g.AddNew();
    EXPECT_EQ(g.NumPeriods(), 9);
    EXPECT_EQ(g.CurrentPeriod(), 9);
    EXPECT_EQ(g.PeriodRange(), 9999);
    for (std::int16_t k = 1; k <= 6; ++k) {
        g.SetCurrentGrid(9, k);
        EXPECT_FALSE(g.Active()) << k;
    }
    const std::string file = ReadFile(Path());
    EXPECT_NE(file.find("NumPeriods=9"), std::string::npos);
    EXPECT_NE(file.find("[Period10]"), std::string::npos);
    CAxisGrids reread(Path());
    reread.SetCurrentPeriod(9);
    EXPECT_EQ(reread.PeriodRange(), 9999);
}

TEST_F(AxisGridsTest, DamagedFileIsReportedOnceAndTheRestRead) {
    program.WriteFile("GRAPH.INI",
                      "[General]\r\nNumPeriods=100000\r\n"
                      "[Week]\r\nAdjustAxisValue=abc\r\nPrefix=" +
                          std::string(4000, 'p') +
                          "\r\n"
                          "[Horizontal]\r\nGrid=abc~x\r\nAxisTitle=\x01\x02\r\n"
                          "[Period1]\r\nRange=0,5\r\nGrid1=-1~1~0~0~0.25~h~2~1\r\nGrid2=2~1~0~0~zz~d~1~1\r\n"
                          "Grid3=2~1~0~0~1e308~d~1~1\r\n");
    CAxisGrids g(Path());
    EXPECT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(g.NumPeriods(), CAxisGrids::MaxPeriods);
    g.SetCurrentGrid(1, 3);
    EXPECT_EQ(g.AdjustDate(), 0);
    EXPECT_EQ(g.Prefix().size(), 127U);
    EXPECT_EQ(g.GridRecordString(0, 2), "1~0~0~0~0~~0~0");
    EXPECT_EQ(g.AxisTitlePosition(8), 2);
    g.SetCurrentPeriod(1);
    EXPECT_EQ(g.PeriodRange(), 0.5);
    EXPECT_EQ(g.GridRecordString(1, 1), "1~1~0~0~0.25~h~2~1");
    // Fields before the bad one are read, the rest keep what they held.
    EXPECT_EQ(g.GridRecordString(1, 2), "2~1~0~0~0~~0~0");
    // A width beyond the single range is a bad field too, not infinity.
    EXPECT_EQ(g.GridRecordString(1, 3).rfind("2~1~0~0~", 0), 0U);
    EXPECT_EQ(g.GridRecordString(1, 3).find("inf"), std::string::npos) << g.GridRecordString(1, 3);
    // The rest of the file: defaults.
    EXPECT_EQ(g.GridRecordString(2, 1), "3~3~0~0~0.25~h:mm~2~1");

    // Long values are cut between characters, so they read back the same.
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
    CAxisGrids cut(program.WriteFile("CUT.INI", "[Day]\r\nPrefix=" + accents + "\r\n"));
    cut.SetCurrentGrid(1, 2);
    EXPECT_EQ(cut.Prefix(), accents.substr(0, 254));
    cut.Save();
    CAxisGrids reread(program.Home() + "CUT.INI");
    reread.SetCurrentGrid(1, 2);
    EXPECT_EQ(reread.Prefix(), cut.Prefix());

    // A long format is cut on saving, between characters, so the fields
    // after it read back as they were.
    CAxisGrids format(program.WriteFile("FORMAT.INI", ""));
    format.SetCurrentGrid(0, 11);
    format.SetFormat(std::string(100, 'f') + accents.substr(0, 40));
    format.SetTickLabelPosition(3);
    format.SetTickLabelBlack(1);
    format.Save();
    CAxisGrids formatBack(program.Home() + "FORMAT.INI");
    formatBack.SetCurrentGrid(0, 11);
    EXPECT_EQ(formatBack.TickLabelPosition(), 3);
    EXPECT_EQ(formatBack.TickLabelBlack(), 1);
    const std::string record = formatBack.GridRecordString(0, 5);
    EXPECT_EQ(record, format.GridRecordString(0, 5));
    // Exactly as many characters as a read takes (an accent is two bytes).
    const auto accentBytes = record.size() - record.find("fff") - 100 - 4;
    EXPECT_EQ(record.size() - accentBytes / 2, 127U) << record;
    EXPECT_EQ((std::string(100, 'f') + accents).rfind(formatBack.Format(), 0), 0U);

    // A cut that ends in blanks drops them, as reading the saved value would.
    CAxisGrids blanks(
        program.WriteFile("BLANK.INI", "[Day]\r\nPrefix=" + std::string(120, 'a') + std::string(20, ' ') + "b\r\n"));
    blanks.SetCurrentGrid(1, 2);
    EXPECT_EQ(blanks.Prefix(), std::string(120, 'a'));

    CAxisGrids n(program.WriteFile("NEG.INI", "[General]\r\nNumPeriods=-1\r\n[Hour]\r\nPrefix=h\r\n"));
    EXPECT_EQ(n.NumPeriods(), 0);
    n.SetCurrentGrid(0, 1);
    EXPECT_EQ(n.Prefix(), "h");
    EXPECT_EQ(program.Messages().shown.size(), 2U);
}

}  // namespace
}  // namespace terva
