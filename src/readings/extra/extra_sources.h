#pragma once
// What the extra rows read from outside the readings store: the current
// site (its limits, water-use formulas and season dates), and the weather
// scenarios, which live in a higher layer and register themselves here.
#include <functional>
#include <string>
#include <string_view>

namespace terva {

class IExtraSite {
public:
    virtual ~IExtraSite() = default;
    virtual long Season() = 0;
    virtual long CurrentRID() = 0;
    virtual double GetFieldD(std::string_view field) = 0;
    virtual std::string GetFieldS(std::string_view field) = 0;
    virtual double SeasonStart() = 0;
    virtual double SeasonEnd() = 0;
    virtual std::string SiteDWUFormula() = 0;
    virtual std::string SchedulingDWUFormula(std::string& source) = 0;
    virtual long LocationID() = 0;
    virtual double DripDays() = 0;
    // Each answers whether the site record was written.
    virtual bool SaveField(std::string_view field, std::string_view value) = 0;
    virtual bool SaveDWUFormula(std::string_view formula) = 0;
    virtual bool SaveSchedulingDWUFormula(std::string_view formula) = 0;
};

class IExtraForecast {
public:
    virtual ~IExtraForecast() = default;
    // A forecast name; remembered for the next Initialise with location 0.
    virtual bool IsForecast(std::string_view name) = 0;
    virtual bool Initialise(long locationID, long typeID, double start, double days, std::string_view calledFrom) = 0;
    // The events of the scenario selected last, 1 .. Points().
    virtual int Points() = 0;
    virtual double PointDate(int point) = 0;
    virtual double PointValue(int point) = 0;
};

struct ExtraRowsHooks {
    // Unset until the forecast layer is wired: forecast rows get no points.
    std::function<IExtraForecast*()> forecast;
};

ExtraRowsHooks& ExtraHooks();
// Empties the hooks and the site source.
void ResetExtraHooks();

// The site the rows describe now: the season register's current site, or
// the one the source gives.
IExtraSite& ExtraSite();
// Empty in the program; tests give the rows a site of their own here.
std::function<IExtraSite*()>& ExtraSiteSource();

}  // namespace terva
