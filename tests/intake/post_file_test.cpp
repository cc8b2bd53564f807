// Reading post files: which lines count, the header, data lines, dates, the
// date an ID 0 line sets, and the posted mark.
#include <gtest/gtest.h>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "intake/posting/post_file.h"
#include "support/test_program.h"

namespace terva {
namespace {

std::vector<std::string> CountedLines(std::string_view bytes, bool strip = false) {
    PostFileLines file;
    file.SetText(bytes);
    std::vector<std::string> lines;
    while (file.GetNextLine(strip, false)) lines.push_back(file.Line());
    return lines;
}

TEST(PostFileTest, SkippedLinesAreNeitherHeaderNorData) {
    const auto lines = CountedLines(
        " 03,31001,CNT,8800,2,3\r\nMODEL 503\r\n1,cal\r\nab\r\nID,DATE,K1\r\n5,Friday 3 Mar 2026,1\r\n\"5\",0,0\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{" 03,31001,CNT,8800,2,3", "5,0,0"}));
}

TEST(PostFileTest, LinesEndedByLfAloneReadOneByOne) {
    EXPECT_EQ(CountedLines("h03,1,CNT,1,0,1\n5,0,100\n"), (std::vector<std::string>{"h03,1,CNT,1,0,1", "5,0,100"}));
    // A file with CR LF anywhere is cut at CR LF only.
    EXPECT_EQ(CountedLines("abc\ndef\r\nghi"), (std::vector<std::string>{"abc\ndef", "ghi"}));
}

TEST(PostFileTest, StrippingLineNumbersAndTildeSeparators) {
    PostFileLines file;
    file.SetText("12,5,0,700\r\n9~1,2~3\r\n");
    ASSERT_TRUE(file.GetNextLine(true, false));
    EXPECT_EQ(file.Line(), "5,0,700");
    EXPECT_EQ(file.Field(1), "5");
    ASSERT_TRUE(file.GetNextLine(false, false));
    EXPECT_EQ(file.FieldCount(), 3);
    EXPECT_EQ(file.Field(2), "1,2");
    EXPECT_EQ(file.Field(40), "");
}

TEST(PostFileTest, HeaderFieldsAndReadingType) {
    struct Case {
        const char* line;
        std::int32_t serial;
        std::int16_t keys, depths, type;
    };
    for (const Case& c : {Case{" 03,31001,CNT,8800,2,3", 31001, 2, 3, 1}, Case{"P3,49,VSW,0,0,0", 49, 0, 0, 13},
                          Case{" TRASE03,7,CNT,1,1,16,extra", 7, 1, 16, 1}, Case{"x,2.5,CNT,1,-4,3.5", 2, 0, 4, 13}}) {
        PostFileLines file;
        file.SetText(c.line);
        ASSERT_TRUE(file.GetNextLine(false, false));
        const PostHeader header = ReadPostHeader(file);
        EXPECT_EQ(header.serialNumber, c.serial) << c.line;
        EXPECT_EQ(header.numKeys, c.keys) << c.line;
        EXPECT_EQ(header.numDepths, c.depths) << c.line;
        EXPECT_EQ(header.readingType, c.type) << c.line;
    }
}

// A file reads the same once marked: the mark takes a leading blank's
// place, else it goes before the first byte, so a logger's "03" does not
// become "P3" (another model, type 13) and a heading line stays skipped.
TEST(PostFileTest, AMarkedFileReadsAsItsUnmarkedCopy) {
    struct Case {
        const char* unmarked;
        const char* gauge;
        std::int16_t type;
    };
    for (const Case& c :
         {Case{" 03,31001,CNT,8800,0,7", "03", 1}, Case{"03,31001,CNT,8800,0,7", "03", 1},
          Case{" TRASE03 ,7,cnt,1,1,16", "TRASE03", 1}, Case{"x03Divine,12,CNT,9000,2,3", "x03Divine", 1},
          Case{" ,5,CNT,1,0,1", "", 13}, Case{"3,5,CNT,1,0,1", "3", 13}, Case{"03 31001 CNT 8800 0 7", "03", 1},
          Case{" 03 31001 CNT 8800 0 7", "03", 1}, Case{"\"03\",31001,CNT,8800,0,7", "03", 1},
          Case{"\xEF\xBB\xBF 03,31001,CNT,8800,0,7", "03", 1},
          Case{"MODEL,SN,UNITS\r\n03,31001,CNT,8800,0,7", "03", 1}}) {
        const std::optional<std::string> markedBytes = PostFileMarked(c.unmarked);
        ASSERT_TRUE(markedBytes) << c.unmarked;
        const std::string& marked = *markedBytes;
        EXPECT_EQ(marked.front(), kPostedMark) << c.unmarked;
        EXPECT_EQ(PostFileMarked(marked), marked) << c.unmarked;
        PostHeader read[2];
        for (int i = 0; i < 2; ++i) {
            PostFileLines file;
            file.SetText(i == 0 ? std::string(c.unmarked) : marked);
            ASSERT_TRUE(file.GetNextLine(false, false)) << c.unmarked;
            read[i] = ReadPostHeader(file);
        }
        const PostHeader& before = read[0];
        const PostHeader& after = read[1];
        EXPECT_FALSE(before.posted) << c.unmarked;
        EXPECT_TRUE(after.posted) << marked;
        EXPECT_EQ(before.gauge, c.gauge) << c.unmarked;
        EXPECT_EQ(after.gauge, c.gauge) << marked;
        EXPECT_EQ(before.readingType, c.type) << c.unmarked;
        EXPECT_EQ(after.readingType, c.type) << marked;
        EXPECT_EQ(after.serialNumber, before.serialNumber) << marked;
        EXPECT_EQ(after.units, before.units) << marked;
        EXPECT_EQ(after.standardCount, before.standardCount) << marked;
        EXPECT_EQ(after.numKeys, before.numKeys) << marked;
        EXPECT_EQ(after.numDepths, before.numDepths) << marked;
    }
    // Split at blanks after two, the mark would be a field of its own either way.
    EXPECT_FALSE(PostFileMarked("  03 31001 CNT 8800 0 7\r\n"));
}

TEST(PostFileTest, DateFieldRules) {
    struct Case {
        const char* field;
        double date;
    };
    for (const Case& c :
         {Case{"17", DateSerial(1980, 3, 18)}, Case{"9999", DateSerial(2007, 7, 17)},
          Case{"10000", DateSerial(1927, 5, 18)}, Case{"16", 7.0}, Case{"0", 7.0}, Case{"", 7.0},
          Case{"46080.4375", 46080.4375}, Case{"27 Feb 2026 10:30", DateSerial(2026, 2, 27) + 0.4375}}) {
        EXPECT_DOUBLE_EQ(PostLineDate(c.field, 7.0), c.date) << c.field;
    }
}

// A folder shared by two languages: the dates the conversions write under
// French read the same under English, and English ones under French.
class PostFileLanguageTest : public test::ProgramTest {};

TEST_F(PostFileLanguageTest, DatesWrittenUnderOneLanguageReadUnderTheOther) {
    const LocaleProfile english = Locale();
    LocaleProfile french = english;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    // The Diviner and TRASE lines' forms; February, July and December carry
    // the accents and dots French short names have.
    const double dates[] = {DateSerial(2026, 1, 5) + 0.4375, DateSerial(2026, 2, 27) + 0.5,
                            DateSerial(2026, 7, 14) + 0.75, DateSerial(2026, 12, 1)};
    for (const char* format : {"dd mmm yyyy hh:nn", "d mmm yyyy HH:MM"}) {
        for (const double date : dates) {
            SetLocale(french);
            const std::string written = FormatDateTime(date, format);
            SetLocale(english);
            const std::string writtenInEnglish = FormatDateTime(date, format);
            EXPECT_DOUBLE_EQ(PostLineDate(written, 7.0), date) << written;
            SetLocale(french);
            EXPECT_DOUBLE_EQ(PostLineDate(writtenInEnglish, 7.0), date) << writtenInEnglish;
        }
    }
    // A word that is no month in any language still takes the date before.
    SetLocale(english);
    EXPECT_DOUBLE_EQ(PostLineDate("5 abc 2026", 7.0), 7.0);
}

TEST(PostFileTest, DataLineKeysLastFirstAndCounts) {
    PostFileLines file;
    file.SetText("101,39000,7,3,1200,-5,abc,1500\r\n");
    ASSERT_TRUE(file.GetNextLine(false, false));
    ProbeLineReader reader;
    PostDataLine line;
    double date = 0;
    std::int16_t type = 1;
    reader.Read(file, {2, 4, false, true, false}, line, date, type);
    EXPECT_EQ(line.site, 101);
    EXPECT_EQ(date, 39000);
    EXPECT_EQ(line.keys, (std::vector<double>{0, 7, 3}));  // field K+2 is item K, which posts as K1
    EXPECT_EQ(line.counts, (std::vector<double>{0, 1200, 0, 0, 1500}));
}

TEST(PostFileTest, IbisIdsAndTubeTypes) {
    ProbeLineReader reader;
    PostDataLine line;
    double date = 0;
    std::int16_t type = 1;
    auto read = [&](const char* text, ProbeLineRules rules) {
        PostFileLines file;
        file.SetText(text);
        EXPECT_TRUE(file.GetNextLine(false, false));
        reader.Read(file, rules, line, date, type);
    };
    read("10123,0,0,1200", {1, 1, true, true, false});
    EXPECT_EQ(line.site, 1012);
    // Tube in K1, not averaging.
    read("12,0,3,1200", {1, 1, false, false, true});
    EXPECT_EQ(type, 22);
    // K1 no tube number: the counter goes on when the site changes, is
    // counted afresh after an ID 0 line, and stops at tube 5.
    reader.ResetTubes();  // the IBIS line above left its own tube
    read("13,0,9,1200", {1, 1, false, false, true});
    EXPECT_EQ(type, 20);
    read("14,0,9,1200", {1, 1, false, false, true});
    EXPECT_EQ(type, 21);
    reader.ResetTubes();
    read("14,0,9,1200", {1, 1, false, false, true});
    EXPECT_EQ(type, 20);
    for (int i = 0; i < 6; ++i) read("15,0,9,1200", {1, 1, false, false, true});
    EXPECT_EQ(type, 24);
    read("13,0,9,1200", {1, 1, false, false, false});
    EXPECT_EQ(type, 1);
}

TEST(PostFileTest, Id0LineSetsThePostDate) {
    const double now = DateSerial(2026, 3, 3) + 0.5;
    const double postDate = DateSerial(2026, 2, 27) + 0.4375;
    struct Case {
        const char* line;
        int keys;
        bool ibis;
        double expected;
    };
    const double jul23 = DateSerial(2026, 7, 23);
    for (const Case& c :
         {Case{"0,0,1615,2307", 2, false, jul23 + TimeSerial(16, 15, 0)}, Case{"0,0,0,2307", 2, false, jul23 + 0.25},
          Case{"0,0,1120,0", 2, false, DateSerial(2026, 2, 27) + TimeSerial(11, 20, 0)},
          Case{"0,0,2307", 1, false, jul23 + 0.25}, Case{"0,0,0,0", 2, false, postDate},
          Case{"0,0,1615,3102", 2, false, postDate},  // 31 Feb is no date
          Case{"0,0,2575,2307", 2, false, jul23},     // no time: the date alone
          Case{"0,0,0,15035,5000", 2, true, DateSerial(2025, 3, 15) + 0.25},
          Case{"0,0,0,5035,5000", 2, true, DateSerial(2025, 3, 5) + 0.25}, Case{"0,0,1615,2307", 0, false, postDate}}) {
        std::int32_t standard = 8800;
        const Id0Result r = Id0PostDate(c.line, c.keys, c.ibis, postDate, 0.25, now, standard);
        EXPECT_NEAR(r.postDate, c.expected, 1e-9) << c.line;
        EXPECT_FALSE(r.badTime) << c.line;
        EXPECT_EQ(standard, c.ibis ? 5000 : 8800) << c.line;
    }
    std::int32_t standard = 0;
    EXPECT_TRUE(Id0PostDate("0,0,2575,0", 2, false, postDate, 0.25, now, standard).badTime);
}

class PostMarkTest : public test::ProgramTest {};

TEST_F(PostMarkTest, MarkOverwritesTheFirstByteOnly) {
    const std::string path = program.WriteFile("a.pst", " 03,1,CNT,1,0,1\r\n");
    ASSERT_TRUE(MarkPostFilePosted(path));
    EXPECT_EQ(test::ReadFile(path), "P03,1,CNT,1,0,1\r\n");
    const std::string tiny = program.WriteFile("b.pst", "ab");
    EXPECT_FALSE(MarkPostFilePosted(tiny));
    EXPECT_EQ(test::ReadFile(tiny), "ab");
    EXPECT_FALSE(MarkPostFilePosted(program.Home() + "none.pst"));
    PostFileLines file;
    EXPECT_EQ(file.Load(tiny), PostFileLines::LoadResult::Empty);
    EXPECT_EQ(file.Load(program.Home() + "none.pst"), PostFileLines::LoadResult::Missing);
    EXPECT_EQ(file.Load(path), PostFileLines::LoadResult::Ok);
}

// On disk: a leading blank is overwritten in place; anything else gets the
// mark before it; a marked file is left alone, so marking twice is marking
// once.
TEST_F(PostMarkTest, TheMarkTakesALeadingBlankElseGoesBefore) {
    struct Case {
        const char* bytes;
        const char* marked;
    };
    for (const Case& c : {Case{" 03,1,CNT,1,0,1\r\n5,0,9\r\n", "P03,1,CNT,1,0,1\r\n5,0,9\r\n"},
                          Case{"03,1,CNT,1,0,1\r\n5,0,9\r\n", "P03,1,CNT,1,0,1\r\n5,0,9\r\n"},
                          Case{"P03,1,CNT,1,0,1\r\n", "P03,1,CNT,1,0,1\r\n"},
                          Case{"\xEF\xBB\xBF 03,1,CNT,1,0,1\r\n", "P03,1,CNT,1,0,1\r\n"},
                          Case{"\r\n03,1,CNT,1,0,1\r\n", "P\r\n03,1,CNT,1,0,1\r\n"}}) {
        const std::string path = program.WriteFile("m.pst", c.bytes);
        ASSERT_TRUE(MarkPostFilePosted(path)) << c.bytes;
        EXPECT_EQ(test::ReadFile(path), c.marked) << c.bytes;
        ASSERT_TRUE(MarkPostFilePosted(path)) << c.bytes;
        EXPECT_EQ(test::ReadFile(path), c.marked) << c.bytes;
        PostFileLines file;
        ASSERT_EQ(file.Load(path), PostFileLines::LoadResult::Ok) << c.bytes;
        ASSERT_TRUE(file.GetNextLine(false, false)) << c.bytes;
        EXPECT_EQ(ReadPostHeader(file).gauge, "03") << c.bytes;
    }
}

}  // namespace
}  // namespace terva
