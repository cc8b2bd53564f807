// Diviner export files into one post file.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "intake/convert/diviner.h"
#include "intake/posting/post_file_names.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Runs the Diviner conversion on small export files written into the test program's home folder
// and compares the resulting post file, count, last post date and messages with what is expected.
// The fixture builds a setup whose clock is fixed, a helper writes reading lines, and each test
// then calls the conversion once or twice. The result's last post date can be fed back into the
// next setup, which is how repeat runs are checked. The constant below is the whole head of a post
// file, so a run with no new readings must give exactly this text.
constexpr const char* kHead =
    " 03Divine,7777,CNT,9999,0,16\r\nKalibration 1\r\nKalibration 2\r\nKalibration 3\r\nKalibration 4\r\n"
    "Kalibration 5\r\nKalibration 6\r\nKalibration 7\r\nKalibration 8\r\nKalibration 9\r\nKalibration 10\r\n"
    "Kalibration 11\r\nKalibration 12\r\nKalibration 13\r\nKalibration 14\r\nKalibration 15\r\nKalibration 16\r\n";

class DivinerTest : public test::ProgramTest {
protected:
    // Creates the post folder but not the export files: a test writes those itself under div, or
    // leaves one out to make the run fail. It also sets postFolder, which the tests read
    // afterwards, so call it before using that field.
    DivinerSetup Setup(std::vector<std::string> files) {
        DivinerSetup s;
        s.folder = program.Home() + "div";
        s.files = std::move(files);
        postFolder = program.Home() + "post";
        std::filesystem::create_directories(postFolder);
        // The clock stands at noon on 3 March 2026 (the half is half a day), so the first post
        // file is named 2026_MAR_03.PSD whatever day the tests run. The lambda holds the fixture's
        // pointer and reads postFolder when called.
        s.nextFileName = [this] {
            return NextFileName(postFolder, "yyyy_mmm_dd", "PSD", [] { return DateSerial(2026, 3, 3) + 0.5; });
        };
        return s;
    }
    std::string postFolder;
};

// Values 1 to n after the date, as the export program writes them.
std::string Reading(const std::string& when, int n) {
    // A count of 2 gives the date followed by ",10,20"; rising values make a reversed order easy
    // to see in the output.
    std::string line = when;
    for (int i = 1; i <= n; ++i) line += "," + std::to_string(i * 10);
    return line + "\r\n";
}

// The files are listed newest first, yet the lines of backup 1 March (ID 42) must come before
// those of 2 March (ID 41). Within a file the order of its lines stays, even where 28 February
// follows 1 March.
TEST_F(DivinerTest, ConvertsNewReadingsInBackupDateOrder) {
    program.WriteFile("div/Diviner Backup 2 Mar 2026(Pro41).csv",
                      "Header,41,x\r\n" + Reading("1 Mar 2026 10:00", 16) + Reading("2 Mar 2026 09:00", 16));
    // Thirteen values are written reversed behind three zeros, making sixteen columns; two values
    // get fourteen zeros. The reading at 08:02 is two minutes past the last post date, so it
    // counts, while the two lines without a date do not: 2 + 2 = 4.
    program.WriteFile("div/Diviner Backup 1 Mar 2026(Pro42).csv", "Header,42\r\n" + Reading("1 Mar 2026 08:00", 13) +
                                                                      Reading("28 Feb 2026 08:02", 2) +
                                                                      "not a date,1,2\r\nshort\r\n");
    DivinerSetup s = Setup({"Diviner Backup 2 Mar 2026(Pro41).csv", "Diviner Backup 1 Mar 2026(Pro42).csv"});
    s.lastPostDate = "28 Feb 2026 08:00";
    const DivinerResult r = DivinerBuildPostFile(s);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.path, postFolder + "/2026_MAR_03.PSD");
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.lastPostDate, "02 Mar 2026 09:00");
    const std::string sixteen = ",160,150,140,130,120,110,100,90,80,70,60,50,40,30,20,10";
    EXPECT_EQ(test::ReadFile(r.path),
              std::string(kHead) + " 42 ,01 Mar 2026 08:00,0,0,0,130,120,110,100,90,80,70,60,50,40,30,20,10\r\n" +
                  " 42 ,28 Feb 2026 08:02,0,0,0,0,0,0,0,0,0,0,0,0,0,0,20,10\r\n" + " 41 ,01 Mar 2026 10:00" + sixteen +
                  "\r\n 41 ,02 Mar 2026 09:00" + sixteen + "\r\n");
    EXPECT_TRUE(program.Shown("4 reading(s) in: " + r.path));
}

