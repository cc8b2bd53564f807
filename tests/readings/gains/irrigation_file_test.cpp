// Reading and writing one line of an irrigation file in each layout, the
// site lookup, the presets and safe file names.
#include "readings/gains/irrigation_file.h"

#include <gtest/gtest.h>

#include "lookups/lookup_text.h"
#include "support/test_program.h"

namespace terva {
namespace {

class IrrigationFileTest : public test::ProgramTest {
protected:
    LineResult Read(std::string_view line, int layout, IrrigationRecord& record) {
        return InputIrrigationRecord(line, layout, 5, &lookup, options, record);
    }
    // A lookup file in the shared folder; options translate through it.
    void UseLookup(const std::string& text) {
        program.WriteFile("VOMA.LKP", text);
        options.changeID = true;
        options.file = program.Home() + "VOMA.LKP";
    }
    IrrigationLookupOptions options;
    CLookupText lookup;
};

TEST_F(IrrigationFileTest, EachLayoutReadsItsFields) {
    struct Case {
        const char* line;
        int layout;
        IrrigationRecord want;
        LineRead status;
    };
    const Case cases[] = {
        {"7,12/3/2024 06:30,18.5", LayoutSite, {5, 7, "12/3/2024 06:30", "18.5"}, LineRead::Read},
        {"12\t5/1/2023 18:00\t25", LayoutSite, {5, 12, "5/1/2023 18:00", "25"}, LineRead::Read},
        // The tab separates; the comma stays inside a field.
        {"12\t5/1/2023 18:00\t25,5", LayoutSite, {5, 12, "5/1/2023 18:00", "25,5"}, LineRead::Read},
        {" 44 , 7 , 1/4/2024 08:00, 9", LayoutSeasonSite, {44, 7, "1/4/2024 08:00", "9"}, LineRead::Read},
        // Month 14 of 2022 is February 2023; the hour keeps one digit.
        {"4,2022,14,3,6,45,10", LayoutMotorola, {5, 4, "3/2/2023 6:45", "10"}, LineRead::Read},
        {"4,2023,13,1,7,5,10", LayoutMotorola, {5, 4, "1/1/2024 7:05", "10"}, LineRead::Read},
        // Hour 24 is the next midnight; a ninth field is ignored.
        {"2,3,2023,2,28,24,0,6,SYS", LayoutGulf, {5, 2, "1/3/2023 00:00", "6"}, LineRead::Read},
        {"2,3,31,2,28,7,0,6", LayoutGulf, {5, 2, "28/2/1931 07:00", "6"}, LineRead::Read},
        // Blank-separated when none of the three separators is there.
        {"9 1/5/2024 2", LayoutSite, {5, 9, "1/5/2024", "2"}, LineRead::Read},
        // Quoted fields without blanks between them, more than blanks allow.
        {"\"7\"\"1/5/2024\"\"3\"\"x\"\"y\"", LayoutSite, {5, 7, "1/5/2024", "3"}, LineRead::Read},
        // Thirteen fields: the extra ones are ignored.
        {"7,1/5/2024,3,a,b,c,d,e,f,g,h,i,j", LayoutSite, {5, 7, "1/5/2024", "3"}, LineRead::Read},
        // Text where numbers belong: no site, no crash.
        {"seven,1/5/2024,3", LayoutSite, {5, kSiteNotFound, "1/5/2024", "3"}, LineRead::Bad},
        {"", LayoutSite, {5, kSiteNotFound, "", ""}, LineRead::Bad},
        {"4,x,y,z,6,45,10", LayoutMotorola, {5, 4, "30/11/1999 6:45", "10"}, LineRead::Read},
        {"4,99999,1,1,0,0,10", LayoutMotorola, {0, kSiteNotFound, "", ""}, LineRead::Bad},
    };
    for (const Case& c : cases) {
        IrrigationRecord got;
        EXPECT_EQ(Read(c.line, c.layout, got).status, c.status) << c.line;
        EXPECT_EQ(got.site, c.want.site) << c.line;
        if (c.status == LineRead::Read) {
            EXPECT_EQ(got, c.want) << c.line;
        }
    }
}

TEST_F(IrrigationFileTest, AnOverlongLineIsRefusedWithoutSplittingIt) {
    IrrigationRecord got;
    const std::string line = "7," + std::string(1 << 20, '9') + ",1";
    const LineResult read = Read(line, LayoutSite, got);
    EXPECT_EQ(read.status, LineRead::Bad);
    EXPECT_NE(read.why.find("longer than"), std::string::npos);
}

TEST_F(IrrigationFileTest, BlocksAndValvesBecomeSiteNumbersThroughTheLookup) {
    UseLookup("B1,10,0.5\r\nB2,11,\r\n3,12,0.25\r\n");
    options.columnBlock = 1;
    options.columnSite = 2;
    options.columnFactor = 3;
    ASSERT_TRUE(InitialiseLookup(lookup, options));
    IrrigationRecord got;
    LineResult read = Read("b1,1/1/2024,5", LayoutSite, got);
    EXPECT_EQ(read.status, LineRead::Read);
    EXPECT_EQ(got.site, 10);
    ASSERT_TRUE(read.factor);
    EXPECT_DOUBLE_EQ(*read.factor, 0.5);
    // A single key is trimmed before it is compared.
    read = Read(" B2 ,1/1/2024,5", LayoutSite, got);
    EXPECT_EQ(got.site, 11);
    EXPECT_FALSE(read.factor);
    read = Read("B9,1/1/2024,5", LayoutSite, got);
    EXPECT_EQ(read.status, LineRead::NotFound);
    EXPECT_EQ(got.site, kSiteNotFound);
    bool traced = false;
    for (const std::string& l : program.Trace().lines)
        traced = traced || l.find("Cannot find: 'B9'") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(IrrigationFileTest, BothKeysMustMatchOneRowWithoutBlanks) {
    UseLookup("Block,Valve,Site\r\n3,7,21\r\n3,8,22\r\n");
    options.both = true;
    options.fieldNames = true;
    options.columnBlock = 1;
    options.columnValve = 2;
    options.columnSite = 3;
    options.columnFactor = 0;
    ASSERT_TRUE(InitialiseLookup(lookup, options));
    IrrigationRecord got;
    EXPECT_EQ(Read("3,8,2024,1,2,6,0,4,S", LayoutGulf, got).status, LineRead::Read);
    EXPECT_EQ(got.site, 22);
    EXPECT_EQ(Read("3, 7,2024,1,2,6,0,4", LayoutGulf, got).status, LineRead::NotFound);
    // Without the header option its first line is a row like any other.
    EXPECT_EQ(lookup.RecordCount(), 2);
    options.fieldNames = false;
    ASSERT_TRUE(InitialiseLookup(lookup, options));
    EXPECT_EQ(lookup.RecordCount(), 3);
}

TEST_F(IrrigationFileTest, AnUnreadableLookupFileFailsTheInitialisation) {
    options.changeID = true;
    options.file = program.Home() + "missing.lkp";
    program.Messages().shown.clear();
    EXPECT_FALSE(InitialiseLookup(lookup, options));
    options.changeID = false;
    EXPECT_TRUE(InitialiseLookup(lookup, options));
}

TEST_F(IrrigationFileTest, LinesAreWrittenInThePrintFormOfEachLayout) {
    const IrrigationRecord r{44, 7, "12/3/2024 06:30", "18.5"};
    EXPECT_EQ(*IrrigationLine(r, LayoutSeasonSite, ","), " 44 , 7 ,12/3/2024 06:30,18.5\r\n");
    EXPECT_EQ(*IrrigationLine(r, LayoutSite, ","), " 7 ,12/3/2024 06:30,18.5\r\n");
    EXPECT_EQ(*IrrigationLine(r, LayoutGulf, ","), " 7 ,, 2024 , 3 , 12 , 6 , 30 ,18.5\r\n");
    EXPECT_EQ(*IrrigationLine(r, LayoutMotorola, "\t"), " 7 \t 2024 \t 3 \t 12 \t 6 \t 30 \t18.5\r\n");
    EXPECT_EQ(*IrrigationLine({1, -3, "x", "1"}, LayoutSite, ","), "-3 ,x,1\r\n");
    EXPECT_FALSE(IrrigationLine({1, 3, "not a date", "1"}, LayoutMotorola, ","));
    // A date another language wrote is no date to drop the line for.
    EXPECT_EQ(*IrrigationLine({1, 7,
                               "12 d\xC3\xA9"
                               "c. 2024 06:30",
                               "2"},
                              LayoutMotorola, ","),
              " 7 , 2024 , 12 , 12 , 6 , 30 ,2\r\n");
    // Written and read back, a record is the same.
    IrrigationRecord back;
    ASSERT_EQ(Read(" 44 , 7 ,12/3/2024 06:30,18.5", LayoutSeasonSite, back).status, LineRead::Read);
    EXPECT_EQ(back, r);
    // A delimiter the reader does not know splits at blanks.
    ASSERT_EQ(Read(IrrigationLine({5, 7, "1/4/2024", "3"}, LayoutSite, ";")->substr(0, 14), LayoutSite, back).status,
              LineRead::Read);
    EXPECT_EQ(back.site, 7);
}

TEST_F(IrrigationFileTest, HeadersRejectsAndPresets) {
    EXPECT_EQ(IrrigationFileHeader(0), "Season, Site, DateTime, Amount");
    EXPECT_EQ(IrrigationFileHeader(3), "Valve, Year, Month, Day, Hour, Minute, Amount");
    EXPECT_EQ(RejectLine(0, 44, 7, "1 Mar 2024 08:00", "20"), "44, 7 ,1 Mar 2024 08:00,20\r\n");
    EXPECT_EQ(RejectLine(1, 44, 7, "1 Mar 2024 08:00", "20"), " 7 ,1 Mar 2024 08:00,20\r\n");
    EXPECT_EQ(RejectHeader(45000.25), "Rejected data on: 15 Mar 2023 06:00\r\n");
    const LayoutPresets gulf = FileFormatPresets(LayoutGulf);
    EXPECT_TRUE(gulf.changeID && gulf.both && gulf.divide && gulf.fieldNames);
    EXPECT_EQ(gulf.skip, "0");
    const LayoutPresets motorola = FileFormatPresets(LayoutMotorola);
    EXPECT_TRUE(motorola.changeID && !motorola.both);
    EXPECT_EQ(motorola.units, 1);
    EXPECT_FALSE(FileFormatPresets(LayoutSite).changeID);
    EXPECT_FALSE(FileFormatPresets(LayoutSite).units);
}

TEST_F(IrrigationFileTest, AGroupNameCannotLeadOutOfTheFolder) {
    EXPECT_EQ(SafeFileStem("North block"), "North block");
    EXPECT_EQ(SafeFileStem("../../etc/x"), "etcx");
    EXPECT_EQ(SafeFileStem(".."), "GROUP");
    EXPECT_EQ(SafeFileStem("C:\\a\tb"), "Cab");
}

}  // namespace
}  // namespace terva
