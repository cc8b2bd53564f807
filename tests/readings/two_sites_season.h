#pragma once
// A season of two sites with readings tables and probe readings, the site
// sets owning the program's readings stores.
#include <gtest/gtest.h>

#include <string>

#include "runtime/units/units.h"
#include "seasons/seasons_fixture.h"
#include "seasons/sites/sites.h"

namespace terva {
void WireReadingsLayer();
}

namespace terva::test {

class TwoSitesSeasonTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        WireReadingsLayer();
        InitialiseUnits();
        AddSeason(1, "One", "S1.MDB");
        season = SeasonFile("S1.MDB", {{2, "Block A", 8}, {3, "Block B", 8}});
        Run(season, "UPDATE SITES SET DEPTHS = '20~40~~', ZONES = '0-50~~'");
        for (const char* table : {"R2", "R3"}) ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", season));
        Run(season, "INSERT INTO R2 (TYPE, DATE, R1, R2) VALUES (1, 45000, 100, 110), (1, 45007, 90, 105)");
        Run(season, "INSERT INTO R3 (TYPE, DATE, R1, R2) VALUES (1, 45003, 70, 80)");
        ASSERT_TRUE(Open(1));
    }
    CSites& Sites() { return Seasons().Sites(); }
    std::string season;
};

}  // namespace terva::test