// The last post date a conversion under French leaves in the settings keeps
// a conversion under English from writing the same readings again.
TEST_F(DivinerTest, LastPostDateWrittenUnderFrenchHoldsUnderEnglish) {
    // The starting profile is kept so it can be put back for the second run; French is a copy with
    // only its time names replaced.
    const LocaleProfile english = Locale();
    LocaleProfile french = english;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    program.WriteFile("div/Diviner Backup 2 Feb 2026(Pro41).csv",
                      "Header,41\r\n" + Reading("1 Feb 2026 10:00", 16) + Reading("2 Feb 2026 09:00", 16));
    DivinerSetup s = Setup({"Diviner Backup 2 Feb 2026(Pro41).csv"});
    s.lastPostDate = "Never";
    SetLocale(french);
    DivinerResult r = DivinerBuildPostFile(s);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.lastPostDate, "02 f\xC3\xA9vr. 2026 09:00");
    // The post file is read by peers of every language: its lines keep English months.
    EXPECT_NE(test::ReadFile(r.path).find(" 41 ,02 Feb 2026 09:00,"), std::string::npos) << test::ReadFile(r.path);

    SetLocale(english);
    // The same export grown by one day: the first two readings were posted under French, so only 3
    // February is new.
    program.WriteFile("div/Diviner Backup 2 Feb 2026(Pro41).csv", "Header,41\r\n" + Reading("1 Feb 2026 10:00", 16) +
                                                                      Reading("2 Feb 2026 09:00", 16) +
                                                                      Reading("3 Feb 2026 08:00", 16));
    s.lastPostDate = r.lastPostDate;
    r = DivinerBuildPostFile(s);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.lastPostDate, "03 Feb 2026 08:00");
    EXPECT_EQ(test::ReadFile(r.path).find("02 Feb 2026"), std::string::npos);
}

// An export written on a French computer, converted under English: its
// readings are read, not skipped as lines without a date.
TEST_F(DivinerTest, ReadingsDatedInFrenchConvertUnderEnglish) {
    // The bytes C3 A9 are the UTF-8 e-acute. No locale is set here, so this test needs no French
    // installed.
    program.WriteFile(
        "div/Diviner Backup 2 f\xC3\xA9vr. 2026(Pro41).csv",
        "Header,41\r\n" + Reading("1 f\xC3\xA9vr. 2026 10:00", 16) + Reading("2 f\xC3\xA9vr. 2026 09:00", 16));
    DivinerResult r = DivinerBuildPostFile(Setup({"Diviner Backup 2 f\xC3\xA9vr. 2026(Pro41).csv"}));
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.lastPostDate, "02 Feb 2026 09:00");
    EXPECT_NE(test::ReadFile(r.path).find(" 41 ,01 Feb 2026 10:00,"), std::string::npos) << test::ReadFile(r.path);
}

TEST_F(DivinerTest, ReadingAtTheLastPostDateIsSkippedAndNothingNewKeepsTheDate) {
    // The header says 8 and the file name 7, which brings up the message checked below.
    program.WriteFile("div/Diviner Backup 1 Mar 2026(Pro7).csv", "H,8\r\n" + Reading("1 Mar 2026 08:00", 20));
    DivinerSetup s = Setup({"Diviner Backup 1 Mar 2026(Pro7).csv"});
    s.lastPostDate = "01 Mar 2026 08:00";
    DivinerResult r = DivinerBuildPostFile(s);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.lastPostDate, "01 Mar 2026 08:00");
    EXPECT_EQ(test::ReadFile(r.path), kHead);
    EXPECT_TRUE(program.Shown("0 reading(s) in: "));
    // The header's other ID is told once; the file name's ID is written.
    EXPECT_TRUE(program.Shown("Discrepancy between DivinerID in file (8) and DivinerID in file name: "));

    // With "Never" there is no date to compare with, so the reading skipped above is now
    // converted.
    s.lastPostDate = "Never";
    r = DivinerBuildPostFile(s);
    ASSERT_EQ(r.count, 1);
    // More than sixteen values: all of them, no padding.
    EXPECT_NE(test::ReadFile(r.path).find(" 7 ,01 Mar 2026 08:00,200,190,"), std::string::npos);
}

