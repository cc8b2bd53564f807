// The older product's names, values and readings records.
#include "intake/legacy/legacy_files.h"

#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "db/db_fixture.h"
#include "db/table_procedures.h"
#include "intake/legacy/legacy_readings.h"
#include "intake/legacy/older_files.h"

namespace terva {
namespace {

using namespace legacy;

// Checks how the older product's sites and readings files become table rows, in two stages. The
// plain tests cover pure conversions: numbers, names and paths, single values, record types,
// record counts and the bytes of one record. The fixture tests then send built record bytes
// through LoadReadingBytes, or a path through LoadReading, into a real table T1 and read the rows
// back. The fixture notes the highest ID right after creating the table, and its row helpers work
// above that ID, so the table's own style records stay out of the results.
TEST(LegacyNames, SiteNumbersTableAndFileNames) {
    EXPECT_EQ(SiteNumber(7, "4", false), 704);
    EXPECT_EQ(SiteNumber(7, "4", true), 7004);
    EXPECT_EQ(SiteNumber(12, " 3", false), 1203);
    EXPECT_EQ(SiteNumber(3, "105", false), 405);
    EXPECT_EQ(ReadingsTableName("2001", "01xyzALL.STS", " 2"), "200101xyz2");
    EXPECT_EQ(ReadingsTableName("2001", "C:\\OLD\\01xyzALL.STS", "4&5"), "200101xyz4_5");
    EXPECT_EQ(ReadingsTableName("1993", "/old/93abcALL.STS", " 1"), "199393abc1");

    const struct {
        const char* name;
        const char* settings;
        const char* full;
    } files[] = {
        {"DATA\\93abcALL.STS", "C:\\OLD\\SET.INI", "C:\\OLD\\DATA\\93abcALL.STS"},
        {"93abc1.NPS", "C:\\OLD\\SET.INI", "C:\\OLD\\93abc1.NPS"},
        {"D:\\X\\Y.STS", "C:\\OLD\\SET.INI", "D:\\X\\Y.STS"},
        {"01xyz 1.NPS", "/home/u/vq/VQ4.INI", "/home/u/vq/01xyz 1.NPS"},
        {"NOEXT", "C:\\OLD\\SET.INI", "C:\\OLD\\NOEXT."},
    };
    for (const auto& f : files) EXPECT_EQ(AssembleFullFileName(f.name, f.settings), f.full) << f.name;
    EXPECT_EQ(ReadingsFileName("01", "xyz", " 2", "NPS", "/v/VQ4.INI"), "/v/01xyz 2.NPS");
    EXPECT_EQ(SitesFileName("01", "xyz", "/v/VQ4.INI"), "/v/01xyzALL.STS");
}

// These names end up inside SQL text, so quotes, brackets, blanks, hyphens and the empty name are
// refused. The underscore must stay allowed, because site "4&5" gives a table name ending in 4_5.
// A name of 65 characters is refused for its length alone.
TEST(LegacyNames, OnlyPlainTableNamesAreAccepted) {
    EXPECT_EQ(TableNameProblem("200101xyz4_5"), "");
    for (const char* bad : {"", "a b", "x'y", "t]; DROP TABLE SITES;--", "a\"b", "a-b"}) {
        EXPECT_NE(TableNameProblem(bad), "") << bad;
    }
    EXPECT_NE(TableNameProblem(std::string(65, 'a')), "");
}

TEST(LegacyValues, LinesAndRecordsConvert) {
    EXPECT_TRUE(MyVal2("").IsNull());
    // Numbers at or below the missing-value mark become Null, as do empty text and a number too
    // large for a double. Text without a leading number gives 0 instead, so Null and 0 must stay
    // distinct.
    EXPECT_TRUE(MyVal2("-30001").IsNull());
    EXPECT_EQ(MyVal2("  12.5 mm").Number(), 12.5);
    EXPECT_EQ(MyVal2("abc").Number(), 0.0);
    EXPECT_TRUE(MyVal2("1e999").IsNull());
    // Day counts start at 0 on 1 March 1980, so "0" is a real date, while a negative count or
    // empty text means no date.
    EXPECT_EQ(MyValDate("0").Number(), DateSerial(1980, 3, 1));
    EXPECT_TRUE(MyValDate("-1").IsNull());
    EXPECT_TRUE(MyValDate("").IsNull());
    EXPECT_EQ(FixRootZones("0-60~20-100~0-100"), "0-60~20-100~0-100");
    // Three zones pass unchanged; a text with just two is replaced as a whole by the default
    // zones, not filled up with a third.
    EXPECT_EQ(FixRootZones("0-60~20-100"), "0-70~25-130~0-130");

    struct Case {
        long older;
        bool imported;
        long written;
    };
    // Types 5, 6 and 13 are written negated, while 9, 4 and 19 are not imported. The written value
    // is compared just for imported types, since it carries no meaning when the result is false.
    const Case types[] = {{9, false, 0},   {4, false, 0}, {19, false, 0}, {5, true, -5}, {6, true, -6},
                          {13, true, -13}, {7, true, 7},  {2, true, 2},   {20, true, 20}};
    for (const auto& t : types) {
        long written = 0;
        EXPECT_EQ(MapRecordType(t.older, written), t.imported) << t.older;
        if (t.imported) {
            EXPECT_EQ(written, t.written) << t.older;
        }
    }
    EXPECT_TRUE(MissingToNull(-32000.0f).IsNull());
    EXPECT_TRUE(MissingToNull(-30000.0f).IsNull());
    // The limit itself, -30000, is already missing; half a unit above it is still a number.
    EXPECT_EQ(MissingToNull(-29999.5f).Number(), -29999.5);

    // Lengths: a tail over half a record counts, exactly half rounds to even.
    EXPECT_EQ(RecordCount(172 * 7 + 100), 8);
    EXPECT_EQ(RecordCount(172 * 6 + 86), 6);
    EXPECT_EQ(RecordCount(172 * 7 + 86), 8);
    EXPECT_EQ(RecordCount(172 * 10 + 86), 10);
    EXPECT_EQ(RecordCount(0), 0);
}

TEST(LegacyValues, RecordsAreLittleEndianAndZeroPadded) {
    const std::string bytes = test::RecordBytes(test::OlderRecord(366, 90, -5).Set(43, 2.25f));
    // 366.0f is 0x43B70000: its lowest byte first.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xB7);
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0x43);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const Record whole = DecodeRecord({data, bytes.size()}, 0);
    EXPECT_EQ(whole[1], 366.0f);
    EXPECT_EQ(whole[3], -5.0f);
    EXPECT_EQ(whole[43], 2.25f);
    // Cut inside element 43: the missing bytes read as zeros.
    const Record cut = DecodeRecord({data, 170}, 0);
    // Element 43 takes bytes 168 to 171. With 170 bytes its upper two, which hold the sign, the
    // exponent and the set bits of 2.25, are gone, while element 1 at the front is untouched.
    EXPECT_EQ(cut[1], 366.0f);
    EXPECT_NE(cut[43], 2.25f);
    // Record 1 would start at byte 172, just past the end, so it decodes as all zeros and does not
    // read beyond the buffer.
    const Record past = DecodeRecord({data, bytes.size()}, 1);
    EXPECT_EQ(past[1], 0.0f);
}

class LegacyReadingsTest : public test::DbTest {
protected:
    void SetUp() override {
        file = program.Home() + "S.MDB";
        ASSERT_TRUE(CreateDatabaseFile(file, db));
        ASSERT_TRUE(CreateReadingsTable("T1", file, false));
        // The new table's own style records come before the imported ones.
        firstId = static_cast<long>(DMax(file, "ID", "T1"));
    }
    void TearDown() override { CloseAllDatabases(); }

