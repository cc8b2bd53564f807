#pragma once
// A season with three sites whose readings tables hold a few columns, for
// the column dialogs' work and runs.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "db/quillon.h"
#include "db/table_procedures.h"
#include "readings/vcr_data.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/seasons_fixture.h"
#include "windows/readings/column_work.h"

namespace terva::test {

// 2 Apr 2024 at midnight.
constexpr double kApril2 = 45384;
constexpr double kHour = 1.0 / 24.0;
constexpr double kMinute = kHour / 60.0;

struct Row {
    int type;
    double date;
};

class ColumnsTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        // The code tables and units the program reads at its start.
        LoadFormatCodes();
        InitialiseUnits();
        LoadColumnTypes([](long id) -> std::string {
            switch (id - 300) {
                case 1: return "Probe";
                case 2: return "Irrigation";
                case 3: return "Rain";
                case 14: return "Estimate";
                case 20: return "Tube 1";
                case 21: return "Tube 2";
                default: return {};
            }
        });
        season = SeasonFile("S1.MDB", {{1, "A1", 8}, {2, "A2", 8}, {3, "A3", 9}});
        other = SeasonFile("S2.MDB", {{1, "B1", 8}});
        for (const auto& [file, site] : {std::pair{season, 1}, {season, 2}, {season, 3}, {other, 1}}) {
            const std::string table = "R" + std::to_string(site);
            ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", file));
            Run(file,
                "UPDATE SITES SET DEPTHS = '20~40~', KEYS = 'RAIN~IRR~', ZONES = '0-70~25-70~0-130' WHERE SITE = " +
                    std::to_string(site));
            // The fixed records every site has.
            Run(file, "INSERT INTO " + table + " (TYPE) VALUES (-6), (-5), (-7)");
        }
        AddSeason(1, "One", "S1.MDB");
        AddSeason(2, "Two", "S2.MDB");
        ASSERT_TRUE(Open(1));
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    }

    // A reading record; a value below -32000.5 stands for Null.
    void Add(const std::string& file, int site, int type, double date, double r1 = -99999, double r2 = -99999,
             double k1 = -99999, double sn = -99999) {
        const auto v = [](double x) { return x < -32000.5 ? std::string("NULL") : std::to_string(x); };
        Run(file, "INSERT INTO R" + std::to_string(site) + " (TYPE, DATE, R1, R2, K1, SN) VALUES (" +
                      std::to_string(type) + ", " + std::to_string(date) + ", " + v(r1) + ", " + v(r2) + ", " + v(k1) +
                      ", " + v(sn) + ")");
        Reload();
    }
    void Add(int site, int type, double date) { Add(season, site, type, date); }

    // The reading records of a site in date order (the fixed records left out).
    std::vector<Row> Rows(const std::string& file, int site) {
        std::vector<Row> rows;
        long count = 0;
        RecordsetPtr rs;
        EXPECT_TRUE(
            OpenRecordset(file, "SELECT TYPE, DATE FROM R" + std::to_string(site) + " WHERE TYPE > 0 ORDER BY DATE, ID",
                          0, count, rs));
        if (!rs) return rows;
        while (!rs->Eof()) {
            rows.push_back({static_cast<int>(rs->Value(0).Number()), rs->Value(1).Number()});
            rs->MoveNext();
        }
        return rows;
    }
    std::vector<Row> Rows(int site) { return Rows(season, site); }

    // One field of the records of a type, in date order.
    std::vector<Variant> Field(int site, int type, const std::string& field) {
        std::vector<Variant> values;
        long count = 0;
        RecordsetPtr rs;
        EXPECT_TRUE(OpenRecordset(season,
                                  "SELECT " + field + " FROM R" + std::to_string(site) +
                                      " WHERE TYPE = " + std::to_string(type) + " ORDER BY DATE, ID",
                                  0, count, rs));
        if (!rs) return values;
        while (!rs->Eof()) {
            values.push_back(rs->Value(0));
            rs->MoveNext();
        }
        return values;
    }

    // Records written behind the store's back: its next refresh reads them.
    void Reload() {
        if (CVCRData* store = CurrentSiteStore(Seasons())) store->SetLoaded(false);
    }

    long Count(int site, const std::string& where) { return DCount(season, "ID", "R" + std::to_string(site), where); }

    std::string season, other;
};

inline bool operator==(const Row& a, const Row& b) { return a.type == b.type && std::abs(a.date - b.date) < 1e-6; }
inline std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.type << ", " << r.date << "}";
}

}  // namespace terva::test
