#pragma once
// A season with two sites (FULL 200, REFILL 120, PWP 60 on site 10; site 11
// an annual crop), season files written into the shared folder, and the
// clock on 15 June 2023.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "readings/seasonfiles/season_files.h"
#include "seasons/seasons_fixture.h"

namespace terva::test {

class SeasonFilesTest : public SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        program.SetNow(DateSerial(2023, 6, 15) + 0.5);
        // Site option 60 holds the crop type: "H" (1) is an annual crop.
        const std::string annual = std::string(59, 'G') + "H";
        season = SeasonFile("S1.MDB", {{10, "North", 8}, {11, "South", 8, annual}});
        Run(season, "UPDATE SITES SET FULL=200, REFILL=120, PWP=60 WHERE SITE=10");
        Run(season, "UPDATE SITES SET FULL=150, REFILL=100, PWP=50 WHERE SITE=11");
        AddSeason(1, "Season 2023", season);
        ASSERT_TRUE(Open(1));
        ASSERT_TRUE(Seasons().Sites().FindRID(10, false));
        // Formulas in the files name the site's amounts; the parser reads
        // them from its dictionary here.
        VQ().SetScope(scope::Dictionary);
        VQ().AssignValue("FULL", 200);
    }

public:
    // Writes a file into the shared folder; its full path.
    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = SharedFullPath(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        return path;
    }

    // The value of a formula on a date, as an extra row's day runs it.
    double On(const std::string& formula, double date) {
        VQ().SetScope(scope::Dictionary | scope::SeasonFileAtCurrentDate);
        VQ().SetCurrentDate(date);
        return VQ().Evaluate(formula);
    }

protected:
    std::string season;
};

}  // namespace terva::test