    // Returns each imported row as its fields joined by "|", in ID order. A Null shows as nothing
    // between two bars, which tells it apart from 0. Dates go through a fixed format so that the
    // expected text does not depend on the default date form.
    std::vector<std::string> Rows(const std::string& fields) {
        std::vector<std::string> rows;
        RecordsetPtr rs;
        long count = 0;
        EXPECT_TRUE(OpenRecordsetDB(
            db, "SELECT " + fields + " FROM T1 WHERE ID>" + std::to_string(firstId) + " ORDER BY ID", 2, count, rs));
        for (; rs && count > 0 && !rs->Eof(); rs->MoveNext()) {
            std::string row;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const Variant v = rs->Value(i);
                row += (i ? "|" : "") + (v.IsDate() ? Format(v, "d mmm yyyy hh:nn") : v.ToText());
            }
            rows.push_back(row);
        }
        return rows;
    }
    long Count() { return DCount(file, "ID", "T1", "ID>" + std::to_string(firstId)); }
    // The fatal assertion leaves this helper only, not the test that called it.
    void Empty() { ASSERT_TRUE(DoActionQueryDB("DELETE * FROM T1 WHERE ID>" + std::to_string(firstId), db)); }

    std::string file;
    Database db;
    long firstId = 0;
};

TEST_F(LegacyReadingsTest, EachRecordIsConvertedByFieldName) {
    using test::OlderRecord;
    std::vector<OlderRecord> records = {
        // A selected probe reading of day 366, 01:30, with a missing value and
        // the tenths rule on: 250 becomes 25, 0 stays 0.
        OlderRecord(366, 90, -1)
            .Set(4, 250)
            .Set(5, 0)
            .Set(6, -32000)
            .Set(20, -2)
            .Set(21, 55)
            .Set(26, 4.5f)
            .Set(27, 99)
            .Set(28, 3)
            .Set(43, 16),
        OlderRecord(1, 720, 9),                        // left out
        OlderRecord(2, 0, 5).Set(4, 80),               // Refill
        OlderRecord(3, 0, 2).Set(4, -12),              // a gain stored negative
        OlderRecord(0, 0, 3).Set(4, 250).Set(20, -1),  // no date; type 3 keeps its tenths
        OlderRecord(4, 0, 7),
        OlderRecord(5, 0, 8),  // left out
    };
    ASSERT_TRUE(LoadReadingBytes(db, "T1", test::ReadingsFile(records), "x.NPS"));
    // Five of the seven records arrive. In the first, day 366 after 1 March 1980 is 2 March 1981,
    // elements 4 to 6 fill R1 to R3, 20 fills SN, and 28 and 43 fill K1 and K16. The type 2 record
    // with -12 is stored as type 26 with 12, so its sign moves into the type.
    EXPECT_EQ(Rows("TYPE, SELECTED, [DATE], R1, R2, R3, SN, RZ1, EDWU, K1, K16"),
              (std::vector<std::string>{
                  "1|True|2 Mar 1981 01:30|25|0||-2|55|4.5|3|16",
                  "-5|False|3 Mar 1980 00:00|80|0|0|0|0|0|0|0",
                  "26|False|4 Mar 1980 00:00|12|0|0|0|0|0|0|0",
                  "3|False||250|0|0|-1|0|0|0|0",
                  "7|False|5 Mar 1980 00:00|0|0|0|0|0|0|0|0",
              }));
}

