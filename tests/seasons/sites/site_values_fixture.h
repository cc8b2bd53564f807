/*
 * Gives tests of site values an open season, a current site and a readings store they can inspect.
 * SiteValuesTest hands a FakeSiteReadings to the sites object, which owns it from then on, and
 * keeps a plain pointer to read back what the code under test stored. Records are counted as
 * columns from 1, while the vector holding them starts at 0. Switches such as appendOk make a call
 * fail on request.
 */
#pragma once
// One season with sites whose record a test fills, and a readings store
// that keeps its records and cells in memory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/units/units.h"
#include "seasons/seasons_fixture.h"
#include "seasons/sites/site_services.h"
#include "seasons/sites/sites.h"

namespace terva::test {

class FakeSiteReadings : public ISiteReadings {
public:
    bool RefreshReadings(int) override { return refreshOk; }
    bool SaveReadings() override {
        ++saves;
        return true;
    }
    long RecordCount() override { return static_cast<long>(records.size()); }
    long CurrentColumn() override { return current; }
    bool AppendRecord(const FieldPairs& pairs, int count) override {
        if (!appendOk) return false;
        // count must not exceed pairs.size(); pairs past it are left out. The new record becomes
        // the current column, so the third append gives column 3.
        records.emplace_back(pairs.begin(), pairs.begin() + count);
        current = static_cast<long>(records.size());
        return true;
    }
    bool HaveThisDay(double date, long& column) override {
        for (std::size_t i = 0; i < records.size(); ++i) {
            // The first pair of a record must be its date. The casts drop the time of day, so
            // 45000.25 and 45000.75 are the same day.
            if (static_cast<long>(records[i][0].value.Number()) == static_cast<long>(date)) {
                column = static_cast<long>(i + 1);
                return true;
            }
        }
        return false;
    }
    int DIRow() override { return keyRows[0]; }
    int EIRow() override { return keyRows[1]; }
    int DRRow() override { return keyRows[2]; }
    int ERRow() override { return keyRows[3]; }
    void SaveGainInKeyRow(int row, long column, double amount) override {
        // Row 0 stands for a key row that is not there, and the write is dropped.
        if (row > 0) cells[{row, column}] = amount;
    }
    void SetKeyDataValue(int keyRow, double value) override {
        // Key values share the cell map but lie 100 rows higher: key row 2 with three records goes
        // to row 102, column 3.
        if (keyRow > 0) cells[{100 + keyRow, RecordCount()}] = value;
    }
    int EDwuRow() override { return 7; }
    int RZ1Row() override { return 3; }
    void SetValue(int row, long column, double value) override { cells[{row, column}] = value; }
    bool GetValueRC(int row, long column, double& value) override {
        auto it = cells.find({row, column});
        // A cell never written gives false and leaves value alone, which tells it from a stored 0.
        if (it == cells.end()) return false;
        value = it->second;
        return true;
    }
    bool Update(bool whole) override {
        updates.push_back(whole);
        return true;
    }
    long ReadingID(long column) override { return 1000 + column; }
    Variant GetField(long id, std::string_view field) override {
        auto it = fields.find({id, std::string(field)});
        return it == fields.end() ? Variant::Null() : it->second;
    }
    bool SaveField(long id, std::string_view field, const Variant& value) override {
        fields[{id, std::string(field)}] = value;
        return true;
    }
    double ExtraYValueByDate(int extra, double) override { return extra == 0 ? upper : lower; }

    // One field of a record, by name.
    Variant RecordField(std::size_t record, const std::string& name) const {
        // A record number out of range throws from at(); a name not found gives an empty Variant,
        // not the Null of GetField.
        for (const auto& p : records.at(record)) {
            if (p.name.ToText() == name) return p.value;
        }
        return Variant();
    }

    bool refreshOk = true;
    bool appendOk = true;
    int saves = 0;
    long current = 0;
    std::vector<FieldPairs> records;
    int keyRows[4] = {0, 0, 0, 0};
    std::map<std::pair<int, long>, double> cells;
    std::vector<bool> updates;
    std::map<std::pair<long, std::string>, Variant> fields;
    double upper = 0, lower = 0;
};

class SiteValuesTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        AddSeason(1, "One", "S1.MDB");
        file = SeasonFile("S1.MDB", {{2, "Row 3", 8}, {3, "Bare", 0}});
        ASSERT_TRUE(Open(1));
        auto fake = std::make_unique<FakeSiteReadings>();
        // The pointer is taken before the move, which leaves fake empty.
        readings = fake.get();
        Sites().SetReadings(std::move(fake));
        ASSERT_TRUE(Sites().FindRID(2, false));
        // Display units as the program reads them at start-up.
        InitialiseUnits();
    }
    CSites& Sites() { return Seasons().Sites(); }
    // Writes fields of the current site and refreshes its geometry.
    void Set(const FieldPairs& pairs) {
        // A failed ASSERT leaves only this helper, so the geometry is not refreshed and the test
        // itself goes on.
        ASSERT_TRUE(Sites().SaveData(pairs, static_cast<int>(pairs.size())));
        Sites().DoAreaStuff();
    }
    std::string file;
    FakeSiteReadings* readings = nullptr;
};

}  // namespace terva::test
