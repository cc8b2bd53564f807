/*
 * Each case gets its own pair of SQLite files and a window logic object already filled from them.
 * SetUp writes the season list and the season, then Open builds the logic on the recording
 * surface, picks a season by index and fills the tree. Cases act on gps and read results back
 * through Stored, which opens the season file again, so a check sees what was stored and not what
 * the window holds. Rows changed through Exec reach the tree only after another RefreshSiteList.
 */
#pragma once
// A season of five sites on two growers and one missing grower, in SQLite
// files made for each case, and the GPS window's logic drawing on a
// recording picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/quillon.h"
#include "draw/recording_device.h"
#include "gps/gps_window.h"
#include "support/test_program.h"

namespace terva::test {

class GpsFixture : public ProgramTest {
protected:
    void SetUp() override {
        all = program.Home() + "ALLSEAS.MDB";
        season = program.Home() + "S2025.MDB";
        Make(all, {"CREATE TABLE YEARS (ID INTEGER, Name TEXT, Databasename TEXT, SeasonNumber INTEGER)",
                   "INSERT INTO YEARS VALUES (1, 'Season 2025', 'S2025.MDB', 1)",
                   "INSERT INTO YEARS VALUES (2, 'Season lost', 'MISSING.MDB', 2)"});
        // FARMS takes longitude before latitude but SITES takes latitude before longitude, so
        // Barker is 147.20, -35.45 and Top Paddock -35.40, 147.10. Site 3 names grower 9, which
        // has no row.
        Make(season, {"CREATE TABLE FARMS (ID INTEGER, FarmName TEXT, FarmNumber INTEGER, FLongitude REAL, "
                      "FLatitude REAL, MapFile TEXT, Folder TEXT)",
                      "INSERT INTO FARMS VALUES (3, 'Barker', 21, 147.20, -35.45, 'farm.png', 'barker')",
                      "INSERT INTO FARMS VALUES (5, 'Quill', 8, NULL, NULL, NULL, NULL)",
                      "CREATE TABLE SITES (SITE INTEGER, NAME TEXT, FARM INTEGER, LATITUDE REAL, LONGITUDE REAL)",
                      "INSERT INTO SITES VALUES (1, 'Top Paddock', 3, -35.40, 147.10)",
                      "INSERT INTO SITES VALUES (2, 'Creek', 3, -35.50, 147.30)",
                      "INSERT INTO SITES VALUES (3, 'Dam', 9, NULL, NULL)",
                      "INSERT INTO SITES VALUES (4, 'Hill', 5, NULL, NULL)",
                      "INSERT INTO SITES VALUES (5, 'Gate', 5, NULL, NULL)"});
        Open();
    }

    void TearDown() override { CloseAllDatabases(); }

    // A failed ASSERT returns from this helper only; the calling SetUp carries on.
    void Make(const std::string& file, std::initializer_list<const char*> statements) {
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(file, db));
        for (const char* sql : statements) db->Exec(sql);
    }

    void Exec(const std::string& sql) {
        Database db;
        ASSERT_TRUE(OpenDatabase(season, db));
        db->Exec(sql);
    }

    // A new window on the test season, activated, 400 by 300 pixels of viewport.
    void Open(int seasonIndex = 0) {
        Frm_GPSLogic::View view;
        // The device is sized in twips at 15 to a pixel: 400 pixels become 6000.
        view.resizeMap = [this](int w, int h) { map.Dev().ResizeTwips(w * 15.0, h * 15.0); };
        gps = std::make_unique<Frm_GPSLogic>(map, std::move(view));
        gps->c.allSeasons = all;
        gps->LoadSeasonNames();
        gps->c.seasonIndex = seasonIndex;
        gps->c.siteRadius = "1.5";
        gps->Resize(400, 300);
        gps->RefreshSiteList();
    }

    int Node(const std::string& key) const { return gps->tree.Find(key); }

    // Gives the first column of the first row: -1 when there is no row, 0 when the value is NULL
    // or text.
    double Stored(const std::string& sql) {
        long count = 0;
        RecordsetPtr rs;
        EXPECT_TRUE(OpenRecordset(season, sql, 2, count, rs));
        return rs && !rs->Eof() ? NumberOrZeroOf(rs->Value(0)) : -1;
    }

    static double NumberOrZeroOf(const Variant& v) { return v.IsNumber() ? v.Number() : 0; }

    std::string all, season;
    // Declared before gps, so the logic built on it is destroyed first.
    draw::RecordingSurface map{"Pic_Map", 400, 300};
    std::unique_ptr<Frm_GPSLogic> gps;
};

}  // namespace terva::test