TEST_F(LegacyReadingsTest, RecordCountsDecideWhatIsRead) {
    const std::string seven = test::ReadingsFile(test::ProbeReadings(8));
    struct Case {
        std::size_t bytes;
        long rows;
    };
    // 7 records and 100 bytes: 8, the last padded with zeros.
    // 6 records and 86 bytes: 6. 5 records: nothing.
    const Case cases[] = {{172 * 7 + 100, 8}, {172 * 6 + 86, 6}, {172 * 6, 6}, {172 * 5, 0}};
    for (const auto& c : cases) {
        Empty();
        // The trace is cleared for each case, or the "Only 5 records" line of one case could
        // satisfy the check of another.
        program.Trace().lines.clear();
        const bool ok = LoadReadingBytes(db, "T1", seven.substr(0, c.bytes), "/old/x.NPS");
        EXPECT_EQ(ok, c.rows > 0) << c.bytes;
        EXPECT_EQ(Count(), c.rows) << c.bytes;
        // Five whole records are too few: the load returns false, adds no row and leaves a trace
        // line. Six are enough.
        EXPECT_EQ(Traced("Only 5 records in file: /old/x.NPS"), c.rows == 0) << c.bytes;
    }
    Empty();
    ASSERT_TRUE(LoadReadingBytes(db, "T1", seven.substr(0, 172 * 7 + 100), "x"));
    // Elements 1 to 25 of the last record are in the file; its keydata is not.
    const auto rows = Rows("TYPE, R1, K1");
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[6], "1|106|1.5");
    // The 100 extra bytes hold 25 elements of 4 bytes. R1 is element 4, so 107 survives; K1 is
    // element 28, so it reads as 0 where the whole record before it has 1.5.
    EXPECT_EQ(rows[7], "1|107|0");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(LegacyReadingsTest, ABadTypeStopsTheFileKeepingTheRecordsBefore) {
    std::vector<test::OlderRecord> records = test::ProbeReadings(6);
    // 40000 does not fit a 16-bit integer. It sits in the fourth record, so the three before it
    // are already in the table and stay there: a failed load is not rolled back.
    records[3].Set(3, 40000.0f);
    EXPECT_FALSE(LoadReadingBytes(db, "T1", test::ReadingsFile(records), "bad.NPS"));
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(Shown("Load Reading file:bad.NPS"));
}

TEST_F(LegacyReadingsTest, AMissingFileLeavesTheTableEmpty) {
    // A file that is not there still returns true, unlike one with too few records or a bad type.
    // The message and the empty table are what show that nothing was read.
    EXPECT_TRUE(LoadReading(db, "T1", program.Home() + "none.NPS"));
    EXPECT_TRUE(Shown("none.NPS"));
    EXPECT_EQ(Count(), 0);
}

}  // namespace
}  // namespace terva
