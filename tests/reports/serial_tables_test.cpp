// The serial-number tables gathered from the readings tables of a season.
#include "reports/designer/serial_tables.h"

#include <gtest/gtest.h>

#include "db/table_procedures.h"
#include "runtime/language/language.h"
#include "seasons/seasons_fixture.h"

namespace terva {
namespace {

// The season file has two sites, and each has a readings table of its own named after its number.
// The rows are chosen so that repeated serials, serials of 0 and 1, and a record that is not a
// probe reading each show up in the gathered tables.
class SerialTablesTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        AddSeason(1, "One", "S1.MDB");
        s1 = SeasonFile("S1.MDB", {{3, "Three", 8}, {8, "Eight", 8}});
        // Site 3: probe serials 1, 4, 4 and 9 and a Full record; site 8: 9 and 0.
        Readings("R3", {"1, 1, 10, 30", "1, 4, 11, 31", "1, 4, 12, 32", "1, 9, 13, 33", "-6, 4, 14, 34"});
        Readings("R8", {"1, 9, 20, 40", "1, 0, 21, 41"});
        ASSERT_TRUE(Open(1));
    }

    void Readings(const std::string& table, const std::vector<std::string>& rows) {
        ASSERT_TRUE(CreateReadingsTable(table, s1, false));
        // The values go in the order TYPE, SN, R8, RZ1. R8 here is a column, although one of the
        // tables has the same name.
        for (const auto& row : rows) Run(s1, "INSERT INTO " + table + " (TYPE, SN, R8, RZ1) VALUES (" + row + ")");
    }

    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        RecordsetPtr rs;
        long count = 0;
        EXPECT_TRUE(OpenRecordset(s1, sql, 2, count, rs)) << sql;
        // The recordset may be null when opening failed, so it is tested before it is used.
        for (; rs && count > 0 && !rs->Eof(); rs->MoveNext()) {
            std::string row;
            // Columns are joined by colons, so serial 4 of site 3 reads "4:3".
            for (int i = 0; i < rs->FieldCount(); ++i) row += (i ? ":" : "") + rs->Value(i).ToText();
            rows.push_back(row);
        }
        return rows;
    }

    std::string s1;
    SerialNumberTables tables;
};

TEST_F(SerialTablesTest, AllSerialHoldsEachSerialAboveOneOncePerSite) {
    std::vector<std::string> progress;
    tables.progress = [&](const std::string& text, long value, long maximum) {
        progress.push_back(text + "@" + std::to_string(value) + "/" + std::to_string(maximum));
    };
    // The second run shows that the table is built afresh; appended rows would appear twice.
    for (int run = 0; run < 2; ++run) {
        tables.MakeTable(SerialNumberTables::kAllSerial);
        // Site 3 has 1, 4, 4 and 9: the 1 is dropped and the two 4s become one row. Site 8 has 9
        // and 0, of which only 9 stays.
        EXPECT_EQ(Rows("SELECT SN, SiteID FROM ALLSERIAL ORDER BY SN, SiteID"),
                  (std::vector<std::string>{"4:3", "9:3", "9:8"}));
    }
    EXPECT_EQ(progress[1], "Site: 3@1/2");
    EXPECT_EQ(progress[2], "Site: 8@2/2");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(SerialTablesTest, SnRz1HoldsOnlyProbeReadingsWithTheirSite) {
    // Two sites sharing a readings table each keep their own number.
    Run(s1, "INSERT INTO SITES (SITE, NAME, FARM, [FROM]) VALUES (11, 'Twin', 8, 'R8')");
    tables.MakeTable(SerialNumberTables::kSnRz1);
    // Unlike ALLSERIAL, this table keeps serials 0 and 1 and repeated ones; only the row of type
    // -6 is left out.
    EXPECT_EQ(Rows("SELECT SiteID, SN, R8, RZ1 FROM SNRZ1 ORDER BY SiteID, R8"),
              (std::vector<std::string>{"3:1:10:30", "3:4:11:31", "3:4:12:32", "3:9:13:33", "8:9:20:40", "8:0:21:41",
                                        "11:9:20:40", "11:0:21:41"}));
}

TEST_F(SerialTablesTest, NoSitesLeavesNoTable) {
    tables.MakeTable(SerialNumberTables::kAllSerial);
    // The table must exist first, or its absence at the end would not show that the second build
    // removed it.
    ASSERT_TRUE(TableExistInFile("ALLSERIAL", s1));
    Run(s1, "DELETE * FROM SITES");
    tables.MakeTable(SerialNumberTables::kAllSerial);
    EXPECT_TRUE(Shown(GetLanguageText(144) + " " + GetLanguageText(210)));
    EXPECT_FALSE(TableExistInFile("ALLSERIAL", s1));
}

TEST_F(SerialTablesTest, AReadingsTableNameIsUsedOnlyAsATableOfTheFile) {
    // A name that would end the bracket stops the build at that site, and the
    // sites before it keep their rows.
    Run(s1, "UPDATE SITES SET [FROM]='R8]; DROP TABLE SITES; --' WHERE SITE=8");
    tables.MakeTable(SerialNumberTables::kAllSerial);
    EXPECT_TRUE(Shown("site 8 has no readings table 'R8]; DROP TABLE SITES; --'"));
    // Both sites can still be counted, so the DROP inside the name was never run.
    EXPECT_EQ(DCount(s1, "SITE", "SITES"), 2);
    EXPECT_EQ(Rows("SELECT SN, SiteID FROM ALLSERIAL ORDER BY SN"), (std::vector<std::string>{"4:3", "9:3"}));
    // A missing table is refused the same way.
    Run(s1, "UPDATE SITES SET [FROM]='R99' WHERE SITE=8");
    tables.MakeTable(SerialNumberTables::kAllSerial);
    EXPECT_TRUE(Shown("site 8 has no readings table 'R99'"));
}

}  // namespace
}  // namespace terva
