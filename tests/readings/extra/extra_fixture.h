/*
 * Puts a site and a weather scenario held in plain members behind the interfaces that the extra
 * rows read from, so a test decides every input. The fixture hands out pointers to its own two
 * fakes, so a field changed between two calculations is seen by the next one. What the rows write
 * back is logged by the site fake and can be checked afterwards.
 */
#pragma once
// A site in memory and a scripted weather scenario for the extra rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/vb/vb_date.h"
#include "readings/extra/extra_sources.h"
#include "readings/extra/readings_extra.h"
#include "support/test_program.h"

namespace terva::test {

class FakeExtraSite : public IExtraSite {
public:
    long Season() override { return season; }
    long CurrentRID() override { return site; }
    // A field that is missing or empty reads as 0, since atof gives 0 for an empty text.
    double GetFieldD(std::string_view field) override { return std::atof(GetFieldS(field).c_str()); }
    std::string GetFieldS(std::string_view field) override {
        const auto f = fields.find(std::string(field));
        return f == fields.end() ? std::string() : f->second;
    }
    double SeasonStart() override { return start; }
    double SeasonEnd() override { return end; }
    std::string SiteDWUFormula() override { return siteDWU; }
    std::string SchedulingDWUFormula(std::string& source) override {
        source = scheduleSource;
        return scheduleDWU;
    }
    long LocationID() override { return 4; }
    double DripDays() override { return 7; }
    bool SaveField(std::string_view field, std::string_view value) override {
        // The attempt is logged before the failure switch is looked at, so a refused write still
        // shows in writes while fields keeps its old value.
        writes.emplace_back(std::string(field), std::string(value));
        if (writesFail) return false;
        fields[std::string(field)] = value;
        return true;
    }
    // The formula lands in writes and fields under this marker name; siteDWU, which SiteDWUFormula
    // returns, stays as it was.
    bool SaveDWUFormula(std::string_view formula) override { return SaveField("<site ET>", formula); }
    bool SaveSchedulingDWUFormula(std::string_view formula) override { return SaveField("<schedule ET>", formula); }

    long season = 2;
    long site = 7;
    double start = DateSerial(2023, 10, 1);
    double end = DateSerial(2024, 4, 30);
    std::map<std::string, std::string> fields;
    std::string siteDWU;
    std::string scheduleDWU;
    std::string scheduleSource;
    bool writesFail = false;
    std::vector<std::pair<std::string, std::string>> writes;
};

class FakeForecast : public IExtraForecast {
public:
    bool IsForecast(std::string_view name) override { return name == "ET1"; }
    // With no points the scenario counts as not available; the season, site and dates asked for
    // play no part.
    bool Initialise(long, long, double, double, std::string_view) override { return !points.empty(); }
    int Points() override { return static_cast<int>(points.size()); }
    // Points are numbered from 1. Point 0 or one past the end makes at() throw instead of reading
    // outside the vector.
    double PointDate(int point) override { return points.at(static_cast<std::size_t>(point - 1)).first; }
    double PointValue(int point) override { return points.at(static_cast<std::size_t>(point - 1)).second; }
    // (date, value) of each event.
    std::vector<std::pair<double, double>> points;
};

class ExtraTest : public ProgramTest {
protected:
    void SetUp() override {
        ExtraSiteSource() = [this]() -> IExtraSite* { return &site; };
        ExtraHooks().forecast = [this]() -> IExtraForecast* { return &forecast; };
    }
    void TearDown() override { ResetExtraHooks(); }

    // An added row whose points are the forecast events given.
    int RowOf(std::vector<std::pair<double, double>> points) {
        forecast.points = std::move(points);
        const int row = extra.AddRow("ET1", "");
        // EXPECT is used because ASSERT macros return without a value, which a function returning
        // int does not allow.
        EXPECT_TRUE(extra.CalculateExtra(row, "test"));
        return row;
    }

    FakeExtraSite site;
    FakeForecast forecast;
    CReadingsExtra extra;
};

}  // namespace terva::test