TEST_F(DivinerTest, FailureMidwayLeavesNoPostFileSoARerunPostsOnce) {
    program.WriteFile("div/Diviner Backup 1 Mar 2026(Pro7).csv", "H,7\r\n" + Reading("1 Mar 2026 08:00", 4));
    // The second file is never written, so the run fails after a first file that is good.
    DivinerSetup s = Setup({"Diviner Backup 1 Mar 2026(Pro7).csv", "Diviner Backup 2 Mar 2026(Pro8).csv"});
    const DivinerResult r = DivinerBuildPostFile(s);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.lastPostDate, "Never");
    EXPECT_TRUE(std::filesystem::is_empty(postFolder));
    EXPECT_TRUE(program.Shown("DivinerBuildPostFile:" + s.folder + "/Diviner Backup 2 Mar 2026(Pro8).csv"));
}

TEST_F(DivinerTest, LookupMapsIdsAndUnassignedIdsStopBeforeWriting) {
    program.WriteFile("div/Diviner Backup 1 Mar 2026(Pro7).csv", "H,7\r\n" + Reading("1 Mar 2026 08:00", 1));
    program.WriteFile("div/Diviner Backup 1 Mar 2026(Pro9).csv", "H,9\r\n" + Reading("1 Mar 2026 09:00", 1));
    DivinerSetup s = Setup({"Diviner Backup 1 Mar 2026(Pro7).csv", "Diviner Backup 1 Mar 2026(Pro9).csv"});
    s.doLookup = true;
    // ID 9 has no entry, so the whole run stops, including the readings of ID 7; the lookup file
    // itself gains a line to fill in.
    s.lookupFile = program.WriteFile("div.lkp", "DivinerID, TervaID 'Comment\r\n7,3\r\n");
    DivinerResult r = DivinerBuildPostFile(s);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(std::filesystem::is_empty(postFolder));
    EXPECT_NE(test::ReadFile(s.lookupFile).find("999999"), std::string::npos);

    // Once 9 is given a number, the same setup converts both files, and the mapped IDs 3 and 5
    // stand in the lines.
    program.WriteFile("div.lkp", "DivinerID, TervaID 'Comment\r\n7,3\r\n9,5\r\n");
    r = DivinerBuildPostFile(s);
    ASSERT_TRUE(r.written);
    const std::string text = test::ReadFile(r.path);
    EXPECT_NE(text.find(" 3 ,01 Mar 2026 08:00"), std::string::npos);
    EXPECT_NE(text.find(" 5 ,01 Mar 2026 09:00"), std::string::npos);
}

TEST(DivinerFileNameTest, DateAndIdFromTheName) {
    const DivinerFileName a = ParseDivinerFileName("diviner backup 2 Mar 2026(pro41).CSV");
    EXPECT_EQ(a.date, DateSerial(2026, 3, 2));
    EXPECT_EQ(a.idText, "41");
    // A name made under French is put in date order under English too.
    EXPECT_EQ(ParseDivinerFileName("Diviner Backup 2 f\xC3\xA9vr. 2026(Pro41).csv").date, DateSerial(2026, 2, 2));
    // No date and no closing bracket: the ID stays empty although its digits are there.
    const DivinerFileName b = ParseDivinerFileName("Backup(Pro41.csv");
    EXPECT_EQ(b.date, 0);
    EXPECT_EQ(b.idText, "");
}

}  // namespace
}  // namespace terva
