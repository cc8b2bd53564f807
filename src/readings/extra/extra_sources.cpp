/*
 * Gives the extra rows their site and their forecast hook through function-local statics.
 * ExtraSite asks the replaceable source first and falls back to an adapter that forwards to the
 * season register's current site.
 */
#include "readings/extra/extra_sources.h"

#include "base/vb/variant.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

// Holds no site data of its own: S() asks the register again at each call, so one shared object
// follows a change of season or site.
class RegisterSite : public IExtraSite {
public:
    CSites& S() { return Seasons().Sites(); }
    long Season() override { return S().Season(); }
    long CurrentRID() override { return S().CurrentRID(); }
    double GetFieldD(std::string_view field) override { return S().GetFieldD(field); }
    std::string GetFieldS(std::string_view field) override { return S().GetFieldS(field); }
    double SeasonStart() override { return S().SeasonStart(); }
    double SeasonEnd() override { return S().SeasonEnd(); }
    std::string SiteDWUFormula() override { return S().SiteDWUFormula(); }
    std::string SchedulingDWUFormula(std::string& source) override { return S().SchedulingDWUFormula(source); }
    long LocationID() override { return S().LocationID(); }
    double DripDays() override { return S().DripDays(); }
    bool SaveField(std::string_view field, std::string_view value) override {
        return S().SaveField(field, Variant(value));
    }
    bool SaveDWUFormula(std::string_view formula) override {
        S().SaveDWUFormula(formula);
        // The result comes from reading the formula back, so a text that the register stores in
        // another form answers false.
        return S().SiteDWUFormula() == formula;
    }
    bool SaveSchedulingDWUFormula(std::string_view formula) override { return S().SaveSchedulingDWUFormula(formula); }
};

}  // namespace

ExtraRowsHooks& ExtraHooks() {
    static ExtraRowsHooks hooks;
    return hooks;
}

std::function<IExtraSite*()>& ExtraSiteSource() {
    static std::function<IExtraSite*()> source;
    return source;
}

void ResetExtraHooks() {
    ExtraHooks() = ExtraRowsHooks{};
    ExtraSiteSource() = {};
}

IExtraSite& ExtraSite() {
    if (ExtraSiteSource()) {
        // A source that is set may still return null; the register's site is then used.
        if (IExtraSite* site = ExtraSiteSource()()) return *site;
    }
    static RegisterSite site;
    return site;
}

}  // namespace terva
