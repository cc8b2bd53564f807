// The audit and reject files of a posting run.
#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "intake/posting/post_file.h"
#include "intake/posting/post_side_files.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva {
namespace {

class PostSideFilesTest : public test::ProgramTest {};

TEST_F(PostSideFilesTest, AuditBesideThePostFileAppendsWithoutASecondHeader) {
    const std::string folder = program.Home() + "pf";
    AuditChoice choice{true, 0, "AUDIT.AUD", folder + "/27FEB26.PST", folder};
    const double when = DateSerial(2026, 2, 27) + TimeSerial(10, 30, 0);
    {
        PostSideFiles files;
        ASSERT_TRUE(files.AuditData("2025,2,5", when, choice));
        EXPECT_EQ(files.Close(), "\r\nAudit data in: " + folder + "/27FEB26.AUD\r\n");
    }
    // A computer of another language appends to the same file: its line
    // reads as the others do, where it wrote "27 févr. 2026".
    SetLocale(test::French());
    PostSideFiles again;
    ASSERT_TRUE(again.AuditData("2025,2,6", when, choice));
    again.Close();
    SetLocale(LocaleProfile{});
    EXPECT_EQ(test::ReadFile(folder + "/27FEB26.AUD"),
              "Year, Farm, Site, PostDate, PostTime, JulianPostDate\r\n"
              "2025,2,5,  27 Feb 2026,  10:30,  46080.4375\r\n"
              "2025,2,6,  27 Feb 2026,  10:30,  46080.4375\r\n");
    choice.keep = false;
    PostSideFiles off;
    EXPECT_TRUE(off.AuditData("1,1,1", when, choice));
    EXPECT_FALSE(off.AuditOpen());
    EXPECT_EQ(off.Close(), "");
}

TEST_F(PostSideFilesTest, RejectFileIsAPostFileOfItsOwn) {
    const std::string folder = program.Home();
    program.WriteFile("REJECT_A.PST", "old content\r\n");
    const RejectHead head{
        "A.PST", folder, " 03,31001,CNT,8800,2,3", 16, "Acme Consulting", DateSerial(2026, 3, 3) + TimeSerial(9, 5, 0)};
    PostSideFiles files;
    ASSERT_TRUE(files.RejectData("99,0,0,1,1700,1360,1250", head));
    ASSERT_TRUE(files.RejectData("98,0,0,1,1,2,3", head));
    EXPECT_EQ(files.Close(), "\r\nReject data in: REJECT_A.PST\r\n");
    const std::string text = test::ReadFile(folder + "REJECT_A.PST");
    std::string expected =
        "   03,31001,CNT,8800,2,3\r\n Acme Consulting (rejected data)  Date: Tue, 03 Mar 2026 09:05\r\n";
    for (int i = 2; i <= 16; ++i) expected += " " + std::to_string(i) + " , *.*\r\n";
    expected += "99,0,0,1,1700,1360,1250\r\n98,0,0,1,1,2,3\r\n";
    EXPECT_EQ(text, expected);
}

// Posted again, a reject file's first rejected line is read as data, also
// when the owner's name holds a word that makes the reader skip its line:
// "Ridge" (ID) left one calibration line short, and the first rejected
// reading was taken for the last calibration line.
TEST_F(PostSideFilesTest, ARejectFilePostedAgainReadsItsFirstRejectedLineAsData) {
    for (const char* owner : {"Acme Consulting", "Ridge Hill Orchards", "Calder Model Farms"}) {
        SCOPED_TRACE(owner);
        const RejectHead head{"A.PST", program.Home(), " 03,31001,CNT,8800,2,3", 16, owner, DateSerial(2026, 3, 3)};
        {
            PostSideFiles files;
            ASSERT_TRUE(files.RejectData("99,0,0,1,1700,1360,1250", head));
            files.Close();
        }
        PostFileLines lines;
        ASSERT_EQ(lines.Load(program.Home() + "REJECT_A.PST"), PostFileLines::LoadResult::Ok);
        ASSERT_TRUE(lines.GetNextLine(false, false));
        EXPECT_EQ(lines.Field(3), "CNT") << "the header";
        for (int i = 1; i <= head.numCalibrations; ++i) ASSERT_TRUE(lines.GetNextLine(false, false)) << i;
        ASSERT_TRUE(lines.GetNextLine(false, false)) << "no data line after the calibration lines";
        EXPECT_EQ(lines.Line(), "99,0,0,1,1700,1360,1250");
    }
}

}  // namespace
}  // namespace terva
